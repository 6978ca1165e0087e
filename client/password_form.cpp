#include "client/password_form.h"

TPassword::TPassword(ui::Form* owner)
    : Form(owner, {.ClassName = "TPassword", .Caption = "Password",
                   .BorderStyle = ui::BorderStyle::Dialog,
                   .Position = ui::FormPosition::MainFormCenter}) {
    Build({{&Edit1, this, {}}});
}
