/*
 * Builds the task editor and keeps the command edit laid out behind a label that repeats the
 * chosen verb. FormCreate selects the first verb and disables the service box where the service
 * cannot run, and SetVerb redoes the same layout for a verb given by the caller. Test runs the
 * command once through RunTask with the engine's current address. Ticking the service box asks for
 * confirmation, and the tick stays only after a Yes.
 */
#include "client/task_editor_form.h"

#include <windows.h>

#include "client/options_form.h"
#include "engine/task_command.h"
#include "engine/tasks.h"
#include "engine/update_engine.h"
#include "ui/message_dialog.h"

namespace {

const char kServiceQuestion[] =
    "Are you sure you want to enable this option?  Doing so can have undesired effects, such as a program being run "
    "as the system, with no way to shut down the program.";
const char kNoAddressYet[] =
    "The Pellar has not found your current address yet, so %IP cannot be filled in.  Please try again once the "
    "address has been found.";

}  // namespace

TTaskEditor::TTaskEditor(ui::Form* owner)
    : Form(owner, {.ClassName = "TTaskEditor", .Caption = "Task Editor", .BorderStyle = ui::BorderStyle::Dialog,
                   .Position = ui::FormPosition::OwnerFormCenter, .ClientWidth = 353, .ClientHeight = 215},
           {.OnCreate = ui::Bind(this, &TTaskEditor::FormCreate)}) {
    using ui::Bind;
    // Programs are offered first; the chosen file and its folder must both exist before the dialog
    // returns.
    OpenDialog1.Filter = "Programs (*.exe)|*.exe|All Files (*.*)|*.*";
    OpenDialog1.Options =
        ui::ofHideReadOnly | ui::ofPathMustExist | ui::ofFileMustExist | ui::ofEnableSizing | ui::ofDontAddToRecent;
    // ComboBox1 is a drop-down with editable text, so a verb outside its three items can be typed,
    // and each change of its text lays out the command edit again.
    Build({
        {&GroupBox1, this, {.Left = 8, .Top = 4, .Width = 337, .Height = 172, .Text = "Task Details"}},
        {&Label1, &GroupBox1, {.Left = 10, .Top = 18, .Text = "Task Name"}},
        {&Edit1, &GroupBox1, {.Left = 10, .Top = 34, .Width = 170, .Height = 21,
                              .Hint = "This is for your own referance."}},
        {&Label2, &GroupBox1, {.Left = 190, .Top = 18, .Text = "How to run command"}},
        {&ComboBox1, &GroupBox1, {.Left = 190, .Top = 34, .Width = 137, .Height = 21,
                                  .Hint = "This will influance how the command is run.  \r\nDifferent programs you "
                                          "have installed may allow you to use different values.",
                                  .ComboStyle = ui::ComboBoxStyle::DropDown, .Items = {"Open", "Play", "Print"}},
         {.OnChange = Bind(this, &TTaskEditor::ComboBox1Change)}},
        {&Label3, &GroupBox1, {.Left = 10, .Top = 62, .Width = 317,
                               .Text = "The command to run after each successful update.  %IP is replaced by your "
                                       "current address.  It may also be a file, such as a sound to play.  Put the "
                                       "program in quotes with its parameters after it, then use Test to check it.",
                               .WordWrap = true, .ShowAccelChar = false}},
        {&Label4, &GroupBox1, {.Left = 10, .Top = 124, .ShowAccelChar = false}},
        {&Edit2, &GroupBox1, {.Left = 50, .Top = 120, .Width = 192, .Height = 21}},
        {&Button3, &GroupBox1, {.Left = 252, .Top = 118, .Width = 75, .Height = 25, .Text = "&Browse..."},
         {.OnClick = Bind(this, &TTaskEditor::Button3Click)}},
        {&CheckBox1, &GroupBox1, {.Left = 10, .Top = 150, .Text = "Allow task to run when in service mode.",
                                  .AutoSize = true},
         {.OnClick = Bind(this, &TTaskEditor::CheckBox1Click)}},
        {&Button4, this, {.Left = 8, .Top = 184, .Width = 75, .Height = 25, .Text = "&Test"},
         {.OnClick = Bind(this, &TTaskEditor::Button4Click)}},
        {&Button1, this, {.Left = 190, .Top = 184, .Width = 75, .Height = 25, .Text = "&Ok", .Default = true,
                          .ModalResult = ui::mrOk}},
        {&Button2, this, {.Left = 270, .Top = 184, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true,
                          .ModalResult = ui::mrCancel}},
    });
}

void TTaskEditor::FormCreate(ui::Form&) {
    // The layout handler is called directly after the index is set, so Label4 and Edit2 are placed
    // for the first verb before the window shows.
    ComboBox1.SetItemIndex(0);
    ComboBox1Change(ComboBox1);
    // Where CanRunAsService is false the user cannot change the box.
    CheckBox1.SetEnabled(CanRunAsService());
}

void TTaskEditor::SetVerb(const std::string& verb) {
    ComboBox1.SetText(verb);
    ComboBox1Change(ComboBox1);
}

// The command edit starts right behind the verb's label and ends before Browse.
void TTaskEditor::ComboBox1Change(ui::Control&) {
    Label4.SetText(ComboBox1.Text() + ":");
    // Example: with Label4 at left 10 and 30 pixels wide, the edit starts at 45 and is 252 - 5 -
    // 45 = 202 wide, so it shrinks or grows as the verb's label changes.
    const int left = Label4.Left() + Label4.Width() + ui::Scaled(5);
    Edit2.SetBounds(left, Edit2.Top(), Button3.Left() - ui::Scaled(5) - left, Edit2.Height());
}

void TTaskEditor::Button3Click(ui::Control&) {
    // The chosen path is quoted so that spaces in it keep it a single program name, as Label3
    // asks.
    if (OpenDialog1.Execute(Handle())) Edit2.SetText("\"" + OpenDialog1.FileName + "\"");
}

// Runs the command as the tasks run after an update. %IP only ever stands for the address the
// program found itself, never for anything typed.
void TTaskEditor::Button4Click(ui::Control&) {
    // An empty command only beeps and puts the focus back into the edit.
    const std::string command = Edit2.Text();
    if (command.empty()) {
        MessageBeep(0);
        Edit2.SetFocus();
        return;
    }
    // The address is read once, so the check and the run both use the same value.
    const std::string currentIP = UpdateEngine->CurrentIP;
    // Without a known address, a command that uses %IP gets a notice and is not run; a command
    // that does not use it still runs, with the empty address.
    if (currentIP.empty() && UsesCurrentIP(command)) {
        ui::MessageDlg(kNoAddressYet, ui::MsgDlgType::Information, ui::MsgDlgButtons::Ok);
        return;
    }
    // The verb is the combo's text, typed or chosen.
    RunTask(ComboBox1.Text(), command, currentIP);
}

void TTaskEditor::CheckBox1Click(ui::Control&) {
    // Unticking needs no question; a tick is undone unless the answer is Yes.
    if (!CheckBox1.Checked()) return;
    if (ui::MessageDlg(kServiceQuestion, ui::MsgDlgType::Confirmation, ui::MsgDlgButtons::YesNo) != IDYES)
        CheckBox1.SetChecked(false);
}
