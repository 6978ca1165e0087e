// Pellar20.exe: the window program, the NT service ("-service") and the uninstaller ("-uninstall").
// The root of the executable: the one file that knows every life the program body can pick.
#include <windows.h>
#include <objbase.h>

#include "client/window_program.h"
#include "engine/program_entry.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "service/pellar_service.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Shortcuts and the shell need COM on this thread before anything calls them.
    CoInitialize(nullptr);
    // The settings store, then the engine, exist in every life; they go in the reverse order.
    CreateGlobalSettings();
    CreateUpdateEngine();
    int exitCode = ClientMain(UpdateEngine->Arguments(), ProgramLives{RunPellarService, RunWindowProgramLife});
    FreeUpdateEngine();
    FreeGlobalSettings();
    CoUninitialize();
    return exitCode;
}
