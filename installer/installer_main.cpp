// PellarSetup.exe: the installer, which carries the client and its readme.
#include <windows.h>
#include <objbase.h>

#include "engine/settings.h"
#include "installer/orvane_installer.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Shortcuts and the folder browser need COM on this thread.
    CoInitialize(nullptr);
    // The settings store, as the client opens it, for the settings the installer adjusts.
    CreateGlobalSettings();
    int exitCode = InstallerMain();
    FreeGlobalSettings();
    CoUninitialize();
    return exitCode;
}
