/*
 * Finds the default browser through two registry lookups, the file class of ".htm" and then that
 * class's open command, and runs that command cut at its "%1" with the address behind it.
 */
#include "components/url_launcher.h"

#include "ui/registry.h"

bool TLumeUrl::ReadClassesRootValue(HKEY root, const std::string& keyName, std::string& value) {
    ui::Registry registry(root);
    if (!registry.OpenKeyReadOnly(keyName)) return false;
    try {
        value = registry.ReadString("");
        return true;
    } catch (const ui::RegistryError&) {
        // A default value that is not text names no browser: the same as none registered.
        return false;
    }
}

void TLumeUrl::Execute() {
    int show = UrlShowCommandValue(UrlShowCommand);
    std::string fileClass, command;
    if (!ReadClassesRootValue(HKEY_CLASSES_ROOT, ".htm", fileClass)) return;
    if (!ReadClassesRootValue(HKEY_CLASSES_ROOT, fileClass + "\\shell\\open\\command", command)) return;
    // WinExec answers below 32 only on failure, which throws here, while a missing registry entry
    // above returns quietly.
    if (WinExec(BrowserCommandLine(command, Url).c_str(), show) < 32)
        throw std::runtime_error("Couldn't launch default browser");
}
