#include "components/tray_icon.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "components/window_utils.h"
#include "ui/application.h"

namespace {

// The record in its first, 88-byte form: every shell understands it. Its tip holds 64 bytes.
const DWORD kRecordSize = 88;
const size_t kTipSize = 64;
static_assert(offsetof(NOTIFYICONDATAA, szTip) + kTipSize == kRecordSize, "the first form ends after the tip");

const UINT_PTR kAnimationTimer = 1;
const unsigned kLeftPending = 1, kRightPending = 2;

// The tip shows the text before the first "|".
std::string ShortHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }

ui::ShiftState GetShiftState() {
    ui::ShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ui::ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ui::ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ui::ssAlt;
    return shift;
}

}  // namespace

TTrayIcon::TTrayIcon()
    : ShellNotify([](DWORD message, NOTIFYICONDATAA* data) { return Shell_NotifyIconA(message, data); }),
      taskbarCreated_(RegisterWindowMessageA("TaskbarCreated")) {
    // A top-level window: the shell's restart is announced by a broadcast, which message-only
    // windows never receive.
    window_ = std::make_unique<ui::HiddenWindow>(
        [this](UINT msg, WPARAM wParam, LPARAM lParam) { return WndProc(msg, wParam, lParam); },
        ui::HiddenWindow::Kind::TopLevel);
    icon_ = std::make_unique<TIcon>();
    icons_ = std::make_unique<TIconList>();
    icon_->OnChange = [this](TIcon&) { ChangeIcon(); };
    icons_->OnChange = [this](TIconList&) { ChangeIcon(); };
}

TTrayIcon::~TTrayIcon() {
    *alive_ = false;
    destroying_ = true;
    // The menu would otherwise name a component that no longer exists.
    if (popupMenu_ && popupMenu_->PopupComponent == this) popupMenu_->PopupComponent = nullptr;
    enabled_ = false;
    icons_->OnChange = nullptr;
    icon_->OnChange = nullptr;
    SetAnimated(false);
    Deactivate();
    window_.reset();
    icon_.reset();
    icons_.reset();
}

void TTrayIcon::Loaded() {
    if (active_) Activate();
}

void TTrayIcon::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_)
        Activate();
    else
        Deactivate();
}

void TTrayIcon::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    ChangeIcon();
}

void TTrayIcon::SetPopupMenu(ui::PopupMenu* menu) {
    if (popupMenu_ && popupMenu_ != menu) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TTrayIcon::Notification(ui::Component* component) {
    if (component == popupMenu_) popupMenu_ = nullptr;
}

void TTrayIcon::UpdateNotifyData() {
    record_.cbSize = kRecordSize;
    record_.hWnd = window_->Handle();
    record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TIcon* icon = GetActiveIcon();
    record_.hIcon = icon ? icon->Handle() : reinterpret_cast<HICON>(-1);
    std::string tip = ShortHint(hint_).substr(0, kTipSize - 1);
    std::memset(record_.szTip, 0, kTipSize);
    std::memcpy(record_.szTip, tip.data(), tip.size());
    record_.uCallbackMessage = WM_TRAY_CALLBACK;
    record_.uID = 0;
}

TIcon* TTrayIcon::GetActiveIcon() const {
    if (icons_ && icons_->GetCount() > 0 && animated_)
        return icons_->Get(std::max(0, std::min(frameIndex_, icons_->GetCount() - 1)));
    return icon_.get();
}

void TTrayIcon::Activate() {
    Deactivate();
    TIcon* icon = GetActiveIcon();
    if (!icon || icon->Empty()) return;
    pendingButtons_ = 0;
    UpdateNotifyData();
    inTray_ = ShellNotify(NIM_ADD, &record_) != FALSE;
    if (ShortHint(hint_).empty() && inTray_) ShellNotify(NIM_MODIFY, &record_);
    if (animated_ && inTray_) StartAnimationTimer();
}

void TTrayIcon::Deactivate() {
    // Sent whether or not the icon was added: the record is the one last filled.
    ShellNotify(NIM_DELETE, &record_);
    inTray_ = false;
    pendingButtons_ = 0;
    if (animated_) StopAnimationTimer();
}

void TTrayIcon::ChangeIcon() {
    if (!icons_ || icons_->GetCount() == 0) SetAnimated(false);
    if (inTray_) {
        TIcon* icon = GetActiveIcon();
        if (!icon || icon->Empty()) {
            Deactivate();
        } else {
            UpdateNotifyData();
            ShellNotify(NIM_MODIFY, &record_);
        }
    } else if (active_ && !destroying_) {
        Activate();
    }
}

void TTrayIcon::SetAnimated(bool animated) {
    bool wanted = animated && icons_ && icons_->GetCount() > 0;
    if (wanted == animated_) return;
    animated_ = wanted;
    if (animated_) {
        if (inTray_) StartAnimationTimer();
    } else {
        StopAnimationTimer();
    }
    frameIndex_ = 0;
    ChangeIcon();
}

// The frames advance on the main thread, from the tray window's own timer, so nothing else can
// change the record or the icons in the middle of a frame.
void TTrayIcon::StartAnimationTimer() {
    timerInterval_ = std::max<UINT>(Interval, USER_TIMER_MINIMUM);
    SetTimer(window_->Handle(), kAnimationTimer, timerInterval_, nullptr);
}

void TTrayIcon::StopAnimationTimer() {
    if (timerInterval_ == 0) return;
    KillTimer(window_->Handle(), kAnimationTimer);
    timerInterval_ = 0;
}

void TTrayIcon::AnimateStep() {
    if (destroying_ || !animated_) return;
    ++frameIndex_;
    if (!icons_ || frameIndex_ >= icons_->GetCount()) frameIndex_ = 0;
    ChangeIcon();
    // A new Interval takes effect from the next frame on.
    if (timerInterval_ != 0 && timerInterval_ != std::max<UINT>(Interval, USER_TIMER_MINIMUM)) StartAnimationTimer();
}

LRESULT TTrayIcon::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TRAY_CALLBACK && enabled_) {
        try {
            HandleCallback(static_cast<UINT>(lParam));
        } catch (...) {
            // A failing handler is reported and goes no further: the tray keeps working.
            ui::Application::Get().HandleException();
        }
        return 0;
    }
    if (msg == taskbarCreated_ && active_ && !destroying_) {
        Activate();  // the new notification area knows nothing of the icon
        return 0;
    }
    if (msg == WM_TIMER && wParam == kAnimationTimer) {
        AnimateStep();
        return 0;
    }
    return window_->Default(msg, wParam, lParam);
}

void TTrayIcon::HandleCallback(UINT mouseMessage) {
    // Every handler may free the tray: after one has run, nothing of it is touched unless it lives.
    const std::shared_ptr<bool> alive = alive_;
    POINT pt{};
    GetCursorPos(&pt);
    ui::ShiftState shift = GetShiftState();
    const ui::MouseButton left = ui::MouseButton::Left, right = ui::MouseButton::Right, middle = ui::MouseButton::Middle;
    // A press marks its button pending; only a release of a pending button clicks.
    auto press = [&](ui::MouseButton button, ui::ShiftState buttonState, unsigned pending) {
        MouseDown(button, shift | buttonState, pt.x, pt.y);
        if (*alive) pendingButtons_ |= pending;
    };
    auto release = [&](ui::MouseButton button, ui::ShiftState buttonState, unsigned pending) {
        if (pendingButtons_ & pending) {
            pendingButtons_ &= ~pending;
            DoClick(button, shift | buttonState, pt.x, pt.y);
            if (!*alive) return;
        }
        MouseUp(button, shift | buttonState, pt.x, pt.y);
    };
    switch (mouseMessage) {
    case WM_MOUSEMOVE:
        MouseMove(shift, pt.x, pt.y);
        break;
    case WM_LBUTTONDOWN:
        press(left, ui::ssLeft, kLeftPending);
        break;
    case WM_LBUTTONUP:
        release(left, ui::ssLeft, kLeftPending);
        break;
    case WM_LBUTTONDBLCLK:
        DblClick();
        if (*alive) MouseDown(left, shift | ui::ssDouble, pt.x, pt.y);
        break;
    case WM_RBUTTONDOWN:
        press(right, ui::ssRight, kRightPending);
        break;
    case WM_RBUTTONUP:
        release(right, ui::ssRight, kRightPending);
        break;
    case WM_RBUTTONDBLCLK:
        MouseDown(right, shift | ui::ssDouble, pt.x, pt.y);
        break;
    case WM_MBUTTONDOWN:
        MouseDown(middle, shift | ui::ssMiddle, pt.x, pt.y);
        break;
    case WM_MBUTTONUP:  // the middle button never clicks
        MouseUp(middle, shift | ui::ssMiddle, pt.x, pt.y);
        break;
    case WM_MBUTTONDBLCLK:
        MouseDown(middle, shift | ui::ssDouble, pt.x, pt.y);
        break;
    default:
        break;
    }
}

void TTrayIcon::MouseMove(ui::ShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void TTrayIcon::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

void TTrayIcon::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

void TTrayIcon::DoClick(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (button == ui::MouseButton::Right && CheckMenuPopup(x, y)) return;
    if (OnClick) OnClick(*this, button, shift, x, y);
}

void TTrayIcon::DblClick() {
    if (CheckDefaultMenuItem()) return;
    if (OnDblClick) OnDblClick(*this);
}

bool TTrayIcon::CheckMenuPopup(int x, int y) {
    if (!active_ || !popupMenu_ || !popupMenu_->AutoPopup) return false;
    popupMenu_->PopupComponent = this;
    CancelFormModes();
    SwitchToWindow(window_->Handle(), false);
    // What waits meanwhile, and the chosen item, may free the tray (Exit does); then the
    // callback ends here as if the menu had shown.
    const std::shared_ptr<bool> alive = alive_;
    ui::Application::Get().ProcessMessages();
    if (!*alive) return true;
    try {
        popupMenu_->Popup(x, y);
    } catch (...) {
        if (*alive) SwitchToWindow(window_->Handle(), false);
        throw;
    }
    if (*alive) SwitchToWindow(window_->Handle(), false);
    return true;
}

bool TTrayIcon::CheckDefaultMenuItem() {
    if (!active_ || !popupMenu_) return false;
    for (const auto& item : popupMenu_->Items()) {
        if (item->Default && item->Enabled) {
            item->Click();
            return true;
        }
    }
    return false;
}

// Ends what the program's active window is in the middle of (a drag, a capture) before the menu
// takes the mouse.
void TTrayIcon::CancelFormModes() {
    if (destroying_) return;
    if (HWND active = GetActiveWindow()) SendMessageA(active, WM_CANCELMODE, 0, 0);
}
