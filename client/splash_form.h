#pragma once
// The splash shown at start: the picture with a notice and the program's version, and a box to
// stop showing it. It closes by itself after five seconds, or at a click on the picture; with
// the box ticked, closing stores DisplaySplash as False so that it does not show again.
#include "ui/button.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/timer.h"

class TSplashScreen : public ui::Form {
public:
    explicit TSplashScreen(ui::Form* owner);

    ui::CheckBox CheckBox1;
    ui::Label Label2, Label1;
    ui::Image Image1;
    ui::Timer CloseTimer{5000, true};

private:
    void FormCreate(ui::Form& sender);
    void FormClose(ui::Form& sender, ui::CloseAction& action);
    void CloseTimerTimer(ui::Timer& sender);
    void Image1Click(ui::Control& sender);
    void Label2Click(ui::Control& sender);
};
