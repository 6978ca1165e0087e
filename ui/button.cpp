#include "ui/button.h"

#include <algorithm>

#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/label.h"
#include "ui/unique_handle.h"

namespace ui {

void Button::Click() {
    if (ModalResult != mrNone)
        if (Form* form = Form::Of(*this)) form->ModalResult = ModalResult;
    Control::Click();
}

void Button::SetDefault(bool isDefault) {
    default_ = isDefault;
    // The dialog manager asks for IDOK when Enter is pressed away from a push button.
    if (isDefault) SetId(IDOK);
    ShowAsDefault(isDefault);
}

void Button::SetCancel(bool isCancel) {
    cancel_ = isCancel;
    // Escape reaches the form as IDCANCEL.
    if (isCancel) SetId(IDCANCEL);
}

void Button::ShowAsDefault(bool asDefault) {
    if (!Handle()) return;
    const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    const LONG kind = asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((style & BS_TYPEMASK) != kind) SendMessageA(Handle(), BM_SETSTYLE, kind, TRUE);
}

void Button::MakeWindow(HWND parent, const DesignedValues& design) {
    CreateSystemHandle("BUTTON", RowArgs(parent, design, {75, 25}, true, BS_PUSHBUTTON));
}

void Button::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    ModalResult = design.ModalResult;
    if (design.Cancel) SetCancel(true);
    if (design.Default) SetDefault(true);
}

void Button::CommandNotify(WORD code) {
    // The dialog manager sends Escape's click even to a hidden or disabled cancel button.
    if (code == BN_CLICKED && CanFocus()) Click();
}

HBRUSH Button::ControlColor(HDC dc) {
    (void)dc;
    return nullptr;  // a push button paints itself in the button colours
}

CheckBox::CheckBox() { SetParentColor(true); }

bool CheckBox::Checked() const {
    return Handle() && SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    if (!Handle() || checked == Checked()) return;
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    Click();
}

void CheckBox::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustWidth();
}

void CheckBox::MakeWindow(HWND parent, const DesignedValues& design) {
    CreateSystemHandle("BUTTON", RowArgs(parent, design, {97, 17}, true, BS_AUTOCHECKBOX));
}

void CheckBox::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    // The designed state is no click: no handler runs for it.
    if (design.Checked) SendMessageA(Handle(), BM_SETCHECK, BST_CHECKED, 0);
    if (design.AutoSize) SetAutoSize(*design.AutoSize);
}

void CheckBox::CommandNotify(WORD code) {
    if (code == BN_CLICKED) Click();
}

void CheckBox::TextChanged() { AdjustWidth(); }

void CheckBox::FontChanged() {
    AdjustWidth();
    Control::FontChanged();
}

void CheckBox::AdjustWidth() {
    if (!autoSize_ || !Handle()) return;
    UniqueScreenDc screen(GetDC(nullptr));
    FontHandle font(Font().Data());
    HGDIOBJ old = SelectObject(screen.Get(), font.Get());
    const int text = DrawnTextWidth(screen.Get(), Text(), 0);
    SelectObject(screen.Get(), old);
    // The box, the gap the system leaves after it, the text and room for the focus frame.
    const int width = GetSystemMetrics(SM_CXMENUCHECK) + Scaled(4) + text + Scaled(4);
    SetWidth(width);
}

}  // namespace ui
