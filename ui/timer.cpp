/*
 * A timer that uses WM_TIMER of its own hidden window. Update is the one place that kills and sets
 * the system timer from enabled_ and interval_, and running_ records whether a timer is now set.
 */
#include "ui/timer.h"

#include "ui/hidden_window.h"

namespace ui {

namespace {
const UINT_PTR kTimerId = 1;
}

Timer::Timer(unsigned interval, bool enabled) : interval_(interval), enabled_(enabled) {
    window_ = std::make_unique<HiddenWindow>([this](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_TIMER && wParam == kTimerId) {
            // The running_ test drops a WM_TIMER still queued after the timer was killed.
            if (running_ && OnTimer) OnTimer(*this);
            return 0;
        }
        return window_->Default(msg, wParam, lParam);
    });
    Update();
}

Timer::~Timer() {
    if (running_) KillTimer(window_->Handle(), kTimerId);
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void Timer::SetInterval(unsigned interval) {
    if (interval == interval_) return;
    interval_ = interval;
    Update();
}

void Timer::Update() {
    if (running_) {
        KillTimer(window_->Handle(), kTimerId);
        running_ = false;
    }
    // An interval of 0, or a failed SetTimer, leaves running_ false, so the timer does not fire.
    if (enabled_ && interval_ != 0) running_ = SetTimer(window_->Handle(), kTimerId, interval_, nullptr) != 0;
}

}  // namespace ui
