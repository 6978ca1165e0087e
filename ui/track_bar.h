#pragma once
// A horizontal slider with tick marks below it. OnChange fires whenever the position changes,
// whether the user moved the thumb (mouse, keys) or code set the position or the range.
#include <functional>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class TrackBar : public Control {
public:
    TrackBar() = default;
    explicit TrackBar(const ControlArgs& args);

    int Min() const;
    int Max() const;
    // The position is kept within the range.
    void SetRange(int min, int max);
    void SetMin(int min) { SetRange(min, Max()); }
    void SetMax(int max) { SetRange(Min(), max); }

    // A tick mark every `frequency` positions.
    int Frequency() const { return frequency_; }
    void SetFrequency(int frequency);

    int Position() const;
    void SetPosition(int position);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Create(const ControlArgs& args);
    // The slider changes its position inside its own handling of input and of our messages, and
    // tells only its parent; comparing after each message catches every way.
    void NoticePosition();

    int frequency_ = 1;
    int knownPosition_ = 0;
};

}  // namespace ui
