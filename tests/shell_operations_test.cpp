// Shell folders, shortcut files and folder deletion against Wine's real shell and file system.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/settings.h"
#include "engine_test_support.h"

namespace {

using test_support::FileExists;
using test_support::FolderExists;
using test_support::FreshFolder;
using test_support::WriteFileText;

// Registry key under HKEY_CURRENT_USER that each test's store reads and writes. TearDown deletes
// it after every test, so no test sees the settings left by another.
const char kTestKey[] = "Software\\Halvorn\\PellarShellTest";

// Holds what ReadLink got back from a shortcut. iconIndex starts at -1, so a shortcut that could
// not be loaded shows -1 rather than a real index of 0.
struct LinkContents {
    std::string target, description, arguments, iconFile;
    int iconIndex = -1;
};

// Reads a shortcut file back through the shell's own link object.
LinkContents ReadLink(const std::string& path) {
    LinkContents contents;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    // Any failure returns the fields still empty, so a test fails on a compared value instead of
    // crashing. This needs COM to be initialised on the thread, which SetUp does.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return contents;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t wide[MAX_PATH];
        // IPersistFile::Load takes a wide path, so the ANSI path is converted with the ANSI code
        // page first.
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char text[MAX_PATH] = {};
            // SLGP_RAWPATH gives the target as stored, without expanding environment strings, so
            // it can be compared with the exact text handed to CreateShortcut.
            link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
            contents.target = text;
            // The buffer is cleared before each getter, so a getter that writes nothing leaves its
            // field empty instead of repeating the previous field's text.
            text[0] = 0;
            link->GetDescription(text, MAX_PATH);
            contents.description = text;
            text[0] = 0;
            link->GetArguments(text, MAX_PATH);
            contents.arguments = text;
            text[0] = 0;
            link->GetIconLocation(text, MAX_PATH, &contents.iconIndex);
            contents.iconFile = text;
        }
        file->Release();
    }
    link->Release();
    return contents;
}

class ShellOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // COM must be up before the store writes shortcuts and before ReadLink creates the shell's
        // link object. CoUninitialize in TearDown balances this call.
        CoInitialize(nullptr);
        store_ = std::make_unique<TGlobals>(HKEY_CURRENT_USER, kTestKey);
        folder_ = FreshFolder("shell_test");
    }
    void TearDown() override {
        test_support::RemoveTree(folder_);
        // The store is destroyed before its registry key is deleted, and COM is shut down last,
        // after everything that could still use it.
        store_.reset();
        ui::Registry(HKEY_CURRENT_USER).DeleteKey(kTestKey);
        CoUninitialize();
    }
    std::unique_ptr<TGlobals> store_;
    std::string folder_;
};

TEST_F(ShellOperationsTest, ShellFoldersComeFromTheUsersShellFoldersKey) {
    std::string startup = store_->GetShellFolder("Startup");
    EXPECT_FALSE(startup.empty());
    // Startup must name a folder that really exists on disk, not just any non-empty text. An
    // unknown name yields an empty string rather than an error.
    EXPECT_TRUE(FolderExists(startup)) << startup;
    EXPECT_FALSE(store_->GetShellFolder("Programs").empty());
    EXPECT_EQ(store_->GetShellFolder("NoSuchShellFolder"), "");
}

TEST_F(ShellOperationsTest, ShortcutNamesGetOneLnkEnding) {
    struct Case {
        const char* given;
        const char* written;
    } cases[] = {
        {"plain", "plain.lnk"},
        {"already.lnk", "already.lnk"},
        {"upper.LNK", "upper.LNK.lnk"},  // the ending is compared with its case
    };
    for (const Case& c : cases) {
        std::string given = folder_ + "\\" + c.given;
        // Each name gets the same target, icon index 0, no icon file and no arguments. Only the
        // file name that ends up on disk differs between cases.
        EXPECT_EQ(store_->CreateShortcut("C:\\windows\\notepad.exe", given, 0, "", "", "desc"), S_OK) << c.given;
        EXPECT_TRUE(FileExists(folder_ + "\\" + c.written)) << c.given;
    }
    // The lowercase ending that is already there is not doubled.
    EXPECT_FALSE(FileExists(folder_ + "\\already.lnk.lnk"));
}

TEST_F(ShellOperationsTest, ShortcutCarriesTargetDescriptionArgumentsAndIcon) {
    std::string link = folder_ + "\\full.lnk";
    ASSERT_EQ(store_->CreateShortcut("C:\\windows\\notepad.exe", link, 2, "C:\\windows\\regedit.exe", "-a b",
                                     "A description"),
              S_OK);
    LinkContents read = ReadLink(link);
    EXPECT_EQ(read.target, "C:\\windows\\notepad.exe");
    EXPECT_EQ(read.description, "A description");
    EXPECT_EQ(read.arguments, "-a b");
    EXPECT_EQ(read.iconFile, "C:\\windows\\regedit.exe");
    EXPECT_EQ(read.iconIndex, 2);

    std::string bare = folder_ + "\\bare.lnk";
    ASSERT_EQ(store_->CreateShortcut("C:\\windows\\notepad.exe", bare, 5, "", "", "Bare"), S_OK);
    read = ReadLink(bare);
    EXPECT_EQ(read.arguments, "");
    EXPECT_EQ(read.iconFile, "") << "no icon file: no icon location is set";
}

TEST_F(ShellOperationsTest, StartupShortcutIsCreatedAndRemoved) {
    // The startup shortcut has a fixed name in the user's Startup folder. A copy left from an
    // earlier run is deleted first, so the first call below really starts from nothing.
    std::string link = store_->GetShellFolder("Startup") + "\\Orvane Pellar.lnk";
    DeleteFileA(link.c_str());
    store_->SetRunAtStartup(false);  // nothing there: nothing happens
    EXPECT_FALSE(FileExists(link));
    EXPECT_FALSE(store_->RunsAtStartup());

    store_->SetRunAtStartup(true);
    ASSERT_TRUE(FileExists(link));
    EXPECT_TRUE(store_->RunsAtStartup());
    LinkContents read = ReadLink(link);
    // The startup shortcut points at the running test program itself and passes no arguments.
    EXPECT_EQ(read.target, ProgramPath());
    EXPECT_EQ(read.description, "Orvane Pellar");
    EXPECT_EQ(read.arguments, "");

    store_->SetRunAtStartup(false);
    EXPECT_FALSE(FileExists(link));
    EXPECT_FALSE(store_->RunsAtStartup());
}

TEST_F(ShellOperationsTest, DeleteFolderRemovesFilesThenTheFolder) {
    std::string flat = folder_ + "\\flat";
    CreateDirectoryA(flat.c_str(), nullptr);
    WriteFileText(flat + "\\a.lnk", "a");
    WriteFileText(flat + "\\b.txt", "b");
    // flat holds only files, so every file goes and then the emptied folder itself.
    store_->DeleteFolder(flat);
    EXPECT_FALSE(FolderExists(flat));

    // A subfolder is no file: it stays, and so does the folder that holds it.
    std::string nested = folder_ + "\\nested";
    CreateDirectoryA(nested.c_str(), nullptr);
    CreateDirectoryA((nested + "\\sub").c_str(), nullptr);
    WriteFileText(nested + "\\c.txt", "c");
    store_->DeleteFolder(nested);
    EXPECT_FALSE(FileExists(nested + "\\c.txt"));
    EXPECT_TRUE(FolderExists(nested + "\\sub"));
}

}  // namespace
