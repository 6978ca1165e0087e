#pragma once
// One icon with a tip text in the notification area. The shell's mouse callbacks arrive at a
// hidden window of the tray's own and become events; a right click pops up the attached menu
// and a left double click runs the menu's default item. Hint and picture changes show at once.
// When the shell restarts (its "TaskbarCreated" broadcast), an active icon adds itself again.
// Animation cycles the frames of Icons on a timer of the same window.
#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

#include "components/icon.h"
#include "components/icon_list.h"
#include "ui/component.h"
#include "ui/hidden_window.h"
#include "ui/mouse.h"
#include "ui/popup_menu.h"

// The callback message the shell sends to the tray's window.
const UINT WM_TRAY_CALLBACK = 0xB054;

class TTrayIcon : public ui::Component {
public:
    // The shell call, replaceable so that tests can watch the requests.
    using ShellNotifyFunc = std::function<BOOL(DWORD message, NOTIFYICONDATAA* data)>;

    TTrayIcon();
    ~TTrayIcon() override;

    // Shows the icon when Active: for an icon set up in one go, after its properties.
    void Loaded();

    bool Active() const { return active_; }
    void SetActive(bool active);
    // Mouse callbacks are turned into events only while enabled.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The tip; the text before the first "|", at most 63 characters, shows.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    // The picture; a change of this very object (assigning or loading into it) shows at once.
    TIcon& Icon() { return *icon_; }
    void SetIcon(const TIcon& icon) { icon_->Assign(&icon); }
    // Animation frames.
    TIconList& Icons() { return *icons_; }
    void SetIcons(const TIconList& icons) { icons_->Assign(&icons); }
    bool Animated() const { return animated_; }
    void SetAnimated(bool animated);
    // Milliseconds per animation frame; read before each frame.
    unsigned short Interval = 150;
    ui::PopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(ui::PopupMenu* menu);

    bool InTray() const { return inTray_; }
    HWND WindowHandle() const { return window_->Handle(); }
    const NOTIFYICONDATAA& NotifyRecord() const { return record_; }
    int FrameIndex() const { return frameIndex_; }

    ShellNotifyFunc ShellNotify;

    std::function<void(TTrayIcon& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y)> OnClick;
    std::function<void(TTrayIcon& sender)> OnDblClick;
    std::function<void(TTrayIcon& sender, ui::ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TTrayIcon& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TTrayIcon& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y)> OnMouseUp;

protected:
    void Notification(ui::Component* component) override;
    virtual void UpdateNotifyData();
    virtual void DblClick();
    virtual void DoClick(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    virtual void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    virtual void MouseMove(ui::ShiftState shift, int x, int y);
    virtual void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);

private:
    void Activate();
    void Deactivate();
    void ChangeIcon();
    // The picture to show now: the current frame while animated, else Icon; none when empty.
    TIcon* GetActiveIcon() const;
    bool CheckMenuPopup(int x, int y);
    bool CheckDefaultMenuItem();
    void CancelFormModes();
    void AnimateStep();
    void StartAnimationTimer();
    void StopAnimationTimer();
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    void HandleCallback(UINT mouseMessage);

    // False from the start of the destructor on: a callback whose handler freed the tray (an Exit
    // item of its menu does) looks here before it touches anything of the tray again.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<ui::HiddenWindow> window_;
    bool active_ = true;
    bool inTray_ = false;
    bool animated_ = false;
    bool enabled_ = true;
    bool destroying_ = false;
    unsigned pendingButtons_ = 0;  // bit 0 left, bit 1 right: pressed, not yet released
    int frameIndex_ = -1;
    UINT timerInterval_ = 0;  // what the animation timer runs at; 0 while it is stopped
    NOTIFYICONDATAA record_{};
    std::unique_ptr<TIcon> icon_;
    std::unique_ptr<TIconList> icons_;
    std::string hint_;
    ui::PopupMenu* popupMenu_ = nullptr;
    UINT taskbarCreated_;
};
