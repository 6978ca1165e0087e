#include "engine/uninstall.h"

#include <windows.h>

#include "engine/program_entry.h"
#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/uninstall_script.h"
#include "engine/update_engine.h"
#include "ui/application.h"
#include "ui/system_error.h"
#include "ui/unique_handle.h"

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane Pellar";

namespace {

// How long the uninstaller keeps asking a running window program to end.
const DWORD kWindowEndWaitMs = 30000;
const char kRemoveBatchName[] = "Rem.bat";

bool UserAgrees(bool userIsAdmin) {
    std::string caption = ProgramWindowCaption();
    if (GlobalSettings->ServiceRunning() && !userIsAdmin) {
        MessageBoxA(nullptr,
                    "Because the Orvane Pellar Service is installed, to continue uninstalling you will need to log "
                    "in as a system administror.  Please do so if you wish to continue uninstaltion.",
                    caption.c_str(), MB_ICONWARNING);
        return false;
    }
    std::string question = "Are you sure you wish to uninstall " + caption +
                           "?  This will remove all files and settings used by this application and dynamic "
                           "updates will no longer be performed.";
    return MessageBoxA(nullptr, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
}

void RemoveService() {
    if (GlobalSettings->ServiceRunning()) GlobalSettings->StopService();
    if (GlobalSettings->ServiceInstalled()) GlobalSettings->RemoveService();
}

// Each message waits a bounded time, and so does the whole: a hung window cannot hold the uninstall.
void EndRunningWindow() {
    ui::PollOptions options;
    options.TimeoutMs = kWindowEndWaitMs;
    ui::PollWithMessages(
        [] {
            HWND window = FindProgramWindow();
            if (window) SendToProgramWindow(window, WM_TERMINATEGUI, 0, 0, kProgramWindowTimeoutMs);
            return window == nullptr;
        },
        options);
}

void RemoveStartMenuFolder() {
    std::string programs = GlobalSettings->GetShellFolder("Programs");
    // Without a "Programs" folder the path would start at the drive's root.
    if (programs.empty()) return;
    std::string folder = programs + "\\Orvane";
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        GlobalSettings->DeleteFolder(folder);
}

void RemoveMachineKeys() {
    ui::Registry machine(HKEY_LOCAL_MACHINE);
    machine.DeleteKey("\\" + std::string(kSettingsKeyPath));
    machine.DeleteKey("\\" + std::string(kUninstallKey));
}

void LogFailure(const std::string& message) {
    if (UpdateEngine) UpdateEngine->Log(message);
}

// The command interpreter that runs the batch file, from the system folder; the 95 family has
// none there and names its own in COMSPEC.
std::string CommandInterpreter() {
    char folder[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    std::string path = std::string(folder, length) + "\\cmd.exe";
    if (length && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    char comspec[MAX_PATH] = {};
    DWORD found = GetEnvironmentVariableA("COMSPEC", comspec, MAX_PATH);
    return found && found < MAX_PATH ? std::string(comspec, found) : std::string("command.com");
}

// Rem.bat, written into the program folder and started hidden but held until Run: the uninstaller
// tells the user it is done only when the batch file is ready to remove the program, and the
// batch file's patience only begins once the user has read that.
class RemoveBatch {
public:
    RemoveBatch(const std::string& folder, const std::string& file) {
        if (Write(folder + kRemoveBatchName, RemoveBatchText(folder, file))) Start(folder);
    }
    // Lets the batch file run, whatever happens before.
    ~RemoveBatch() { Run(); }
    RemoveBatch(const RemoveBatch&) = delete;
    RemoveBatch& operator=(const RemoveBatch&) = delete;

    bool Started() const { return static_cast<bool>(thread_); }
    void Run() {
        if (thread_) ResumeThread(thread_.Get());
        thread_.Reset();
    }

private:
    bool Write(const std::string& path, const std::string& text) {
        ui::UniqueFile batch(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (batch && WriteFile(batch.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size())
            return true;
        LogFailure(std::string(kRemoveBatchName) + " could not be written to " + path + ": " +
                   ui::SystemErrorText(GetLastError()));
        return false;
    }

    void Start(const std::string& folder) {
        // Named from the program folder: the interpreter would read a bare "Rem.bat" as its REM command.
        std::string command = "\"" + CommandInterpreter() + "\" /c .\\" + kRemoveBatchName;
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            folder.c_str(), &startup, &process)) {
            LogFailure(std::string(kRemoveBatchName) + " could not be started: " + ui::SystemErrorText(GetLastError()));
            return;
        }
        ui::UniqueKernelObject owned(process.hProcess);
        thread_.Reset(process.hThread);
    }

    ui::UniqueKernelObject thread_;
};

}  // namespace

void Uninstall(const std::string& programPath, bool userIsAdmin) {
    if (!UserAgrees(userIsAdmin)) return;
    RemoveService();
    EndRunningWindow();
    GlobalSettings->SetRunAtStartup(false);
    RemoveStartMenuFolder();
    RemoveMachineKeys();
    size_t slash = programPath.find_last_of('\\');
    std::string folder = programPath.substr(0, slash + 1);
    RemoveBatch batch(folder, programPath.substr(slash + 1));
    std::string caption = ProgramWindowCaption();
    if (batch.Started()) {
        MessageBoxA(nullptr, "Uninstall complete.", caption.c_str(), MB_ICONINFORMATION);
        batch.Run();
        return;
    }
    std::string failure = caption + " was uninstalled, but its files could not be removed.  Please delete the folder \"" +
                          folder.substr(0, slash) + "\" yourself.";
    MessageBoxA(nullptr, failure.c_str(), caption.c_str(), MB_ICONWARNING);
}
