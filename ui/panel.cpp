/*
 * Paints and sizes three controls that draw themselves. Panel fills its client area with its color
 * and may add a raised or lowered edge. Bevel draws only lines and cuts its window down to a
 * region around them, so whatever lies beneath shows through. GroupBox draws an etched frame whose
 * top runs through the middle of its caption, and it clears a gap in that line behind the caption.
 * Setters store the new value and invalidate, ApplyDesign copies designed values after
 * Control::ApplyDesign has run, and each Resize repaints before passing on to Control::Resize.
 */
#include "ui/panel.h"

#include <string>
#include <utility>

#include "ui/graphics.h"

namespace ui {

namespace {

// Draws a one-pixel line from (x1, y1) to (x2, y2), the end excluded.
void Line(Canvas& canvas, ui::Color color, int x1, int y1, int x2, int y2) {
    canvas.PenColor = color;
    canvas.PenWidth = 1;
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

}  // namespace

void Panel::SetBevelOuter(BevelCut bevel) {
    bevelOuter_ = bevel;
    Invalidate();
}

void Panel::MakeWindow(HWND parent, const DesignedValues& design) {
    // WS_CLIPCHILDREN keeps the panel's fill from painting over its child controls, and
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation step into them.
    CreateHandle("PellarPanel", RowArgs(parent, design, {185, 41}, false, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT));
}

void Panel::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    SetBevelOuter(design.BevelOuter);
}

void Panel::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    canvas.BrushColor = Color();
    canvas.FillRect(r);
    // Only these two cuts draw an edge. With any other BevelCut the panel is just its fill.
    if (bevelOuter_ == BevelCut::Raised) DrawEdge(canvas.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
    if (bevelOuter_ == BevelCut::Lowered) DrawEdge(canvas.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
}

void Panel::Resize() {
    // The edge runs along the sides: all of it moves.
    Invalidate();
    Control::Resize();
}

void Bevel::SetShape(BevelShape shape) {
    shape_ = shape;
    UpdateRegion();
    Invalidate();
}

void Bevel::SetStyle(BevelCut style) {
    style_ = style;
    Invalidate();
}

void Bevel::MakeWindow(HWND parent, const DesignedValues& design) {
    // There is no WS_CLIPCHILDREN or WS_EX_CONTROLPARENT here, unlike the two containers.
    CreateHandle("PellarBevel", RowArgs(parent, design, {50, 50}, false, 0));
}

void Bevel::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    // The style is stored directly because SetShape, which follows, both rebuilds the region and
    // invalidates.
    style_ = design.Style;
    SetShape(design.Shape);
}

void Bevel::EraseBackground(HDC dc) {
    (void)dc;  // lines only: nothing of the background belongs to a bevel
}

void Bevel::Paint(Canvas& canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    // The dark line first (top or left), the light one beside it; raised swaps them.
    ui::Color dark = clBtnShadow, light = clBtnHighlight;
    if (style_ == BevelCut::Raised) std::swap(dark, light);
    switch (shape_) {
    case BevelShape::Box:
        // The ends are excluded, so for w = h = 50 the left line covers y 49..1, the top covers x
        // 0..48, the right covers y 0..48 and the bottom covers x 49..0. The four corners are each
        // drawn once.
        Line(canvas, dark, 0, h - 1, 0, 0);
        Line(canvas, dark, 0, 0, w - 1, 0);
        Line(canvas, light, w - 1, 0, w - 1, h - 1);
        // The end at -1 makes the excluded end fall just past column 0, so column 0 is still
        // drawn.
        Line(canvas, light, w - 1, h - 1, -1, h - 1);
        break;
    case BevelShape::Frame: {
        RECT r{0, 0, w, h};
        // DrawEdge draws a two-pixel edge here, which matches the ring(2) region built for Frame.
        DrawEdge(canvas.Handle(), &r, style_ == BevelCut::Raised ? EDGE_BUMP : EDGE_ETCHED, BF_RECT);
        break;
    }
    case BevelShape::TopLine:
        Line(canvas, dark, 0, 0, w, 0);
        Line(canvas, light, 0, 1, w, 1);
        break;
    case BevelShape::BottomLine:
        // These are the two bottom rows, h - 2 and h - 1, the same rows UpdateRegion keeps for
        // BottomLine.
        Line(canvas, dark, 0, h - 2, w, h - 2);
        Line(canvas, light, 0, h - 1, w, h - 1);
        break;
    case BevelShape::LeftLine:
        Line(canvas, dark, 0, 0, 0, h);
        Line(canvas, light, 1, 0, 1, h);
        break;
    case BevelShape::RightLine:
        Line(canvas, dark, w - 2, 0, w - 2, h);
        Line(canvas, light, w - 1, 0, w - 1, h);
        break;
    case BevelShape::Spacer:
        break;
    }
}

void Bevel::Resize() {
    // The region is built from the client size, so it must be rebuilt whenever the size changes.
    UpdateRegion();
    Invalidate();
    Control::Resize();
}

void Bevel::UpdateRegion() {
    // Before the window exists there is nothing to cut. SetShape then only stores the shape.
    if (!Handle()) return;
    const int w = ClientWidth(), h = ClientHeight();
    HRGN region = nullptr;
    auto ring = [&](int thickness) {
        region = CreateRectRgn(0, 0, w, h);
        // A box too small for a hole keeps its whole rectangle. For example, w = 4 with thickness
        // 2 fails 4 > 4.
        if (w > 2 * thickness && h > 2 * thickness) {
            HRGN inner = CreateRectRgn(thickness, thickness, w - thickness, h - thickness);
            CombineRgn(region, region, inner, RGN_DIFF);
            DeleteObject(inner);
        }
    };
    switch (shape_) {
    case BevelShape::Box: ring(1); break;
    case BevelShape::Frame: ring(2); break;
    case BevelShape::TopLine: region = CreateRectRgn(0, 0, w, 2); break;
    case BevelShape::BottomLine: region = CreateRectRgn(0, h - 2, w, h); break;
    case BevelShape::LeftLine: region = CreateRectRgn(0, 0, 2, h); break;
    case BevelShape::RightLine: region = CreateRectRgn(w - 2, 0, w, h); break;
    // An empty region shows nothing of the window, yet the window keeps its place and size.
    case BevelShape::Spacer: region = CreateRectRgn(0, 0, 0, 0); break;
    }
    // The window owns the region from here on.
    if (region && !SetWindowRgn(Handle(), region, TRUE)) DeleteObject(region);
}

GroupBox::GroupBox() { SetParentColor(true); }

void GroupBox::MakeWindow(HWND parent, const DesignedValues& design) {
    CreateHandle("PellarGroupBox", RowArgs(parent, design, {185, 105}, false, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT));
}

LRESULT GroupBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Its caption's "&" letter moves the focus into the group.
    if (msg == WM_GETDLGCODE) return DLGC_STATIC;
    return Control::WndProc(msg, wParam, lParam);
}

void GroupBox::Paint(Canvas& canvas) {
    HDC dc = canvas.Handle();
    RECT r = ClientRect();
    canvas.BrushColor = Color();
    canvas.FillRect(r);
    FontHandle font(Font().Data());
    // The caption font must be selected before GetTextMetricsA so that tmHeight is the caption's
    // own height.
    HGDIOBJ old = SelectObject(dc, font.Get());
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    // The frame's top line runs through the middle of the caption; the caption's children (a
    // check box across the line) cover it themselves.
    RECT frame{0, metrics.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::string caption = Text();
    if (!caption.empty()) {
        // DT_CALCRECT only measures. It sets the rectangle's right and bottom edges to the
        // caption's extent and draws nothing.
        RECT text{Scaled(8), 0, r.right - Scaled(8), metrics.tmHeight};
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE);
        // The gap reaches two scaled pixels past each side of the text. Filling it with the
        // background brush erases the frame's top line behind the caption.
        RECT gap{text.left - Scaled(2), 0, text.right + Scaled(2), metrics.tmHeight};
        canvas.FillRect(gap);
        // With a transparent background the text lies on the filled gap instead of on its own
        // background box.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Enabled() ? ColorToRGB(Font().Color()) : GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
    }
    // The previous object is restored so the DC no longer holds the caption font.
    SelectObject(dc, old);
}

void GroupBox::Resize() {
    // The frame's right and bottom lines follow the size, so the whole client area is repainted.
    Invalidate();
    Control::Resize();
}

}  // namespace ui
