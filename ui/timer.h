#pragma once
// The program's one timer: WM_TIMER of a hidden window of its own, on the thread that created it.
// It fires only while it is enabled with a non-zero interval. Setting Enabled to its current value
// changes nothing; a new interval restarts a running timer.
#include <functional>
#include <memory>

namespace ui {

class HiddenWindow;

class Timer {
public:
    explicit Timer(unsigned interval = 1000, bool enabled = true);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned interval);

    std::function<void(Timer& sender)> OnTimer;
    int Tag = 0;

private:
    void Update();

    unsigned interval_;
    bool enabled_;
    bool running_ = false;
    std::unique_ptr<HiddenWindow> window_;
};

}  // namespace ui
