#include "components/folder_browser.h"

#include <objbase.h>
#include <shlobj.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <vector>

#include "components/path_names.h"
#include "components/window_utils.h"
#include "ui/application.h"
#include "ui/form.h"

namespace {

const char kThisProp[] = "PellarFolderBrowser";
// The Help button's control id.
const int kHelpButtonId = 0xFFFF;
// Folders only, and only those the file system has.
const UINT kFolderFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;

// An item list of the shell, freed with the shell's allocator.
struct ItemListFree {
    void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// Every other top-level window of the thread is disabled while the browser runs, and enabled and
// activated again however it ends.
class OtherWindowsDisabled {
public:
    OtherWindowsDisabled() : active_(GetActiveWindow()) {
        EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&disabled_));
        for (HWND hwnd : disabled_) EnableWindow(hwnd, FALSE);
    }
    ~OtherWindowsDisabled() {
        for (HWND hwnd : disabled_)
            if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
        if (active_ && IsWindow(active_)) SetActiveWindow(active_);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Collect(HWND hwnd, LPARAM found) {
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
        return TRUE;
    }

    HWND active_;
    std::vector<HWND> disabled_;
};

// The browser's owner: the program's main window, or the window in front.
HWND OwnerWindow() {
    if (ui::Form* main = ui::Application::Get().MainForm()) return main->Handle();
    return GetActiveWindow();
}

std::string PathOf(LPCITEMIDLIST item) {
    char path[MAX_PATH] = {};
    if (!item || !SHGetPathFromIDListA(item, path)) return "";
    return path;
}

std::string FullFolderPath(const std::string& folder) {
    char full[MAX_PATH] = {};
    DWORD length = GetFullPathNameA(folder.c_str(), MAX_PATH, full, nullptr);
    return RemoveTrailingBackslash(length && length < MAX_PATH ? std::string(full, length) : folder);
}

std::string FoundName(const std::string& path, bool shortName) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "";
    FindClose(search);
    std::string longName = found.cFileName, shortForm = found.cAlternateFileName;
    if (shortName) return shortForm.empty() ? longName : shortForm;
    return longName.empty() ? shortForm : longName;
}

}  // namespace

bool TBrowseFolderDlg::Execute() {
    LPITEMIDLIST rootItem = nullptr;
    if (BrowseKind == TBrowseKind::bfComputers || !DesktopRoot) {
        const int folder = BrowseKind == TBrowseKind::bfComputers ? CSIDL_NETWORK : CSIDL_DRIVES;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, &rootItem)))
            throw std::runtime_error("the folder browser's root folder is not available");
    }
    ItemList root(rootItem);
    return Run(root.get());
}

bool TBrowseFolderDlg::Run(LPITEMIDLIST root) {
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = OwnerWindow();
    info.pidlRoot = root;
    info.pszDisplayName = displayName;
    info.lpszTitle = DialogText.empty() ? nullptr : DialogText.c_str();
    info.ulFlags = BrowseKind == TBrowseKind::bfComputers ? BIF_BROWSEFORCOMPUTER : kFolderFlags;
    // The newer look has the box on every shell.
    if (EditBox) info.ulFlags |= BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    typedName_.clear();
    ItemList chosen;
    {
        OtherWindowsDisabled others;
        struct Forget {
            TBrowseFolderDlg& dialog;
            ~Forget() {
                dialog.window_ = nullptr;
                dialog.defaultProc_ = nullptr;
                dialog.helpButton_ = nullptr;
            }
        } forget{*this};
        chosen.reset(SHBrowseForFolderA(&info));
    }
    displayName_ = displayName;
    if (!typedName_.empty()) {
        // A full path typed under the tree ended the browser.
        FolderName = RemoveTrailingBackslash(typedName_);
    } else if (!chosen) {
        return false;
    } else if (BrowseKind == TBrowseKind::bfComputers) {
        FolderName = displayName_;
    } else {
        std::string path = PathOf(chosen.get());
        if (path.empty()) throw std::runtime_error("the folder chosen has no path");
        FolderName = RemoveTrailingBackslash(path);
    }
    selectedName_ = FolderName;
    imageIndex_ = info.iImage;
    return true;
}

int CALLBACK TBrowseFolderDlg::BrowseCallback(HWND window, UINT msg, LPARAM lParam, LPARAM data) {
    auto* self = reinterpret_cast<TBrowseFolderDlg*>(data);
    try {
        switch (msg) {
        case BFFM_INITIALIZED:
            self->Initialized(window);
            break;
        case BFFM_SELCHANGED:
            self->window_ = window;
            self->SelectionChanged(reinterpret_cast<LPCITEMIDLIST>(lParam));
            break;
        default:
            break;
        }
    } catch (...) {
        // The shell's code is below us: an error goes to the program's error box, not through it.
        ui::Application::Get().HandleException();
    }
    return 0;
}

void TBrowseFolderDlg::Initialized(HWND window) {
    if (Position == TDialogPosition::dpScreenCenter) CenterWindowOnScreen(window);
    window_ = window;
    SetPropA(window, kThisProp, this);
    defaultProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TBrowseFolderDlg::DialogWndProc)));
    if (BrowseKind == TBrowseKind::bfComputers || IsExistingDirectory(FolderName)) {
        // In full ("\" is the current drive's root) and without a final backslash: not every shell
        // takes the short forms.
        startFolder_ = BrowseKind == TBrowseKind::bfComputers ? FolderName : FullFolderPath(FolderName);
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(startFolder_.c_str()));
        // Once more when the browser has settled: a shell may still be filling its tree and drop
        // the first request.
        PostMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(startFolder_.c_str()));
    }
    if (HelpContext != 0 && OnHelp) AddHelpButton();
    if (OnInitialized) OnInitialized(*this);
}

void TBrowseFolderDlg::SelectionChanged(LPCITEMIDLIST item) {
    if (BrowseKind == TBrowseKind::bfComputers) {
        char name[MAX_PATH] = {};
        SHFILEINFOA file{};
        if (SHGetFileInfoA(reinterpret_cast<LPCSTR>(item), 0, &file, sizeof(file), SHGFI_PIDL | SHGFI_DISPLAYNAME))
            lstrcpynA(name, file.szDisplayName, MAX_PATH);
        selectedName_ = name;
    } else {
        selectedName_ = PathOf(item);
        const bool usable = !selectedName_.empty() && IsExistingDirectory(selectedName_);
        SendMessageA(window_, BFFM_ENABLEOK, 0, usable ? 1 : 0);
    }
    if (OnSelChanged) OnSelChanged(*this);
}

void TBrowseFolderDlg::AddHelpButton() {
    HWND first = FindWindowExA(window_, nullptr, "BUTTON", nullptr);
    if (!first) return;
    RECT r;
    GetWindowRect(first, &r);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    helpButton_ = CreateWindowExA(0, "BUTTON", "&Help", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 12,
                                  r.top, r.right - r.left, r.bottom - r.top, window_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHelpButtonId)),
                                  GetModuleHandleA(nullptr), nullptr);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0)))
        SendMessageA(helpButton_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    UpdateWindow(window_);
}

LRESULT CALLBACK TBrowseFolderDlg::DialogWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TBrowseFolderDlg*>(GetPropA(window, kThisProp));
    if (!self || !self->defaultProc_) {
        // Without the property the procedure we replaced cannot be found. The class's procedure is
        // the one the window started with (for the browser's dialog class the system's dialog
        // procedure, which runs the shell's handler), so the browser still works; DefWindowProc
        // would skip the shell's handling of OK, Cancel and the tree.
        if (auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC)))
            return CallWindowProcA(classProc, window, msg, wParam, lParam);
        return DefWindowProcA(window, msg, wParam, lParam);
    }
    WNDPROC own = self->defaultProc_;
    try {
        if (msg == WM_COMMAND && LOWORD(wParam) == kHelpButtonId && HIWORD(wParam) == BN_CLICKED &&
            reinterpret_cast<HWND>(lParam) == self->helpButton_ && self->helpButton_) {
            if (self->OnHelp) self->OnHelp(*self);
            return 0;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && self->EditBox && self->TypedPathTaken()) return 0;
    } catch (...) {
        // The shell's code is below us: the error is reported, and the command counts as handled,
        // so the browser stays as it was (a typed name that raised is not taken).
        ui::Application::Get().HandleException();
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        // The window's own procedure comes back before the last message reaches it.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        RemovePropA(window, kThisProp);
        LRESULT result = CallWindowProcA(own, window, msg, wParam, lParam);
        self->window_ = nullptr;
        return result;
    }
    return CallWindowProcA(own, window, msg, wParam, lParam);
}

bool TBrowseFolderDlg::TypedPathTaken() {
    HWND edit = FindWindowExA(window_, nullptr, "Edit", nullptr);
    char text[MAX_PATH] = {};
    if (edit) GetWindowTextA(edit, text, MAX_PATH);
    std::string name = text;
    // Only a full path is the user's own; anything else is the shell's to read.
    const bool fullPath = name.find(":\\") == 1 || name.rfind("\\\\", 0) == 0;
    if (!fullPath) return false;
    if (!IsExistingDirectory(name) && (!OnNameUnknown || !OnNameUnknown(*this, name))) return true;
    // Ended as a cancel, which gives no item: the typed path is the choice.
    typedName_ = name;
    PostMessageA(window_, WM_COMMAND, IDCANCEL, 0);
    return true;
}

bool BrowseForDirectory(std::string& folder, const std::string& prompt, int helpContext) {
    if (!NewStyleControls()) return SelectDirectory(folder, 0, helpContext);
    TBrowseFolderDlg dialog;
    dialog.DialogText = prompt;
    dialog.FolderName = folder;
    dialog.HelpContext = helpContext;
    if (!dialog.Execute()) return false;
    folder = dialog.FolderName;
    return true;
}

bool SelectDirectory(std::string& folder, TSelectDirOpts options, int helpContext) {
    TBrowseFolderDlg dialog;
    dialog.FolderName = folder;
    dialog.HelpContext = helpContext;
    dialog.EditBox = options & sdAllowCreate;
    dialog.OnNameUnknown = [options](TBrowseFolderDlg& sender, const std::string& name) {
        if (!(options & sdPerformCreate)) return true;
        if (options & sdPrompt) {
            std::string question = "The folder \"" + name + "\" does not exist.  Do you want to create it?";
            if (MessageBoxA(sender.Handle(), question.c_str(), "Create Folder", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
        }
        // Each missing level, from the top.
        for (std::string::size_type slash = name.find('\\', 3); ; slash = name.find('\\', slash + 1)) {
            std::string level = name.substr(0, slash);
            if (!IsExistingDirectory(level)) CreateDirectoryA(level.c_str(), nullptr);
            if (slash == std::string::npos) break;
        }
        return IsExistingDirectory(name);
    };
    if (!dialog.Execute()) return false;
    folder = dialog.FolderName;
    return true;
}

std::string RemoveTrailingBackslash(const std::string& path) {
    if (path.size() <= 1) return path;
    const char* last = CharPrevA(path.c_str(), path.c_str() + path.size());
    if (*last != '\\' || last != path.c_str() + path.size() - 1) return path;
    const char drive = static_cast<char>(toupper(static_cast<unsigned char>(path[0])));
    const bool driveRoot = path.size() == 3 && path[1] == ':' && drive >= 'A' && drive <= 'Z';
    return driveRoot ? path : path.substr(0, path.size() - 1);
}

bool IsExistingDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string GetLongItemName(const std::string& path) { return FoundName(path, false); }
std::string GetShortItemName(const std::string& path) { return FoundName(path, true); }

std::string ToLongPathName(const std::string& path) { return ConvertPathItems(path, GetLongItemName); }
std::string ToShortPathName(const std::string& path) { return ConvertPathItems(path, GetShortItemName); }
