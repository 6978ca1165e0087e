// The open-file dialog on real windows under Wine: the filter and options it shows, a file
// typed with real keys, a missing file refused or taken as the options say, and Cancel.
#include "ui/open_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <dlgs.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "real_input.h"
#include "test_form.h"

namespace {

// What the driver saw of the dialog.
struct Seen {
    std::vector<std::string> filters;
    bool readOnlyBox = true;
    bool sizable = false;
    bool errorShown = false;
    HWND owner = nullptr;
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

// Replaces whatever the name box holds with the typed text.
void TypeName(const std::string& text) {
    real_input::Key(VK_END);
    real_input::SendKey(VK_SHIFT, false);
    real_input::Key(VK_HOME);
    real_input::SendKey(VK_SHIFT, true);
    real_input::Type(text);
}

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

    // Runs the dialog while the driver types the name (none: Escape) and presses Enter; an error
    // box that comes up is read, closed, and the dialog cancelled.
    bool Run(const std::string& typed) {
        const DWORD thread = GetCurrentThreadId();
        bool chosen = false;
        {
            dialog_driver::Driver driver([&] {
                HWND box = dialog_driver::WaitForDialog(thread);
                if (!box) return;
                seen.owner = GetWindow(box, GW_OWNER);
                seen.filters = ComboItems(GetDlgItem(box, cmb1));
                HWND readOnly = GetDlgItem(box, chx1);
                seen.readOnlyBox = readOnly && IsWindowVisible(readOnly);
                seen.sizable = (GetWindowLongA(box, GWL_STYLE) & WS_THICKFRAME) != 0;
                if (typed.empty()) {
                    real_input::Key(VK_ESCAPE);
                    return;
                }
                TypeName(typed);
                real_input::Key(VK_RETURN);
                // Either the dialog closes with the choice, or it complains in a box of its own.
                for (int i = 0; i < 2000 && IsWindow(box); ++i) {
                    HWND error = dialog_driver::DialogInFront(thread, box);
                    if (error && GetWindow(error, GW_OWNER) == box) {
                        seen.errorShown = true;
                        real_input::Key(VK_RETURN);
                        dialog_driver::WaitGone(error);
                        real_input::Key(VK_ESCAPE);
                        break;
                    }
                    Sleep(10);  // polling the test thread's windows
                }
                dialog_driver::WaitGone(box);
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
        EXPECT_EQ(seen.errorShown, !c.chosen) << c.typed;
        EXPECT_EQ(dialog.FileName, c.chosen ? c.typed : "proposed.exe");
    }
}

TEST_F(OpenDialogTest, CancelKeepsTheProposedName) {
    EXPECT_FALSE(Run(""));
    EXPECT_EQ(dialog.FileName, "proposed.exe");
}

}  // namespace
