// The settings store's shell operations: shell folder paths, shortcut files, the start-up
// shortcut and the deletion of a folder's files.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "engine/settings.h"

namespace {

// Each value of this key is named after a shell folder, such as "Startup" or "Programs", and holds
// that folder's path for the current user.
const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Appended straight to the Startup folder path, so it carries its own leading backslash.
const char kStartupLinkName[] = "\\Orvane Pellar.lnk";
const char kStartupLinkDescription[] = "Orvane Pellar";

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (ptr_) ptr_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return ptr_; }
    // The out-parameter for CoCreateInstance and QueryInterface, which store the interface in ptr_
    // for the destructor to release.
    void** Receive() { return reinterpret_cast<void**>(&ptr_); }

private:
    T* ptr_ = nullptr;
};

// Case-sensitive: "x.LNK" does not end with ".lnk", so CreateShortcut saves it as "x.LNK.lnk".
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string StartupLinkPath(TGlobals& settings) { return settings.GetShellFolder("Startup") + kStartupLinkName; }

}  // namespace

// Uses a key object of its own, so the shared settings key stays where it is; a missing key or
// value gives an empty path.
std::string TGlobals::GetShellFolder(const std::string& name) {
    ui::Registry folders(HKEY_CURRENT_USER);
    if (!folders.OpenKeyReadOnly(kShellFoldersKey)) return "";
    return ReadTextOr(folders, name, "");
}

HRESULT TGlobals::CreateShortcut(const std::string& target, const std::string& linkFile, int iconIndex,
                                 const std::string& iconFile, const std::string& arguments,
                                 const std::string& description) {
    // E.g. "Report" is saved as "Report.lnk", while "Report.lnk" is kept as it is.
    std::string fileName = EndsWith(linkFile, ".lnk") ? linkFile : linkFile + ".lnk";
    ComPtr<IShellLinkA> link;
    // The first failing HRESULT is returned before anything is set on the link.
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive());
    if (FAILED(hr)) return hr;
    ComPtr<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.Receive());
    if (FAILED(hr)) return hr;
    link->SetPath(target.c_str());
    link->SetDescription(description.c_str());
    if (!iconFile.empty()) link->SetIconLocation(iconFile.c_str(), iconIndex);
    if (!arguments.empty()) link->SetArguments(arguments.c_str());
    wchar_t wideName[MAX_PATH] = {};
    // IPersistFile::Save takes a wide path, so the name is converted from the ANSI code page; the
    // next line keeps the buffer terminated.
    MultiByteToWideChar(CP_ACP, 0, fileName.c_str(), -1, wideName, MAX_PATH);
    wideName[MAX_PATH - 1] = L'\0';
    // This HRESULT is the method's result.
    return file->Save(wideName, TRUE);
}

void TGlobals::SetRunAtStartup(bool on) {
    std::string link = StartupLinkPath(*this);
    if (on) {
        // Starts this executable with no arguments; a failure to save is not reported.
        CreateShortcut(ProgramPath(), link, 0, "", "", kStartupLinkDescription);
    } else if (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
        DeleteFileA(link.c_str());
    }
}

bool TGlobals::RunsAtStartup() {
    DWORD attributes = GetFileAttributesA(StartupLinkPath(*this).c_str());
    // A folder named like the link does not count as the start-up shortcut.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void TGlobals::DeleteFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Subfolders (and "." and "..") are not files: their deletion fails and they stay.
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA((folder + "\\").c_str());
}
