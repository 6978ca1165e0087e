#include "ui/system_library.h"

namespace ui {

namespace {

std::string& TestFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string SystemLibraryFolder() {
    if (!TestFolder().empty()) return TestFolder();
    char buffer[MAX_PATH];
    UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::string(buffer, length);
}

HMODULE LoadSystemLibrary(const std::string& fileName) {
    std::string folder = SystemLibraryFolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    if (folder.back() != '\\') folder += '\\';
    // The altered search path makes the library's own imports resolve beside it, not beside us.
    return LoadLibraryExA((folder + fileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void SetSystemLibraryFolderForTests(const std::string& folder) { TestFolder() = folder; }

}  // namespace ui
