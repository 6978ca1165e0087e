/*
 * A self-drawn push button on a Win32 window. Its properties repaint when they change, and group
 * membership is kept in step through a private message sent to sibling windows. A left press sets
 * held_ and the Down look. While the button is held, MouseMove switches between Down and Up. The
 * release goes through FinishPress, which clicks only inside the button and only while
 * pressHandling_ is clear. A press may instead pop up the drop-down menu, which ends the press at
 * once. A press may also start the repeat timer. Paint derives the state to show from
 * drawingState_, flat_ and mouseOver_.
 */
#include "components/speed_button.h"

#include <windowsx.h>

#include <stdexcept>
#include <utility>

#include "components/text_utils.h"
#include "components/window_utils.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/image.h"
#include "ui/popup_menu.h"
#include "ui/timer.h"

namespace {

// Sent to the buttons of one parent when a button of a group went down or changed its group
// settings: wParam the group, lParam the sending button's window.
const UINT kGroupChanged = 0xB051;

// The frames: rings of 1 pixel (top and left edges in the first colour, bottom and right edges
// in the second), each inside the one before.
struct FrameLook {
    // These three flags are the keys that PaintFrame matches against the style, the pressed state
    // and flat_. Each of the eight combinations appears exactly once in kFrames.
    bool newLook, pressed, flat;
    // Either 1 or 2; with 1, colors[1] is never read.
    int rings;
    ui::Color colors[2][2];
    bool shadowLine;  // then a button-shadow line up the left edge and along the top, inside the ring
};
// Old-style, pressed and not flat is the only look with a shadow line: one window-frame ring, then
// the shadow line just inside it.
const FrameLook kFrames[] = {
    {true, false, false, 2, {{ui::clBtnHighlight, ui::clWindowFrame}, {ui::clBtnFace, ui::clBtnShadow}}, false},
    {true, false, true, 1, {{ui::clBtnHighlight, ui::clBtnShadow}}, false},
    {true, true, false, 2, {{ui::clWindowFrame, ui::clBtnHighlight}, {ui::clBtnShadow, ui::clBtnFace}}, false},
    {true, true, true, 1, {{ui::clWindowFrame, ui::clBtnHighlight}}, false},
    {false, false, false, 2, {{ui::clWindowFrame, ui::clWindowFrame}, {ui::clBtnHighlight, ui::clBtnShadow}}, false},
    {false, false, true, 1, {{ui::clBtnHighlight, ui::clWindowFrame}}, false},
    {false, true, false, 1, {{ui::clWindowFrame, ui::clWindowFrame}}, true},
    {false, true, true, 1, {{ui::clWindowFrame, ui::clBtnHighlight}}, false},
};

void FillArea(ui::Canvas& canvas, LONG left, LONG top, LONG right, LONG bottom, ui::Color color) {
    canvas.BrushColor = color;
    canvas.FillRect({left, top, right, bottom});
}

// The top and left edges stop one pixel short, so the second colour owns the top-right and
// bottom-left corners. For r = {0,0,25,25}, the top edge covers columns 0 to 23 of row 0 and the
// right edge covers column 24, rows 0 to 24. The shrink at the end puts the next ring inside this
// one.
void FrameRing(ui::Canvas& canvas, RECT& r, ui::Color first, ui::Color second) {
    FillArea(canvas, r.left, r.top, r.right - 1, r.top + 1, first);
    FillArea(canvas, r.left, r.top, r.left + 1, r.bottom - 1, first);
    FillArea(canvas, r.right - 1, r.top, r.right, r.bottom, second);
    FillArea(canvas, r.left, r.bottom - 1, r.right, r.bottom, second);
    InflateRect(&r, -1, -1);
}

// The look of a button held down in its group: button face and highlight in alternate pixels.
void FillExclusivePattern(HDC dc, const RECT& r) {
    // An 8x8 checkerboard in which pixel (x,y) is highlight when x+y is odd and face when it is
    // even; the pattern brush tiles it over r.
    ui::UniqueGdiObject pattern = NewScreenBitmap(8, 8);
    {
        BitmapDc pixels(pattern.Get());
        const COLORREF face = ui::ColorToRGB(ui::clBtnFace), highlight = ui::ColorToRGB(ui::clBtnHighlight);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(pixels.Handle(), x, y, (x + y) % 2 ? highlight : face);
    }
    ui::UniqueGdiObject brush(CreatePatternBrush(static_cast<HBITMAP>(pattern.Get())));
    FillRect(dc, &r, static_cast<HBRUSH>(brush.Get()));
}

// The keys that were down at a release of the left button.
ui::ShiftState ReleaseShift(WPARAM keys) {
    const std::pair<WPARAM, ui::ShiftState> keyStates[] = {
        {MK_SHIFT, ui::ssShift}, {MK_CONTROL, ui::ssCtrl}, {MK_RBUTTON, ui::ssRight}, {MK_MBUTTON, ui::ssMiddle}};
    // Alt is not among the message's key flags, so it is read from the keyboard state, where a
    // negative value means the key is down.
    ui::ShiftState shift = GetKeyState(VK_MENU) < 0 ? ui::ssAlt : 0;
    for (const auto& [key, state] : keyStates)
        if (keys & key) shift |= state;
    return shift;
}

}  // namespace

TSpeedButton::TSpeedButton() {
    glyph_.OnChange = [this] { Invalidate(); };
}

TSpeedButton::TSpeedButton(HWND parent, int left, int top, int width, int height) : TSpeedButton() {
    ui::ControlArgs args;
    args.Place(parent, left, top, width, height);
    CreateHandle("PellarSpeedButton", args);
}

// Clears the handler set in the constructor, so the glyph no longer holds a callback that captures
// this.
TSpeedButton::~TSpeedButton() { glyph_.OnChange = nullptr; }

void TSpeedButton::MakeWindow(HWND parent, const ui::DesignedValues& design) {
    CreateHandle("PellarSpeedButton", ui::RowArgs(parent, design, {25, 25}, false, 0));
}

void TSpeedButton::ApplyDesign(const ui::DesignedValues& design) {
    Control::ApplyDesign(design);
    // Only a row that names a picture replaces the glyph; Flat and Transparent are applied every
    // time.
    if (design.Picture) {
        ui::UniqueGdiObject glyph = ui::LoadPicture(design.Picture);
        if (!glyph)
            throw std::runtime_error("the glyph " + design.Picture.Describe() +
                                     " is not among the program's resources");
        SetGlyph(static_cast<HBITMAP>(glyph.Get()));
    }
    SetFlat(design.Flat);
    SetTransparent(design.Transparent);
}

// --- properties --------------------------------------------------------------------------------

template <class T>
void TSpeedButton::Change(T& field, T value) {
    // Invalidates only on a real change, so setting a property to its current value causes no
    // repaint.
    if (field == value) return;
    field = value;
    Invalidate();
}

std::string TSpeedButton::Caption() const {
    // Leaves room for the terminating NUL that GetWindowTextA writes, then cuts the string to the
    // character count the call returns.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(Handle())) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TSpeedButton::SetCaption(const std::string& caption) { SetWindowTextA(Handle(), caption.c_str()); }

void TSpeedButton::SetGlyph(HBITMAP bitmap) {
    glyph_.SetGlyph(bitmap);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
    glyph_.SetNumGlyphs(value);
    Invalidate();
}

void TSpeedButton::SetAlignment(TAlignment value) { Change(glyph_.Alignment, value); }
void TSpeedButton::SetWordWrap(bool value) { Change(glyph_.WordWrap, value); }
void TSpeedButton::SetLayout(TButtonLayout value) { Change(layout_, value); }
void TSpeedButton::SetSpacing(int value) { Change(spacing_, value); }
void TSpeedButton::SetStyle(TButtonStyle value) { Change(style_, value); }
void TSpeedButton::SetFlat(bool value) { Change(flat_, value); }
void TSpeedButton::SetGrayedInactive(bool value) { Change(grayedInactive_, value); }
void TSpeedButton::SetTransparent(bool value) { Change(transparent_, value); }
void TSpeedButton::SetMarkDropDown(bool value) { Change(markDropDown_, value); }

void TSpeedButton::SetMargin(int value) {
    // Values below -1 are ignored without an error; -1 itself is accepted.
    if (value >= -1) Change(margin_, value);
}

void TSpeedButton::SetAllowTimer(bool value) {
    allowTimer_ = value;
    // Switching the timer off destroys it so it cannot tick again; switching it on creates nothing
    // until the next press reaches StartRepeat.
    if (!value) repeatTimer_.reset();
}

void TSpeedButton::SetDropDownMenu(ui::PopupMenu* menu) {
    // Moves the free notification from the old menu to the new one, so that a Notification naming
    // the current menu clears the pointer.
    if (menu == dropDownMenu_) return;
    if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = menu;
    if (menu) menu->FreeNotification(this);
    // Only the drop-down mark depends on the menu, so a repaint is needed only while the mark is
    // shown.
    if (markDropDown_) Invalidate();
}

void TSpeedButton::Notification(ui::Component* component) {
    if (component != dropDownMenu_) return;
    dropDownMenu_ = nullptr;
    if (markDropDown_) Invalidate();
}

// --- groups ------------------------------------------------------------------------------------

void TSpeedButton::SetGroupIndex(int value) {
    // The other buttons of the group are told, and through GroupChanged each takes this button's
    // allowAllUp_.
    if (value == groupIndex_) return;
    groupIndex_ = value;
    NotifyGroup();
}

void TSpeedButton::SetAllowAllUp(bool value) {
    if (value == allowAllUp_) return;
    allowAllUp_ = value;
    NotifyGroup();
}

void TSpeedButton::SetDown(bool value) {
    // A button outside any group can never stay down. A down button refuses to go up unless the
    // group allows all up. For example, with groupIndex_ 2, down_ true and allowAllUp_ false,
    // SetDown(false) returns with nothing changed.
    if (groupIndex_ == 0) value = false;
    if (value == down_ || (down_ && !allowAllUp_)) return;
    down_ = value;
    if (value) {
        if (drawingState_ == ButtonState::Up) Invalidate();
        drawingState_ = ButtonState::Exclusive;
    } else {
        drawingState_ = ButtonState::Up;
    }
    Repaint();
    // Only going down notifies the group; the member that was down then goes up in GroupChanged.
    if (value) NotifyGroup();
    Invalidate();
}

void TSpeedButton::NotifyGroup() {
    HWND parent = GetParent(Handle());
    if (groupIndex_ == 0 || !parent) return;
    // SendMessage is synchronous and reaches every child of the parent, this button and windows
    // that are not buttons included; the receiver filters by group index and by the sender being
    // another TSpeedButton.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageA(child, kGroupChanged, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(Handle()));
}

void TSpeedButton::GroupChanged(const TSpeedButton& sender) {
    // The receiver goes up only when the sender is down, and it also adopts the sender's
    // AllowAllUp so the group shares one setting.
    if (sender.down_ && down_) {
        down_ = false;
        drawingState_ = ButtonState::Up;
        Repaint();
    }
    allowAllUp_ = sender.allowAllUp_;
}

// --- messages ----------------------------------------------------------------------------------

bool TSpeedButton::Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }

bool TSpeedButton::Inside(int x, int y) const { return x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight(); }

LRESULT TSpeedButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // Paint covers every pixel
    case WM_LBUTTONUP: {
        // Not the base's release, which clicks on any release inside: this button clicks by the
        // rules of its press (FinishPress).
        if (GetCapture() == Handle()) ReleaseCapture();
        // MouseUp may destroy the button, and then DefaultProc must not run for its window.
        const LifeWatch watch(*this);
        MouseUp(ui::MouseButton::Left, ReleaseShift(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return watch.Gone() ? 0 : DefaultProc(msg, wParam, lParam);
    }
    case WM_ENABLE: {
        // Hover is worked out again because RefreshHover counts a disabled button as never being
        // under the mouse.
        LRESULT result = Control::WndProc(msg, wParam, lParam);
        RefreshHover();
        Repaint();
        return result;
    }
    case WM_SHOWWINDOW:
        // Only when shown: the cursor may already be over the button although no mouse move has
        // arrived.
        if (wParam) RefreshHover();
        break;
    case WM_SETTEXT: {
        LRESULT result = Control::WndProc(msg, wParam, lParam);
        Invalidate();
        return result;
    }
    case WM_SYSCOLORCHANGE:
        glyph_.ReleasePictures();
        Invalidate();
        break;
    case kGroupChanged:
        // Only buttons of the sender's group react, and only to another TSpeedButton; the message
        // is answered here and not passed to the base.
        if (static_cast<int>(wParam) == groupIndex_)
            if (auto* sender = dynamic_cast<TSpeedButton*>(FromHandle(reinterpret_cast<HWND>(lParam)));
                sender && sender != this)
                GroupChanged(*sender);
        return 0;
    default:
        break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

void TSpeedButton::Click() {
    if (ui::Form* form = ui::Form::Of(*this)) form->ModalResult = ModalResult;
    Control::Click();
}

bool TSpeedButton::DialogChar(char key) {
    const char accelerator = AcceleratorChar(Caption());
    // A zero accelerator means there is none, so the key goes on to the rest of the form.
    if (!accelerator || !Enabled()) return false;
    // Compared as the user's language compares letters.
    char both[2] = {accelerator, key};
    CharUpperBuffA(both, 2);
    if (both[0] != both[1]) return false;
    Click();
    return true;
}

// --- painting ----------------------------------------------------------------------------------

void TSpeedButton::Paint(ui::Canvas& canvas) {
    // A disabled button always paints as Disabled and drops any held press. Once it is enabled
    // again, a grouped button that is down returns to Exclusive and every other button returns to
    // Up.
    if (!Enabled()) {
        drawingState_ = ButtonState::Disabled;
        held_ = false;
    } else if (drawingState_ == ButtonState::Disabled) {
        drawingState_ = down_ && groupIndex_ != 0 ? ButtonState::Exclusive : ButtonState::Up;
    }
    // A flat button away from the mouse paints as Inactive whatever drawingState_ says. For a
    // flat, unhovered, Exclusive button, paintState is Inactive but the frame is still drawn
    // below, because drawingState_ is Exclusive.
    const ButtonState paintState = flat_ && !mouseOver_ ? ButtonState::Inactive : drawingState_;
    const RECT client = ClientRect();
    const ButtonPoint size{client.right, client.bottom};
    // The offscreen bitmap is rebuilt only when the client size changes; otherwise it is reused on
    // every paint.
    if (!offscreen_ || !(size == offscreenSize_)) {
        offscreen_ = NewScreenBitmap(size.X, size.Y);
        offscreenSize_ = size;
    }
    BitmapDc image(offscreen_.Get());
    {
        ui::Canvas picture(image.Handle());
        picture.BrushColor = ui::clBtnFace;
        picture.FillRect(client);
        picture.Font.Assign(Font());
        if (transparent_) PaintParentBackground(Handle(), picture);
        RECT r = client;
        // When no frame is drawn, the rectangle still shrinks by 2 on each side, the same as
        // PaintFrame leaves for a one-ring look (one ring plus one pixel).
        if (paintState != ButtonState::Inactive || drawingState_ == ButtonState::Exclusive)
            PaintFrame(picture, r);
        else
            InflateRect(&r, -2, -2);
        // The pattern reaches one pixel past the glyph area, up to the innermost ring. For a 25x25
        // client with two rings, r is {3,3,22,22} and the pattern fills {2,2,23,23}.
        if (drawingState_ == ButtonState::Exclusive && !transparent_ &&
            (!flat_ || paintState == ButtonState::Inactive)) {
            InflateRect(&r, 1, 1);
            FillExclusivePattern(image.Handle(), r);
            InflateRect(&r, -1, -1);
        }
        // A pressed look shifts the glyph and caption one pixel right and one down.
        if (drawingState_ == ButtonState::Down || drawingState_ == ButtonState::Exclusive) OffsetRect(&r, 1, 1);
        // With GrayedInactive, the glyph follows the hover look (Inactive for a flat button away
        // from the mouse); without it, the glyph uses the real drawing state.
        const ButtonState drawState =
            grayedInactive_ && drawingState_ != ButtonState::Disabled ? paintState : drawingState_;
        DrawCaptionAndGlyph(picture, r, drawState, markDropDown_ && dropDownMenu_);
    }
    BitBlt(canvas.Handle(), 0, 0, size.X, size.Y, image.Handle(), 0, 0, SRCCOPY);
}

void TSpeedButton::PaintFrame(ui::Canvas& canvas, RECT& r) const {
    const bool pressed = drawingState_ == ButtonState::Down || drawingState_ == ButtonState::Exclusive;
    const bool newLook = style_ == TButtonStyle::bsNew || (style_ == TButtonStyle::bsAutoDetect && NewStyleControls());
    for (const FrameLook& look : kFrames) {
        // Exactly one entry matches, because each combination of the three flags occurs once.
        if (look.newLook != newLook || look.pressed != pressed || look.flat != flat_) continue;
        for (int i = 0; i < look.rings; ++i) FrameRing(canvas, r, look.colors[i][0], look.colors[i][1]);
        if (look.shadowLine) {
            FillArea(canvas, r.left, r.top, r.left + 1, r.bottom, ui::clBtnShadow);
            FillArea(canvas, r.left, r.top, r.right, r.top + 1, ui::clBtnShadow);
        }
    }
    // One more pixel inside the rings: a two-ring frame leaves r 3 pixels in from each edge, and a
    // one-ring frame leaves it 2 pixels in.
    InflateRect(&r, -1, -1);
}

void TSpeedButton::DrawCaptionAndGlyph(ui::Canvas& canvas, const RECT& rect, ButtonState state, bool drawMark) {
    glyph_.Draw(canvas, rect, Caption(), CaptionAlignmentFlags(), layout_, margin_, spacing_, state, drawMark);
}

// A button that reads right to left (as its window's style says) mirrors the caption's left and
// right alignment, as a right-to-left control does.
UINT TSpeedButton::CaptionAlignmentFlags() const {
    UINT flags = static_cast<UINT>(glyph_.Alignment);
    if (!(GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_RTLREADING)) return flags;
    // Only plain left or right alignment is swapped, and centre stays as it is; for example,
    // DT_LEFT becomes DT_RIGHT | DT_RTLREADING.
    if (flags == DT_RIGHT)
        flags = DT_LEFT;
    else if (flags == DT_LEFT)
        flags = DT_RIGHT;
    return flags | DT_RTLREADING;
}

// --- the mouse ---------------------------------------------------------------------------------

void TSpeedButton::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    // A press that arrives while an earlier press is still being handled is ignored.
    if (pressHandling_) return;
    // The handlers, and the menu's items, may delete the button.
    const LifeWatch watch(*this);
    Control::MouseDown(button, shift, x, y);
    if (watch.Gone() || !Enabled()) return;
    // A press counts as hover even when no mouse move came before it.
    if (!mouseOver_) {
        mouseOver_ = true;
        Repaint();
    }
    // For a right press, hover is recomputed from the cursor, which clears it again when the
    // cursor is not over this window.
    if (button == ui::MouseButton::Right) RefreshHover();
    if (button != ui::MouseButton::Left) return;
    // A grouped button that is down keeps its Exclusive look while pressed; any other button shows
    // Down.
    if (!down_) {
        drawingState_ = ButtonState::Down;
        Repaint();
    }
    held_ = true;
    pressHandling_ = true;
    try {
        // A press that shows the menu is over at once and never clicks.
        if (ShowMenu(true)) {
            if (watch.Gone()) return;
            // pressHandling_ is still true here, and that is what keeps FinishPress from clicking.
            FinishPress(x, y);
        }
        AfterPress();
    } catch (...) {
        // The flag is reset before rethrowing, unless the button no longer exists, so a failing
        // handler does not block later presses.
        if (!watch.Gone()) pressHandling_ = false;
        throw;
    }
    pressHandling_ = false;
    // The timer also starts after a menu press, but its ticks do not click, because FinishPress
    // has already moved the state away from Down.
    if (allowTimer_) StartRepeat();
}

// The click that closed the menu over this button must not open it again. The menu posts a
// message of its own when it closes, so the button looks at its own next mouse message.
void TSpeedButton::AfterPress() {
    MSG next;
    // Only peeked at; a left press or double-click inside the client area is then discarded, and
    // any other next mouse message stays in the queue.
    if (!PeekMessageA(&next, Handle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) return;
    if ((next.message == WM_LBUTTONDOWN || next.message == WM_LBUTTONDBLCLK) &&
        Inside(GET_X_LPARAM(next.lParam), GET_Y_LPARAM(next.lParam)))
        ui::RemovePendingMessage(Handle(), next.message);
}

void TSpeedButton::MouseMove(ui::ShiftState shift, int x, int y) {
    Control::MouseMove(shift, x, y);
    if (Inside(x, y) && !mouseOver_) MouseEnter();
    if (!held_) return;
    // While held, a grouped button that is down stays Exclusive; any other button shows Down
    // inside and Up outside, so sliding off shows that a release will not click.
    const ButtonState state = down_ ? ButtonState::Exclusive : Inside(x, y) ? ButtonState::Down : ButtonState::Up;
    if (state == drawingState_) return;
    drawingState_ = state;
    Repaint();
}

void TSpeedButton::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    // The handlers and the click may delete the button.
    const LifeWatch watch(*this);
    Control::MouseUp(button, shift, x, y);
    if (watch.Gone()) return;
    // Only the left button ends a press, but the repeat timer stops on any release.
    if (button == ui::MouseButton::Left) FinishPress(x, y);
    if (watch.Gone()) return;
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    RefreshHover();
}

void TSpeedButton::FinishPress(int x, int y) {
    // A release without a held press does nothing; this covers the release that follows a menu
    // press, because FinishPress already cleared held_ then.
    if (!held_) return;
    held_ = false;
    const bool inside = Inside(x, y);
    // An ungrouped button goes Up and loses hover, and MouseUp's RefreshHover restores hover if
    // the cursor is still over it. Inside the button it repaints at once; outside it only
    // invalidates.
    if (groupIndex_ == 0) {
        drawingState_ = ButtonState::Up;
        mouseOver_ = false;
        if (inside)
            Repaint();
        else
            Invalidate();
    } else if (inside) {
        // Inside a group, the release toggles down_ through SetDown, which keeps the group rules:
        // with down_ true and allowAllUp_ false, the button stays down.
        SetDown(!down_);
        if (down_) Repaint();
    } else {
        // Released outside the button: a button that is down goes back to the Exclusive look.
        if (down_) drawingState_ = ButtonState::Exclusive;
        Repaint();
    }
    // pressHandling_ is set only inside MouseDown, so a normal release inside clicks while a menu
    // press does not.
    if (inside && !pressHandling_) Click();
}

void TSpeedButton::DblClick() {
    // A double-click during press handling is ignored; otherwise only a button that is down passes
    // it on.
    if (pressHandling_) return;
    if (down_) Control::DblClick();
}

void TSpeedButton::MouseEnter() {
    if (mouseOver_ || !Enabled() || !ActiveWindowIsOwn()) return;
    SetMouseOver(true);
}

void TSpeedButton::MouseLeave() {
    // A held button keeps hover when the mouse leaves, so a flat button's frame stays visible
    // during the drag.
    if (!mouseOver_ || !Enabled() || held_) return;
    SetMouseOver(false);
}

void TSpeedButton::RefreshHover() {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Over means the button is enabled, this window is the one directly under the cursor, and
    // ActiveWindowIsOwn holds; a window lying on top counts as not over.
    const bool over = Enabled() && WindowFromPoint(cursor) == Handle() && ActiveWindowIsOwn();
    if (over != mouseOver_) SetMouseOver(over);
}

void TSpeedButton::SetMouseOver(bool over) {
    mouseOver_ = over;
    if (over) {
        // Only a flat button's look depends on hover: entering repaints at once, and leaving only
        // invalidates.
        if (flat_) Repaint();
        if (OnMouseEnter) OnMouseEnter(*this);
    } else {
        if (flat_) Invalidate();
        if (OnMouseLeave) OnMouseLeave(*this);
    }
}

// --- drop-down menu and repeat timer -----------------------------------------------------------

bool TSpeedButton::CheckMenuDropDown() { return ShowMenu(false); }

bool TSpeedButton::ShowMenu(bool onPress) {
    // On a press only an AutoPopup menu opens; CheckMenuDropDown passes false and shows any menu
    // that is set.
    if (!dropDownMenu_ || (onPress && !dropDownMenu_->AutoPopup)) return false;
    // WM_CANCELMODE to the top-level window asks it to cancel modes such as mouse capture before
    // the menu appears.
    SendMessageA(GetAncestor(Handle(), GA_ROOT), WM_CANCELMODE, 0, 0);
    dropDownMenu_->PopupComponent = this;
    // Computed in client coordinates and converted to screen coordinates for Popup; for a 25x25
    // button with a left-aligned menu, it is (-1, 25) at the bottom and (25, -1) otherwise.
    POINT at = MenuPoint();
    ClientToScreen(Handle(), &at);
    dropDownMenu_->Popup(static_cast<short>(at.x), static_cast<short>(at.y));
    return true;
}

// Where the menu pops up, for its own alignment: below the button, its left edge one pixel left
// of the button's, its right edge one pixel right of it, or its middle under the button's; beside
// the button, to the right or, aligned right, to the left, both one pixel higher, while a centred
// menu goes below the middle all the same.
POINT TSpeedButton::MenuPoint() const {
    const int width = ClientWidth(), height = ClientHeight();
    const bool bottom = menuPosition_ == TDropDownMenuPos::dmpBottom;
    switch (dropDownMenu_->Alignment) {
    case ui::PopupAlignment::Right:
        return bottom ? POINT{width + 1, height} : POINT{-1, -1};
    case ui::PopupAlignment::Center:
        return POINT{width / 2, height};
    case ui::PopupAlignment::Left:
        break;
    }
    return bottom ? POINT{-1, height} : POINT{width, -1};
}

void TSpeedButton::StartRepeat() {
    // Created on the first repeating press and kept for later presses; each press sets the first
    // wait back to InitPause.
    if (!repeatTimer_) {
        repeatTimer_ = std::make_unique<ui::Timer>(InitPause, false);
        repeatTimer_->OnTimer = [this](ui::Timer&) { RepeatTick(); };
    }
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(InitPause);
    repeatTimer_->SetEnabled(true);
}

void TSpeedButton::RepeatTick() {
    // After the first tick the repeat interval applies, so with the defaults the first click comes
    // after 500 ms and later clicks every 100 ms.
    repeatTimer_->SetInterval(RepeatInterval);
    // No click while the state is not Down (the mouse is outside, or the button is released) or
    // while the button lacks capture; the timer keeps running, so clicking resumes once both hold
    // again.
    if (drawingState_ != ButtonState::Down || GetCapture() != Handle()) return;
    // The click may delete the button, and this timer with it.
    const LifeWatch watch(*this);
    try {
        Click();
    } catch (...) {
        // A failing click stops the timer so the error does not recur on every tick; this is
        // skipped when the button and its timer are gone.
        if (!watch.Gone() && repeatTimer_) repeatTimer_->SetEnabled(false);
        throw;
    }
}
