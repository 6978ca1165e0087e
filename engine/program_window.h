#pragma once
// How the program's lives and the installer find the running window program and talk to it:
// the window's class and caption, and the window messages between processes.
#include <windows.h>

#include <string>

// The service tells the window it started (lParam 1) or stopped (lParam 2); wParam is 1.
constexpr UINT WM_SERVICESTATUS = 12187;
// The uninstaller and the installer ask the window program to end.
constexpr UINT WM_TERMINATEGUI = 12189;
// A second start asks the running window program for an update of its checked rows.
constexpr UINT WM_UPDATEALL = 12190;
// Inside the window program: a single-row update has ended (wParam names the row).
constexpr UINT WM_ITEMDONE = 12191;

extern const char kProgramWindowClass[];  // "TPellar"

// "Orvane Pellar " + version: the caption by which the window program is found, and the name the
// program gives itself in its boxes and its tray hint.
std::string ProgramWindowCaption(const std::string& version);
// The caption of this build's version.
std::string ProgramWindowCaption();
// The window program of that version (this build's by default), or none.
HWND FindProgramWindow();
HWND FindProgramWindow(const std::string& version);
// Sends a message to another process's window and waits at most timeoutMs for it to be handled,
// so that a hung window cannot hang the sender; false when it was not handled in time.
bool SendToProgramWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs);
