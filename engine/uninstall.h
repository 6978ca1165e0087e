#pragma once
// The uninstaller: after the user agreed, it stops and removes the service, ends a running window
// program, removes the shortcuts, the settings and the uninstall entry, and leaves a batch file
// that deletes the program once this process has ended.
#include <string>

extern const char kUninstallKey[];  // the installer's uninstall entry under HKEY_LOCAL_MACHINE

// programPath: the executable to remove; userIsAdmin: whether the user may stop the service.
void Uninstall(const std::string& programPath, bool userIsAdmin);
