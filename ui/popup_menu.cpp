#include "ui/popup_menu.h"

#include <string>
#include <utility>

#include "ui/hidden_window.h"
#include "ui/unique_handle.h"

namespace ui {

namespace {

// The owner of the menu that shows on this thread.
thread_local HWND shownOwner = nullptr;

}  // namespace

void PopupMenu::CancelShown() {
    if (shownOwner) SendMessageA(shownOwner, WM_CANCELMODE, 0, 0);
}

PopupMenu::PopupMenu() {
    owner_ = std::make_unique<HiddenWindow>(
        [this](UINT msg, WPARAM wParam, LPARAM lParam) { return owner_->Default(msg, wParam, lParam); },
        HiddenWindow::Kind::TopLevel);
}

PopupMenu::~PopupMenu() = default;

MenuItem& PopupMenu::Add(const std::string& caption, std::function<void(MenuItem&)> onClick) {
    items_.push_back(std::make_unique<MenuItem>());
    items_.back()->Caption = caption;
    items_.back()->OnClick = std::move(onClick);
    return *items_.back();
}

void PopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(*this);
    UniqueMenu menu(CreatePopupMenu());
    std::string listing;
    for (size_t i = 0; i < items_.size(); ++i) {
        const MenuItem& item = *items_[i];
        UINT_PTR id = i + 1;  // 0 is "nothing chosen"
        if (item.Caption == "-") {
            AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
            listing += "0\t-\n";
            continue;
        }
        AppendMenuA(menu.Get(), MF_STRING | (item.Enabled ? 0 : MF_GRAYED), id, item.Caption.c_str());
        if (item.Default) SetMenuDefaultItem(menu.Get(), static_cast<UINT>(id), FALSE);
        listing += (item.Enabled ? "1\t" : "0\t") + item.Caption + "\n";
    }
    // The menu closes on a click elsewhere only when its owner is the foreground window; take
    // that over from a window of this thread (the tray makes its own window foreground first).
    HWND foreground = GetForegroundWindow();
    if (foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId())
        SetForegroundWindow(owner_->Handle());
    SetWindowTextA(owner_->Handle(), listing.c_str());
    const HWND outerOwner = std::exchange(shownOwner, owner_->Handle());
    const UINT across = Alignment == PopupAlignment::Right    ? TPM_RIGHTALIGN
                        : Alignment == PopupAlignment::Center ? TPM_CENTERALIGN
                                                              : TPM_LEFTALIGN;
    UINT chosen = static_cast<UINT>(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY | across,
                                                   x, y, 0, owner_->Handle(), nullptr));
    shownOwner = outerOwner;
    SetWindowTextA(owner_->Handle(), "");
    // Lets the menu close properly when the user clicks elsewhere next time.
    PostMessageA(owner_->Handle(), WM_NULL, 0, 0);
    if (chosen >= 1 && chosen <= items_.size()) items_[chosen - 1]->Click();
}

}  // namespace ui
