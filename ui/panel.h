#pragma once
// Containers and decoration drawn by the program itself: a panel (a plain area with an optional
// raised or lowered edge, holding controls), a bevel (a sunken or raised box, an etched frame or
// a line along one edge; only its lines belong to it, so it covers nothing) and a group box (an
// etched frame with a caption, holding controls; a control placed across its top edge, such as
// a check box, stands in the frame's line in place of the caption).
#include <windows.h>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class Panel : public Control {
public:
    BevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(BevelCut bevel);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    void Paint(Canvas& canvas) override;
    void Resize() override;

private:
    BevelCut bevelOuter_ = BevelCut::Raised;
};

class Bevel : public Control {
public:
    BevelShape Shape() const { return shape_; }
    void SetShape(BevelShape shape);
    BevelCut Style() const { return style_; }
    void SetStyle(BevelCut style);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    void Paint(Canvas& canvas) override;
    void EraseBackground(HDC dc) override;
    void Resize() override;

private:
    // The window is cut to the lines it draws.
    void UpdateRegion();

    BevelShape shape_ = BevelShape::Box;
    BevelCut style_ = BevelCut::Lowered;
};

class GroupBox : public Control {
public:
    GroupBox();

    void MakeWindow(HWND parent, const DesignedValues& design) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(Canvas& canvas) override;
    void Resize() override;
    void TextChanged() override { Invalidate(); }
};

}  // namespace ui
