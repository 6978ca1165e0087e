#pragma once
// Drives the modal dialogs that the test thread shows, from a thread of its own: the test thread
// stays inside the dialog's loop while the driver waits for the dialog, reads it and answers with
// real keys.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace dialog_driver {

struct Search {
    HWND except;
    HWND found;
};

inline BOOL CALLBACK FindDialog(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<Search*>(p);
    char cls[32] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (hwnd != search->except && lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd) && GetForegroundWindow() == hwnd)
        search->found = hwnd;
    return TRUE;
}

// The dialog box that a thread shows in front now (other than `except`), if any.
inline HWND DialogInFront(DWORD thread, HWND except = nullptr) {
    Search search{except, nullptr};
    EnumThreadWindows(thread, FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog box that a thread shows in front (other than `except`), once it is there; none
// when none came within about 20 seconds.
inline HWND WaitForDialog(DWORD thread, HWND except = nullptr) {
    for (int i = 0; i < 2000; ++i) {
        if (HWND found = DialogInFront(thread, except)) return found;
        Sleep(10);  // polling another thread's windows
    }
    return nullptr;
}

// Whether the window went away within about 20 seconds.
inline bool WaitGone(HWND hwnd) {
    for (int i = 0; i < 2000 && IsWindow(hwnd); ++i) Sleep(10);
    return !IsWindow(hwnd);
}

inline std::string TextOf(HWND hwnd) {
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Runs a script beside the test thread; the destructor waits for its end.
class Driver {
public:
    explicit Driver(std::function<void()> script) : thread_(std::move(script)) {}
    ~Driver() { thread_.join(); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

private:
    std::thread thread_;
};

}  // namespace dialog_driver
