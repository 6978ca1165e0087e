/*
 * Runs the splitter as a window around the arithmetic of splitter_drag, which picks the mode,
 * clamps the drag and sizes the neighbour. A left press fixes mode_, captures the mouse, hooks the
 * keyboard for Escape and draws an XOR line on the root window, and each move redraws that line at
 * a clamped point. Release, Escape and a lost capture all end in StopDrag, which erases the line
 * and restores hint, hook and cursor; only when applying does it resize one neighbour and fire
 * OnPosChanged. The first_ and second_ slots are watched through free notifications, so a freed
 * control leaves its slot empty.
 */
#include "components/splitter.h"

#include <windowsx.h>

#include "ui/graphics.h"

namespace {

// The bar whose drag is running on this thread: its key hook looks for Escape.
thread_local TSplitter* draggingSplitter = nullptr;

std::optional<Alignment> AlignOf(const ui::Control* control) {
    if (!control) return std::nullopt;
    return control->Align();
}

// Client and every other alignment count as off the edge, so SetAlign gives its 3-pixel thickness
// only to a bar newly moved onto an edge.
bool OnEdge(Alignment a) {
    return a == Alignment::Top || a == Alignment::Bottom || a == Alignment::Left || a == Alignment::Right;
}

}  // namespace

TSplitter::TSplitter(HWND parent, int left, int top, int width, int height) {
    ui::ControlArgs args;
    args.Place(parent, left, top, width, height);
    args.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    // Tab and the "&" letters reach the controls the bar carries.
    args.ExStyle = WS_EX_CONTROLPARENT;
    CreateHandle("PellarSplitter", args);
}

// A drag still running is cancelled, not applied: the capture, the keyboard hook and the form's DC
// are released, and draggingSplitter stops pointing here.
TSplitter::~TSplitter() {
    if (dragging_) StopDrag(false, 0, 0);
}

void TSplitter::MakeWindow(HWND parent, const ui::DesignedValues& design) {
    CreateHandle("PellarSplitter", ui::RowArgs(parent, design, {185, 3}, false, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT));
}

void TSplitter::ApplyDesign(const ui::DesignedValues& design) {
    BevelOuter = design.BevelOuter;
    // loading_ covers the whole base ApplyDesign, so a SetAlign reached from it neither resizes
    // the bar nor searches for a neighbour; Loaded does that once the row's neighbours are known.
    // It is reset on the exception path too.
    loading_ = true;
    try {
        Control::ApplyDesign(design);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    if (const auto* own = ui::KindDesign<SplitterDesign>(design)) {
        if (own->TopLeftLimit) TopLeftLimit = ui::Scaled(*own->TopLeftLimit);
        if (own->BottomRightLimit) BottomRightLimit = ui::Scaled(*own->BottomRightLimit);
        if (own->OnPosChanging) OnPosChanging = own->OnPosChanging;
        if (own->OnPosChanged) OnPosChanged = own->OnPosChanged;
    }
    Invalidate();
}

void TSplitter::Loaded(const ui::DesignedValues& design) {
    if (const auto* own = ui::KindDesign<SplitterDesign>(design)) {
        SetControlFirst(own->ControlFirst);
        SetControlSecond(own->ControlSecond);
    }
    if (!first_ && !second_) SetControlFirst(FindNeighbour());
    UpdateCursor();
}

void TSplitter::Paint(ui::Canvas& canvas) {
    RECT r = ClientRect();
    canvas.BrushColor = Color();
    canvas.FillRect(r);
    if (BevelOuter == Bevel::Raised) DrawEdge(canvas.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
    if (BevelOuter == Bevel::Lowered) DrawEdge(canvas.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
}

// --- neighbours --------------------------------------------------------------------------------

int TSplitter::ResizeMode() const { return SplitterResizeMode(Align(), AlignOf(first_), AlignOf(second_)); }

// Modes 1 and 3 resize ControlFirst, 2 and 4 resize ControlSecond, and 0 resizes nothing. The mode
// comes from the current neighbours, not from the mode_ saved at the press.
ui::Control* TSplitter::ResizedControl() const {
    int mode = ResizeMode();
    return mode == 1 || mode == 3 ? first_ : mode == 2 || mode == 4 ? second_ : nullptr;
}

void TSplitter::UpdateCursor() {
    int mode = ResizeMode();
    SetCursor(ResizesHeight(mode) ? LoadCursor(nullptr, IDC_SIZENS)
              : ResizesWidth(mode) ? LoadCursor(nullptr, IDC_SIZEWE)
                                   : nullptr);
}

void TSplitter::SetNeighbour(ui::Control*& slot, ui::Control* control) {
    if (control == slot) return;
    // Neither the bar itself nor a form can be resized by it.
    if (control == this || (control && !(GetWindowLongA(control->Handle(), GWL_STYLE) & WS_CHILD))) control = nullptr;
    ui::Control* old = slot;
    slot = control;
    // The old control keeps its free notification while it still fills the other slot, since one
    // control may be both neighbours.
    if (old && old != first_ && old != second_) old->RemoveFreeNotification(this);
    if (control) control->FreeNotification(this);
    UpdateCursor();
}

void TSplitter::SetControlFirst(ui::Control* control) { SetNeighbour(first_, control); }

void TSplitter::SetControlSecond(ui::Control* control) { SetNeighbour(second_, control); }

void TSplitter::Notification(ui::Component* component) {
    if (component == first_) first_ = nullptr;
    if (component == second_) second_ = nullptr;
}

Rect TSplitter::BoundsInParent(HWND window) const {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

// The first sibling in the parent's child-window order whose bounds contain the probe wins; the
// bar itself is skipped.
ui::Control* TSplitter::FindNeighbour() const {
    std::optional<Point> probe = NeighbourProbe(Align(), BoundsInParent(Handle()));
    if (!probe) return nullptr;
    for (HWND child = GetWindow(GetParent(Handle()), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != Handle() && BoundsInParent(child).Contains(*probe)) return FromHandle(child);
    return nullptr;
}

void TSplitter::SetAlign(Alignment align) {
    bool wasOnEdge = OnEdge(Align());
    Control::SetAlign(align);
    if (loading_) return;
    if (!wasOnEdge) {
        Rect b = BoundsInParent(Handle());
        // Example: a bar 185 by 40 set from Client to Top keeps the left, top and width it has
        // after the base call and becomes 3 high.
        if (align == Alignment::Top || align == Alignment::Bottom) SetBounds(b.Left, b.Top, b.Width(), 3);
        if (align == Alignment::Left || align == Alignment::Right) SetBounds(b.Left, b.Top, 3, b.Height());
    }
    if (!first_ && !second_) SetControlFirst(FindNeighbour());
    UpdateCursor();
}

// --- events ------------------------------------------------------------------------------------

void TSplitter::DoPosChanging(int x, int y, bool& allowChange) {
    if (OnPosChanging) OnPosChanging(*this, x, y, allowChange);
}

void TSplitter::DoPosChanged() {
    if (OnPosChanged) OnPosChanged(*this);
}

LRESULT TSplitter::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONUP:
        // Applied before the base releases the capture, which would otherwise read as a loss.
        if (dragging_) StopDrag(true, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    // stopping_ keeps the ReleaseCapture in StopDrag, which sends this message too, from starting
    // a second stop. lParam is the window gaining the capture, and the bar taking it again is no
    // loss.
    case WM_CAPTURECHANGED:
        // Whatever took the mouse away (a menu, another window, a cancel-mode request), the drag
        // cannot end with a release here: it ends as if Escape was pressed.
        if (dragging_ && !stopping_ && reinterpret_cast<HWND>(lParam) != Handle()) StopDrag(false, 0, 0);
        break;
    default:
        break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

void TSplitter::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (button == ui::MouseButton::Left && !dragging_) {
        // mode_ is fixed at the press and steers the line, the clamp and the growth; with mode 0
        // the press passes on without a drag.
        mode_ = ResizeMode();
        if (mode_ != 0) {
            dragging_ = true;
            savedShowHint_ = ShowHint();
            SetShowHint(false);
            SetCapture(Handle());
            draggingSplitter = this;
            // Keys go to the focused window, not to the one holding the capture, so Escape is
            // caught by a hook on this thread.
            keyHook_ = SetWindowsHookExA(WH_KEYBOARD, &TSplitter::KeyHook, nullptr, GetCurrentThreadId());
            down_ = {x, y};
            StartLine();
        }
    }
    Control::MouseDown(button, shift, x, y);
}

void TSplitter::MouseMove(ui::ShiftState shift, int x, int y) {
    if (dragging_ && GetCapture() == Handle()) {
        bool allow = true;
        DoPosChanging(x, y, allow);
        if (!allow) {
            noDrop_ = true;
            SetCursor(LoadCursor(nullptr, IDC_NO));
        } else {
            // Both axes are clamped, but only the drag axis decides the no-drop cursor, and the
            // cursor changes only when that state flips.
            Point p = ClampDragPoint({x, y}, down_, ClientWidth(), ClientHeight(), range_);
            bool clamped = ResizesHeight(mode_) ? p.Y != y : p.X != x;
            if (clamped != noDrop_) {
                noDrop_ = clamped;
                if (noDrop_)
                    SetCursor(LoadCursor(nullptr, IDC_NO));
                else
                    UpdateCursor();
            }
            MoveLine(p);
        }
    }
    Control::MouseMove(shift, x, y);
}

LRESULT CALLBACK TSplitter::KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    // Bit 31 of lParam is clear for a press and set for a release; only the press ends the drag,
    // but both are swallowed.
    bool keyDown = (lParam & 0x80000000) == 0;
    if (code == HC_ACTION && wParam == VK_ESCAPE && draggingSplitter) {
        if (keyDown) draggingSplitter->StopDrag(false, 0, 0);
        return 1;  // the Escape that ends a drag means nothing else
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// --- the sizing line ---------------------------------------------------------------------------

void TSplitter::StartLine() {
    // The drag range is the parent's client rectangle inset by the two limits, in bar client
    // coordinates. Example: a bar at y = 100 in a parent 400 high, with both limits 20, gets Min.Y
    // = -80 and Max.Y = 280.
    HWND parent = GetParent(Handle());
    RECT r;
    GetClientRect(parent, &r);
    POINT corners[2] = {{r.left + TopLeftLimit, r.top + TopLeftLimit},
                        {r.right - BottomRightLimit, r.bottom - BottomRightLimit}};
    MapWindowPoints(parent, Handle(), corners, 2);
    range_ = {{corners[0].x, corners[0].y}, {corners[1].x, corners[1].y}};
    noDrop_ = false;
    form_ = GetAncestor(Handle(), GA_ROOT);
    formDc_ = GetDCEx(form_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    lineCanvas_ = std::make_unique<ui::Canvas>(formDc_);
    // Only inside the parent's client area.
    MapWindowPoints(parent, form_, reinterpret_cast<POINT*>(&r), 2);
    IntersectClipRect(formDc_, r.left, r.top, r.right, r.bottom);
    // The pen spans the bar's thickness less 2, and at least 2 pixels: a thickness of 3 gives 2, a
    // thickness of 7 gives 5.
    int thickness = ResizesHeight(mode_) ? ClientHeight() : ClientWidth();
    lineCanvas_->PenColor = ui::clWhite;
    lineCanvas_->PenMode = R2_XORPEN;
    lineCanvas_->PenWidth = SizingLineWidth(thickness);
    lineDrawn_ = false;
    MoveLine(down_);
}

// The bar's centre line, as it would stand with the mouse at `point`, in the form's coordinates.
void TSplitter::DrawLine(Point point) {
    POINT ends[2];
    if (ResizesHeight(mode_)) {
        // Example: a bar 3 high, pressed at y = 1 and now at y = 41, draws at y = 41 in bar
        // coordinates, 40 below its centre line.
        int y = point.Y - down_.Y + ClientHeight() / 2;
        ends[0] = {0, y};
        ends[1] = {ClientWidth(), y};
    } else {
        int x = point.X - down_.X + ClientWidth() / 2;
        ends[0] = {x, 0};
        ends[1] = {x, ClientHeight()};
    }
    MapWindowPoints(Handle(), form_, ends, 2);
    lineCanvas_->MoveTo(ends[0].x, ends[0].y);
    lineCanvas_->LineTo(ends[1].x, ends[1].y);
}

void TSplitter::MoveLine(Point point) {
    if (lineDrawn_) {
        bool same = ResizesHeight(mode_) ? point.Y == lastPoint_.Y : point.X == lastPoint_.X;
        if (same) return;
        DrawLine(lastPoint_);  // XOR: drawing it again takes it away
    }
    DrawLine(point);
    lastPoint_ = point;
    lineDrawn_ = true;
}

void TSplitter::EraseLine() {
    if (lineDrawn_) DrawLine(lastPoint_);
    lineDrawn_ = false;
    // The canvas goes before the DC it draws on is released; the nulled formDc_ means a second
    // call releases nothing.
    lineCanvas_.reset();
    if (formDc_) ReleaseDC(form_, formDc_);
    formDc_ = nullptr;
}

// --- the end of a drag -------------------------------------------------------------------------

void TSplitter::StopDrag(bool apply, int x, int y) {
    if (!dragging_ || stopping_) return;
    stopping_ = true;
    if (GetCapture() == Handle()) ReleaseCapture();
    bool allow = true;
    // OnPosChanging is asked once more at the release point. If it refuses, the size comes from
    // the last drawn line, which is the last point it allowed.
    if (apply) DoPosChanging(x, y, allow);
    Point lastDrawn = lastPoint_;
    EraseLine();
    noDrop_ = false;
    if (apply) ApplySize(allow ? Point{x, y} : lastDrawn);
    dragging_ = false;
    SetShowHint(savedShowHint_);
    if (keyHook_) UnhookWindowsHookEx(keyHook_);
    keyHook_ = nullptr;
    if (draggingSplitter == this) draggingSplitter = nullptr;
    UpdateCursor();
    stopping_ = false;
    // OnPosChanged fires last, with all drag state reset; a cancel resizes nothing and fires no
    // event.
    if (apply) DoPosChanged();
}

void TSplitter::ApplySize(Point point) {
    ui::Control* resized = ResizedControl();
    if (!resized) return;
    point = ClampDragPoint(point, down_, ClientWidth(), ClientHeight(), range_);
    bool right = (first_ && first_->Align() == Alignment::Right) || (second_ && second_->Align() == Alignment::Right);
    bool bottom =
        (first_ && first_->Align() == Alignment::Bottom) || (second_ && second_->Align() == Alignment::Bottom);
    // Example: pressed at y = 1 and released at y = 41, a Top-aligned control 100 high becomes
    // 140, and a Bottom-aligned one becomes 60.
    int growth = DragGrowth(mode_, point, down_, right, bottom);
    RECT parent;
    GetClientRect(GetParent(Handle()), &parent);
    Rect b = BoundsInParent(resized->Handle());
    ui::Control* layout = ParentControl();
    // The parent's alignment pass is held off while SetBounds runs and is turned back on even if
    // SetBounds throws.
    if (layout) layout->DisableAlign();
    try {
        if (ResizesHeight(mode_))
            resized->SetBounds(b.Left, b.Top, b.Width(), ResizedControlSize(b.Height(), growth, parent.bottom - ClientHeight()));
        else
            resized->SetBounds(b.Left, b.Top, ResizedControlSize(b.Width(), growth, parent.right - ClientWidth()), b.Height());
    } catch (...) {
        if (layout) layout->EnableAlign();
        throw;
    }
    if (layout) layout->EnableAlign();
}
