#pragma once
// Libraries that the program loads at run time (the socket library, the IP helper, the data
// protection library) come from the system folder by full path, never from the search path: a DLL
// of the same name planted beside the program must not run inside the LocalSystem service.
#include <windows.h>

#include <string>

namespace ui {

// LoadLibrary of "<system folder>\<fileName>"; null when it cannot be loaded (GetLastError tells why).
HMODULE LoadSystemLibrary(const std::string& fileName);

// The folder LoadSystemLibrary loads from: the system folder, or the folder a test set.
std::string SystemLibraryFolder();

// Tests only: load from this folder instead (empty: the system folder again). A shipped program
// never calls it, and nothing outside the process (no setting, no environment variable) can.
void SetSystemLibraryFolderForTests(const std::string& folder);

}  // namespace ui
