// The shell's folder browser on real windows under Wine: where it opens and shows itself, OK only
// for folders that exist, the Help button, OK and Cancel, a folder typed under the tree and
// created on request; and the path routines on a real folder with a long name.
#include "components/folder_browser.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "dialog_driver.h"
#include "test_form.h"
#include "ui/application.h"

namespace {

using dialog_driver::TextOf;

// What the driver saw of the browser.
struct Seen {
    RECT rect{};
    bool okEnabled = false;
    bool okEnabledOnMyComputer = true;
    HWND help = nullptr;
    std::string helpText;
    RECT helpRect{}, firstButtonRect{};
    bool left = false;
};

std::string SystemDrive() {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows, 2);
}

HWND FirstButton(HWND dialog) { return FindWindowExA(dialog, nullptr, "Button", nullptr); }

void Press(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

RECT ClientBounds(HWND dialog, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Waits (from the driver's thread) until the browser's OK button is enabled or not.
bool OkBecomes(HWND dialog, bool enabled) {
    for (int i = 0; i < dialog_driver::kPatienceSteps; ++i) {
        if ((IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE) == enabled) return true;
        Sleep(10);  // polling the other thread's window
    }
    return false;
}

class FolderBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The shell's browser needs COM on the thread, as the program has it.
        CoInitialize(nullptr);
        form_ = new TestForm("folder browser test", 300, 200);
        // A name longer than 8.3, with blanks, as under Program Files; on the system drive, where the
        // shell's tree reaches it from My Computer (not through the user's own folder).
        folder_ = SystemDrive() + "\\Pellar Browser Test Folder";
        inner_ = folder_ + "\\Inner Folder Name";
        CreateDirectoryA(folder_.c_str(), nullptr);
        CreateDirectoryA(inner_.c_str(), nullptr);
        file_ = folder_ + "\\a file.txt";
        CloseHandle(CreateFileA(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    static void TearDownTestSuite() {
        DeleteFileA(file_.c_str());
        RemoveDirectoryA((folder_ + "\\Typed New").c_str());
        RemoveDirectoryA(inner_.c_str());
        RemoveDirectoryA(folder_.c_str());
        delete form_;
        CoUninitialize();
    }
    void SetUp() override {
        SetForegroundWindow(form_->Handle());
        ASSERT_TRUE(test_support::PumpUntil([] { return GetActiveWindow() == form_->Handle(); }));
    }

    // Runs the browser while `script` drives it from a thread of its own; a browser the script
    // left open is cancelled, and the test fails.
    bool Run(TBrowseFolderDlg& dialog, const std::function<void(HWND)>& script) {
        bool chosen = false;
        seen.left = dialog_driver::RunDriven([&] { chosen = dialog.Execute(); }, script);
        EXPECT_FALSE(seen.left) << "the browser stayed open";
        return chosen;
    }

    Seen seen;
    static inline TestForm* form_ = nullptr;
    static inline std::string folder_, inner_, file_;
};

TEST_F(FolderBrowserTest, OpensCentredOnTheFolderAndGivesItBackWithoutTheFinalBackslash) {
    TBrowseFolderDlg dialog;
    dialog.DialogText = "Please select the directory you wish to install the Orvane Pellar into.";
    dialog.FolderName = inner_ + "\\";
    std::string selected;
    bool initialized = false;
    dialog.OnInitialized = [&](TBrowseFolderDlg& d) { initialized = d.Handle() != nullptr; };
    dialog.OnSelChanged = [&](TBrowseFolderDlg& d) { selected = d.SelectedName(); };
    const bool chosen = Run(dialog, [&](HWND browser) {
        GetWindowRect(browser, &seen.rect);
        seen.okEnabled = dialog_driver::WaitTreeSelection(browser, "Inner Folder Name") && OkBecomes(browser, true);
        Press(browser, IDOK);
    });
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(initialized);
    EXPECT_EQ(selected, inner_);
    EXPECT_EQ(dialog.FolderName, inner_);
    EXPECT_EQ(dialog.SelectedName(), inner_);
    EXPECT_EQ(dialog.Handle(), nullptr);
    EXPECT_TRUE(seen.okEnabled);
    const int width = seen.rect.right - seen.rect.left, height = seen.rect.bottom - seen.rect.top;
    EXPECT_EQ(seen.rect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(seen.rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    // The form was disabled while the browser ran, and is enabled again.
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

TEST_F(FolderBrowserTest, CancelKeepsTheFolderAndAFolderThatDoesNotExistIsNotSelected) {
    TBrowseFolderDlg dialog;
    dialog.FolderName = folder_ + "\\No Such Folder";
    std::string selected = "none";
    dialog.OnSelChanged = [&](TBrowseFolderDlg& d) { selected = d.SelectedName(); };
    EXPECT_FALSE(Run(dialog, [&](HWND browser) { Press(browser, IDCANCEL); }));
    EXPECT_EQ(dialog.FolderName, folder_ + "\\No Such Folder");
    EXPECT_NE(selected, folder_ + "\\No Such Folder");
}

TEST_F(FolderBrowserTest, OkOnlyForFoldersThatExist) {
    TBrowseFolderDlg dialog;
    dialog.FolderName = folder_;
    Run(dialog, [&](HWND browser) {
        seen.okEnabled = dialog_driver::WaitTreeSelection(browser, "Pellar Browser Test Folder") && OkBecomes(browser, true);
        // My Computer has no path of its own.
        LPITEMIDLIST computer = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
        SendMessageA(browser, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(computer));
        seen.okEnabledOnMyComputer = !OkBecomes(browser, false);
        CoTaskMemFree(computer);
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(inner_.c_str()));
        if (dialog_driver::WaitTreeSelection(browser, "Inner Folder Name") && OkBecomes(browser, true))
            Press(browser, IDOK);
    });
    EXPECT_TRUE(seen.okEnabled);
    EXPECT_FALSE(seen.okEnabledOnMyComputer);
    EXPECT_EQ(dialog.FolderName, inner_);
}

TEST_F(FolderBrowserTest, AHelpContextAddsAHelpButtonBesideTheOthers) {
    for (int context : {0, 42}) {
        SCOPED_TRACE(context);
        TBrowseFolderDlg dialog;
        dialog.FolderName = folder_;
        dialog.HelpContext = context;
        int helpAsked = 0;
        dialog.OnHelp = [&](TBrowseFolderDlg& d) { helpAsked = d.HelpContext; };
        seen = {};
        Run(dialog, [&](HWND browser) {
            seen.help = GetDlgItem(browser, 0xFFFF);
            if (seen.help) {
                seen.helpText = TextOf(seen.help);
                seen.helpRect = ClientBounds(browser, seen.help);
                seen.firstButtonRect = ClientBounds(browser, FirstButton(browser));
                PostMessageA(browser, WM_COMMAND, MAKEWPARAM(0xFFFF, BN_CLICKED), reinterpret_cast<LPARAM>(seen.help));
            }
            Press(browser, IDCANCEL);
        });
        if (context == 0) {
            EXPECT_EQ(seen.help, nullptr);
            continue;
        }
        ASSERT_NE(seen.help, nullptr);
        EXPECT_EQ(seen.helpText, "&Help");
        EXPECT_EQ(seen.helpRect.left, 12);
        EXPECT_EQ(seen.helpRect.top, seen.firstButtonRect.top);
        EXPECT_EQ(seen.helpRect.right - seen.helpRect.left, seen.firstButtonRect.right - seen.firstButtonRect.left);
        EXPECT_EQ(helpAsked, 42);
    }
}

TEST_F(FolderBrowserTest, ThePlainChooserCreatesATypedFolderWhenAllowed) {
    const std::string typed = folder_ + "\\Typed New";
    for (TSelectDirOpts options : {TSelectDirOpts{sdAllowCreate}, TSelectDirOpts{sdAllowCreate | sdPerformCreate}}) {
        SCOPED_TRACE(options);
        RemoveDirectoryA(typed.c_str());
        std::string folder = folder_;
        bool chosen = false;
        seen.left = dialog_driver::RunDriven([&] { chosen = SelectDirectory(folder, options, 0); }, [&](HWND browser) {
            HWND edit = FindWindowExA(browser, nullptr, "Edit", nullptr);
            if (edit) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
            Press(browser, IDOK);
        });
        EXPECT_FALSE(seen.left);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(folder, typed);
        EXPECT_EQ(IsExistingDirectory(typed), (options & sdPerformCreate) != 0);
    }
}

TEST_F(FolderBrowserTest, PathRoutines) {
    const struct {
        std::string path, trimmed;
    } cases[] = {
        {"C:\\Apps\\", "C:\\Apps"}, {"C:\\Apps", "C:\\Apps"}, {"C:\\", "C:\\"}, {"c:\\", "c:\\"},
        {"\\", "\\"},               {"\\\\", "\\"},           {"", ""},         {"1:\\", "1:"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoveTrailingBackslash(c.path), c.trimmed) << c.path;

    EXPECT_TRUE(IsExistingDirectory(folder_));
    EXPECT_TRUE(IsExistingDirectory(folder_ + "\\"));
    EXPECT_FALSE(IsExistingDirectory(file_));
    EXPECT_FALSE(IsExistingDirectory(folder_ + "\\missing"));

    // The short form has an 8.3 name for each long item, and the long form gives them back.
    const std::string shortPath = ToShortPathName(inner_);
    const std::string shortInner = GetShortItemName(inner_);
    EXPECT_LE(shortInner.size(), 12u);
    EXPECT_EQ(shortInner.find(' '), std::string::npos);
    EXPECT_EQ(GetLongItemName(inner_), "Inner Folder Name");
    EXPECT_NE(shortPath, inner_);
    EXPECT_EQ(shortPath.substr(shortPath.rfind('\\') + 1), shortInner);
    EXPECT_EQ(ToLongPathName(shortPath), ToLongPathName(inner_));
    EXPECT_EQ(ToLongPathName(shortPath).substr(ToLongPathName(shortPath).rfind('\\')), "\\Inner Folder Name");
    // An item that cannot be found comes back empty.
    EXPECT_EQ(ToLongPathName(folder_ + "\\missing"), ToLongPathName(folder_) + "\\");
    EXPECT_EQ(GetLongItemName(folder_ + "\\missing"), "");
}

}  // namespace
