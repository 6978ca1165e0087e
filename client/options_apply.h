#pragma once
// The Options button of the main window: the Options dialog shown modally and, after OK, every
// setting stored from its controls, the NT service installed, restarted or removed, the tasks
// rewritten and the address checked again. Cancel changes nothing.
#include <string>

namespace ui {
class Form;
}
class TOptions;

// What the Options button needs of the main window. The re-check interval and the console's
// smooth scrolling need nothing here: the engine's setters hand them to the window as its front end
// (FrontEnd::ExternalUpdateChanged, FrontEnd::SmoothScrollingChanged).
class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // The window that owns the dialog.
    virtual ui::Form* OptionsOwner() = 0;
    // The page the dialog opens on (0 normally, 2 for the scheduling page), kept in the Options
    // button's Tag; set back to 0 after every opening.
    virtual int OptionsPage() = 0;
    virtual void SetOptionsPage(int page) = 0;
    // The unlock password of the tray window (empty: none).
    virtual std::string GetTrayPassword() = 0;
    virtual void SetTrayPassword(const std::string& password) = 0;
    // The automatic batches (UpdateAll, RetryUpdateTimer) obey the schedule again: their Tag 1.
    virtual void ObeyScheduleAgain() = 0;
    // The keep-alive timer (StayOnlineTimer) on or off.
    virtual void SetStayOnlineTimer(bool enabled) = 0;
    // A fresh address check with the new settings.
    virtual void CheckRemoteIP() = 0;
};

// The whole of the Options button: the dialog on the host's page, the settings stored on OK, the
// page set back to 0. Returns the dialog's modal result.
int ShowOptions(OptionsHost& host);

// Stores every setting from a dialog that ended with OK, in order: the settings, the schedule,
// the service, the adapters, the tasks; then the address is checked again.
void ApplyOptions(const TOptions& options, OptionsHost& host);

// Tests only: the command line of the service that the apply installs (empty: this program with
// " -service"); the program never sets it.
std::string& ServiceCommandLineForTests();
