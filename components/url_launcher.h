#pragma once
// Opens a web address (or a "mailto:" address) in the user's default browser, with the open
// command that the registry gives for ".htm" files.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "components/url_launcher_command.h"

class TLumeUrl {
public:
    std::string Url;
    TUrlShowCmd UrlShowCommand = TUrlShowCmd::ssShowDefault;

    // Does nothing when no browser is registered; raises std::runtime_error "Couldn't launch
    // default browser" when the browser cannot be started.
    void Execute();

    // The default value of a key under Root; false, with Value untouched, when the key cannot
    // be opened or holds no readable text.
    static bool ReadClassesRootValue(HKEY root, const std::string& keyName, std::string& value);
};
