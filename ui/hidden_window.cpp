/*
 * Makes a window that is never shown, for receiving messages only, and passes each one to the
 * handler given at construction. The kind picks a top-level tool popup or a message-only window
 * under HWND_MESSAGE. The object is stored in GWLP_USERDATA before the window procedure is swapped
 * in; messages sent during creation go to DefWindowProcA. An exception out of the handler is
 * reported through Application and the message returns 0.
 */
#include "ui/hidden_window.h"

#include <stdexcept>

#include "ui/application.h"

namespace ui {

namespace {

const char kClassName[] = "PellarHiddenWindow";

void RegisterClassOnce() {
    // Registered once for the process; a class already registered counts as success, and a failure
    // throws on every later construction.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;  // replaced per window once its object is attached
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw std::runtime_error("cannot register the hidden window class");
}

}  // namespace

HiddenWindow::HiddenWindow(Handler handler, Kind kind) : handler_(std::move(handler)) {
    RegisterClassOnce();
    if (kind == Kind::TopLevel)
        hwnd_ = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    else
        hwnd_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) throw std::runtime_error("cannot create a hidden window");
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HiddenWindow::WindowProc));
}

HiddenWindow::~HiddenWindow() {
    if (hwnd_) {
        // Cleared before destroying, so messages sent during DestroyWindow go to DefWindowProcA
        // and not to a handler of an object being destroyed.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

LRESULT CALLBACK HiddenWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HiddenWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->handler_) return DefWindowProcA(hwnd, msg, wParam, lParam);
    try {
        return self->handler_(msg, wParam, lParam);
    } catch (...) {
        // A timer, socket or request-done handler that raises is reported; the program goes on.
        Application::Get().HandleException();
        return 0;
    }
}

}  // namespace ui
