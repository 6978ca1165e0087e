/*
 * Builds the unlock dialog's controls and does no checking itself. OK and Cancel end the modal run
 * through their modal results, and Enter and Escape reach them as the default and cancel buttons.
 */
#include "client/password_form.h"

TPassword::TPassword(ui::Form* owner)
    : Form(owner,
           {.ClassName = "TPassword",
            .Caption = "Orvane Pellar",
            .BorderStyle = ui::BorderStyle::Dialog,
            .Position = ui::FormPosition::ScreenCenter,
            .ClientWidth = 167,
            .ClientHeight = 95},
           {.OnShow = ui::Bind(this, &TPassword::FormShow)}) {
    // Edit1 shows each typed character as '*', so the password never appears on screen; the caller
    // reads Edit1's text after OK.
    Build({
        {&Label1, this, {.Left = 4, .Top = 6, .Width = 159,
                         .Text = "Enter password below to unlock the Orvane Pellar interface.", .WordWrap = true}},
        {&Edit1, this, {.Left = 4, .Top = 36, .Width = 159, .Height = 21, .PasswordChar = '*'}},
        {&Button1, this, {.Left = 4, .Top = 64, .Width = 75, .Height = 25, .Text = "&Ok", .Default = true,
                          .ModalResult = ui::mrOk}},
        {&Button2, this, {.Left = 88, .Top = 64, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true,
                          .ModalResult = ui::mrCancel}},
    });
}

// Opened from the tray, the dialog must not stay behind another program's window.
void TPassword::FormShow(ui::Form&) { BringToFront(); }
