#pragma once
// The system's dialog to choose a file to open, with the filter text and options our forms give it.
#include <windows.h>

#include <string>

namespace ui {

enum OpenOption : unsigned {
    ofHideReadOnly = 1,     // no "open as read-only" box
    ofPathMustExist = 2,    // a typed folder must exist
    ofFileMustExist = 4,    // a typed file must exist; the dialog says so and stays
    ofEnableSizing = 8,     // the user may resize the dialog
    ofDontAddToRecent = 16  // the chosen file stays out of the recent documents
};
using OpenOptions = unsigned;

class OpenDialog {
public:
    // Pairs of a description and its patterns, split by "|".
    std::string Filter;
    OpenOptions Options = ofHideReadOnly | ofEnableSizing;
    // Proposed in the dialog; after a choice, the chosen file's full path.
    std::string FileName;

    // Shows the dialog modally over the owner. True when the user chose a file; false for Cancel
    // or when the dialog could not be shown (FileName is then left as it was).
    bool Execute(HWND owner);
};

}  // namespace ui
