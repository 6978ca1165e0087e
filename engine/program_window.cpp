/*
 * Finds the window program by its class and its versioned caption, and sends it messages without
 * risking a hang.
 */
#include "engine/program_window.h"

#include "engine/settings.h"

const char kProgramWindowClass[] = "TPellar";

std::string ProgramWindowCaption(const std::string& version) { return "Orvane Pellar " + version; }

std::string ProgramWindowCaption() { return ProgramWindowCaption(VersionString); }

HWND FindProgramWindow() { return FindProgramWindow(VersionString); }

HWND FindProgramWindow(const std::string& version) {
    return FindWindowA(kProgramWindowClass, ProgramWindowCaption(version).c_str());
}

bool SendToProgramWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs) {
    DWORD_PTR result = 0;
    // With SMTO_ABORTIFHUNG the call returns at once for a hung window; zero means it failed or
    // timed out.
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL, timeoutMs, &result) != 0;
}
