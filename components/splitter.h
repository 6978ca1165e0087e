#pragma once
// A bar that the user drags to resize the neighbouring control: while the mouse is down an
// inverted line follows it over the parent form (clamped to the limits); on release the control
// is resized once. OnPosChanging may refuse positions; Escape, or losing the mouse capture,
// cancels the drag. The bar is a panel and may carry controls of its own.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "components/splitter_drag.h"
#include "ui/control.h"
#include "ui/designed.h"

namespace ui {
class Canvas;
}

class TSplitter;

// What a form's row gives a splitter beside the common values (BevelOuter, Align, ParentColor),
// as its Kind: .Kind = SplitterDesign{.ControlFirst = &Panel3, .OnPosChanged = ...}. Unset limits
// keep the splitter's own; they are designed pixels, scaled like the row's place.
struct SplitterDesign {
    ui::Control* ControlFirst = nullptr;
    ui::Control* ControlSecond = nullptr;
    std::optional<int> TopLeftLimit{};
    std::optional<int> BottomRightLimit{};
    std::function<void(TSplitter& sender, int x, int y, bool& allowChange)> OnPosChanging{};
    std::function<void(TSplitter& sender)> OnPosChanged{};
};

class TSplitter : public ui::Control {
public:
    // None, Raised, or Lowered.
    using Bevel = ui::BevelCut;
    using MoveEvent = std::function<void(TSplitter& sender, int x, int y, bool& allowChange)>;

    TSplitter() = default;
    explicit TSplitter(HWND parent, int left = 0, int top = 0, int width = 185, int height = 3);
    ~TSplitter() override;

    void MakeWindow(HWND parent, const ui::DesignedValues& design) override;
    // Read from a row, an alignment keeps the row's size; a SplitterDesign comes from its Kind.
    void ApplyDesign(const ui::DesignedValues& design) override;
    // The neighbours the row names, or else the one beyond an aligned bar's edge; the cursor
    // follows.
    void Loaded(const ui::DesignedValues& design) override;

    // The control resized by the drag; the second one is optional (see SplitterResizeMode).
    ui::Control* ControlFirst() const { return first_; }
    void SetControlFirst(ui::Control* control);
    ui::Control* ControlSecond() const { return second_; }
    void SetControlSecond(ui::Control* control);

    // A bar that was not yet on an edge gets 3 pixels across and, without controls, the control
    // just beyond its edge as ControlFirst (neither while read from a form's row: see Loaded).
    void SetAlign(Alignment align) override;

    // Least distance of the bar's top (left) edge from the parent's top (left), and of its bottom
    // (right) edge from the parent's bottom (right).
    int TopLeftLimit = 20;
    int BottomRightLimit = 20;
    Bevel BevelOuter = Bevel::Raised;

    bool Dragging() const { return dragging_; }

    MoveEvent OnPosChanging;
    std::function<void(TSplitter& sender)> OnPosChanged;

protected:
    void Notification(ui::Component* component) override;
    virtual void DoPosChanging(int x, int y, bool& allowChange);
    virtual void DoPosChanged();
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(ui::Canvas& canvas) override;
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseMove(ui::ShiftState shift, int x, int y) override;

private:
    int ResizeMode() const;
    ui::Control* ResizedControl() const;
    ui::Control* FindNeighbour() const;
    void SetNeighbour(ui::Control*& slot, ui::Control* control);
    void UpdateCursor();
    Rect BoundsInParent(HWND window) const;

    void StartLine();
    void DrawLine(Point point);
    void MoveLine(Point point);
    void EraseLine();
    void StopDrag(bool apply, int x, int y);
    void ApplySize(Point point);
    static LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam);

    ui::Control* first_ = nullptr;
    ui::Control* second_ = nullptr;
    bool dragging_ = false;
    bool stopping_ = false;
    int mode_ = 0;
    Point down_;
    Point lastPoint_;  // where the drawn line stands, as a mouse point of the bar
    bool lineDrawn_ = false;
    bool noDrop_ = false;
    DragRange range_;
    HWND form_ = nullptr;  // whose window the line is drawn on
    HDC formDc_ = nullptr;
    std::unique_ptr<ui::Canvas> lineCanvas_;
    bool savedShowHint_ = true;
    HHOOK keyHook_ = nullptr;
    bool loading_ = false;
};
