#pragma once
// The main thread's message loop. Every timer, socket and HTTP client of the program is served
// from here; waits elsewhere pump it while they poll.
#include <cstdint>
#include <exception>
#include <functional>

namespace ui {

// Removes one message of the calling thread's queue and dispatches it; a WM_QUIT is not
// dispatched but sets `quit`. False when the queue was empty.
bool PeekAndDispatch(bool& quit);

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
    // Ends Run: posts WM_QUIT to this thread.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Called from a catch block of a window procedure: the exception goes to OnException when
    // set, else its text is shown in a message box; it goes no further, the window keeps working.
    void HandleException();
    std::function<void(const std::exception& error)> OnException;

private:
    Application() = default;
    void ShowException(const std::exception& error);

    bool terminated_ = false;
};

}  // namespace ui
