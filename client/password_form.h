#pragma once
// The unlock dialog: asks for the password that keeps the main window hidden in the tray. The
// main window runs it modally and compares Edit1 with the stored password after OK.
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"

class TPassword : public ui::Form {
public:
    explicit TPassword(ui::Form* owner);

    ui::Label Label1;
    ui::Edit Edit1;
    ui::Button Button1, Button2;

private:
    void FormShow(ui::Form& sender);
};
