#pragma once
// The task editor: one user task of the Options dialog's list (its name, the verb the shell runs
// it with, the command line and whether it may run in the service), with a Test that runs the
// command once now. It stores nothing: the Options dialog reads its fields after OK.
#include <string>

#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/open_dialog.h"
#include "ui/panel.h"

class TTaskEditor : public ui::Form {
public:
    explicit TTaskEditor(ui::Form* owner);

    // Shows a verb as if typed: the command's label follows it.
    void SetVerb(const std::string& verb);

    ui::GroupBox GroupBox1;
    ui::Label Label1, Label2, Label3, Label4;
    ui::Edit Edit1;
    ui::ComboBox ComboBox1;
    ui::Edit Edit2;
    ui::Button Button3;
    ui::CheckBox CheckBox1;
    ui::Button Button4, Button1, Button2;
    ui::OpenDialog OpenDialog1;

private:
    void FormCreate(ui::Form& sender);
    void ComboBox1Change(ui::Control& sender);
    void Button3Click(ui::Control& sender);
    void Button4Click(ui::Control& sender);
    void CheckBox1Click(ui::Control& sender);
};
