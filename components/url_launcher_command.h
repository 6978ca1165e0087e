#pragma once
// The command line that opens a web address in the default browser, built from the open command
// that the registry gives for ".htm" files. No Windows header: the launcher runs what this builds.
#include <cstdint>
#include <string>

// How the browser window is shown.
enum class TUrlShowCmd : uint8_t {
    ssHide,
    ssMaximize,
    ssMinimize,
    ssRestore,
    ssShow,
    ssShowDefault,
    ssShowMaximized,
    ssShowMinimized,
    ssShowMinNoActivate,
    ssShowNA,
    ssShowNoActivate,
    ssShowNormal,
};

// The window show command (SW_...) for a show setting; anything past ssShowNormal shows normally.
int UrlShowCommandValue(TUrlShowCmd show);

// The open command cut before its "%1" placeholder (before the opening quote of a quoted one, so
// the arguments behind it go too), then a blank and the address. The address is quoted when it
// holds a blank or a quote, so that it stays one argument.
std::string BrowserCommandLine(const std::string& openCommand, const std::string& url);
