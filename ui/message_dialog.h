#pragma once
// Message dialogs: a text with the icon and title of its kind (a confirmation is
// titled "Confirm" and shows the question mark) and a set of buttons, modal to the window in
// front. The answer is the button pressed: IDOK, IDYES or IDNO; Escape answers No, or OK; 0 when
// the program was told to end while it showed.
#include <string>

namespace ui {

enum class MsgDlgType { Warning, Error, Information, Confirmation };
enum class MsgDlgButtons { Ok, YesNo };

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);

}  // namespace ui
