/*
 * Wraps the system edit control, keeping most properties in the window itself: getters ask it
 * through messages or style bits and give 0 or false while there is no handle, and setters do
 * nothing then, except SetMaxLength, which keeps its value in maxLength_. MakeWindow takes the
 * kind's style from the virtual EditStyle, so Memo changes only that. ApplyDesign runs after the
 * window exists and pushes the designed values through the setters. CommandNotify passes EN_CHANGE
 * on to OnChange.
 */
#include "ui/edit.h"

namespace ui {

Edit::Edit() { SetColor(clWindow); }

char Edit::PasswordChar() const {
    return Handle() ? static_cast<char>(SendMessageA(Handle(), EM_GETPASSWORDCHAR, 0, 0)) : 0;
}

void Edit::SetPasswordChar(char passwordChar) {
    if (!Handle()) return;
    // The cast through unsigned char keeps characters above 127 from being sign-extended into the
    // message parameter.
    SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar), 0);
    Invalidate();
}

void Edit::SetMaxLength(int maxLength) {
    // A negative length is stored as 0.
    maxLength_ = maxLength > 0 ? maxLength : 0;
    if (Handle()) SendMessageA(Handle(), EM_LIMITTEXT, maxLength_, 0);
}

bool Edit::ReadOnly() const { return Handle() && (GetWindowLongA(Handle(), GWL_STYLE) & ES_READONLY); }

void Edit::SetReadOnly(bool readOnly) {
    if (Handle()) SendMessageA(Handle(), EM_SETREADONLY, readOnly, 0);
}

bool Edit::NumbersOnly() const { return Handle() && (GetWindowLongA(Handle(), GWL_STYLE) & ES_NUMBER); }

void Edit::SetNumbersOnly(bool numbersOnly) {
    if (!Handle()) return;
    const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    // The bit is set or cleared on the window's current style, so its other bits stay as they are.
    SetWindowLongA(Handle(), GWL_STYLE, numbersOnly ? style | ES_NUMBER : style & ~ES_NUMBER);
}

void Edit::SelectAll() {
    // The range 0 to -1 selects all of the text.
    if (Handle()) SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

DWORD Edit::EditStyle(const DesignedValues& design) const {
    // The password style is fixed here at creation; SetPasswordChar only changes the character
    // afterwards.
    return ES_AUTOHSCROLL | (design.PasswordChar ? ES_PASSWORD : 0);
}

void Edit::MakeWindow(HWND parent, const DesignedValues& design) {
    CreateSystemHandle("EDIT", RowArgs(parent, design, {121, 21}, true, EditStyle(design), WS_EX_CLIENTEDGE));
}

void Edit::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    // Only values the design sets are applied; zero or false leave the window as created.
    if (design.PasswordChar) SetPasswordChar(design.PasswordChar);
    if (design.MaxLength > 0) SetMaxLength(design.MaxLength);
    if (design.ReadOnly) SetReadOnly(true);
    if (design.NumbersOnly) SetNumbersOnly(true);
}

void Edit::CommandNotify(WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange(*this);
}

DWORD Memo::EditStyle(const DesignedValues& design) const {
    DWORD style = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    // Without word wrap, long lines scroll sideways instead of breaking.
    if (!design.WordWrap) style |= ES_AUTOHSCROLL;
    if (design.ScrollBars == ScrollBars::Vertical || design.ScrollBars == ScrollBars::Both) style |= WS_VSCROLL;
    if (design.ScrollBars == ScrollBars::Horizontal || design.ScrollBars == ScrollBars::Both) style |= WS_HSCROLL;
    return style;
}

}  // namespace ui
