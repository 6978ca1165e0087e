// The window lives in the notification area: a close request hides it to the tray and takes its
// taskbar button away, the tray's "Show" brings it back, and an optional unlock password keeps it
// hidden until the password is typed.
#include "client/hint_window.h"
#include "client/main_window.h"
#include "client/password_form.h"
#include "client/user_form.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "ui/application.h"
#include "ui/message_dialog.h"

// Closing.

void TPellar::FormCloseQuery(ui::Form&, bool& canClose) {
    canClose = ReallyClose;
    UpdateEngine->SetPellarTop(Top());
    UpdateEngine->SetPellarLeft(Left());
    UpdateEngine->SetPellarWidth(Width());
    UpdateEngine->SetPellarHeight(Height());
    UpdateEngine->SetPellarSplitter(Panel3.Height());
    if (!canClose) MinimizeApplication();
}

void TPellar::LogExit1Click(ui::MenuItem&) {
    ReallyClose = true;
    Close();
}

void TPellar::Hide1Click(ui::MenuItem&) { Close(); }

// Hiding and showing.

void TPellar::MinimizeApplication() {
    if (HostsHintWindow) HostsHintWindow->Hide();
    // The whole program goes to the tray: an open news window too, which comes back with the window.
    if (NewsForm && NewsForm->Visible()) {
        NewsForm->Hide();
        newsHidden_ = true;
    }
    Hide();
    ApplicationEvents1Minimize();
}

void TPellar::RestoreApplication() {
    ApplicationEvents1Restore();
    Show();
    ShowHiddenNews();
}

void TPellar::ShowHiddenNews() {
    if (NewsForm && newsHidden_) NewsForm->Show();
    newsHidden_ = false;
}

void TPellar::ApplicationEvents1Minimize() { SetHidden(true); }

void TPellar::ApplicationEvents1Restore() { SetHidden(false); }

void TPellar::SetHidden(bool hidden) {
    GlobalSettings->Registry.WriteBool("Hidden", hidden);
    // The window keeps its tool-window frame; the app-window style alone gives it its taskbar
    // button, and the taskbar takes a change of it only from a window that shows anew.
    HWND window = Handle();
    bool shown = IsWindowVisible(window) != FALSE;
    if (shown) ShowWindow(window, SW_HIDE);
    LONG style = GetWindowLongA(window, GWL_EXSTYLE) & ~(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
    style |= WS_EX_TOOLWINDOW | (hidden ? 0 : WS_EX_APPWINDOW);
    SetWindowLongA(window, GWL_EXSTYLE, style);
    if (shown && !hidden) ShowWindow(window, SW_SHOWNA);
}

bool TPellar::IsStartHidden() {
    if (!GlobalSettings->Registry.ValueExists("Hidden")) GlobalSettings->Registry.WriteBool("Hidden", false);
    if (GlobalSettings->ReadFlag("Hidden", false)) return true;
    return !GetTrayPassword().empty();
}

void TPellar::Show1Click(ui::MenuItem&) {
    if (UserForm) {
        UserForm->BringToFront();
        return;
    }
    if (PasswordForm) {
        PasswordForm->BringToFront();
        return;
    }
    if (!IsStartHidden()) {
        BringToFront();
        return;
    }
    std::string password = GetTrayPassword();
    if (password.empty()) {
        RestoreApplication();
        BringToFront();
        return;
    }
    PasswordForm = std::make_unique<TPassword>(this);
    if (PasswordForm->ShowModal() == ui::mrOk && !Ending()) {
        if (PasswordForm->Edit1.Text() == password) {
            RestoreApplication();
            BringToFront();
        } else {
            ui::MessageDlg("Invalid password, please try again.", ui::MsgDlgType::Error, ui::MsgDlgButtons::Ok);
        }
    }
    PasswordForm.reset();
}

// The unlock password.

std::string TPellar::GetTrayPassword() {
    if (GlobalSettings->Registry.ValueExists("TrayPassword")) return GlobalSettings->ReadSecret("TrayPassword");
    // A missing value wipes the account before anything else happens.
    SetTrayPassword("");
    GlobalSettings->SetUsername("");
    GlobalSettings->SetPassword("");
    LoadHostList("");
    return "";
}

void TPellar::SetTrayPassword(const std::string& password) {
    // An empty password is stored as one zero character, so that the value exists once set.
    GlobalSettings->WriteSecret("TrayPassword", password.empty() ? std::string(1, '\0') : password);
}
