/*
 * Control is the base of every window in the UI layer. It either registers its own window class
 * and creates a window of it, or creates a system control and subclasses it. In both cases the
 * window is tied to the object through its user data and a marker property. Every message goes
 * through StaticWndProc, which counts nested handlers, runs deferred actions when the outermost
 * one returns and reports exceptions instead of letting them escape. WndProc first gives parent
 * notices (commands, notifications, colours, owner drawing, scrolling) to the child control they
 * concern, then handles painting, mouse, keys, focus and sizing, where alignment and anchoring
 * place the children. Colour and font flow down to children that take them from their parent.
 */
#include "ui/control.h"

#include <windowsx.h>

#include <algorithm>
#include <set>
#include <vector>
#include <stdexcept>
#include <string>

#include "ui/application.h"
#include "ui/designed.h"
#include "ui/graphics.h"
#include "ui/hint_tip.h"
#include "ui/popup_menu.h"

namespace ui {

namespace {

// Marks a window as one of ours, so the user data of a foreign window is never taken for a control.
const char kControlProp[] = "PellarControl";

// Carries a dialog character (wParam) from the form to a control; answered 1 when taken.
const UINT kDialogCharMessage = RegisterWindowMessageA("PellarDialogChar");

// Registers each class name once per process; the static set skips the system call for names
// already done. A class that already exists counts as success. CS_DBLCLKS is needed for the
// double-click messages that HandleMouse handles.
void RegisterOwnClass(const char* className, WNDPROC proc) {
    static std::set<std::string> registered;
    if (registered.count(className)) return;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    // No class cursor and no class brush: the control sets its cursor and paints its background.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(std::string("cannot register the window class ") + className);
    registered.insert(className);
}

// Reads the keyboard state as of the message being handled (the high bit is set when a key is
// down), for key messages that carry no modifier flags.
ShiftState KeyShiftState() {
    ShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// The window of ours that the mouse pointer was over last.
thread_local HWND mouseWindow = nullptr;

// Window procedures of ours running on this thread, and what waits until none is.
thread_local int handlerDepth = 0;
// Actions that AfterHandlers queued while a handler was running; they run when the outermost
// HandlerFrame ends.
thread_local std::vector<std::function<void()>> afterHandlers;

// Counts one call of our window procedure on this thread. When the last call ends, the queue is
// swapped out before it runs, so actions queued meanwhile (from a nested message, say) land in a
// fresh list rather than the one being walked. An exception from one action is reported, and the
// rest still run.
struct HandlerFrame {
    HandlerFrame() { ++handlerDepth; }
    ~HandlerFrame() {
        if (--handlerDepth > 0 || afterHandlers.empty()) return;
        std::vector<std::function<void()>> due;
        due.swap(afterHandlers);
        for (auto& action : due) {
            try {
                action();
            } catch (...) {
                Application::Get().HandleException();
            }
        }
    }
    HandlerFrame(const HandlerFrame&) = delete;
    HandlerFrame& operator=(const HandlerFrame&) = delete;
};

// A window's place in its parent's client area, or on the screen for a top-level window.
RECT BoundsOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // For a child window, the screen rectangle is mapped into the parent's client coordinates; the
    // 2 maps both corners.
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Ids handed out to child windows that were given none; forms number their rows below these.
constexpr int kFirstFreeId = 0x4000;
constexpr int kLastFreeId = 0x7FFF;

// A child gets the id it asked for, or else the next one from 0x4000 to 0x7FFF, wrapping after the
// last, so ids repeat after 16384 are handed out. A top-level window gets none, because the same
// parameter would be its menu.
HMENU ChildId(const ControlArgs& args) {
    if (!(args.Style & WS_CHILD)) return nullptr;
    static int next = kFirstFreeId;
    int id = args.Id;
    if (!id) {
        id = next;
        next = next == kLastFreeId ? kFirstFreeId : next + 1;
    }
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

}  // namespace

// Mouse messages carry Shift, Ctrl and the buttons in wParam but not Alt, so Alt is read from the
// keyboard state.
ShiftState ShiftFromKeys(WPARAM keys) {
    ShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    return s;
}

// The font reports its own changes, so any change to it is applied to the window and passed on to
// children.
Control::Control() {
    font_.OnChange = [this] { FontDescriptionChanged(); };
}

// Every LifeWatch on the stack is told first that the control is gone, so handlers further up see
// Gone(). The window is unlinked, and a system control gets its original procedure back, before
// DestroyWindow. That way the destruction messages never reach this half-destroyed object.
Control::~Control() {
    for (LifeWatch* watch = lifeWatches_; watch; watch = watch->outer_) watch->control_ = nullptr;
    hintTip_.reset();
    if (hwnd_) {
        HWND hwnd = hwnd_;
        RemovePropA(hwnd, kControlProp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (systemProc_) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

// LifeWatches form a stack through outer_. Each new one becomes the head, and its destructor
// restores the previous head unless the control died meanwhile, so they must end in reverse order,
// as locals do.
Control::LifeWatch::LifeWatch(Control& control) : control_(&control), outer_(control.lifeWatches_) {
    control.lifeWatches_ = this;
}

Control::LifeWatch::~LifeWatch() {
    if (control_) control_->lifeWatches_ = outer_;
}

// The marker property is checked first, since a foreign window's user data may hold anything.
Control* Control::FromHandle(HWND hwnd) {
    if (!hwnd || !GetPropA(hwnd, kControlProp)) return nullptr;
    return reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Runs at once when no window procedure of ours is active on this thread. Otherwise it waits until
// the outermost one returns, so the action does not run underneath the handler that asked for it.
void Control::AfterHandlers(std::function<void()> action) {
    if (handlerDepth == 0)
        action();
    else
        afterHandlers.push_back(std::move(action));
}

// The object goes in as the creation parameter. StaticWndProc links it at WM_NCCREATE, so messages
// sent during creation already reach the object.
void Control::CreateHandle(const char* className, const ControlArgs& args) {
    RegisterOwnClass(className, &Control::StaticWndProc);
    HWND hwnd = CreateWindowExA(args.ExStyle, className, args.Text.c_str(), args.Style, args.Left, args.Top,
                                args.Width, args.Height, args.Parent, ChildId(args), GetModuleHandleA(nullptr), this);
    if (!hwnd) throw std::runtime_error(std::string("cannot create a window of class ") + className);
    Created();
}

// A system control is created unlinked and subclassed afterwards, so the messages of its creation
// go only to the system procedure. systemProc_ keeps the original procedure, which DefaultProc
// calls; throughout WndProc it also marks the control as one that paints itself.
void Control::CreateSystemHandle(const char* systemClass, const ControlArgs& args) {
    HWND hwnd = CreateWindowExA(args.ExStyle, systemClass, args.Text.c_str(), args.Style, args.Left, args.Top,
                                args.Width, args.Height, args.Parent, ChildId(args), GetModuleHandleA(nullptr),
                                nullptr);
    if (!hwnd) throw std::runtime_error(std::string("cannot create a window of class ") + systemClass);
    hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropA(hwnd, kControlProp, reinterpret_cast<HANDLE>(1));
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::StaticWndProc)));
    Created();
}

// Controls built from a form's table override this. The base has no window class to make.
void Control::MakeWindow(HWND parent, const DesignedValues& design) {
    (void)parent;
    (void)design;
    throw std::logic_error("this kind of control is made before the form's table");
}

// The place always comes from the design; the width and height keep the current size when left at
// kUnset. Flags such as Enabled and Visible only turn off here, never on. The font is assigned
// only if a field differs, since an assignment that does not come from the parent makes the font
// the control's own and ends parentFont_.
void Control::ApplyDesign(const DesignedValues& design) {
    const RECT r = BoundsRect();
    SetBounds(design.Left, design.Top, design.Width != DesignedValues::kUnset ? int{design.Width} : r.right - r.left,
              design.Height != DesignedValues::kUnset ? int{design.Height} : r.bottom - r.top);
    if (!design.Text.empty() && Text() != design.Text) SetText(design.Text);
    if (!design.Hint.empty()) SetHint(design.Hint);
    SetAnchors(design.Anchors);
    if (design.Align != Alignment::None) SetAlign(design.Align);
    if (!design.Enabled) SetEnabled(false);
    if (!design.Visible) SetVisible(false);
    if (design.TabStop) SetTabStop(*design.TabStop);
    Tag = design.Tag;
    if (design.ParentColor) SetParentColor(*design.ParentColor);
    if (design.Color != clDefault) SetColor(design.Color);
    FontData font = font_.Data();
    if (!design.FontName.empty()) font.Name = design.FontName;
    if (design.FontSize > 0) font.Size = design.FontSize;
    if (design.FontColor != clDefault) font.Color = design.FontColor;
    if (design.FontStyle) font.Style = *design.FontStyle;
    if (!(font == font_.Data())) font_.Assign(font);
    if (design.Cursor) SetCursor(design.Cursor);
    if (design.PopupMenu) SetPopupMenu(design.PopupMenu);
}

// Only handlers that the design sets are copied, so handlers assigned in code stay when the design
// has none.
void Control::TakeEvents(const DesignedEvents& e) {
    auto take = [](auto& target, const auto& handler) {
        if (handler) target = handler;
    };
    take(OnClick, e.OnClick);
    take(OnDblClick, e.OnDblClick);
    take(OnChange, e.OnChange);
    take(OnEnter, e.OnEnter);
    take(OnExit, e.OnExit);
    take(OnKeyPress, e.OnKeyPress);
    take(OnKeyDown, e.OnKeyDown);
    take(OnKeyUp, e.OnKeyUp);
    take(OnMouseDown, e.OnMouseDown);
    take(OnMouseMove, e.OnMouseMove);
    take(OnMouseUp, e.OnMouseUp);
    take(OnMouseEnter, e.OnMouseEnter);
    take(OnMouseLeave, e.OnMouseLeave);
    take(OnResize, e.OnResize);
    take(OnMouseWheel, e.OnMouseWheel);
}

// Runs once the window exists. It takes the parent's colour and font when inherited, records the
// place that anchoring starts from, and makes the hint tip for a hint that was set before the
// window.
void Control::Created() {
    if (Control* parent = ParentControl()) {
        if (parentColor_) color_ = parent->color_;
        if (parentFont_) SetFontFromParent(parent->font_.Data());
    }
    ApplyFont();
    RememberAnchorPlace();
    UpdateHintTip();
}

// WM_NCCREATE is the first message a window of our own class gets, so the link is made there.
// Later messages find the object through the user data; a window whose link was cleared goes to
// the default procedure.
LRESULT CALLBACK Control::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Control* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            SetPropA(hwnd, kControlProp, reinterpret_cast<HANDLE>(1));
        }
    } else {
        self = reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Counted for the whole call, so queued actions wait until this message, and any message it
    // sent, has finished.
    HandlerFrame frame;
    LRESULT result = 0;
    try {
        result = self->WndProc(msg, wParam, lParam);
    } catch (...) {
        // No exception may cross the system's frames: it is reported and the program goes on.
        Application::Get().HandleException();
    }
    // WM_NCDESTROY is the last message of a window, so the link is cleared here and the object no
    // longer refers to a dead handle.
    if (msg == WM_NCDESTROY) {
        RemovePropA(hwnd, kControlProp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

// Sends the character to this control's own window procedure, where DialogChar answers; nonzero
// means the control took it.
bool Control::OfferDialogChar(char key) {
    return SendMessageA(hwnd_, kDialogCharMessage, static_cast<unsigned char>(key), 0) != 0;
}

// A subclassed system control goes back to its original procedure; a window of our own class goes
// to the default one.
LRESULT Control::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (systemProc_) return CallWindowProcA(systemProc_, hwnd_, msg, wParam, lParam);
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT Control::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT childResult = 0;
    // A parent notice about one of its child controls is handled by that child and never reaches
    // the default processing.
    if (PassToChild(msg, wParam, lParam, childResult)) return childResult;
    switch (msg) {
    case WM_PAINT:
        // A system control paints itself. Painting, erasing and printing are done here only for
        // controls of our own class.
        if (systemProc_) break;
        PaintMessage();
        return 0;
    case WM_ERASEBKGND:
        if (systemProc_) break;
        EraseBackground(reinterpret_cast<HDC>(wParam));
        // Returning 1 tells the system that the background is erased.
        return 1;
    case WM_PRINTCLIENT:
        if (systemProc_) break;
        // PaintBackgroundBeneath asks for both parts, so a window prints its background and then
        // its content into the given context.
        if (lParam & PRF_ERASEBKGND) EraseBackground(reinterpret_cast<HDC>(wParam));
        if (lParam & PRF_CLIENT) {
            Canvas canvas(reinterpret_cast<HDC>(wParam));
            Paint(canvas);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // A move made by Anchor itself is not recorded. The anchor place stays the base for every
        // later resize, and the halved growth never piles up rounding. Any other move or resize
        // becomes the new base.
        if (!anchoring_ && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
            RememberAnchorPlace();
        break;
    }
    // The hint tip, aligned children and anchored children are placed before OnResize, so the
    // handler sees the new layout. Anchoring is skipped for a minimized window, whose client size
    // is then zero.
    case WM_SIZE:
        if (hintTip_) hintTip_->Resize();
        Realign();
        if (wParam != SIZE_MINIMIZED) ApplyAnchors();
        Resize();
        break;
    case WM_SETCURSOR:
        // Only over this window's own client area; over a child or the frame, the default handling
        // picks the cursor.
        if (reinterpret_cast<HWND>(wParam) == hwnd_ && LOWORD(lParam) == HTCLIENT) {
            ApplyCursor();
            return TRUE;
        }
        break;
    case WM_MOUSEWHEEL:
        if (OnMouseWheel) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A handler that returns true consumes the wheel. Otherwise the default handling runs,
            // which passes it on to the parent.
            if (OnMouseWheel(*this, ShiftFromKeys(GET_KEYSTATE_WPARAM(wParam)), GET_WHEEL_DELTA_WPARAM(wParam), pt))
                return 0;
        }
        break;
    case WM_CONTEXTMENU:
        if (ShowPopupMenu(lParam)) return 0;
        break;
    case WM_SETTEXT: {
        // The text changes first, so TextChanged reads the new text; a check box, for one, resizes
        // to it.
        LRESULT result = DefaultProc(msg, wParam, lParam);
        TextChanged();
        return result;
    }
    case WM_ENABLE: {
        LRESULT result = DefaultProc(msg, wParam, lParam);
        EnabledChanged();
        return result;
    }
    case WM_SETFOCUS:
        // The control at the root of this window, if it is one of ours, learns which control has
        // the focus before OnEnter runs.
        if (Control* root = FromHandle(GetAncestor(hwnd_, GA_ROOT))) root->ControlFocused(*this);
        if (OnEnter) OnEnter(*this);
        break;
    case WM_KILLFOCUS:
        if (OnExit) OnExit(*this);
        break;
    case WM_CHAR:
        if (OnKeyPress) {
            char key = static_cast<char>(wParam);
            // OnKeyPress may replace the character, or set it to 0 to swallow it; a replaced
            // character goes on to the default handling.
            OnKeyPress(*this, key);
            if (!key) return 0;
            wParam = static_cast<unsigned char>(key);
        }
        break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        auto& handler = msg == WM_KEYDOWN ? OnKeyDown : OnKeyUp;
        if (handler) {
            WORD key = static_cast<WORD>(wParam);
            // The same holds for key codes: 0 swallows the key, and any other value is passed on
            // in place of the original.
            handler(*this, key, KeyShiftState());
            if (!key) return 0;
            wParam = key;
        }
        break;
    }
    case WM_MOUSELEAVE:
        // The system's leave tracking ends with this notice, so the next move must ask again.
        // mouseInside_ keeps a second leave, such as the one HandleMouse posts, from calling
        // MouseLeave twice.
        trackingLeave_ = false;
        if (mouseWindow == hwnd_) mouseWindow = nullptr;
        if (mouseInside_) {
            mouseInside_ = false;
            MouseLeave();
        }
        break;
    default:
        // The mouse range covers moves and the down, up and double-click messages of the three
        // buttons. The registered dialog-character message is no constant, so it is tested here
        // rather than as a case.
        if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) return HandleMouse(msg, wParam, lParam);
        if (msg == kDialogCharMessage) return DialogChar(static_cast<char>(wParam)) ? 1 : 0;
        break;
    }
    return DefaultProc(msg, wParam, lParam);
}

bool Control::PassToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // This control itself is excluded, so a notice that names its own window falls through to the
    // normal handling instead of coming back to it.
    auto child = [this](HWND hwnd) {
        Control* control = FromHandle(hwnd);
        return control != this ? control : nullptr;
    };
    switch (msg) {
    case WM_COMMAND:
        if (Control* c = child(reinterpret_cast<HWND>(lParam))) {
            c->CommandNotify(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (Control* c = child(header->hwndFrom)) {
            result = c->Notify(header);
            return true;
        }
        return false;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Owner-drawn menu items have no child window and go to the default handling.
        if (item->CtlType == ODT_MENU) return false;
        Control* c = child(item->hwndItem);
        if (!c || !c->DrawItem(*item)) return false;
        result = TRUE;
        return true;
    }
    case WM_MEASUREITEM: {
        // The only notice without the child's window: find it by its id.
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU) return false;
        Control* c = child(GetDlgItem(hwnd_, static_cast<int>(item->CtlID)));
        if (!c || !c->MeasureItem(*item)) return false;
        result = TRUE;
        return true;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (Control* c = child(reinterpret_cast<HWND>(lParam))) {
            // The scroll position is the signed high word of wParam.
            c->ScrollNotify(msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
        if (Control* c = child(reinterpret_cast<HWND>(lParam))) {
            // A child that gives no brush, such as a push button, leaves its colours to the
            // default handling.
            if (HBRUSH brush = c->ControlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// Colours a system child: its font colour, or the system grey text when disabled, on its
// background colour. The brush is kept and recreated only when the colour changes, since the brush
// returned must stay valid after this message.
HBRUSH Control::ControlColor(HDC dc) {
    SetTextColor(dc, IsWindowEnabled(hwnd_) ? ColorToRGB(font_.Color()) : GetSysColor(COLOR_GRAYTEXT));
    SetBkColor(dc, ColorToRGB(color_));
    if (!brush_ || brushColor_ != color_) {
        brush_.Reset(CreateSolidBrush(ColorToRGB(color_)));
        brushColor_ = color_;
    }
    return static_cast<HBRUSH>(brush_.Get());
}

bool Control::ShowPopupMenu(LPARAM lParam) {
    if (!popupMenu_ || !popupMenu_->AutoPopup) return false;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // An lParam of -1 means the menu was asked for from the keyboard, with no pointer position.
    if (lParam == -1) {  // from the keyboard: under the middle of the control
        RECT r = ClientRect();
        pt = {r.right / 2, r.bottom / 2};
        ClientToScreen(hwnd_, &pt);
    }
    // The menu learns which control opened it before it appears.
    popupMenu_->PopupComponent = this;
    popupMenu_->Popup(pt.x, pt.y);
    return true;
}

LRESULT Control::HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const ShiftState shift = ShiftFromKeys(wParam);
    // A system control (a button) captures and clicks by its own rules, reported to its parent.
    const bool ownsMouse = systemProc_ == nullptr;
    // A handler may delete the control, and its window with it: then the message ends there.
    const LifeWatch watch(*this);
    switch (msg) {
    case WM_MOUSEMOVE:
        if (mouseWindow != hwnd_) {
            // The pointer came from another window of ours: that one was left. (The system's own
            // notice may never come: it watches one window per thread, the last one that asked.)
            if (mouseWindow && IsWindow(mouseWindow)) PostMessageA(mouseWindow, WM_MOUSELEAVE, 0, 0);
            mouseWindow = hwnd_;
            trackingLeave_ = false;
        }
        if (!trackingLeave_) {
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
            // TrackMouseEvent asks for a single WM_MOUSELEAVE. trackingLeave_ stays false when the
            // request fails, so the next move tries again.
            trackingLeave_ = TrackMouseEvent(&tme) != FALSE;
        }
        if (!mouseInside_) {
            RECT r = ClientRect();
            POINT pt{x, y};
            // A move the system delivers late, after the pointer went on to another window, is
            // no entry: the leave notice for it would never come.
            POINT cursor;
            GetCursorPos(&cursor);
            if (PtInRect(&r, pt) && WindowFromPoint(cursor) == hwnd_) {
                mouseInside_ = true;
                MouseEnter();
                if (watch.Gone()) return 0;
            }
        }
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // The capture keeps button releases coming to this control even when the pointer is let go
        // outside it, so the press can be ended.
        if (ownsMouse) SetCapture(hwnd_);
        MouseButton button = msg == WM_LBUTTONDOWN   ? MouseButton::Left
                             : msg == WM_RBUTTONDOWN ? MouseButton::Right
                                                     : MouseButton::Middle;
        // A click is a left press followed by a release inside the client area. A system control
        // reports its clicks through its parent instead.
        if (button == MouseButton::Left && ownsMouse) clicked_ = true;
        MouseDown(button, shift, x, y);
        break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        if (ownsMouse) SetCapture(hwnd_);
        MouseButton button = msg == WM_LBUTTONDBLCLK   ? MouseButton::Left
                             : msg == WM_RBUTTONDBLCLK ? MouseButton::Right
                                                       : MouseButton::Middle;
        // OnDblClick runs before the mouse-down that carries ssDouble, which lets handlers tell it
        // from the first press.
        if (button == MouseButton::Left && ownsMouse) DblClick();
        if (watch.Gone()) return 0;
        MouseDown(button, shift | ssDouble, x, y);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        if (ownsMouse && GetCapture() == hwnd_) ReleaseCapture();
        MouseButton button = msg == WM_LBUTTONUP   ? MouseButton::Left
                             : msg == WM_RBUTTONUP ? MouseButton::Right
                                                   : MouseButton::Middle;
        if (button == MouseButton::Left && clicked_) {
            clicked_ = false;
            RECT r = ClientRect();
            POINT pt{x, y};
            // A release outside the client area ends the press without a click.
            if (PtInRect(&r, pt)) Click();
            if (watch.Gone()) return 0;
        }
        MouseUp(button, shift, x, y);
        break;
    }
    default:
        break;
    }
    if (watch.Gone()) return 0;
    // After the control's own handling, so a hint changed by this very move is the one shown.
    if (hintTip_) hintTip_->Relay(msg, wParam, lParam);
    return DefaultProc(msg, wParam, lParam);
}

void Control::PaintMessage() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    // With DoubleBuffered, painting goes to an off-screen bitmap that is copied in one BitBlt, so
    // the window never shows a half-drawn state.
    if (!DoubleBuffered) {
        Canvas canvas(dc);
        Paint(canvas);
    } else {
        RECT r = ClientRect();
        HDC memory = CreateCompatibleDC(dc);
        // The bitmap is at least one pixel each way, even for a client area of zero size.
        HBITMAP picture = CreateCompatibleBitmap(dc, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
        HGDIOBJ old = SelectObject(memory, picture);
        {
            Canvas canvas(memory);
            Paint(canvas);
        }
        BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
    }
    EndPaint(hwnd_, &ps);
}

void Control::EraseBackground(HDC dc) {
    Canvas canvas(dc);
    canvas.BrushColor = color_;
    canvas.FillRect(ClientRect());
}

// Paints into `dc` what shows through this control: first the parent's background and content,
// then each visible sibling lower in the z-order that overlaps it. The viewport origin is shifted
// so each window draws at its place relative to this control. For a control at (10, 20) over a
// sibling at (5, 5), the parent draws with origin (-10, -20) and the sibling with (-5, -15).
void Control::PaintBackgroundBeneath(HDC dc) {
    HWND parent = GetParent(hwnd_);
    if (!parent || !(GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD)) return;
    const RECT mine = BoundsRect();
    // The siblings below this one in the z-order that it covers, the lowest first.
    std::vector<HWND> below;
    // GW_HWNDNEXT walks down the z-order, so `below` ends with the lowest sibling and is replayed
    // in reverse.
    for (HWND w = GetWindow(hwnd_, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT r = BoundsOf(w), overlap;
        if (IsWindowVisible(w) && IntersectRect(&overlap, &r, &mine)) below.push_back(w);
    }
    // SaveDC and RestoreDC restore the caller's viewport and anything the printed windows
    // selected.
    const int saved = SaveDC(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x - mine.left, origin.y - mine.top, nullptr);
    SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        RECT r = BoundsOf(*it);
        SetViewportOrgEx(dc, origin.x - mine.left + r.left, origin.y - mine.top + r.top, nullptr);
        SendMessageA(*it, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    }
    RestoreDC(dc, saved);
}

// The default painting for a control of our own class fills the client area with its colour;
// derived controls draw over it.
void Control::Paint(Canvas& canvas) {
    canvas.BrushColor = color_;
    canvas.FillRect(ClientRect());
}

void Control::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

void Control::MouseMove(ShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void Control::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

// The hook that derived controls override to add to a click. HandleMouse and the notices of system
// controls both end here.
void Control::Click() {
    if (OnClick) OnClick(*this);
}

void Control::DblClick() {
    if (OnDblClick) OnDblClick(*this);
}

void Control::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(*this);
}

void Control::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(*this);
}

void Control::Resize() {
    if (OnResize) OnResize(*this);
}

// An empty rectangle when there is no window, so sizes then read as zero.
RECT Control::ClientRect() const {
    RECT r{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

int Control::ClientWidth() const { return ClientRect().right; }

int Control::ClientHeight() const { return ClientRect().bottom; }

RECT Control::BoundsRect() const {
    if (!hwnd_) return RECT{0, 0, 0, 0};
    return BoundsOf(hwnd_);
}

int Control::Width() const {
    RECT r = BoundsRect();
    return r.right - r.left;
}

int Control::Height() const {
    RECT r = BoundsRect();
    return r.bottom - r.top;
}

// An aligned control's size is only a request: the parent's Realign then fits it into its strip.
void Control::SetBounds(int left, int top, int width, int height) {
    if (!hwnd_) return;
    MoveWindow(hwnd_, left, top, width, height, TRUE);
    if (align_ != Alignment::None)
        if (Control* parent = ParentControl()) parent->Realign();
}

void Control::SetLeft(int left) {
    RECT r = BoundsRect();
    SetBounds(left, r.top, r.right - r.left, r.bottom - r.top);
}

void Control::SetTop(int top) {
    RECT r = BoundsRect();
    SetBounds(r.left, top, r.right - r.left, r.bottom - r.top);
}

void Control::SetWidth(int width) {
    RECT r = BoundsRect();
    SetBounds(r.left, r.top, width, r.bottom - r.top);
}

void Control::SetHeight(int height) {
    RECT r = BoundsRect();
    SetBounds(r.left, r.top, r.right - r.left, height);
}

// A top-level window's parent handle is its owner, which is no parent for layout, colour or font.
Control* Control::ParentControl() const {
    if (!hwnd_ || !(GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD)) return nullptr;
    return FromHandle(GetParent(hwnd_));
}

void Control::SetAlign(Alignment align) {
    if (align == align_) return;
    align_ = align;
    if (Control* parent = ParentControl()) parent->Realign();
}

// Each call undoes one step of alignDisabled_. When the count reaches zero, the children are
// aligned once for all the changes made meanwhile.
void Control::EnableAlign() {
    if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void Control::Realign() {
    // aligning_ stops a Realign started from within this one, such as by a handler that reacts to
    // a child being moved.
    if (!hwnd_ || alignDisabled_ > 0 || aligning_) return;
    struct Child {
        HWND hwnd;
        Alignment align;
        RECT bounds;  // in this control's client coordinates
    };
    std::vector<Child> children;
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control* control = FromHandle(child);
        if (!control || control->align_ == Alignment::None) continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
        children.push_back({child, control->align_, r});
    }
    // The nearer a control stands to its edge, the nearer the edge it stays.
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        // Sorts first by the alignment's enum order, so every child of one kind takes its edge
        // before the next kind does.
        if (a.align != b.align) return a.align < b.align;
        switch (a.align) {
        case Alignment::Top: return a.bounds.top < b.bounds.top;
        case Alignment::Bottom: return a.bounds.bottom > b.bounds.bottom;
        case Alignment::Left: return a.bounds.left < b.bounds.left;
        case Alignment::Right: return a.bounds.right > b.bounds.right;
        default: return false;
        }
    });
    aligning_ = true;
    // `rest` is the space still free: each child takes a strip from its edge, and the space
    // shrinks by that strip. In a 300x200 client, a Top child 30 high gets 300x30 at (0, 0); a
    // Left child 50 wide that comes next gets 50x170 at (0, 30).
    RECT rest = ClientRect();
    for (const Child& c : children) {
        int width = c.bounds.right - c.bounds.left, height = c.bounds.bottom - c.bounds.top;
        // When the strips overfill the client, the remaining size is clamped at zero.
        int restWidth = std::max(0L, rest.right - rest.left), restHeight = std::max(0L, rest.bottom - rest.top);
        switch (c.align) {
        case Alignment::Top:
            MoveWindow(c.hwnd, rest.left, rest.top, restWidth, height, TRUE);
            rest.top += height;
            break;
        case Alignment::Bottom:
            MoveWindow(c.hwnd, rest.left, rest.bottom - height, restWidth, height, TRUE);
            rest.bottom -= height;
            break;
        case Alignment::Left:
            MoveWindow(c.hwnd, rest.left, rest.top, width, restHeight, TRUE);
            rest.left += width;
            break;
        case Alignment::Right:
            MoveWindow(c.hwnd, rest.right - width, rest.top, width, restHeight, TRUE);
            rest.right -= width;
            break;
        default:
            // Any other alignment fills all of the remaining space and leaves it unchanged for the
            // children after it.
            MoveWindow(c.hwnd, rest.left, rest.top, restWidth, restHeight, TRUE);
            break;
        }
    }
    aligning_ = false;
}

void Control::SetAnchors(ui::Anchors anchors) {
    anchors_ = anchors;
    RememberAnchorPlace();
}

// Records this control's place and its parent's client size; Anchor later shifts from these by how
// much the parent has grown since.
void Control::RememberAnchorPlace() {
    HWND parent = hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd_) : nullptr;
    if (!parent) return;
    anchorBounds_ = BoundsRect();
    RECT r;
    GetClientRect(parent, &r);
    anchorParentSize_ = {r.right, r.bottom};
}

void Control::ApplyAnchors() {
    const SIZE size{ClientWidth(), ClientHeight()};
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control* control = FromHandle(child);
        // Aligned children are placed by Realign, and children with kDefaultAnchors are left where
        // they are.
        if (control && control->align_ == Alignment::None && control->anchors_ != kDefaultAnchors)
            control->Anchor(size);
    }
}

void Control::Anchor(SIZE parentSize) {
    // One direction: both edges stretch, the far edge alone moves, neither keeps the middle.
    auto place = [](bool nearEdge, bool farEdge, int& start, int& length, int growth) {
        if (nearEdge && farEdge)
            length += growth;
        else if (farEdge)
            start += growth;
        else if (!nearEdge)
            start += growth / 2;
    };
    // Say the parent grew from 400 to 500 wide. akLeft with akRight widens the control by 100,
    // akRight alone moves it 100 to the right, and neither moves it 50. A shrink of 5 moves an
    // unanchored control by -5/2 = -2.
    int left = anchorBounds_.left, top = anchorBounds_.top;
    int width = anchorBounds_.right - anchorBounds_.left, height = anchorBounds_.bottom - anchorBounds_.top;
    place(anchors_ & akLeft, anchors_ & akRight, left, width, parentSize.cx - anchorParentSize_.cx);
    place(anchors_ & akTop, anchors_ & akBottom, top, height, parentSize.cy - anchorParentSize_.cy);
    anchoring_ = true;
    // The size is clamped at zero when the parent shrinks below the control's margins. anchoring_
    // keeps this move from becoming the new anchor place.
    MoveWindow(hwnd_, left, top, std::max(0, width), std::max(0, height), TRUE);
    anchoring_ = false;
}

void Control::Invalidate() {
    // Only a system control is asked to erase its background; a control of our own class is left
    // to repaint without a separate erase.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, systemProc_ != nullptr);
}

void Control::Update() {
    if (hwnd_) UpdateWindow(hwnd_);
}

std::string Control::Text() const {
    if (!hwnd_) return {};
    // The length may be larger than the text, so the string is cut to the count actually copied;
    // the extra byte is for the terminator.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Control::SetText(const std::string& text) {
    if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
}

bool Control::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Control::SetEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool Control::Visible() const { return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Control::SetVisible(bool visible) {
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

bool Control::TabStop() const { return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_TABSTOP); }

void Control::SetTabStop(bool tabStop) {
    if (!hwnd_) return;
    LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
    SetWindowLongA(hwnd_, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

void Control::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

bool Control::Focused() const { return hwnd_ && GetFocus() == hwnd_; }

// The control must be visible and enabled, and so must every parent up to the top-level window.
// Button uses this to ignore the clicks that the dialog manager sends to a hidden or disabled
// button.
bool Control::CanFocus() const {
    if (!hwnd_ || !IsWindowVisible(hwnd_)) return false;
    for (HWND w = hwnd_; w; w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (!IsWindowEnabled(w)) return false;
    return true;
}

int Control::Id() const { return hwnd_ ? static_cast<int>(GetWindowLongPtrA(hwnd_, GWLP_ID)) : 0; }

// WM_COMMAND carries this id and GetDlgItem finds by it, so the IDOK and IDCANCEL ids that Button
// sets take effect here.
void Control::SetId(int id) {
    if (hwnd_) SetWindowLongPtrA(hwnd_, GWLP_ID, id);
}

// An explicit colour ends the link to the parent's colour.
void Control::SetColor(ui::Color color) {
    parentColor_ = false;
    SetColorFromParent(color);
}

// An unchanged colour returns at once, which also ends the walk down the tree. Children that
// follow their parent take the new colour in turn, and so on down.
void Control::SetColorFromParent(ui::Color color) {
    if (color == color_) return;
    color_ = color;
    ColorChanged();
    for (HWND child = hwnd_ ? GetWindow(hwnd_, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
        if (Control* control = FromHandle(child); control && control->parentColor_) control->SetColorFromParent(color_);
}

void Control::SetParentColor(bool parentColor) {
    parentColor_ = parentColor;
    if (Control* parent = parentColor ? ParentControl() : nullptr) SetColorFromParent(parent->color_);
}

void Control::SetParentFont(bool parentFont) {
    parentFont_ = parentFont;
    if (Control* parent = parentFont ? ParentControl() : nullptr) SetFontFromParent(parent->font_.Data());
}

// fontFromParent_ marks the assignment as inherited, so FontDescriptionChanged keeps parentFont_
// set.
void Control::SetFontFromParent(const FontData& font) {
    fontFromParent_ = true;
    font_.Assign(font);
    fontFromParent_ = false;
}

// Any font change that does not come from the parent makes the font this control's own. Children
// that follow this control's font get it only after the control has applied it.
void Control::FontDescriptionChanged() {
    if (!fontFromParent_) parentFont_ = false;
    if (!hwnd_) return;
    ApplyFont();
    FontChanged();
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (Control* control = FromHandle(child); control && control->parentFont_)
            control->SetFontFromParent(font_.Data());
}

void Control::ApplyFont() {
    // Only system controls take their font through WM_SETFONT.
    if (!hwnd_ || !systemProc_) return;
    auto handle = std::make_unique<FontHandle>(font_.Data());
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(handle->Get()), TRUE);
    fontHandle_ = std::move(handle);  // the old font object is let go only once the window has the new one
}

void Control::SetHint(const std::string& hint) {
    hint_ = hint;
    UpdateHintTip();
}

void Control::SetShowHint(bool show) {
    showHint_ = show;
    UpdateHintTip();
}

// The tip is made only once there is text and a window. After that it is kept and given empty text
// when the hint is cleared or hidden.
void Control::UpdateHintTip() {
    std::string text = showHint_ ? hint_ : std::string();
    if (!hintTip_) {
        if (text.empty() || !hwnd_) return;
        // InnerWindow names the part that actually gets the pointer, such as a combo box's edit.
        hintTip_ = std::make_unique<HintTip>(hwnd_, InnerWindow());
    }
    hintTip_->SetText(text);
}

void Control::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
    // The cursor shows at once only when the pointer is over the client area; otherwise
    // WM_SETCURSOR applies it when the pointer arrives.
    if (MouseInClient()) ApplyCursor();
}

void Control::ApplyCursor() { ::SetCursor(cursor_ ? cursor_ : LoadCursor(nullptr, IDC_ARROW)); }

// The control follows its menu through menuWatch_, so a destroyed menu clears popupMenu_. The old
// menu's watch is removed first.
void Control::SetPopupMenu(ui::PopupMenu* menu) {
    if (popupMenu_) popupMenu_->RemoveFreeNotification(&menuWatch_);
    popupMenu_ = menu;
    if (popupMenu_) popupMenu_->FreeNotification(&menuWatch_);
}

void Control::MenuWatch::Notification(Component* component) {
    if (component == owner_.popupMenu_) owner_.popupMenu_ = nullptr;
}

bool Control::MouseInClient() const {
    if (!hwnd_) return false;
    POINT pt;
    if (!GetCursorPos(&pt)) return false;
    // While this control has the capture, the pointer counts even when another window lies above
    // it; the point must still fall inside the client area.
    if (GetCapture() != hwnd_ && WindowFromPoint(pt) != hwnd_) return false;
    ScreenToClient(hwnd_, &pt);
    RECT r = ClientRect();
    return PtInRect(&r, pt) != FALSE;
}

}  // namespace ui
