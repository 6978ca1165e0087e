/*
 * A wrapper around the system trackbar. The range and the position live in the control and are
 * read by message. frequency_ is kept here and sent again after creation and after each range
 * change. OnChange comes from comparing the position with knownPosition_ after every message.
 */
#include "ui/track_bar.h"

#include <commctrl.h>

#include "ui/application.h"

namespace ui {

TrackBar::TrackBar(const ControlArgs& args) {
    ControlArgs own = args;
    // Only this constructor adds the tab stop; MakeWindow does not.
    own.Style |= WS_TABSTOP;
    Create(own);
}

void TrackBar::MakeWindow(HWND parent, const DesignedValues& design) {
    Create(RowArgs(parent, design, {150, 45}, true, 0));
}

void TrackBar::Create(const ControlArgs& args) {
    InitCommonControlsOnce();
    ControlArgs own = args;
    own.Style |= TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS;
    CreateSystemHandle(TRACKBAR_CLASSA, own);
    SetFrequency(frequency_);
    // Records the first position, so the first message does not report it as a change.
    knownPosition_ = Position();
}

void TrackBar::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    // Stored as designed and sent by the SetFrequency inside SetRange; a value of 0 or less
    // becomes 1 there.
    frequency_ = design.Frequency;
    SetRange(design.Min.value_or(Min()), design.Max.value_or(Max()));
    if (design.Position) SetPosition(*design.Position);
}

int TrackBar::Min() const { return static_cast<int>(SendMessageA(Handle(), TBM_GETRANGEMIN, 0, 0)); }

int TrackBar::Max() const { return static_cast<int>(SendMessageA(Handle(), TBM_GETRANGEMAX, 0, 0)); }

void TrackBar::SetRange(int min, int max) {
    // A maximum below the minimum becomes the minimum; only the second message redraws.
    if (max < min) max = min;
    SendMessageA(Handle(), TBM_SETRANGEMIN, FALSE, min);
    SendMessageA(Handle(), TBM_SETRANGEMAX, TRUE, max);
    // The ticks are laid out again for the new range.
    SetFrequency(frequency_);
}

void TrackBar::SetFrequency(int frequency) {
    // A frequency of 0 or less becomes 1.
    frequency_ = frequency > 0 ? frequency : 1;
    SendMessageA(Handle(), TBM_SETTICFREQ, frequency_, 0);
}

int TrackBar::Position() const { return static_cast<int>(SendMessageA(Handle(), TBM_GETPOS, 0, 0)); }

void TrackBar::SetPosition(int position) { SendMessageA(Handle(), TBM_SETPOS, TRUE, position); }

LRESULT TrackBar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Control::WndProc(msg, wParam, lParam);
    // Runs after the base handling, so a change made by this message is already visible; it is
    // skipped while the window is being destroyed.
    if (msg != WM_DESTROY && msg != WM_NCDESTROY && Handle()) NoticePosition();
    return result;
}

void TrackBar::NoticePosition() {
    // Asked of the slider's own procedure, so the question does not come back here.
    const int position = static_cast<int>(DefaultProc(TBM_GETPOS, 0, 0));
    if (position == knownPosition_) return;
    knownPosition_ = position;
    if (OnChange) OnChange(*this);
}

}  // namespace ui
