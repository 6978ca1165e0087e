/*
 * Builds the borderless splash window over its picture and, on creation, sizes the window to that
 * picture and places the version notice and the opt-out box along its bottom edge. The timer, a
 * click on the picture and an ordinary close all call Close, and FormClose then stops the timer
 * and stores the opt-out if the box is ticked.
 */
#include "client/splash_form.h"

#include "client/resources/picture_ids.h"
#include "engine/settings.h"

TSplashScreen::TSplashScreen(ui::Form* owner)
    : Form(owner,
           {.ClassName = "TSplashScreen",
            .BorderStyle = ui::BorderStyle::None,
            .Position = ui::FormPosition::MainFormCenter,
            .ClientWidth = 400,
            .ClientHeight = 206,
            .StayOnTop = true,
            .PrimaryMonitor = true},
           {.OnCreate = ui::Bind(this, &TSplashScreen::FormCreate),
            .OnClose = ui::Bind(this, &TSplashScreen::FormClose)}) {
    CloseTimer.OnTimer = ui::Bind(this, &TSplashScreen::CloseTimerTimer);
    // The picture lies beneath the rest: the labels show it through.
    Build({
        {&CheckBox1, this, {.Left = 8, .Top = 185, .Width = 15, .Height = 17, .Color = 0x662D00,
                            .FontColor = ui::clWhite}},
        {&Label2, this, {.Left = 23, .Top = 187, .Text = "Do not display splash screen", .FontColor = ui::clWindow,
                         .Transparent = true},
         {.OnClick = ui::Bind(this, &TSplashScreen::Label2Click)}},
        {&Label1, this, {.Left = 200, .Top = 187, .Text = "Orvane dynamic DNS updater ", .FontColor = ui::clWhite,
                         .Transparent = true, .Alignment = ui::TextAlignment::Right}},
        {&Image1, this, {.Left = 0, .Top = 0, .AutoSize = true,
                         .Picture = {IDR_SPLASH_JPEG, ui::PictureFormat::Jpeg}},
         {.OnClick = ui::Bind(this, &TSplashScreen::Image1Click)}},
    });
}

void TSplashScreen::FormCreate(ui::Form&) {
    // The window takes the picture's own size first, so every position below is reckoned from the
    // final client size.
    SetClientSize(Image1.PictureWidth(), Image1.PictureHeight());
    Label1.SetText(Label1.Text() + VersionString);
    // The version is appended before this line because the label's width grows with its text; the
    // right-aligned label then ends 5 scaled pixels short of the right edge.
    Label1.SetLeft(ClientWidth() - ui::Scaled(5) - Label1.Width());
    // The box sits 21 scaled pixels above the bottom, both labels sit 2 pixels lower than the box,
    // and Label2 starts right where the box ends, so it reads as the box's caption.
    CheckBox1.SetTop(ClientHeight() - ui::Scaled(21));
    Label1.SetTop(CheckBox1.Top() + ui::Scaled(2));
    Label2.SetBounds(CheckBox1.Left() + CheckBox1.Width(), Label1.Top(), Label2.Width(), Label2.Height());
}

void TSplashScreen::FormClose(ui::Form&, ui::CloseAction&) {
    // Closed once; the window that showed the splash frees it.
    CloseTimer.SetEnabled(false);
    // Only a ticked box writes; an unticked one leaves any stored value as it is.
    if (CheckBox1.Checked()) GlobalSettings->Registry.WriteBool("DisplaySplash", false);
}

void TSplashScreen::CloseTimerTimer(ui::Timer&) { Close(); }

void TSplashScreen::Image1Click(ui::Control&) { Close(); }

// A click on the text toggles the box, as a check box's own caption would.
void TSplashScreen::Label2Click(ui::Control&) { CheckBox1.SetChecked(!CheckBox1.Checked()); }
