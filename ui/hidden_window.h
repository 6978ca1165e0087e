#pragma once
// A message-only window owned by an object: timers, sockets and HTTP clients receive their
// messages through one, on the thread that created it.
#include <windows.h>

#include <functional>

namespace ui {

class HiddenWindow {
public:
    using Handler = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

    // A message-only window receives no broadcast (such as the shell's "TaskbarCreated") and
    // cannot own a menu; a top-level one can, and is never shown.
    enum class Kind { MessageOnly, TopLevel };

    explicit HiddenWindow(Handler handler, Kind kind = Kind::MessageOnly);
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    // What a handler returns for a message it does not handle.
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) const {
        return DefWindowProcA(hwnd_, msg, wParam, lParam);
    }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    Handler handler_;
    HWND hwnd_ = nullptr;
};

}  // namespace ui
