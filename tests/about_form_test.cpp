// The about box inside a Wine desktop: its layout with the version, the rows of labels, the width
// from the footer and the height from the word of thanks (about.png); a longer text makes the box
// taller with the footer along its bottom edge; every link, by its Tag, and the logo open their
// pages in the browser (a recorder stands in for it).
#include "client/about_form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialog_test_support.h"
#include "ui/cursors.h"
#include "ui/graphics.h"

namespace {

using dialog_test::ClickOn;
using dialog_test::DialogTest;
using test_support::PumpUntil;

class AboutFormTest : public DialogTest {};

// The height of a font's letters without the room above them, in pixels.
int LetterHeight(const ui::FontData& font) {
    ui::FontHandle handle(font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle.Get());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

int Bottom(const ui::Control& control) { return control.Top() + control.Height(); }
int Right(const ui::Control& control) { return control.Left() + control.Width(); }

TEST_F(AboutFormTest, LooksAsDesigned) {
    TAbout form(&Main());
    EXPECT_EQ(dialog_test::ClassOf(form.Handle()), "TAbout");
    EXPECT_EQ(form.Text(), "About Orvane Pellar v2.1.3");
    EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(form.Label1.Text(), "Pellar v2.1.3");
    EXPECT_EQ(form.Label1.Font().Name(), "Arial");
    EXPECT_EQ(LetterHeight(form.Label1.Font().Data()), ui::Scaled(27));

    // The logo at its size, with the hand over it.
    EXPECT_FALSE(form.Image1.Empty());
    EXPECT_EQ(form.Image1.Width(), form.Image1.PictureWidth());
    EXPECT_EQ(form.Image1.Height(), form.Image1.PictureHeight());
    EXPECT_TRUE(form.Image1.Transparent());
    EXPECT_EQ(form.Image1.Cursor(), ui::HandCursor());

    // The credits and the footer read on label after label.
    dialog_test::ExpectInLine({&form.Label2, &form.Label3});
    dialog_test::ExpectInLine({&form.Label4, &form.Label5});
    dialog_test::ExpectInLine({&form.Label6, &form.Label7});
    dialog_test::ExpectInLine({&form.Label10, &form.Label11, &form.Label12, &form.Label13, &form.Label14, &form.Label15});
    for (ui::Label* link : {&form.Label3, &form.Label5, &form.Label7, &form.Label11, &form.Label13, &form.Label15}) {
        EXPECT_TRUE(link->Link()) << link->Text();
        EXPECT_EQ(link->Font().Color(), ui::clBlue) << link->Text();
    }
    // The width from the footer row, the height from the word of thanks.
    EXPECT_EQ(form.ClientWidth(), Right(form.Label15) + ui::Scaled(5));
    EXPECT_EQ(form.ClientHeight(), Bottom(form.Label9) + ui::Scaled(30));
    EXPECT_EQ(form.Label9.Text().rfind("Thank you for choosing Orvane for all your DNS nameserver needs.", 0), 0u);
    EXPECT_NE(form.Label9.Text().find("(no bug reports or marriage requests please)."), std::string::npos);
    EXPECT_GT(form.Label9.Height(), 4 * form.Label10.Height()) << "the thanks do not wrap into lines";
    EXPECT_EQ(Right(form.Label9), form.ClientWidth() - ui::Scaled(8));
    // The credits stand at the top right, the footer below the thanks.
    for (ui::Label* credit : {&form.Label2, &form.Label4, &form.Label6}) {
        EXPECT_GT(credit->Left(), Right(form.Label1)) << credit->Text();
        EXPECT_GT(credit->Left(), form.ClientWidth() / 2) << credit->Text();
    }
    EXPECT_GT(form.Label10.Top(), Bottom(form.Label9));
    EXPECT_GT(form.Bevel3.Top(), Bottom(form.Label9));
    dialog_test::ExpectInsideAndApart({&form.Image1, &form.Bevel1, &form.Label1, &form.Label2, &form.Label3,
                                       &form.Label4, &form.Label5, &form.Label6, &form.Label7, &form.Bevel2,
                                       &form.Label9, &form.Bevel3, &form.Label10, &form.Label11, &form.Label12,
                                       &form.Label13, &form.Label14, &form.Label15});

    form.Show();
    dialog_test::ExpectCentredOn(form.Handle(), dialog_test::WindowRect(Main().Handle()));
    EXPECT_TRUE(test_support::ScreenShot(form.Handle(), "about"));
}

TEST_F(AboutFormTest, LongerThanksMakeTheBoxTallerWithTheFooterAtTheBottom) {
    TAbout form(&Main());
    const int height = form.ClientHeight(), width = form.ClientWidth();
    const int footerGap = height - form.Label10.Top(), bevelGap = height - form.Bevel3.Top();
    const std::string thanks = form.Label9.Text();
    form.ShowThanks(thanks + "  " + thanks);
    EXPECT_GT(form.ClientHeight(), height + 4 * form.Label10.Height());
    EXPECT_EQ(form.ClientWidth(), width);
    EXPECT_EQ(form.ClientHeight(), Bottom(form.Label9) + ui::Scaled(30));
    for (ui::Label* label : {&form.Label10, &form.Label11, &form.Label12, &form.Label13, &form.Label14, &form.Label15})
        EXPECT_EQ(form.ClientHeight() - label->Top(), footerGap) << label->Text();
    EXPECT_EQ(form.ClientHeight() - form.Bevel3.Top(), bevelGap);
    EXPECT_GT(form.Label10.Top(), Bottom(form.Label9));
    // The credits stay at the top.
    EXPECT_EQ(form.Label2.Top(), ui::Scaled(6));
}

using AboutFormLinkTest = dialog_test::DialogLinkTest;

TEST_F(AboutFormLinkTest, EveryLinkOpensThePageOfItsTag) {
    TAbout form(&Main());
    form.Show();
    const std::string mail = "mailto:pellar@halvorn.net", maker = "http://www.halvorn.net/",
                      service = "http://" + dialog_test::LoopbackHost() + "/";
    const struct {
        ui::Control& control;
        int tag;
        std::string page;
    } cases[] = {
        {form.Label3, 2, maker},   {form.Label5, 3, service},  {form.Label7, 1, mail},
        {form.Label11, 2, maker},  {form.Label13, 3, service}, {form.Label15, 1, mail},
        {form.Image1, 0, service},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control.Tag, c.tag) << c.page;
        browser.Forget();
        ClickOn(c.control);
        EXPECT_EQ(browser.WaitForAddress(), c.page) << "tag " << c.tag;
    }
}

}  // namespace
