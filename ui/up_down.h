#pragma once
// Up-down arrow buttons bound to an edit: they step a number between Min and Max, never wrapping
// round, and write it into the edit in plain digits (no thousands separator). Bound to an edit,
// the buttons stand at its right and the edit gives up that room. The edit stays the edit's own:
// its text, its length limit and its events are its business.
#include <functional>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

enum class UpDownDirection { None, Up, Down };

class UpDown : public Control {
public:
    UpDown() = default;
    explicit UpDown(const ControlArgs& args);

    int Min() const { return min_; }
    int Max() const { return max_; }
    // The position is kept within the range.
    void SetRange(int min, int max);
    void SetMin(int min) { SetRange(min, max_); }
    void SetMax(int max) { SetRange(min_, max); }

    // Bound to an edit, the number the edit shows (within the range).
    int Position() const;
    // Also written into the bound edit. Fires no event.
    void SetPosition(int position);

    // Binds the buttons to an edit; none unbinds them. An edit that goes away unbinds itself.
    void SetAssociate(Control* edit);
    Control* Associate() const { return associate_; }

    // A click or arrow key is about to step the position to `newValue` (within the range);
    // clearing `allowChange` keeps the old one.
    UpDownChangingEvent OnChangingEx;

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    // The range here; the edit and the position once the edit's row is made too (Loaded).
    void ApplyDesign(const DesignedValues& design) override;
    void TakeEvents(const DesignedEvents& events) override;
    void Loaded(const DesignedValues& design) override;

protected:
    LRESULT Notify(NMHDR* header) override;
    void Notification(Component* component) override;

private:
    void Create(const ControlArgs& args);

    int min_ = 0;
    int max_ = 100;
    Control* associate_ = nullptr;
};

}  // namespace ui
