#pragma once
// The tooltips of this thread's controls as the user meets them on the screen.
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace test_support {

inline BOOL CALLBACK FindShownTip(HWND hwnd, LPARAM found) {
    char className[64];
    GetClassNameA(hwnd, className, sizeof className);
    if (IsWindowVisible(hwnd) && lstrcmpiA(className, TOOLTIPS_CLASSA) == 0) *reinterpret_cast<HWND*>(found) = hwnd;
    return TRUE;
}

// A tooltip of this thread on the screen.
inline HWND ShownTip() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The text of the tip on the screen; empty while none shows. (The tooltip's ANSI form hands out
// no more than 80 characters of a text: the whole one comes in UTF-16.)
inline std::string ShownTipText() {
    HWND tip = ShownTip();
    if (!tip) return "";
    wchar_t wide[1024] = L"";
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.lpszText = wide;
    if (!SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) return "";
    char text[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

}  // namespace test_support
