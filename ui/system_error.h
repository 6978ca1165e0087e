#pragma once
// A system error code as the user reads it.
#include <windows.h>

#include <string>

namespace ui {

// "error <code>: <the system's text>" (the text left out when the system has none).
std::string SystemErrorText(DWORD code);

}  // namespace ui
