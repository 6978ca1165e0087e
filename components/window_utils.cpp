#include "components/window_utils.h"

void SwitchToWindow(HWND wnd, bool restore) {
    if (!IsWindowEnabled(wnd)) return;
    SetForegroundWindow(wnd);
    if (!restore || !IsWindowVisible(wnd)) return;
    if (!IsZoomed(wnd)) SendMessageA(wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetFocus(wnd);
}
