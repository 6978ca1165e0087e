#pragma once
// The about box.
#include "ui/form.h"

class TAbout : public ui::Form {
public:
    explicit TAbout(ui::Form* owner);
};
