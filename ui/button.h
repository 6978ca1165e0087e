#pragma once
// Push buttons and check boxes: the system's own button controls.
//
// A push button with a modal result ends its form's modal run with it; Enter presses the default
// button (or the push button that has the focus), Escape the cancel button. A check box's
// Checked setter runs its click handler when the state changes, as a click does, so loading a
// stored setting also enables and fills the controls that depend on it.
#include <windows.h>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class Button : public Control {
public:
    Button() = default;

    // Sets the form's ModalResult to the button's, then runs OnClick; from code too.
    void Click() override;

    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel);
    int ModalResult = 0;

    // Draws the button with the thick frame of the one that Enter presses.
    void ShowAsDefault(bool asDefault);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    void CommandNotify(WORD code) override;
    HBRUSH ControlColor(HDC dc) override;

private:
    bool default_ = false;
    bool cancel_ = false;
};

class CheckBox : public Control {
public:
    CheckBox();

    bool Checked() const;
    // Runs the click handler when the state changes.
    void SetChecked(bool checked);
    // The box is as wide as its box and text.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    void CommandNotify(WORD code) override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustWidth();

    bool autoSize_ = false;
};

}  // namespace ui
