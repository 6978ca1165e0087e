/*
 * Builds the about box's controls in the constructor from one table. FormCreate then runs once: it
 * appends VersionString to the caption and the title label, and lines up the credit and footer
 * labels end to end. It widens the box to the footer and sets its height from the wrapped thanks.
 * Every link label shares a single click handler, which picks the page to open from the label's
 * Tag. The logo opens the service's home page.
 */
#include "client/about_form.h"

#include "client/dialog_layout.h"
#include "client/resources/picture_ids.h"
#include "engine/settings.h"
#include "ui/cursors.h"

namespace {

const char kThanks[] =
    "Thank you for choosing Orvane for all your DNS nameserver needs.  I would like to thank everyone who helped "
    "us by beta testing this program to make it as stable as it is.  If you do find a bug however, please submit "
    "it from the link in the main window, so that we can promptly fix it.  Also, please feel free to contact me "
    "with comments , suggestions or most appealing, job offers (no bug reports or marriage requests please).";

// These are the Tag values that Label3Click switches on; each link label carries one of them.
enum LinkTag { kMailLink = 1, kMakerLink = 2, kServiceLink = 3 };

// The credits are anchored to the right edge, so they follow it when FormCreate widens the box.
constexpr ui::Anchors kTopRight = ui::akTop | ui::akRight;
constexpr ui::Anchors kBottomLeft = ui::akLeft | ui::akBottom;

}  // namespace

TAbout::TAbout(ui::Form* owner)
    : Form(owner,
           {.ClassName = "TAbout",
            .Caption = "About Orvane Pellar ",
            .BorderStyle = ui::BorderStyle::ToolWindow,
            .Position = ui::FormPosition::MainFormCenter,
            .ClientWidth = 500,
            .ClientHeight = 210},
           {.OnCreate = ui::Bind(this, &TAbout::FormCreate)}) {
    // Label3, Label5, Label7, Label11, Label13 and Label15 all get this handler, so sender.Tag
    // must be set on each of them.
    const ui::DesignedEvents link{.OnClick = ui::Bind(this, &TAbout::Label3Click)};
    Build({
        {&Image1, this, {.Left = 8, .Top = 8, .Transparent = true, .AutoSize = true, .Cursor = ui::HandCursor(),
                         .Picture = IDB_ABOUT_LOGO},
         {.OnClick = ui::Bind(this, &TAbout::Image1Click)}},
        {&Bevel1, this, {.Left = 112, .Top = 8, .Width = 2, .Height = 170,
                         .Anchors = ui::akLeft | ui::akTop | ui::akBottom, .Shape = ui::BevelShape::LeftLine}},
        {&Label1, this, {.Left = 122, .Top = 4, .Text = "Pellar ", .FontName = "Arial", .FontSize = 20}},
        {&Label2, this, {.Left = 335, .Top = 6, .Text = "Programming: ", .Anchors = kTopRight}},
        {&Label3, this, {.Left = 412, .Top = 6, .Text = "Halvorn", .Anchors = kTopRight, .Tag = kMakerLink,
                         .Link = true}, link},
        {&Label4, this, {.Left = 335, .Top = 19, .Text = "DNS service: ", .Anchors = kTopRight}},
        {&Label5, this, {.Left = 410, .Top = 19, .Text = "Orvane", .Anchors = kTopRight, .Tag = kServiceLink,
                         .Link = true}, link},
        {&Label6, this, {.Left = 335, .Top = 32, .Text = "Comments: ", .Anchors = kTopRight}},
        {&Label7, this, {.Left = 398, .Top = 32, .Text = kContactAddress, .Anchors = kTopRight, .Tag = kMailLink,
                         .Link = true}, link},
        {&Bevel2, this, {.Left = 122, .Top = 50, .Width = 370, .Height = 2,
                         .Anchors = ui::akLeft | ui::akTop | ui::akRight, .Shape = ui::BevelShape::TopLine}},
        {&Label9, this, {.Left = 122, .Top = 58, .Width = 370, .Anchors = ui::akLeft | ui::akTop | ui::akRight,
                         .WordWrap = true}},
        {&Bevel3, this, {.Left = 8, .Top = 184, .Width = 484, .Height = 2,
                         .Anchors = ui::akLeft | ui::akRight | ui::akBottom, .Shape = ui::BevelShape::TopLine}},
        {&Label10, this, {.Left = 8, .Top = 191, .Text = "Copyright 2001-2004 Halvorn. All rights reserved.    ",
                          .Anchors = kBottomLeft}},
        {&Label11, this, {.Left = 260, .Top = 191, .Text = "Halvorn home page", .Anchors = kBottomLeft,
                          .Tag = kMakerLink, .Link = true}, link},
        {&Label12, this, {.Left = 350, .Top = 191, .Text = "  |  ", .Anchors = kBottomLeft}},
        {&Label13, this, {.Left = 365, .Top = 191, .Text = "Orvane home page", .Anchors = kBottomLeft,
                          .Tag = kServiceLink, .Link = true}, link},
        {&Label14, this, {.Left = 450, .Top = 191, .Text = "  |  ", .Anchors = kBottomLeft}},
        {&Label15, this, {.Left = 465, .Top = 191, .Text = "Mail us", .Anchors = kBottomLeft, .Tag = kMailLink,
                          .Link = true}, link},
    });
}

void TAbout::FormCreate(ui::Form&) {
    SetText(Text() + VersionString);
    Label1.SetText(Label1.Text() + VersionString);
    // The label texts vary in width, so each row is packed end to end here rather than relying on
    // the design positions.
    PlaceInLine({&Label2, &Label3});
    PlaceInLine({&Label4, &Label5});
    PlaceInLine({&Label6, &Label7});
    PlaceInLine({&Label10, &Label11, &Label12, &Label13, &Label14, &Label15});
    // The box is made just wide enough to end 5 scaled pixels after Label15, the last label of the
    // footer row.
    SetClientWidth(Label15.Left() + Label15.Width() + ui::Scaled(5));
    // This runs after the width is set, so the thanks wraps at Label9's final, anchor-stretched
    // width.
    ShowThanks(kThanks);
}

void TAbout::ShowThanks(const std::string& text) {
    Label9.SetText(text);
    // The height is the bottom of the wrapped text plus 30 scaled pixels, which leaves room for
    // the bottom-anchored bevel and footer.
    SetClientHeight(Label9.Top() + Label9.Height() + ui::Scaled(30));
}

void TAbout::Label3Click(ui::Control& sender) {
    // The handler serves every link label, not only Label3. A Tag outside 1..3 returns before
    // Execute, so nothing opens and Url keeps its old value.
    switch (sender.Tag) {
    // This builds a "mailto:" URL from the contact address.
    case kMailLink: LumeUrl1.Url = std::string("mailto:") + kContactAddress; break;
    case kMakerLink: LumeUrl1.Url = kMakerHomePage; break;
    case kServiceLink: LumeUrl1.Url = ServicePage("/"); break;
    default: return;
    }
    LumeUrl1.Execute();
}

void TAbout::Image1Click(ui::Control&) {
    LumeUrl1.Url = ServicePage("/");
    LumeUrl1.Execute();
}
