#pragma once
// The batch file that removes the program after the uninstaller has ended, with no Windows header.
#include <string>
#include <string_view>

// Rem.bat for the program folder (with its trailing backslash) and the executable's file name:
// it waits (bounded, pausing between tries) until the program file can be deleted, deletes the
// readme and "Events.log", starts a helper that removes the folder once the script has ended, and
// deletes itself. The folder stays while it holds other files (the log files).
std::string RemoveBatchText(std::string_view folder, std::string_view file);
