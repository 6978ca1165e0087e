#include "engine/uninstall.h"

#include <windows.h>

#include "engine/program_entry.h"
#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/uninstall_script.h"

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane Pellar";

namespace {

// How long the uninstaller keeps asking a running window program to end.
const DWORD kWindowEndWaitMs = 30000;

std::string Caption() { return ProgramWindowCaption(VersionString); }

bool UserAgrees(bool userIsAdmin) {
    if (GlobalSettings->ServiceRunning() && !userIsAdmin) {
        MessageBoxA(nullptr,
                    "Because the Orvane Pellar Service is installed, to continue uninstalling you will need to log "
                    "in as a system administror.  Please do so if you wish to continue uninstaltion.",
                    Caption().c_str(), MB_ICONWARNING);
        return false;
    }
    std::string question = "Are you sure you wish to uninstall Orvane Pellar " + std::string(VersionString) +
                           "?  This will remove all files and settings used by this application and dynamic "
                           "updates will no longer be performed.";
    return MessageBoxA(nullptr, question.c_str(), Caption().c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
}

void RemoveService() {
    if (GlobalSettings->ServiceRunning()) GlobalSettings->StopService();
    if (GlobalSettings->ServiceInstalled()) GlobalSettings->RemoveService();
}

// Each message waits a bounded time, and so does the whole: a hung window cannot hold the uninstall.
void EndRunningWindow() {
    DWORD start = GetTickCount();
    while (HWND window = FindProgramWindow()) {
        if (GetTickCount() - start >= kWindowEndWaitMs) break;
        SendToProgramWindow(window, WM_TERMINATEGUI, 0, 0, kProgramWindowTimeoutMs);
        Sleep(100);
    }
}

void RemoveStartMenuFolder() {
    std::string programs = GlobalSettings->GetShellFolder("Programs");
    // Without a "Programs" folder the path would start at the drive's root.
    if (programs.empty()) return;
    std::string folder = programs + "\\Orvane";
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        GlobalSettings->DeleteFolder(folder);
}

void RemoveMachineKeys() {
    ui::Registry machine(HKEY_LOCAL_MACHINE);
    machine.DeleteKey("\\" + std::string(kSettingsKeyPath));
    machine.DeleteKey("\\" + std::string(kUninstallKey));
}

bool WriteRemoveBatch(const std::string& batchPath, const std::string& folder, const std::string& file) {
    std::string text = RemoveBatchText(folder, file);
    HANDLE batch = CreateFileA(batchPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (batch == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool complete = WriteFile(batch, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(batch);
    return complete;
}

}  // namespace

void Uninstall(const std::string& programPath, bool userIsAdmin) {
    if (!UserAgrees(userIsAdmin)) return;
    RemoveService();
    EndRunningWindow();
    GlobalSettings->SetRunAtStartup(false);
    RemoveStartMenuFolder();
    RemoveMachineKeys();
    size_t slash = programPath.find_last_of('\\');
    std::string folder = programPath.substr(0, slash + 1);
    std::string batch = folder + "Rem.bat";
    bool written = WriteRemoveBatch(batch, folder, programPath.substr(slash + 1));
    MessageBoxA(nullptr, "Uninstall complete.", Caption().c_str(), MB_ICONINFORMATION);
    if (written) WinExec(("\"" + batch + "\"").c_str(), SW_HIDE);
}
