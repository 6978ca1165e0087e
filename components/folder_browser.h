#pragma once
// Choosing a folder: the shell's folder browser run modally (started on a given folder, centred
// on the screen, OK only for folders that exist, an optional Help button), the entry point that
// the directory edit calls, a plain chooser that can also name a new folder, and the path
// routines they share.
#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <string>

enum class TBrowseKind { bfFolders, bfComputers };
enum class TDialogPosition { dpDefault, dpScreenCenter };

class TBrowseFolderDlg {
public:
    TBrowseFolderDlg() = default;
    TBrowseFolderDlg(const TBrowseFolderDlg&) = delete;
    TBrowseFolderDlg& operator=(const TBrowseFolderDlg&) = delete;

    // Runs the browser with every other window of the thread disabled; true when the user chose
    // OK, and FolderName is then the folder chosen (without a trailing backslash, but a drive's
    // root stays "C:\"), or the computer's name. Throws std::runtime_error when the tree's root
    // cannot be had, or a folder chosen has no path.
    bool Execute();

    TBrowseKind BrowseKind = TBrowseKind::bfFolders;
    // The tree starts at the desktop; otherwise at My Computer (or the network for computers).
    bool DesktopRoot = true;
    TDialogPosition Position = TDialogPosition::dpScreenCenter;
    // Shown above the tree; empty shows nothing.
    std::string DialogText;
    // Where the tree opens when it names an existing folder; after OK, the choice.
    std::string FolderName;
    // Not 0, with OnHelp set: the browser gets a Help button, which runs OnHelp. Without a
    // handler no button shows: the program has no help of its own to show.
    int HelpContext = 0;
    // A box under the tree where a folder can be named (the browser of the newer look, which can
    // also make a new folder in the tree). A full path typed there is the choice
    // when the folder exists, or when OnNameUnknown takes it (for a folder that does not exist
    // yet); otherwise the browser stays.
    bool EditBox = false;
    std::function<bool(TBrowseFolderDlg& sender, const std::string& name)> OnNameUnknown;

    // While the browser runs: the path (or computer name) of the selection, the shell's picture
    // index of the choice, and the browser's window (none before and after).
    const std::string& SelectedName() const { return selectedName_; }
    int ImageIndex() const { return imageIndex_; }
    HWND Handle() const { return window_; }

    std::function<void(TBrowseFolderDlg& sender)> OnInitialized;
    std::function<void(TBrowseFolderDlg& sender)> OnSelChanged;
    // The Help button was pressed: shows the help for HelpContext.
    std::function<void(TBrowseFolderDlg& sender)> OnHelp;

private:
    static int CALLBACK BrowseCallback(HWND window, UINT msg, LPARAM lParam, LPARAM data);
    static LRESULT CALLBACK DialogWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void Initialized(HWND window);
    void SelectionChanged(LPCITEMIDLIST item);
    void AddHelpButton();
    bool TypedPathTaken();
    bool Run(LPITEMIDLIST root);

    HWND window_ = nullptr;
    WNDPROC defaultProc_ = nullptr;
    HWND helpButton_ = nullptr;
    std::string displayName_;
    std::string selectedName_;
    std::string typedName_;  // a full path typed into the edit box
    std::string startFolder_;  // the folder the tree opens on
    int imageIndex_ = 0;
};

// The directory edit's browser: true when the user chose a folder, which is then in `folder`.
// With the three-dimensional look of Windows 4.0 and later the shell's browser with `prompt`;
// before it the plain chooser (SelectDirectory) without options.
bool BrowseForDirectory(std::string& folder, const std::string& prompt, int helpContext);

// What the plain chooser lets the user do with a folder that does not exist: name it (typed under
// the tree), have it created, and be asked before it is.
enum TSelectDirOpt : unsigned { sdAllowCreate = 1, sdPerformCreate = 2, sdPrompt = 4 };
using TSelectDirOpts = unsigned;

// The plain directory chooser: the shell's browser on `folder`, with a box for typing a name when
// the options allow a new folder. True when the user chose one, which is then in `folder`.
bool SelectDirectory(std::string& folder, TSelectDirOpts options, int helpContext);

// The text without its final backslash, except for a drive's root ("C:\") and a lone "\"; the
// last character is taken as a character, so a double-byte character is never cut.
std::string RemoveTrailingBackslash(const std::string& path);
// The path names a folder that exists.
bool IsExistingDirectory(const std::string& path);
// The long name (or the short 8.3 name) of the path's last item, each falling back to the other
// when the file system has none; empty when the item cannot be found.
std::string GetLongItemName(const std::string& path);
std::string GetShortItemName(const std::string& path);
// Every item of the path in its long (or short) form; an item that cannot be found becomes empty.
std::string ToLongPathName(const std::string& path);
std::string ToShortPathName(const std::string& path);
