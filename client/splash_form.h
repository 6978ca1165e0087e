#pragma once
// The splash shown when the program starts.
#include "ui/form.h"

class TSplashScreen : public ui::Form {
public:
    explicit TSplashScreen(ui::Form* owner);
};
