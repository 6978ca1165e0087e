#pragma once
// Drives the modal dialogs that the test thread shows, from a thread of its own: the test thread
// stays inside the dialog's loop while the driver waits for the dialog, reads it and answers it
// (with real keys, or with button messages where another program's window in front must not
// matter).
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <thread>

namespace dialog_driver {

// How long a driver waits for a window to come or go: long enough for a loaded machine.
constexpr int kPatienceSteps = 6000;  // of 10 ms

struct Search {
    HWND except;
    HWND found;
};

inline BOOL CALLBACK FindDialog(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<Search*>(p);
    char cls[32] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (hwnd != search->except && lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd)) search->found = hwnd;
    return TRUE;
}

// A dialog box that the thread shows now (other than `except`), if any.
inline HWND VisibleDialog(DWORD thread, HWND except = nullptr) {
    Search search{except, nullptr};
    EnumThreadWindows(thread, FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog box that a thread shows (other than `except`), once it is there; none when it did
// not come within a minute. In front, where keys go, when asked.
inline HWND WaitForDialog(DWORD thread, HWND except = nullptr, bool inFront = true) {
    for (int i = 0; i < kPatienceSteps; ++i) {
        if (HWND found = VisibleDialog(thread, except)) {
            if (!inFront || GetForegroundWindow() == found) return found;
            SetForegroundWindow(found);  // another program's window may have come in between
        }
        Sleep(10);  // polling another thread's windows
    }
    return nullptr;
}

// Whether `condition`, asked every 10 ms, held within a minute: for what another thread's windows
// or handlers do.
inline bool WaitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < kPatienceSteps; ++i) {
        if (condition()) return true;
        Sleep(10);
    }
    return condition();
}

// Whether the window went away within a minute.
inline bool WaitGone(HWND hwnd) {
    return WaitUntil([hwnd] { return !IsWindow(hwnd); });
}

// Cancels a dialog that the script could not end, so the test fails instead of waiting for ever;
// true when it had to.
inline bool CancelIfLeft(HWND dialog) {
    if (!dialog || WaitGone(dialog)) return false;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
}

inline std::string TextOf(HWND hwnd) {
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The text of the item selected in a dialog's tree (the folder browser's); empty without one.
inline std::string SelectedTreeItem(HWND dialog) {
    HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
    char text[MAX_PATH] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = tree ? reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) : nullptr;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (item.hItem) SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Whether the dialog's tree selected the item of that text within a minute.
inline bool WaitTreeSelection(HWND dialog, const std::string& text) {
    return WaitUntil([&] { return SelectedTreeItem(dialog) == text; });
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

// Shows a modal dialog with `show` (on the test thread) while `script` drives it from a thread of
// its own; true when the script left the dialog open and it had to be cancelled.
inline bool RunDriven(const std::function<void()>& show, const std::function<void(HWND)>& script) {
    const DWORD thread = GetCurrentThreadId();
    bool left = false;
    {
        Driver driver([&] {
            HWND dialog = WaitForDialog(thread, nullptr, false);
            if (!dialog) return;
            script(dialog);
            left = CancelIfLeft(dialog);
        });
        show();
    }
    return left;
}

}  // namespace dialog_driver
