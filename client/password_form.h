#pragma once
// The unlock dialog: asks for the password that guards the tray menu.
#include "ui/edit.h"
#include "ui/form.h"

class TPassword : public ui::Form {
public:
    explicit TPassword(ui::Form* owner);

    ui::Edit Edit1;
};
