// The unlock dialog inside a Wine desktop: its layout in the middle of the screen
// (password.png), the password typed into it in front, and the dialog keys.
#include "client/password_form.h"

#include <gtest/gtest.h>
#include <windows.h>


#include "dialog_test_support.h"

namespace {

using dialog_test::DialogTest;
using test_support::TypeText;

class PasswordFormTest : public DialogTest {};

TEST_F(PasswordFormTest, LooksAsDesigned) {
    TPassword form(&Main());
    EXPECT_EQ(dialog_test::ClassOf(form.Handle()), "TPassword");
    EXPECT_EQ(form.Text(), "Orvane Pellar");
    const LONG style = GetWindowLongA(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_DLGFRAME);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    dialog_test::ExpectClientSize(form, 167, 95);
    EXPECT_EQ(form.Label1.Text(), "Enter password below to unlock the Orvane Pellar interface.");
    EXPECT_TRUE(form.Label1.WordWrap());
    EXPECT_EQ(form.Edit1.PasswordChar(), '*');
    EXPECT_TRUE(form.Button1.Default());
    EXPECT_EQ(form.Button1.ModalResult, ui::mrOk);
    EXPECT_TRUE(form.Button2.Cancel());
    EXPECT_EQ(form.Button2.ModalResult, ui::mrCancel);
    dialog_test::ExpectInsideAndApart({&form.Label1, &form.Edit1, &form.Button1, &form.Button2});

    form.Show();
    // On the screen's middle, not the main window's.
    dialog_test::ExpectCentredOn(form.Handle(), dialog_test::WorkArea());
    EXPECT_TRUE(test_support::ScreenShot(form.Handle(), "password"));
}

TEST_F(PasswordFormTest, TypedPasswordAndTheDialogKeys) {
    for (const auto& c : dialog_test::Endings<TPassword>()) {
        TPassword form(&Main());
        const int result = RunModal(form, {
            // In front, where the keys go.
            {[&] { return GetForegroundWindow() == form.Handle() && form.Edit1.Focused(); },
             [] { TypeText("Tray Pass1"); }},
            {[&] { return form.Edit1.Text() == "Tray Pass1"; }, [&] { c.act(form); }},
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(form.Edit1.Text(), "Tray Pass1") << c.name;
    }
}

}  // namespace
