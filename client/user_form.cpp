#include "client/user_form.h"

TUser::TUser(ui::Form* owner)
    : Form(owner, {.ClassName = "TUser", .Caption = "Orvane Pellar",
                   .BorderStyle = ui::BorderStyle::ToolWindow,
                   .Position = ui::FormPosition::MainFormCenter}) {
    Build({{&Edit1, this, {}}, {&Edit2, this, {}}});
}
