#pragma once
// Waiting in a test for what the message loop brings about: sockets, timers, windows and the
// update engine all report through this thread's messages.
#include <windows.h>

#include <algorithm>
#include <functional>

#include "ui/application.h"

namespace test_support {

// Dispatches messages until done() holds or ms pass; returns done(). The wait wakes as soon as
// a message arrives.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms) return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(10, ms - spent), QS_ALLINPUT);
        ui::Application::Get().ProcessMessages();
    }
}

// Dispatches messages for ms, at least once.
inline void PumpFor(DWORD ms) {
    ui::Application::Get().ProcessMessages();
    PumpUntil([] { return false; }, ms);
}

}  // namespace test_support
