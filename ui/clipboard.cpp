#include "ui/clipboard.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "ui/hidden_window.h"

namespace ui {

namespace {

// The clipboard's owner: without a window of ours, the system refuses the data.
HWND ClipboardOwner() {
    static HWND hwnd = nullptr;
    static const std::unique_ptr<HiddenWindow> owner = std::make_unique<HiddenWindow>(
        [](UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); });
    hwnd = owner->Handle();
    return hwnd;
}

// Another program may hold the clipboard for a moment: a few tries before giving up.
bool OpenClipboardSoon(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

bool SetClipboardText(const std::string& text) {
    HWND owner = ClipboardOwner();
    if (!OpenClipboardSoon(owner)) return false;
    bool done = false;
    if (EmptyClipboard()) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (void* bytes = memory ? GlobalLock(memory) : nullptr) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(memory);
            // On success the clipboard owns the memory.
            done = SetClipboardData(CF_TEXT, memory) != nullptr;
        }
        if (memory && !done) GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

std::string ClipboardText() {
    if (!OpenClipboardSoon(ClipboardOwner())) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace ui
