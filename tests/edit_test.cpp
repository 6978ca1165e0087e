// Edits and memos on a real form in a Wine desktop, typed into from the keyboard: change events,
// password characters, length limits, read-only and number-only edits, key filters and colours.
#include "ui/edit.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "pump.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "user_input.h"

namespace {

using test_support::PressKey;
using test_support::PumpUntil;
using test_support::TypeText;

// Each test builds its controls on the fixture's host form and then drives them through real
// keystrokes.
class EditTest : public test_support::FormHostTest<> {
protected:
    // Types into the edit and waits until the last key has arrived: F8 pressed after the text
    // comes last to the edit.
    static void TypeInto(ui::Edit& edit, const std::string& text) {
        bool sentinel = false;
        // Keeps the handler set at build time so it can be put back once the sentinel has arrived.
        auto saved = edit.OnKeyUp;
        // The handler captures a local flag by reference, so it must be removed before this
        // function returns.
        edit.OnKeyUp = [&](ui::Control&, WORD& key, ui::ShiftState) {
            if (key == VK_F8) sentinel = true;
        };
        // Focus first, so that every typed key goes to this edit.
        edit.SetFocus();
        TypeText(text);
        PressKey(VK_F8);
        // Keys arrive in order, so seeing F8's key-up means all the text before it was handled.
        EXPECT_TRUE(PumpUntil([&] { return sentinel; }));
        edit.OnKeyUp = saved;
    }
};

TEST_F(EditTest, ChangesAreReportedFromTheKeyboardAndFromCode) {
    ui::Edit edit;
    std::vector<std::string> seen;
    host.Build({{&edit, nullptr, {.Left = 10, .Top = 10}, {.OnChange = [&](ui::Control& e) { seen.push_back(e.Text()); }}}});
    TypeInto(edit, "ab");
    edit.SetText("");
    // One change per typed character, then one for SetText: "a", "ab", "".
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", ""}));
}

TEST_F(EditTest, EditsKeepTheirRules) {
    struct Case {
        const char* name;
        ui::DesignedValues design;
        const char* typed;
        const char* kept;
    };
    // Length limit: "8080123" with MaxLength 5 keeps "80801". Numbers only: "8a0b8" drops both
    // letters and keeps "808". A password edit still holds the typed text, '&' and spaces
    // included.
    const Case cases[] = {
        {"password", {.Left = 10, .Top = 10, .PasswordChar = '*'}, "p&ss w%rd", "p&ss w%rd"},
        {"length limit", {.Left = 10, .Top = 10, .MaxLength = 5}, "8080123", "80801"},
        {"read-only", {.Left = 10, .Top = 10, .Text = "fixed", .ReadOnly = true}, "typed", "fixed"},
        {"numbers only", {.Left = 10, .Top = 10, .NumbersOnly = true}, "8a0b8", "808"},
    };
    for (const Case& c : cases) {
        // Labels any failure inside this iteration with the case's name.
        SCOPED_TRACE(c.name);
        ui::Edit edit;
        host.Build({{&edit, nullptr, c.design}});
        TypeInto(edit, c.typed);
        EXPECT_EQ(edit.Text(), c.kept);
        EXPECT_EQ(edit.PasswordChar(), c.design.PasswordChar);
        EXPECT_EQ(edit.MaxLength(), c.design.MaxLength);
        EXPECT_EQ(edit.ReadOnly(), c.design.ReadOnly);
    }
}

TEST_F(EditTest, AKeyFilterCanDiscardCharacters) {
    // The options' number edits: digits only, and not even backspace.
    ui::Edit edit;
    host.Build({{&edit, nullptr, {.Left = 10, .Top = 10},
                 {.OnKeyPress = [](ui::Control&, char& key) {
                     // Setting the key to 0 discards it, so only '0' to '9' pass.
                     if (key < '0' || key > '9') key = 0;
                 }}}});
    TypeInto(edit, "1x2");
    edit.SetFocus();
    // Backspace is not a digit, so the filter drops it and "12" stays whole; the next sentinel
    // wait also covers this key.
    PressKey(VK_BACK);
    TypeInto(edit, "3");
    // "1x2" left "12", and "3" is appended to it.
    EXPECT_EQ(edit.Text(), "123");
}

TEST_F(EditTest, BackgroundAndTextTakeTheEditsColours) {
    ui::Edit plain, coloured;
    host.Build({
        {&plain, nullptr, {.Left = 10, .Top = 10, .Text = "x"}},
        {&coloured, nullptr, {.Left = 10, .Top = 40, .Text = "x", .Color = ui::clYellow, .FontColor = ui::clRed}},
    });
    // The sample point sits near the right edge, away from the "x" drawn at the left.
    const int x = plain.ClientWidth() - 3, y = plain.ClientHeight() / 2;
    EXPECT_EQ(test_support::PixelOf(plain.Handle(), x, y), ui::ColorToRGB(ui::clWindow));
    EXPECT_EQ(test_support::PixelOf(coloured.Handle(), x, y), RGB(255, 255, 0));
    coloured.SetColor(ui::clAqua);
    // The new colour shows at once, without another build.
    EXPECT_EQ(test_support::PixelOf(coloured.Handle(), x, y), RGB(0, 255, 255));
}

TEST_F(EditTest, AMemoTakesEnterAndShowsItsLines) {
    ui::Memo memo;
    ui::Button ok;
    bool okClicked = false;
    host.Build({
        {&memo, nullptr, {.Left = 10, .Top = 10, .Width = 200, .Height = 80, .ReadOnly = false,
                          .ScrollBars = ui::ScrollBars::Vertical}},
        {&ok, nullptr, {.Left = 10, .Top = 100, .Text = "&Ok", .Default = true}, {.OnClick = [&](ui::Control&) { okClicked = true; }}},
    });
    EXPECT_TRUE(GetWindowLongA(memo.Handle(), GWL_STYLE) & WS_VSCROLL);
    memo.SetFocus();
    // Sent without a wait; the later sentinel wait also covers these keys.
    TypeText("2.1.3");
    PressKey(VK_RETURN);
    TypeInto(memo, "- fix");
    EXPECT_EQ(memo.Text(), "2.1.3\r\n- fix");
    // Enter went into the memo as a line break and did not click the default button.
    EXPECT_FALSE(okClicked);
}

}  // namespace
