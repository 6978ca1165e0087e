// The account dialog driven as a user does, inside a Wine desktop: its layout (user.png), OK that
// follows both edits while typing and deleting, the dialog keys, and the two links, which open the
// service's sign-up and forgotten-password pages in the browser (a recorder stands in for it).
#include "client/user_form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialog_test_support.h"
#include "ui/cursors.h"
#include "ui/label.h"

namespace {

using dialog_test::ClickOn;
using dialog_test::DialogTest;
using test_support::PressKey;
using test_support::PumpUntil;
using test_support::TypeText;

class UserFormTest : public DialogTest {};

TEST_F(UserFormTest, LooksAsDesigned) {
    TUser form(&Main());
    EXPECT_EQ(dialog_test::ClassOf(form.Handle()), "TUser");
    EXPECT_EQ(form.Text(), "Orvane Pellar");
    EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongA(form.Handle(), GWL_STYLE) & WS_THICKFRAME);
    dialog_test::ExpectClientSize(form, 219, 172);

    // The links read on inside their sentences.
    dialog_test::ExpectInLine({&form.Label7, &form.Label4, &form.Label10});
    dialog_test::ExpectInLine({&form.Label6, &form.Label9});
    for (ui::Label* link : {&form.Label4, &form.Label6}) {
        EXPECT_TRUE(link->Link());
        EXPECT_EQ(link->Font().Color(), ui::clBlue);
        EXPECT_EQ(link->Cursor(), ui::HandCursor());
    }
    EXPECT_EQ(form.Edit2.PasswordChar(), '*');
    EXPECT_EQ(form.Edit1.PasswordChar(), 0);
    EXPECT_FALSE(form.Button1.Enabled());
    EXPECT_TRUE(form.Button1.Default());
    EXPECT_EQ(form.Button1.ModalResult, ui::mrOk);
    EXPECT_TRUE(form.Button2.Cancel());
    EXPECT_EQ(form.Button2.ModalResult, ui::mrCancel);
    dialog_test::ExpectInsideAndApart({&form.Label3, &form.Label5, &form.Label7, &form.Label4, &form.Label10,
                                       &form.Label8, &form.Label6, &form.Label9, &form.Label1, &form.Edit1,
                                       &form.Label2, &form.Edit2, &form.Button1, &form.Button2});

    form.Show();
    dialog_test::ExpectCentredOn(form.Handle(), dialog_test::WindowRect(Main().Handle()));
    EXPECT_TRUE(test_support::ScreenShot(form.Handle(), "user"));
}

// Typed and deleted by keys, one edit after the other; OK follows at every step.
TEST_F(UserFormTest, OkOnlyWhileBothEditsHoldText) {
    TUser form(&Main());
    const struct {
        int edit;  // 1: the e-mail address, 2: the password
        const char* keys;
        const char* text;
        bool ok;
    } steps[] = {
        {1, "me@example.org", "me@example.org", false},
        {2, "pw", "pw", true},
        {2, "\b", "p", true},
        {2, "\b", "", false},
        {1, "\b\b\b\b", "me@example", false},
        {2, "s3cret", "s3cret", true},
        {1, "\b\b\b\b\b\b\b\b\b\b", "", false},
        {1, "a@b", "a@b", true},
    };
    std::vector<test_support::Script::Step> script{{[&] { return form.Visible() && form.Edit1.Focused(); }, nullptr}};
    for (const auto& s : steps) {
        ui::Edit& edit = s.edit == 1 ? form.Edit1 : form.Edit2;
        script.push_back({nullptr, [&edit, keys = s.keys] {
                              edit.SetFocus();
                              PressKey(VK_END);
                              TypeText(keys);
                          }});
        script.push_back({[&edit, text = s.text] { return edit.Text() == text; },
                          [&form, ok = s.ok, text = s.text] { EXPECT_EQ(form.Button1.Enabled(), ok) << text; }});
    }
    script.push_back({nullptr, [] { PressKey(VK_RETURN); }});
    EXPECT_EQ(RunModal(form, script), ui::mrOk);
    EXPECT_EQ(form.Edit1.Text(), "a@b");
    EXPECT_EQ(form.Edit2.Text(), "s3cret");
}

TEST_F(UserFormTest, EnterDoesNothingWhileOkIsDisabled) {
    TUser form(&Main());
    form.Edit1.SetText("me@example.org");
    int result = RunModal(form, {
        {[&] { return form.Visible(); }, [] { PressKey(VK_RETURN); }},
        // Typed after Enter: it reaches the dialog only when Enter did not close it.
        {nullptr, [&] {
             form.Edit2.SetFocus();
             TypeText("x");
         }},
        {[&] { return form.Edit2.Text() == "x"; }, [&] { EXPECT_TRUE(form.Button1.Enabled()); }},
        {nullptr, [] { PressKey(VK_ESCAPE); }},
    });
    EXPECT_EQ(result, ui::mrCancel);
}

// The main window fills the edits before it shows the dialog; the keys and buttons end it.
TEST_F(UserFormTest, FilledEditsAndTheDialogKeys) {
    for (const auto& c : dialog_test::Endings<TUser>()) {
        TUser form(&Main());
        form.Edit1.SetText("user@example.org");
        form.Edit2.SetText("secret");
        EXPECT_TRUE(form.Button1.Enabled()) << c.name;
        EXPECT_EQ(RunModal(form, {{[&] { return form.Visible() && form.Edit1.Focused(); }, [&] { c.act(form); }}}),
                  c.result)
            << c.name;
        EXPECT_EQ(form.Edit1.Text(), "user@example.org");
        EXPECT_EQ(form.Edit2.Text(), "secret");
    }
}

using UserFormLinkTest = dialog_test::DialogLinkTest;

// (How a link label looks under the mouse is the label's own, tested with it.)
TEST_F(UserFormLinkTest, LinksOpenTheirPages) {
    TUser form(&Main());
    form.Show();
    const std::string site = "http://" + dialog_test::LoopbackHost();
    const struct {
        ui::Label& link;
        std::string page;
    } cases[] = {
        {form.Label4, site + "/newUser.php"},
        {form.Label6, site + "/forgotPw.php"},
    };
    for (const auto& c : cases) {
        browser.Forget();
        ClickOn(c.link);
        EXPECT_EQ(browser.WaitForAddress(), c.page);
    }
}

TEST_F(UserFormLinkTest, ABrowserThatCannotStartIsReported) {
    browser.SetOpenCommand("\"C:\\no\\such\\browser.exe\" \"%1\"");
    std::string reported;
    ui::Application::Get().OnException = [&](const std::exception& e) { reported = e.what(); };
    TUser form(&Main());
    form.Show();
    ClickOn(form.Label4);
    EXPECT_TRUE(PumpUntil([&] { return !reported.empty(); }));
    EXPECT_EQ(reported, "Couldn't launch default browser");
    ui::Application::Get().OnException = nullptr;
}

}  // namespace
