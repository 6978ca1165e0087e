/*
 * Builds the account dialog and keeps OK disabled until both the address edit and the password
 * edit hold text. The two links point the URL launcher at a service page built by ServicePage and
 * open it. On creation, FormCreate passes PlaceInLine the run of labels that forms each sentence
 * containing a link.
 */
#include "client/user_form.h"

#include "client/dialog_layout.h"

TUser::TUser(ui::Form* owner)
    : Form(owner,
           {.ClassName = "TUser",
            .Caption = "Orvane Pellar",
            .BorderStyle = ui::BorderStyle::ToolWindow,
            .Position = ui::FormPosition::MainFormCenter,
            .ClientWidth = 219,
            .ClientHeight = 172},
           {.OnCreate = ui::Bind(this, &TUser::FormCreate)}) {
    // Button1 starts disabled because both edits start empty; Edit1Change is the only code here
    // that enables it.
    Build({
        {&Label3, this, {.Left = 8, .Top = 6, .Text = "Please enter your e-mail address and"}},
        {&Label5, this, {.Left = 8, .Top = 19, .Text = "password below. Don't have an account?"}},
        {&Label7, this, {.Left = 8, .Top = 32, .Text = "No problem, "}},
        {&Label4, this, {.Left = 64, .Top = 32, .Text = "click here", .Link = true},
         {.OnClick = ui::Bind(this, &TUser::Label4Click)}},
        {&Label10, this, {.Left = 110, .Top = 32, .Text = " to sign-up free!"}},
        {&Label8, this, {.Left = 8, .Top = 45, .Text = "Forgot your password? Even better,"}},
        {&Label6, this, {.Left = 8, .Top = 58, .Text = "click here", .Link = true},
         {.OnClick = ui::Bind(this, &TUser::Label6Click)}},
        {&Label9, this, {.Left = 54, .Top = 58, .Text = " to have it e-mailed to you!"}},
        {&Label1, this, {.Left = 8, .Top = 84, .Text = "E-Mail Address"}},
        {&Edit1, this, {.Left = 84, .Top = 80, .Width = 127, .Height = 21},
         {.OnChange = ui::Bind(this, &TUser::Edit1Change)}},
        {&Label2, this, {.Left = 8, .Top = 111, .Text = "Password"}},
        {&Edit2, this, {.Left = 84, .Top = 107, .Width = 127, .Height = 21, .PasswordChar = '*'},
         {.OnChange = ui::Bind(this, &TUser::Edit1Change)}},
        {&Button1, this, {.Left = 32, .Top = 139, .Width = 75, .Height = 25, .Text = "&Ok", .Enabled = false,
                          .Default = true, .ModalResult = ui::mrOk}},
        {&Button2, this, {.Left = 112, .Top = 139, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true,
                          .ModalResult = ui::mrCancel}},
    });
}

void TUser::FormCreate(ui::Form&) {
    // The lefts given in the constructor are only starting values; PlaceInLine receives each run
    // in reading order.
    PlaceInLine({&Label7, &Label4, &Label10});
    PlaceInLine({&Label6, &Label9});
}

// Both edits use this handler, so a change in either one rechecks the pair. Any character counts,
// spaces included.
void TUser::Edit1Change(ui::Control&) { Button1.SetEnabled(!Edit1.Text().empty() && !Edit2.Text().empty()); }

void TUser::Label4Click(ui::Control&) {
    // The two links differ only in the page path they pass to ServicePage.
    LumeUrl1.Url = ServicePage("/newUser.php");
    LumeUrl1.Execute();
}

void TUser::Label6Click(ui::Control&) {
    LumeUrl1.Url = ServicePage("/forgotPw.php");
    LumeUrl1.Execute();
}
