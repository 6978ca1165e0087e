// Pellar20.exe: the window program, the NT service ("-service") and the uninstaller ("-uninstall").
#include <windows.h>
#include <objbase.h>

#include "client/program_lives.h"
#include "engine/program_entry.h"
#include "engine/settings.h"
#include "engine/update_engine.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Shortcuts and the shell need COM on this thread before anything calls them.
    CoInitialize(nullptr);
    // The settings store, then the engine, exist in every life; they go in the reverse order.
    CreateGlobalSettings();
    CreateUpdateEngine();
    int exitCode = ClientMain(UpdateEngine->Arguments(), TProgramLives{RunServiceLife, RunWindowProgramLife});
    FreeUpdateEngine();
    FreeGlobalSettings();
    CoUninitialize();
    return exitCode;
}
