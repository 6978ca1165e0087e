#include "ui/combo_box.h"

#include <vector>

#include "ui/application.h"

namespace ui {

ComboBox::ComboBox(const ControlArgs& args, ComboBoxStyle style) : style_(style) {
    ControlArgs own = args;
    own.Style |= WS_TABSTOP;
    Create(own);
}

void ComboBox::MakeWindow(HWND parent, const DesignedValues& design) {
    style_ = design.ComboStyle;
    Create(RowArgs(parent, design, {145, 21}, true, 0));
}

void ComboBox::Create(const ControlArgs& args) {
    ControlArgs own = args;
    own.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
    own.Style |= style_ == ComboBoxStyle::DropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
    CreateSystemHandle("COMBOBOX", own);
    FitDropDownHeight();
}

void ComboBox::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    for (const std::string& item : design.Items) AddItem(item);
    // Placing the window set the height of the dropped list too.
    FitDropDownHeight();
}

void ComboBox::FitDropDownHeight() {
    // The window's height is the closed box plus its dropped list.
    const int box = static_cast<int>(SendMessageA(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
    const int item = static_cast<int>(SendMessageA(Handle(), CB_GETITEMHEIGHT, 0, 0));
    RECT r;
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, box + kDropDownCount * item + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ComboBox::AddItem(const std::string& item) {
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void ComboBox::ClearItems() {
    SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
    knownIndex_ = -1;
}

int ComboBox::ItemCount() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string ComboBox::Item(int index) const {
    const LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return {};
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void ComboBox::SetItemIndex(int index) {
    SendMessageA(Handle(), CB_SETCURSEL, index >= 0 && index < ItemCount() ? index : -1, 0);
    knownIndex_ = ItemIndex();
}

std::string ComboBox::WindowText() const {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(Handle())) + 1, '\0');
    GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()));
    return text.data();
}

HWND ComboBox::InnerWindow() const { return FindWindowExA(Handle(), nullptr, "Edit", nullptr); }

void ComboBox::CommandNotify(WORD code) {
    if (code == CBN_SELCHANGE) {
        SelectionChanged();
    } else if (code == CBN_EDITCHANGE && !settingText_) {
        knownIndex_ = ItemIndex();
        if (OnChange) OnChange(*this);
    }
}

void ComboBox::SelectionChanged() {
    const int index = ItemIndex();
    // The system reports an arrow key past the last item too, when nothing changed.
    if (index == knownIndex_ && (index < 0 || WindowText() == Item(index))) return;
    knownIndex_ = index;
    if (style_ == ComboBoxStyle::DropDown && index >= 0) {
        // The system puts the picked item into the edit only after its notice; a handler that
        // reads the text must already find the new one. The edit's own change notice that this
        // brings is the same change.
        settingText_ = true;
        SetWindowTextA(Handle(), Item(index).c_str());
        settingText_ = false;
    }
    if (OnChange) OnChange(*this);
}

void ComboBox::FontChanged() {
    FitDropDownHeight();
}

}  // namespace ui
