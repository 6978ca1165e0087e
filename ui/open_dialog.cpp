/*
 * Fills the system's ANSI open-file structure from Filter, Options and the proposed FileName,
 * shows the dialog, and writes the chosen path back into FileName only when the user picked a
 * file.
 */
#include "ui/open_dialog.h"

#include <commdlg.h>

#include <vector>

#include "ui/file_filter.h"

namespace ui {

namespace {

DWORD SystemFlags(OpenOptions options) {
    DWORD flags = OFN_EXPLORER;
    if (options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
    if (options & ofPathMustExist) flags |= OFN_PATHMUSTEXIST;
    if (options & ofFileMustExist) flags |= OFN_FILEMUSTEXIST;
    if (options & ofEnableSizing) flags |= OFN_ENABLESIZING;
    if (options & ofDontAddToRecent) flags |= OFN_DONTADDTORECENT;
    return flags;
}

}  // namespace

bool OpenDialog::Execute(HWND owner) {
    const std::string filter = SystemFileFilter(Filter);
    // Room for the longest path the ANSI dialog gives.
    std::vector<char> file(MAX_PATH * 4, '\0');
    // The buffer starts all zero and the copy stops one short of its end, so the proposed name
    // always ends in a zero; a longer FileName is cut.
    FileName.copy(file.data(), file.size() - 1);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = SystemFlags(Options);
    if (!GetOpenFileNameA(&ofn)) return false;
    FileName = file.data();
    return true;
}

}  // namespace ui
