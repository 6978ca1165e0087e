// The shell's folder browser on real windows under Wine: where it opens and shows itself, OK only
// for folders that exist, the tree's root for a start folder that does not exist, the Help
// button, OK and Cancel, a folder typed under the tree and created on request, handlers that raise
// and a window that lost its property; and the path routines on a real folder with a long name.
#include "components/folder_browser.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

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
    bool formEnabled = true, otherEnabled = true;
    bool stayed = false;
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
    return dialog_driver::WaitUntil([&] { return (IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE) == enabled; });
}

// The folder the tree's root, the desktop, stands for.
std::string DesktopFolder() {
    LPITEMIDLIST root = nullptr;
    char path[MAX_PATH] = "";
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &root))) SHGetPathFromIDListA(root, path);
    CoTaskMemFree(root);
    return path;
}

// Errors that reach the program's error handling (a message box) are noted instead, for a scope.
// They are reported on the test thread, inside the browser's loop; the driver counts them.
class ReportedErrors {
public:
    ReportedErrors() {
        ui::Application::Get().OnException = [this](const std::exception& e) {
            Texts.push_back(e.what());
            ++count_;
        };
    }
    ~ReportedErrors() { ui::Application::Get().OnException = nullptr; }
    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;

    // Waits (from the driver's thread) until `count` errors were reported.
    bool WaitFor(int count) const {
        return dialog_driver::WaitUntil([&] { return count_ >= count; });
    }

    // Read on the test thread once the browser has ended.
    std::vector<std::string> Texts;

private:
    std::atomic<int> count_{0};
};

// Every request to select a folder that a dialog box of this thread gets, sent or posted, by the
// path it names; while the object lives.
class SelectionRequests {
public:
    SelectionRequests() {
        watching_ = this;
        sent_ = SetWindowsHookExA(WH_CALLWNDPROC, Sent, nullptr, GetCurrentThreadId());
        posted_ = SetWindowsHookExA(WH_GETMESSAGE, Posted, nullptr, GetCurrentThreadId());
    }
    ~SelectionRequests() {
        UnhookWindowsHookEx(sent_);
        UnhookWindowsHookEx(posted_);
        watching_ = nullptr;
    }
    SelectionRequests(const SelectionRequests&) = delete;
    SelectionRequests& operator=(const SelectionRequests&) = delete;

    const std::vector<std::string>& Paths() const { return paths_; }

private:
    static void Note(HWND hwnd, UINT msg, WPARAM byPath, LPARAM selection) {
        char cls[16] = "";
        if (msg != BFFM_SETSELECTIONA || !GetClassNameA(hwnd, cls, sizeof cls) || lstrcmpA(cls, "#32770") != 0) return;
        char path[MAX_PATH] = "";
        if (byPath)
            lstrcpynA(path, reinterpret_cast<const char*>(selection), MAX_PATH);
        else
            SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(selection), path);
        watching_->paths_.push_back(path);
    }
    static LRESULT CALLBACK Sent(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION) {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
            Note(m->hwnd, m->message, m->wParam, m->lParam);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK Posted(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && wParam == PM_REMOVE) {
            const auto* m = reinterpret_cast<const MSG*>(lParam);
            Note(m->hwnd, m->message, m->wParam, m->lParam);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline SelectionRequests* watching_ = nullptr;
    HHOOK sent_, posted_;
    std::vector<std::string> paths_;
};

class FolderBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The shell's browser needs COM on the thread, as the program has it.
        CoInitialize(nullptr);
        form_ = new TestForm("folder browser test", 300, 200);
        // Another window of the thread, not the browser's owner, which the system would disable.
        other_ = new TestForm("another window of the test", 200, 100);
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
        delete other_;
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
    static inline TestForm* other_ = nullptr;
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
        seen.formEnabled = IsWindowEnabled(form_->Handle()) != FALSE;
        seen.otherEnabled = IsWindowEnabled(other_->Handle()) != FALSE;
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
    // Every other window of the thread was disabled while the browser showed: the form, its owner
    // (which the system's modal loop disables too), and the other window, which only the browser's
    // own disabling reaches. Both are enabled again.
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_FALSE(seen.otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
    EXPECT_TRUE(IsWindowEnabled(other_->Handle()));
}

// The folder stays as it was given, final backslash and all, though the selection has moved
// elsewhere: neither the selection nor the folder the tree opened on becomes it.
TEST_F(FolderBrowserTest, CancelKeepsTheFolder) {
    TBrowseFolderDlg dialog;
    dialog.FolderName = inner_ + "\\";
    std::string selected;
    dialog.OnSelChanged = [&](TBrowseFolderDlg& d) { selected = d.SelectedName(); };
    bool moved = false;
    EXPECT_FALSE(Run(dialog, [&](HWND browser) {
        // Posted, so it comes after the browser's own second request for the start folder.
        moved = dialog_driver::WaitTreeSelection(browser, "Inner Folder Name") &&
                PostMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder_.c_str())) &&
                dialog_driver::WaitTreeSelection(browser, "Pellar Browser Test Folder") && OkBecomes(browser, true);
        Press(browser, IDCANCEL);
    }));
    EXPECT_TRUE(moved);
    EXPECT_EQ(selected, folder_);
    EXPECT_EQ(dialog.FolderName, inner_ + "\\");
}

// A start folder that does not exist (or names a file) is never asked for: the tree opens at its
// root, the desktop, and OK there gives the desktop's folder. The shell would not find such a
// folder either, so the requests the browser gets are watched too.
TEST_F(FolderBrowserTest, AStartFolderThatDoesNotExistOpensTheTreeAtItsRoot) {
    const std::string desktop = DesktopFolder();
    ASSERT_FALSE(desktop.empty());
    const struct {
        std::string start, chosen, treeItem;
    } cases[] = {
        {folder_, folder_, "Pellar Browser Test Folder"},  // one that exists, for comparison
        {folder_ + "\\No Such Folder", desktop, ""},
        {file_, desktop, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        TBrowseFolderDlg dialog;
        dialog.FolderName = c.start;
        SelectionRequests requests;
        const bool chosen = Run(dialog, [&](HWND browser) {
            if (!c.treeItem.empty()) dialog_driver::WaitTreeSelection(browser, c.treeItem);
            seen.okEnabled = OkBecomes(browser, true);
            Press(browser, IDOK);
        });
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(seen.okEnabled);
        EXPECT_EQ(dialog.FolderName, c.chosen);
        if (c.chosen == c.start) {
            EXPECT_FALSE(requests.Paths().empty());  // the watch sees the requests there are
        } else {
            EXPECT_EQ(requests.Paths(), std::vector<std::string>{});
        }
    }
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

// The Help button shows for a help context with something to show it; a click on it runs that.
// The program has no help of its own: the directory edit's entry point, which sets no handler,
// shows no button that would do nothing.
TEST_F(FolderBrowserTest, AHelpContextWithAHandlerAddsAHelpButtonBesideTheOthers) {
    const struct {
        const char* what;
        int context;
        bool handler, entryPoint, button;
    } cases[] = {
        {"no context", 0, true, false, false},
        {"no handler", 42, false, false, false},
        {"the directory edit's entry point", 42, false, true, false},
        {"context and handler", 42, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBrowseFolderDlg dialog;
        dialog.FolderName = folder_;
        dialog.HelpContext = c.context;
        std::atomic<int> helpAsked{0};
        if (c.handler) dialog.OnHelp = [&](TBrowseFolderDlg& d) { helpAsked = d.HelpContext; };
        seen = {};
        auto script = [&](HWND browser) {
            seen.help = GetDlgItem(browser, 0xFFFF);
            if (seen.help) {
                seen.helpText = TextOf(seen.help);
                seen.helpRect = ClientBounds(browser, seen.help);
                seen.firstButtonRect = ClientBounds(browser, FirstButton(browser));
                PostMessageA(seen.help, BM_CLICK, 0, 0);
                dialog_driver::WaitUntil([&] { return helpAsked != 0; });
            }
            Press(browser, IDCANCEL);
        };
        if (c.entryPoint) {
            std::string folder = folder_;
            seen.left = dialog_driver::RunDriven([&] { BrowseForDirectory(folder, "Where?", c.context); }, script);
            EXPECT_FALSE(seen.left);
        } else {
            Run(dialog, script);
        }
        if (!c.button) {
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

// A handler that raises (the Help button's, or the one asked about a typed folder that does not
// exist) is reported through the program's error handling, never through the shell's code below
// it; the browser stays, takes the same action again, and still ends with OK or Cancel.
TEST_F(FolderBrowserTest, AHandlerThatRaisesIsReportedAndTheBrowserGoesOn) {
    const std::string missing = folder_ + "\\No Such Folder";
    const struct {
        const char* what;
        bool help, ok;
    } cases[] = {
        {"help, then OK", true, true},
        {"help, then Cancel", true, false},
        {"typed name, then OK", false, true},
        {"typed name, then Cancel", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBrowseFolderDlg dialog;
        dialog.FolderName = folder_;
        if (c.help) {
            dialog.HelpContext = 42;
            dialog.OnHelp = [](TBrowseFolderDlg&) { throw std::runtime_error("no help"); };
        } else {
            dialog.EditBox = true;
            dialog.OnNameUnknown = [](TBrowseFolderDlg&, const std::string&) -> bool {
                throw std::runtime_error("no such name");
            };
        }
        ReportedErrors errors;
        seen = {};
        const bool chosen = Run(dialog, [&](HWND browser) {
            HWND edit = FindWindowExA(browser, nullptr, "Edit", nullptr);
            if (!c.help && edit) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(missing.c_str()));
            for (int time = 1; time <= 2; ++time) {
                if (c.help)
                    PostMessageA(GetDlgItem(browser, 0xFFFF), BM_CLICK, 0, 0);
                else
                    Press(browser, IDOK);
                if (!errors.WaitFor(time)) return;
            }
            seen.stayed = IsWindowVisible(browser) != FALSE;
            if (!c.ok) {
                Press(browser, IDCANCEL);
            } else if (c.help) {
                if (dialog_driver::WaitTreeSelection(browser, "Pellar Browser Test Folder") && OkBecomes(browser, true))
                    Press(browser, IDOK);
            } else {
                // The box still takes a folder that exists.
                SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(inner_.c_str()));
                Press(browser, IDOK);
            }
        });
        const std::string reported = c.help ? "no help" : "no such name";
        EXPECT_EQ(errors.Texts, (std::vector<std::string>{reported, reported}));
        EXPECT_TRUE(seen.stayed);
        EXPECT_EQ(chosen, c.ok);
        EXPECT_EQ(dialog.FolderName, !c.ok ? folder_ : c.help ? folder_ : inner_);
    }
}

// A message that reaches the browser's window after its property is gone (the note that leads to
// the browser object and the procedure it replaced) goes on to the window's own procedure: the
// browser still selects on request and ends with OK and the choice.
TEST_F(FolderBrowserTest, TheBrowserWorksOnWithoutItsProperty) {
    TBrowseFolderDlg dialog;
    dialog.FolderName = folder_;
    bool removed = false;
    dialog.OnInitialized = [&](TBrowseFolderDlg& d) {
        removed = RemovePropA(d.Handle(), "PellarFolderBrowser") != nullptr;
    };
    const bool chosen = Run(dialog, [&](HWND browser) {
        // Posted, so it comes after the browser's own second request for the start folder.
        PostMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(inner_.c_str()));
        seen.okEnabled = dialog_driver::WaitTreeSelection(browser, "Inner Folder Name") && OkBecomes(browser, true);
        Press(browser, IDOK);
    });
    EXPECT_TRUE(removed);
    EXPECT_TRUE(seen.okEnabled);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(dialog.FolderName, inner_);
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
