#pragma once
// The main thread's message loop. Every timer, socket and HTTP client of the program is served
// from here; waits elsewhere pump it while they poll.
#include <exception>
#include <functional>

namespace ui {

// Removes one message of the calling thread's queue and dispatches it; a WM_QUIT is not
// dispatched but sets `quit`. False when the queue was empty.
bool PeekAndDispatch(bool& quit);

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
