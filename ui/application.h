#pragma once
// The main thread's message loop. Every timer, socket and HTTP client of the program is served
// from here; waits elsewhere pump it while they poll. Keyboard messages for a form pass through
// the dialog manager first (IsDialogMessage), so Tab, the "&" mnemonics, Enter and Escape work
// in every form, in its modal loop too.
//
// Ending: Terminate posts the thread's quit message. Whichever loop takes it marks the
// application terminated; from then on every loop returns (Run, each nested ShowModal with
// mrCancel, each message box shown through MessageBox with 0) and no window is destroyed by the
// ending itself: each loop unwinds to the code that opened it, which frees what it made.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace ui {

class Form;

// Removes one message of the calling thread's queue and dispatches it; a WM_QUIT is not
// dispatched but sets `quit`. False when the queue was empty.
bool PeekAndDispatch(bool& quit);

// Takes one waiting message `msg` of the window (any window of the thread when none) out of the
// queue; true when one was taken. A filtered peek hands out a waiting quit request whatever the
// filter says: such a request is posted again with its exit code, so the program still ends.
bool RemovePendingMessage(HWND window, UINT msg);

// Loads the common controls (list view, tool tips, image lists, track bars, up-down buttons) once
// per process; every control that needs them calls it first.
void InitCommonControlsOnce();

// How PollWithMessages waits.
struct PollOptions {
    // Handles the messages waiting meanwhile; none: the application's ProcessMessages.
    std::function<void()> Pump;
    // True once waiting must end early (the program or the service is stopping).
    std::function<bool()> GiveUp;
    // How long to wait at the most; kForever: no limit.
    std::uint32_t TimeoutMs = kForever;
    // The pause between two looks.
    std::uint32_t StepMs = 100;
    static constexpr std::uint32_t kForever = 0xFFFFFFFFu;
};

// The program's one wait: handles messages and looks at `done` in steps until it says yes, the
// wait gives up or times out. Returns done's last answer.
bool PollWithMessages(const std::function<bool()>& done, const PollOptions& options = {});

class Application {
public:
    static Application& Get();

    // Dispatches every message waiting for this thread; a WM_QUIT sets Terminated.
    void ProcessMessages();
    // Waits for one message and dispatches it (returns at once when terminated).
    void HandleMessage();
    // Runs until Terminate or a WM_QUIT.
    void Run();
    // Ends Run and every modal loop: posts WM_QUIT to this thread.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The program's main window: closing it ends the program; forms centred on the main form
    // are centred on it.
    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }

    // A message box over the active window of this thread (MessageBoxA's flags and answers).
    // Returns 0 without an answer when the program is told to end, before or while it shows.
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);

    // Sees every message taken from this thread's queue before it is dispatched; `handled`
    // keeps it from being dispatched.
    std::function<void(MSG& msg, bool& handled)> OnMessage;

    // Called from a catch block of a window procedure: the exception goes to OnException when
    // set, else its text is shown in a message box; it goes no further, the window keeps working.
    void HandleException();
    std::function<void(const std::exception& error)> OnException;

private:
    friend bool PeekAndDispatch(bool& quit);
    Application() = default;
    void Dispatch(MSG& msg);
    void ShowException(const std::exception& error);

    bool terminated_ = false;
    Form* mainForm_ = nullptr;
};

}  // namespace ui
