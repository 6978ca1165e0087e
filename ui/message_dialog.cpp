#include "ui/message_dialog.h"

#include <windows.h>

#include "ui/application.h"

namespace ui {

namespace {

struct Kind {
    const char* title;
    UINT icon;
};

Kind KindOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning: return {"Warning", MB_ICONWARNING};
    case MsgDlgType::Error: return {"Error", MB_ICONERROR};
    case MsgDlgType::Information: return {"Information", MB_ICONINFORMATION};
    case MsgDlgType::Confirmation: return {"Confirm", MB_ICONQUESTION};
    }
    return {"", 0};
}

}  // namespace

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    const Kind kind = KindOf(type);
    const bool yesNo = buttons == MsgDlgButtons::YesNo;
    const int answer = Application::Get().ShowMessageBox(text, kind.title, (yesNo ? MB_YESNO : MB_OK) | kind.icon);
    // The program's end closes the box unanswered (0). Escape on a box without Cancel is its last
    // button's answer, whatever the system makes of it.
    if (answer == 0) return 0;
    if (answer == IDCANCEL) return yesNo ? IDNO : IDOK;
    return answer;
}

}  // namespace ui
