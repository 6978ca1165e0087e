/*
 * A spin button built on the system up-down control. min_ and max_ are kept here, and each
 * position read or written is clamped into them. While an edit is associated, the position is read
 * from the edit's text. Setting the range or the edit reads the position first and writes it back
 * afterwards, so the control and the edit agree. OnChangingEx is asked before each step.
 */
#include "ui/up_down.h"

#include <commctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "ui/application.h"

namespace ui {

UpDown::UpDown(const ControlArgs& args) { Create(args); }

void UpDown::MakeWindow(HWND parent, const DesignedValues& design) {
    Create(RowArgs(parent, design, {17, 21}, false, 0));
}

void UpDown::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    SetRange(design.Min.value_or(min_), design.Max.value_or(max_));
}

void UpDown::TakeEvents(const DesignedEvents& events) {
    Control::TakeEvents(events);
    if (events.OnChangingEx) OnChangingEx = events.OnChangingEx;
}

void UpDown::Loaded(const DesignedValues& design) {
    // The edit is attached before the position is set, so the edit shows the position.
    if (design.Associate) SetAssociate(design.Associate);
    if (design.Position) SetPosition(*design.Position);
}

void UpDown::Create(const ControlArgs& args) {
    InitCommonControlsOnce();
    ControlArgs own = args;
    // The number the control writes into the edit has no thousands separators, so strtol can read
    // it back; wrapping is removed, so the value stops at the ends.
    own.Style |= UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS;
    own.Style &= ~static_cast<DWORD>(UDS_WRAP);
    CreateSystemHandle(UPDOWN_CLASSA, own);
    // Sends the default range to the new window.
    SetRange(min_, max_);
}

void UpDown::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    // Read before the new range, then written back clamped: position 50 with a new range of 0 to
    // 10 becomes 10.
    const int position = Position();
    SendMessageA(Handle(), UDM_SETRANGE32, min_, max_);
    SetPosition(position);
}

int UpDown::Position() const {
    if (associate_) {
        // The number the edit shows; text that is no number leaves the position last set or
        // stepped.
        char text[32] = "";
        GetWindowTextA(associate_->Handle(), text, sizeof text);
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(text, &end, 10);
        // Only when the whole text is a number with no overflow: "12x" and an empty text fall
        // through to the control's own position.
        if (end != text && *end == '\0' && errno == 0) return static_cast<int>(std::clamp<long>(number, min_, max_));
    }
    BOOL failed = FALSE;
    const int position = static_cast<int>(SendMessageA(Handle(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
    // The failure flag is not used; the result is clamped in either case.
    return std::clamp(position, min_, max_);
}

void UpDown::SetPosition(int position) {
    SendMessageA(Handle(), UDM_SETPOS32, 0, std::clamp(position, min_, max_));
}

void UpDown::SetAssociate(Control* edit) {
    // The free notification makes Notification clear associate_ when the edit is destroyed.
    if (associate_) associate_->RemoveFreeNotification(this);
    associate_ = edit;
    if (edit) edit->FreeNotification(this);
    // Read from the old edit, then written through the control to the new one.
    const int position = Position();
    SendMessageA(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit ? edit->Handle() : nullptr), 0);
    SetPosition(position);
}

void UpDown::Notification(Component* component) {
    if (component != associate_) return;
    associate_ = nullptr;
    // The up-down may have no window yet, so the buddy is cleared only when it has one.
    if (Handle()) SendMessageA(Handle(), UDM_SETBUDDY, 0, 0);
}

LRESULT UpDown::Notify(NMHDR* header) {
    if (header->code != UDN_DELTAPOS || !OnChangingEx) return 0;
    auto* change = reinterpret_cast<NMUPDOWN*>(header);
    // Clamped as the control itself would clamp it: position 10, step +1 and max 10 give 10, with
    // the direction still Up.
    const int newValue = std::clamp(change->iPos + change->iDelta, min_, max_);
    const UpDownDirection direction = change->iDelta > 0   ? UpDownDirection::Up
                                      : change->iDelta < 0 ? UpDownDirection::Down
                                                           : UpDownDirection::None;
    bool allowChange = true;
    OnChangingEx(*this, allowChange, newValue, direction);
    // Non-zero keeps the old position.
    return allowChange ? 0 : 1;
}

}  // namespace ui
