// The task editor on real windows: its verb box and the command edit that follows the verb's
// label, the service box with its question, browsing for a program under a path with blanks, and
// Test, which runs the command now (a recorder program notes the address it got). The wrapper
// takes task_editor.png, to be compared with the designed layout.
#include "client/task_editor_form.h"

#include <gtest/gtest.h>

#include <dlgs.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "engine/task_command.h"
#include "hint_tips.h"
#include "options_test_support.h"
#include "real_input.h"
#include "screen_shot.h"
#include "user_input.h"

namespace {

using options_test::OptionsFixture;
using test_support::BoxAnswerer;
using test_support::PressKey;
using test_support::PumpUntil;
using test_support::ShownTip;
using test_support::ShownTipText;
using test_support::ThisFolder;

class TaskEditor : public OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        record_ = folder_ + "record.txt";
        SetEnvironmentVariableA("PELLAR_RECORDER_FILE", record_.c_str());
        // A program under a path with a blank, as a user's tools often are.
        CreateDirectoryA((folder_ + "my tools").c_str(), nullptr);
        recorder_ = folder_ + "my tools\\recorder.exe";
        CopyFileA((ThisFolder() + "recorder.exe").c_str(), recorder_.c_str(), FALSE);
    }
    void TearDown() override {
        SetEnvironmentVariableA("PELLAR_RECORDER_FILE", nullptr);
        OptionsFixture::TearDown();
    }
    std::vector<std::string> Records(size_t count) { return test_support::RecordedStarts(record_, count); }
    // The command edit begins 5 pixels after the verb's label and ends 5 before Browse.
    static void ExpectCommandEditBehindLabel(TTaskEditor& editor) {
        EXPECT_EQ(editor.Edit2.Left(), editor.Label4.Left() + editor.Label4.Width() + ui::Scaled(5));
        EXPECT_EQ(editor.Edit2.Left() + editor.Edit2.Width(), editor.Button3.Left() - ui::Scaled(5));
    }

    std::string record_, recorder_;
};

TEST_F(TaskEditor, VerbLabelAndCommandEditFollowTheVerb) {
    TTaskEditor editor(&main);
    EXPECT_EQ(editor.ClassName(), "TTaskEditor");
    EXPECT_EQ(editor.Text(), "Task Editor");
    EXPECT_EQ(editor.ClientWidth(), ui::Scaled(353));
    EXPECT_EQ(editor.ClientHeight(), ui::Scaled(215));
    ASSERT_EQ(editor.ComboBox1.ItemCount(), 3);
    EXPECT_EQ(editor.ComboBox1.Item(2), "Print");
    EXPECT_EQ(editor.ComboBox1.Text(), "Open");
    EXPECT_EQ(editor.Label4.Text(), "Open:");
    ExpectCommandEditBehindLabel(editor);
    EXPECT_EQ(editor.Edit1.Hint(), "This is for your own referance.");
    EXPECT_EQ(editor.ComboBox1.Hint(),
              "This will influance how the command is run.  \r\nDifferent programs you have installed may allow you "
              "to use different values.");
    EXPECT_EQ(editor.Button1.Id(), IDOK);
    EXPECT_EQ(editor.Button2.Id(), IDCANCEL);

    // The user picks "Print" with the keyboard, then types a verb of his own.
    editor.Edit1.SetText("Task_1");
    editor.Edit2.SetText("\"C:\\Program Files\\notify.exe\" -a %IP");
    ShowInFront(editor);
    editor.ComboBox1.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return editor.ComboBox1.Focused() || GetParent(GetFocus()) == editor.ComboBox1.Handle(); }));
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return editor.Label4.Text() == "Print:"; })) << editor.Label4.Text();
    ExpectCommandEditBehindLabel(editor);
    EXPECT_TRUE(test_support::ScreenShot(editor.Handle(), "task_editor"));
    SendMessageA(editor.ComboBox1.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    test_support::TypeText("Explore");
    ASSERT_TRUE(PumpUntil([&] { return editor.Label4.Text() == "Explore:"; })) << editor.Label4.Text();
    ExpectCommandEditBehindLabel(editor);
}

// The verb's hint shows over the box's edit, where the user types, as over its arrow.
TEST_F(TaskEditor, TheVerbsHintShowsOverItsEdit) {
    TTaskEditor editor(&main);
    ShowInFront(editor);
    HWND inner = FindWindowExA(editor.ComboBox1.Handle(), nullptr, "Edit", nullptr);
    ASSERT_NE(inner, nullptr);
    RECT r;
    GetClientRect(inner, &r);
    real_input::MoveTo(editor.Handle(), 2, 2);
    ASSERT_TRUE(PumpUntil([] { return ShownTip() == nullptr; }));
    real_input::MoveTo(inner, r.right / 2, r.bottom / 2);
    EXPECT_TRUE(PumpUntil([&] { return ShownTipText() == editor.ComboBox1.Hint(); })) << ShownTipText();
}

// Ticking the service box asks first, and No unticks it again; unticking asks nothing. Where the
// service cannot run, the box is disabled.
TEST_F(TaskEditor, ServiceBoxAsksBeforeItIsTicked) {
    CanRunAsServiceForTests() = [] { return false; };
    {
        TTaskEditor editor(&main);
        EXPECT_FALSE(editor.CheckBox1.Enabled());
    }
    CanRunAsServiceForTests() = [] { return true; };
    TTaskEditor editor(&main);
    ASSERT_TRUE(editor.CheckBox1.Enabled());
    ShowInFront(editor);
    BoxAnswerer answers("Confirm", {IDNO, IDYES});
    editor.CheckBox1.SetChecked(true);  // as a click does: the handler runs
    EXPECT_FALSE(editor.CheckBox1.Checked()) << "No unticks the box";
    editor.CheckBox1.SetChecked(true);
    EXPECT_TRUE(editor.CheckBox1.Checked()) << "Yes keeps it";
    editor.CheckBox1.SetChecked(false);
    EXPECT_FALSE(editor.CheckBox1.Checked());
    const std::vector<std::string> texts = answers.Texts();
    ASSERT_EQ(texts.size(), 2u) << "unticking asks nothing";
    EXPECT_EQ(texts[0],
              "Are you sure you want to enable this option?  Doing so can have undesired effects, such as a program "
              "being run as the system, with no way to shut down the program.");
}

// Browsing replaces the whole command by the chosen program's path in quotes, which the task's
// split takes apart again.
TEST_F(TaskEditor, BrowseGivesTheProgramInQuotes) {
    TTaskEditor editor(&main);
    editor.Edit2.SetText("old.exe -x");
    ShowInFront(editor);
    const DWORD thread = GetCurrentThreadId();
    std::vector<std::string> filters;
    {
        dialog_driver::Driver driver([&] {
            HWND box = dialog_driver::WaitForDialog(thread, nullptr, false);
            if (!box) return;
            HWND combo = GetDlgItem(box, cmb1);
            for (int i = 0; i < static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
                char text[128] = "";
                SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                filters.push_back(text);
            }
            HWND name = GetDlgItem(box, cmb13) ? GetDlgItem(box, cmb13) : GetDlgItem(box, edt1);
            SetWindowTextA(name, recorder_.c_str());
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            dialog_driver::CancelIfLeft(box);
        });
        editor.Button3.Click();
    }
    EXPECT_EQ(filters, (std::vector<std::string>{"Programs (*.exe)", "All Files (*.*)"}));
    EXPECT_EQ(editor.Edit2.Text(), "\"" + recorder_ + "\"");
    TaskCommand split = SplitCommand(editor.Edit2.Text() + " -a %IP", "127.0.0.9");
    EXPECT_EQ(split.Program, recorder_);
    EXPECT_EQ(split.Parameters, "-a 127.0.0.9");
}

// Test runs the command now, with %IP as the address the program found; without one, a command
// that needs it is not run and the user is told; an empty command is not run.
TEST_F(TaskEditor, TestRunsTheCommandWithTheCurrentAddress) {
    TTaskEditor editor(&main);
    ShowInFront(editor);
    editor.Edit2.SetText("\"" + recorder_ + "\" -a %Ip");

    UpdateEngine->CurrentIP = "";
    {
        BoxAnswerer answers("Information", {IDOK});
        editor.Button4.Click();
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_NE(answers.Texts()[0].find("%IP"), std::string::npos) << answers.Texts()[0];
    }
    // A command without %IP needs no address: its record shows that the one before never ran.
    editor.Edit2.SetText("\"" + recorder_ + "\" plain");
    editor.Button4.Click();
    EXPECT_EQ(Records(1), std::vector<std::string>{recorder_ + "|plain"});

    DeleteFileA(record_.c_str());
    UpdateEngine->CurrentIP = "127.0.0.9";
    editor.Edit2.SetText("\"" + recorder_ + "\" -a %Ip");
    editor.SetVerb("open");  // typed, not picked: passed on as it is
    editor.Button4.Click();
    EXPECT_EQ(Records(1), std::vector<std::string>{recorder_ + "|-a 127.0.0.9"});

    DeleteFileA(record_.c_str());
    editor.Edit2.SetText("");
    editor.Button4.Click();
    EXPECT_TRUE(PumpUntil([&] { return editor.Edit2.Focused(); })) << "the empty command gets the focus";
    editor.Edit2.SetText("\"" + recorder_ + "\" after");
    editor.Button4.Click();
    EXPECT_EQ(Records(1), std::vector<std::string>{recorder_ + "|after"}) << "the empty command ran nothing";
}

}  // namespace
