#pragma once
// Bringing a window to the front, as the tray does around its menu.
#include <windows.h>

// Makes an enabled window the foreground window; with Restore, a visible window that is not
// maximized is restored first, and the window gets the focus.
void SwitchToWindow(HWND wnd, bool restore);
