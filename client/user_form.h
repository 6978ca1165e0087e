#pragma once
// The account dialog: asks for the e-mail address and the password of the Orvane account, with
// links to the service's sign-up and forgotten-password pages. The window that opens it fills
// the edits, runs it modally and reads them after OK.
#include "components/url_launcher.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"

class TUser : public ui::Form {
public:
    explicit TUser(ui::Form* owner);

    ui::Label Label3, Label5, Label7, Label4, Label10, Label8, Label6, Label9;
    ui::Label Label1, Label2;
    ui::Edit Edit1, Edit2;
    ui::Button Button1, Button2;
    TLumeUrl LumeUrl1;

private:
    void FormCreate(ui::Form& sender);
    void Edit1Change(ui::Control& sender);
    void Label4Click(ui::Control& sender);
    void Label6Click(ui::Control& sender);
};
