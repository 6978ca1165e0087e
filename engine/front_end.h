#pragma once
// What the update engine needs of the front end that runs it: the window program (its console,
// rows, timers and tray hint) or the service (its timers and host list). The front end registers
// itself with the engine (TPellarGlobals::SetFrontEnd) for as long as it lives; without one (the
// uninstaller, a second start that hands over) the engine logs to its file only.
//
// The engine never asks which front end it has: where the two lives differ, the front end
// answers, and what a front end does not have does nothing here.
#include <windows.h>

#include <string>

namespace ui {
class Timer;
}
class TUpdateItem;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // A logged message for the window's console, mark-up as logged.
    virtual void AddLogLine(const std::string& message);
    // A request starts: the window disables its edit buttons and stops the timer that re-enables them.
    virtual void RequestStarting();
    // A reply has been handled: the window starts the timer that re-enables its buttons.
    virtual void RequestFinished();

    // The address used for updates has been set: the window shows it in its tray hint ...
    virtual void SetTrayHint(const std::string& hint);
    // ... and both front ends switch their watchers; internal: it is one of the computer's own.
    virtual void SetIPMode(bool internal) = 0;

    // A row's icon in the window's host list.
    virtual void SetItemIcon(TUpdateItem& item, int icon);
    // The row that a batch reply line names: exact name, group or host.
    virtual TUpdateItem* FindItem(const std::string& name, bool isGroup) = 0;
    // The timer that retries failed updates (the window's RetryUpdateTimer, the service's
    // UpdateAllTimer); the engine sets its interval and tag and enables it.
    virtual ui::Timer& RetryTimer() = 0;

    // True where every enabled user task runs (the window program); elsewhere only the tasks that
    // are also meant to run as the service.
    virtual bool RunsEveryTask() const;

    // True once waiting must end (the application terminates, the service stops).
    virtual bool Stopping();
    // Handles pending messages while the engine waits for its batch client.
    virtual void ProcessMessages();

    // The text of the retired-version box; empty: no box (the service shows none).
    virtual std::string ExpiredMessage();
    // Ends the program after the version was retired.
    virtual void Terminate();
    // Closes the window program as its Exit menu does ("-once" after the last batch).
    virtual void ExitProgram();
    // The window that receives WM_ITEMDONE, or none.
    virtual HWND ItemDoneWindow();

    // Settings that the window applies at once when they change.
    virtual void ExternalUpdateChanged(const std::string& milliseconds);
    virtual void SmoothScrollingChanged(bool on);
    // The console panel's height: the stored splitter position's default.
    virtual int ConsolePanelHeight();
};
