// The uninstaller against Wine's registry, service manager, shell and file system: the batch file
// that removes the program after it has ended, the uninstall path in this process (for the answers
// and rights that a run of Pellar20.exe here cannot show), and "Pellar20.exe -uninstall" end to end.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/uninstall.h"
#include "engine/uninstall_script.h"
#include "engine/update_engine.h"
#include "engine_test_support.h"

namespace {

using test_support::BoxAnswerer;
using test_support::FileExists;
using test_support::FolderExists;
using test_support::ReadFileText;
using test_support::StandInWindow;
using test_support::StartProgram;
using test_support::ThisFolder;
using test_support::PumpUntil;
using test_support::WaitProgram;
using test_support::WriteFileText;

const char kCaption[] = "Orvane Pellar v2.1.3";
const char kQuestion[] =
    "Are you sure you wish to uninstall Orvane Pellar v2.1.3?  This will remove all files and settings used by this "
    "application and dynamic updates will no longer be performed.";
const char kAdminWarning[] =
    "Because the Orvane Pellar Service is installed, to continue uninstalling you will need to log in as a system "
    "administror.  Please do so if you wish to continue uninstaltion.";
const char kComplete[] = "Uninstall complete.";

bool KeyExists(HKEY root, const std::string& path) { return ui::Registry(root).KeyExists("\\" + path); }

void WriteKey(HKEY root, const std::string& path, const std::string& value) {
    ui::Registry key(root);
    key.OpenKey("\\" + path, true);
    key.WriteString("Marker", value);
}

// Runs a batch file as the uninstaller does, from a process whose current folder is on drive C:.
void StartBatchFromDriveC(const std::string& batch) {
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA("C:\\");
    WinExec(("\"" + batch + "\"").c_str(), SW_HIDE);
    SetCurrentDirectoryA(previous);
}

// An installed-program folder: the program (held open, as a running program is), the readme, the
// events log and any further files.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& name, std::vector<std::string> extraFiles = {}) {
        path_ = test_support::FreshFolder(name) + "\\";
        for (const char* file : {"Pellar20.exe", "ReadMe.txt", "Events.log"}) WriteFileText(path_ + file, file);
        for (const std::string& file : extraFiles) WriteFileText(path_ + file, file);
        held_ = CreateFileA((path_ + "Pellar20.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
    }
    ~ProgramFolder() {
        Release();
        test_support::RemoveTree(path_.substr(0, path_.size() - 1));
    }
    void Release() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
    const std::string& Path() const { return path_; }
    std::string Batch() const { return path_ + "Rem.bat"; }
    void WriteBatch() const { WriteFileText(Batch(), RemoveBatchText(path_, "Pellar20.exe")); }

private:
    std::string path_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST(RemoveBatch, WaitsForTheProgramThenRemovesTheFolder) {
    ProgramFolder folder("uninstall batch & gone");
    folder.WriteBatch();
    StartBatchFromDriveC(folder.Batch());
    // It pauses (with ping) only after a try at the program has failed.
    ASSERT_TRUE(PumpUntil([] { return test_support::ProcessRunning("ping.exe"); }, 20000));
    EXPECT_TRUE(FileExists(folder.Path() + "ReadMe.txt")) << "nothing else goes before the program";
    folder.Release();
    EXPECT_TRUE(PumpUntil([&] { return !FolderExists(folder.Path()); }, 20000));
}

TEST(RemoveBatch, AFolderWithOtherFilesStaysWithOnlyThem) {
    ProgramFolder folder("uninstall_batch_kept", {"Pellar - root.log", "Service.log"});
    folder.Release();
    folder.WriteBatch();
    StartBatchFromDriveC(folder.Batch());
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(folder.Batch()); }, 20000));
    // The helper that removes the folder has had its try once no interpreter runs any more.
    EXPECT_TRUE(PumpUntil([] { return !test_support::ProcessRunning("cmd.exe") && !test_support::ProcessRunning("start.exe") &&
                                      !test_support::ProcessRunning("ping.exe"); }, 20000));
    EXPECT_TRUE(FolderExists(folder.Path()));
    for (const char* gone : {"Pellar20.exe", "ReadMe.txt", "Events.log"}) EXPECT_FALSE(FileExists(folder.Path() + gone)) << gone;
    for (const char* kept : {"Pellar - root.log", "Service.log"}) EXPECT_TRUE(FileExists(folder.Path() + kept)) << kept;
}

TEST(RemoveBatch, GivesUpOnAProgramThatStaysInUse) {
    ProgramFolder folder("uninstall_batch_stuck");
    folder.WriteBatch();
    DWORD start = GetTickCount();
    StartBatchFromDriveC(folder.Batch());
    // It pauses between tries (about a second each) and gives up after its bound.
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(folder.Batch()); }, 90000));
    EXPECT_GT(GetTickCount() - start, 15000u);
    EXPECT_TRUE(FileExists(folder.Path() + "Pellar20.exe"));
    EXPECT_FALSE(FileExists(folder.Path() + "ReadMe.txt"));
}

// The uninstall path in this process: the service, the keys, the shortcuts and the folders are
// the prefix's real ones; the program it removes is a stand-in file in a folder of its own.
class UninstallHere : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        GlobalSettings = new TGlobals();
        Cleanup();
        WriteKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "machine");
        WriteKey(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Sub", "entry");
        WriteKey(HKEY_CURRENT_USER, kSettingsKeyPath, "user");
        GlobalSettings->SetRunAtStartup(true);
        startMenu_ = GlobalSettings->GetShellFolder("Programs") + "\\Orvane";
        CreateDirectoryA(startMenu_.c_str(), nullptr);
        WriteFileText(startMenu_ + "\\Orvane Pellar.lnk", "link");
        WriteFileText(startMenu_ + "\\Readme.lnk", "link");
    }
    void TearDown() override {
        Cleanup();
        ui::Registry(HKEY_LOCAL_MACHINE).DeleteKey("\\" + std::string(kSettingsKeyPath));
        ui::Registry(HKEY_LOCAL_MACHINE).DeleteKey("\\" + std::string(kUninstallKey));
        ui::Registry(HKEY_CURRENT_USER).DeleteKey("\\" + std::string(kSettingsKeyPath));
        GlobalSettings->SetRunAtStartup(false);
        test_support::RemoveTree(startMenu_);
        FreeGlobalSettings();
        CoUninitialize();
    }
    void Cleanup() {
        if (GlobalSettings->ServiceRunning()) {
            GlobalSettings->StopService();
            GlobalSettings->WaitServiceStopped(10000);
        }
        GlobalSettings->RemoveService();
        PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }, 10000);
    }
    void InstallTestService(bool start) {
        ASSERT_TRUE(GlobalSettings->InstallService("\"" + ThisFolder() + "test_service.exe\""));
        if (start) {
            ASSERT_TRUE(GlobalSettings->StartService());
            ASSERT_TRUE(PumpUntil([] { return GlobalSettings->ServiceRunning(); }, 10000));
        }
    }
    bool NothingRemoved() {
        return GlobalSettings->ServiceInstalled() && KeyExists(HKEY_LOCAL_MACHINE, kSettingsKeyPath) &&
               KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) && FolderExists(startMenu_) &&
               FileExists(GlobalSettings->GetShellFolder("Startup") + "\\Orvane Pellar.lnk");
    }
    std::string StartupLink() { return GlobalSettings->GetShellFolder("Startup") + "\\Orvane Pellar.lnk"; }

    std::string startMenu_;
};

TEST_F(UninstallHere, AnsweringNoChangesNothing) {
    InstallTestService(true);
    ProgramFolder folder("uninstall_no");
    BoxAnswerer answerer(kCaption, {IDNO});
    Uninstall(folder.Path() + "Pellar20.exe", true);
    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{kQuestion});
    EXPECT_TRUE(NothingRemoved());
    EXPECT_TRUE(GlobalSettings->ServiceRunning());
    EXPECT_FALSE(FileExists(folder.Batch()));
}

TEST_F(UninstallHere, ARunningServiceNeedsAnAdministrator) {
    InstallTestService(true);
    ProgramFolder folder("uninstall_not_admin");
    BoxAnswerer answerer(kCaption, {IDOK});
    Uninstall(folder.Path() + "Pellar20.exe", false);
    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{kAdminWarning}) << "no question is asked";
    EXPECT_TRUE(NothingRemoved());
    EXPECT_FALSE(FileExists(folder.Batch()));
}

TEST_F(UninstallHere, AStoppedServiceNeedsNoAdministrator) {
    InstallTestService(false);
    ProgramFolder folder("uninstall_stopped_service");
    BoxAnswerer answerer(kCaption, {IDYES, IDOK});
    Uninstall(folder.Path() + "Pellar20.exe", false);
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{kQuestion, kComplete}));
    EXPECT_TRUE(PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }, 10000));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSettingsKeyPath));
}

TEST_F(UninstallHere, AnEmptyProgramsFolderValueDeletesNothingAtTheDrivesRoot) {
    ui::Registry shellFolders(HKEY_CURRENT_USER);
    ASSERT_TRUE(shellFolders.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false));
    // The value is the prefix's own: it is put back however the test ends.
    struct RestoreValue {
        ui::Registry& key;
        std::string saved;
        ~RestoreValue() { key.WriteString("Programs", saved); }
    } restore{shellFolders, shellFolders.ReadString("Programs")};
    shellFolders.WriteString("Programs", "");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA("C:\\");
    CreateDirectoryA("C:\\Orvane", nullptr);
    WriteFileText("C:\\Orvane\\keep.txt", "keep");
    {
        ProgramFolder folder("uninstall_no_programs");
        BoxAnswerer answerer(kCaption, {IDYES, IDOK});
        Uninstall(folder.Path() + "Pellar20.exe", true);
        EXPECT_EQ(answerer.Texts().size(), 2u);
    }
    EXPECT_TRUE(FileExists("C:\\Orvane\\keep.txt"));
    SetCurrentDirectoryA(previous);
    test_support::RemoveTree("C:\\Orvane");
}

// Without its batch file the uninstaller cannot remove the program's files: it says so instead of
// "Uninstall complete.", and its log says why.
TEST_F(UninstallHere, FilesThatCannotBeRemovedAreNotCalledComplete) {
    ProgramFolder folder("uninstall_no_batch");
    CreateDirectoryA(folder.Batch().c_str(), nullptr);  // "Rem.bat" cannot be written
    UpdateEngine = new TPellarGlobals(folder.Path(), {"-uninstall"});
    {
        BoxAnswerer answerer(kCaption, {IDYES, IDOK});
        Uninstall(folder.Path() + "Pellar20.exe", true);
        std::string notRemoved = std::string(kCaption) +
                                 " was uninstalled, but its files could not be removed.  Please delete the folder \"" +
                                 folder.Path().substr(0, folder.Path().size() - 1) + "\" yourself.";
        EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{kQuestion, notRemoved}));
    }
    std::string log = UpdateEngine->LogFilePath();
    FreeUpdateEngine();
    bool logged = false;
    for (const std::string& line : test_support::LogMessages(ReadFileText(log)))
        logged = logged || line.rfind("Rem.bat could not be written to " + folder.Batch() + ": error ", 0) == 0;
    EXPECT_TRUE(logged) << ReadFileText(log);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSettingsKeyPath)) << "the rest of the uninstall was done";
}

// "Pellar20.exe -uninstall" run for real, from a copy of the program in a folder of its own.
TEST_F(UninstallHere, EndToEnd) {
    InstallTestService(true);
    std::string folder = test_support::FreshFolder("uninstall_end_to_end") + "\\";
    std::string program = folder + "Pellar20.exe";
    ASSERT_TRUE(CopyFileA((ThisFolder() + "..\\client\\Pellar20.exe").c_str(), program.c_str(), FALSE));
    WriteFileText(folder + "ReadMe.txt", "readme");
    WriteFileText(folder + "Events.log", "events");
    // A user log that cannot be opened (its name is taken by a folder) does not hold the uninstall up.
    CreateDirectoryA((folder + "Pellar - " + test_support::WindowsUser() + ".log").c_str(), nullptr);
    StandInWindow running(folder + "window.txt", kCaption);
    StandInWindow otherVersion(folder + "other.txt", "Orvane Pellar v2.0.0");
    ASSERT_TRUE(running.Alive());

    BoxAnswerer answerer(kCaption, {IDYES, IDOK});
    HANDLE process = StartProgram("\"" + program + "\" -uninstall", folder);
    EXPECT_EQ(WaitProgram(process, 60000), 0u);
    CloseHandle(process);
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{kQuestion, kComplete}));

    EXPECT_FALSE(GlobalSettings->ServiceRunning());
    EXPECT_TRUE(PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }, 10000));
    EXPECT_NE(running.Record().find("terminategui 0 0"), std::string::npos);
    EXPECT_FALSE(running.Alive());
    EXPECT_TRUE(otherVersion.Alive()) << "a window of another version is not the one to end";
    EXPECT_FALSE(FileExists(StartupLink()));
    EXPECT_FALSE(FolderExists(startMenu_));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSettingsKeyPath));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSettingsKeyPath)) << "the user's own settings stay";

    // After the program has ended, its batch file removes it, the readme, the events log and itself;
    // the log files keep the folder.
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(folder + "Rem.bat"); }, 30000));
    for (const char* gone : {"Pellar20.exe", "ReadMe.txt", "Events.log"}) EXPECT_FALSE(FileExists(folder + gone)) << gone;
    EXPECT_TRUE(FileExists(folder + "Service.log"));
    test_support::RemoveTree(folder.substr(0, folder.size() - 1));
}

}  // namespace
