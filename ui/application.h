#pragma once
// The main thread's message loop. Every timer, socket and HTTP client of the program is served
// from here; waits elsewhere pump it while they poll.
namespace ui {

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

private:
    Application() = default;
    bool DispatchOne();  // false when the queue is empty

    bool terminated_ = false;
};

}  // namespace ui
