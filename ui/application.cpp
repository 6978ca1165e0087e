/*
 * Implements the main thread's message loop. PeekAndDispatch takes one message and turns a WM_QUIT
 * into the caller's quit flag. Every other message goes to Dispatch, which offers it to OnMessage,
 * then to Form::PreTranslate, and only then translates and dispatches it. ProcessMessages,
 * HandleMessage and Run all pass terminated_ as that flag, so once any of them takes the quit
 * message, every later call returns at once. Terminate only posts the quit message.
 */
#include "ui/application.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ui/form.h"
#include "ui/popup_menu.h"

namespace ui {

Application& Application::Get() {
    // A function-local static: built on the first call and shared by every caller for the rest of
    // the process.
    static Application application;
    return application;
}

namespace {

// A quit message waits in this thread's queue (the program is ending).
bool QuitPending() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

}  // namespace

bool PeekAndDispatch(bool& quit) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        quit = true;
        return true;
    }
    Application::Get().Dispatch(msg);
    return true;
}

bool RemovePendingMessage(HWND window, UINT msg) {
    MSG taken;
    if (!PeekMessageA(&taken, window, msg, msg, PM_REMOVE)) return false;
    // Any other message that matches the filter is now out of the queue and is not dispatched.
    if (taken.message != WM_QUIT) return true;
    PostQuitMessage(static_cast<int>(taken.wParam));
    return false;
}

void Application::Dispatch(MSG& msg) {
    if (OnMessage) {
        bool handled = false;
        try {
            // If the hook throws, the exception is reported and the message is still handled here
            // unless the hook had already set handled.
            OnMessage(msg, handled);
        } catch (...) {
            HandleException();
        }
        if (handled) return;
    }
    if (Form::PreTranslate(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

int Application::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags) {
    // Looking for a waiting quit message first keeps a box from opening after Terminate.
    if (terminated_ || QuitPending()) return 0;
    int answer = MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), flags);
    // The box's own loop ends when it takes the quit message, and leaves it for ours.
    return QuitPending() ? 0 : answer;
}

void Application::ProcessMessages() {
    while (!terminated_ && PeekAndDispatch(terminated_)) {
    }
}

void Application::HandleMessage() {
    if (terminated_) return;
    // Only when the queue was empty does it block; it then takes the message that woke it.
    if (!PeekAndDispatch(terminated_)) {
        WaitMessage();
        PeekAndDispatch(terminated_);
    }
}

void Application::Run() {
    while (!terminated_) HandleMessage();
}

void Application::HandleException() {
    try {
        // Rethrows the exception currently being handled, so this works only when called inside a
        // catch block.
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unexpected error"));
    }
}

void Application::ShowException(const std::exception& error) {
    if (OnException)
        OnException(error);
    else
        MessageBoxA(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void InitCommonControlsOnce() {
    static const bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
}

bool PollWithMessages(const std::function<bool()>& done, const PollOptions& options) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (options.Pump)
            options.Pump();
        else
            Application::Get().ProcessMessages();
        if (done()) return true;
        // Done gets one last look, so a result that arrived during the last pause still counts.
        if (options.GiveUp && options.GiveUp()) return done();
        // Unsigned arithmetic: the tick count may wrap during the wait.
        DWORD elapsed = GetTickCount() - start;
        if (options.TimeoutMs != PollOptions::kForever && elapsed >= options.TimeoutMs) return done();
        DWORD step = options.StepMs;
        // Shortens the last pause so it ends at the timeout: with a timeout of 250, 200 elapsed
        // and a step of 100, it sleeps 50.
        if (options.TimeoutMs != PollOptions::kForever) step = std::min<DWORD>(step, options.TimeoutMs - elapsed);
        Sleep(step);
    }
}

void Application::Terminate() {
    PostQuitMessage(0);
    // A popup menu's loop would wait for the user: it ends with the rest.
    PopupMenu::CancelShown();
}

}  // namespace ui
