#pragma once
// The account dialog: the user's e-mail address and password for the service.
#include "ui/edit.h"
#include "ui/form.h"

class TUser : public ui::Form {
public:
    explicit TUser(ui::Form* owner);

    ui::Edit Edit1, Edit2;
};
