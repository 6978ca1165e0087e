#include "engine/program_entry.h"

#include <windows.h>

#include <cstdlib>

#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/uninstall.h"
#include "engine/update_engine.h"

namespace {

// A second start of the window program asks the running one for an update and ends.
bool HandOverToRunningWindow() {
    HWND running = FindProgramWindow();
    if (!running) return false;
    SendToProgramWindow(running, WM_UPDATEALL, 0, 0, kProgramWindowTimeoutMs);
    UpdateEngine->Log("Pellar already running, switching to running copy.");
    return true;
}

}  // namespace

int ClientMain(const std::vector<std::string>& arguments, const ProgramLives& lives) {
    // The keep-alive picks draw from the run-time library's generator.
    std::srand(GetTickCount());
    std::string first = arguments.empty() ? "" : arguments[0];
    if (first == "-service") {
        UpdateEngine->TrimLog();
        return lives.RunService ? lives.RunService() : 0;
    }
    if (first == "-uninstall") {
        Uninstall(ProgramPath(), UserIsAdmin());
        return 0;
    }
    if (HandOverToRunningWindow()) return 0;
    UpdateEngine->TrimLog();
    return lives.RunWindowProgram ? lives.RunWindowProgram() : 0;
}
