// The open-file dialog on real windows under Wine: the filter and options it shows, a chosen
// file with its full path, a missing file or folder refused or taken as the options say, and
// Cancel.
#include "ui/open_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <dlgs.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "test_form.h"

namespace {

// What the driver saw of the dialog.
struct Seen {
    std::vector<std::string> filters;
    bool readOnlyBox = true;
    bool sizable = false;
    bool errorShown = false;
    HWND owner = nullptr;
    bool left = false;  // the script could not end it
};

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// The dialog's file name box: a combo box in the newer layout, an edit in the older.
HWND NameBox(HWND dialog) {
    HWND box = GetDlgItem(dialog, cmb13);
    return box ? box : GetDlgItem(dialog, edt1);
}

void Press(HWND dialog, int button) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

class OpenDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        form_ = new TestForm("open dialog test", 300, 200);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "pellar open test";  // a path with spaces, as under Program Files
        CreateDirectoryA(folder_.c_str(), nullptr);
        program_ = folder_ + "\\tool.exe";
        CloseHandle(CreateFileA(program_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    static void TearDownTestSuite() {
        DeleteFileA(program_.c_str());
        RemoveDirectoryA(folder_.c_str());
        delete form_;
    }
    void SetUp() override {
        SetForegroundWindow(form_->Handle());
        ASSERT_TRUE(test_support::PumpUntil([] { return GetActiveWindow() == form_->Handle(); }));
        dialog.Filter = "Programs (*.exe)|*.exe|All Files (*.*)|*.*";
        dialog.Options = ui::ofHideReadOnly | ui::ofPathMustExist | ui::ofFileMustExist | ui::ofEnableSizing |
                         ui::ofDontAddToRecent;
        dialog.FileName = "proposed.exe";
    }

    // Runs the dialog while the driver enters the name (none: Cancel) and presses Open; an error
    // box that comes up is noted, closed, and the dialog cancelled. Buttons are pressed by
    // message, so a window of another test program that comes to the front changes nothing.
    bool Run(const std::string& typed) {
        const DWORD thread = GetCurrentThreadId();
        bool chosen = false;
        {
            dialog_driver::Driver driver([&] {
                HWND box = dialog_driver::WaitForDialog(thread, nullptr, false);
                if (!box) return;
                seen.owner = GetWindow(box, GW_OWNER);
                seen.filters = ComboItems(GetDlgItem(box, cmb1));
                HWND readOnly = GetDlgItem(box, chx1);
                seen.readOnlyBox = readOnly && IsWindowVisible(readOnly);
                seen.sizable = (GetWindowLongA(box, GWL_STYLE) & WS_THICKFRAME) != 0;
                if (typed.empty()) {
                    Press(box, IDCANCEL);
                } else {
                    SetWindowTextA(NameBox(box), typed.c_str());
                    Press(box, IDOK);
                }
                // Either the dialog closes with the choice, or it complains in a box of its own.
                for (int i = 0; i < dialog_driver::kPatienceSteps && IsWindow(box); ++i) {
                    HWND error = dialog_driver::VisibleDialog(thread, box);
                    if (error && GetWindow(error, GW_OWNER) == box) {
                        seen.errorShown = true;
                        Press(error, IDOK);
                        dialog_driver::WaitGone(error);
                        Press(box, IDCANCEL);
                        break;
                    }
                    Sleep(10);  // polling the test thread's windows
                }
                seen.left = dialog_driver::CancelIfLeft(box);
            });
            chosen = dialog.Execute(form_->Handle());
        }
        return chosen;
    }

    static TestForm* form_;
    static std::string folder_, program_;
    ui::OpenDialog dialog;
    Seen seen;
};

TestForm* OpenDialogTest::form_ = nullptr;
std::string OpenDialogTest::folder_, OpenDialogTest::program_;

TEST_F(OpenDialogTest, ChosenFileComesBackWithItsFullPath) {
    EXPECT_TRUE(Run(program_));
    EXPECT_FALSE(seen.left);
    EXPECT_EQ(dialog.FileName, program_);
    EXPECT_EQ(seen.owner, form_->Handle());
    EXPECT_EQ(seen.filters, (std::vector<std::string>{"Programs (*.exe)", "All Files (*.*)"}));
    EXPECT_FALSE(seen.readOnlyBox);
    EXPECT_TRUE(seen.sizable);
    EXPECT_FALSE(seen.errorShown);
}

TEST_F(OpenDialogTest, MissingFileOrFolderIsRefusedOnlyWhenItMustExist) {
    const ui::OpenOptions all = dialog.Options;
    const struct {
        ui::OpenOptions options;
        std::string typed;
        bool chosen;
    } cases[] = {
        {all, folder_ + "\\missing.exe", false},
        {all & ~ui::ofFileMustExist, folder_ + "\\missing.exe", true},
        {all & ~ui::ofFileMustExist, folder_ + " gone\\tool.exe", false},  // the folder must still exist
    };
    for (const auto& c : cases) {
        seen = {};
        dialog.Options = c.options;
        dialog.FileName = "proposed.exe";
        EXPECT_EQ(Run(c.typed), c.chosen) << c.typed;
        EXPECT_FALSE(seen.left) << c.typed;
        EXPECT_EQ(seen.errorShown, !c.chosen) << c.typed;
        EXPECT_EQ(dialog.FileName, c.chosen ? c.typed : "proposed.exe");
    }
}

TEST_F(OpenDialogTest, CancelKeepsTheProposedName) {
    EXPECT_FALSE(Run(""));
    EXPECT_FALSE(seen.left);
    EXPECT_EQ(dialog.FileName, "proposed.exe");
}

}  // namespace
