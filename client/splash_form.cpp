#include "client/splash_form.h"

TSplashScreen::TSplashScreen(ui::Form* owner)
    : Form(owner, {.ClassName = "TSplashScreen", .BorderStyle = ui::BorderStyle::None,
                   .Position = ui::FormPosition::ScreenCenter}) {}
