#include "ui/control.h"

#include <windowsx.h>

#include <algorithm>
#include <set>
#include <vector>
#include <stdexcept>
#include <string>

#include "ui/application.h"
#include "ui/graphics.h"
#include "ui/hint_tip.h"

namespace ui {

namespace {

// Marks a window as one of ours, so the user data of a foreign window is never taken for a control.
const char kControlProp[] = "PellarControl";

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

}  // namespace

Control::Control() {
    font_.OnChange = [this] {
        if (hwnd_) FontChanged();
    };
}

Control::~Control() {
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

Control* Control::FromHandle(HWND hwnd) {
    if (!hwnd || !GetPropA(hwnd, kControlProp)) return nullptr;
    return reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void Control::CreateHandle(const char* className, const ControlArgs& args) {
    RegisterOwnClass(className, &Control::StaticWndProc);
    HWND hwnd = CreateWindowExA(args.ExStyle, className, args.Text.c_str(), args.Style, args.Left, args.Top,
                                args.Width, args.Height, args.Parent, nullptr, GetModuleHandleA(nullptr), this);
    if (!hwnd) throw std::runtime_error(std::string("cannot create a window of class ") + className);
    UpdateHintTip();
}

void Control::CreateSystemHandle(const char* systemClass, const ControlArgs& args) {
    HWND hwnd = CreateWindowExA(args.ExStyle, systemClass, args.Text.c_str(), args.Style, args.Left, args.Top,
                                args.Width, args.Height, args.Parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw std::runtime_error(std::string("cannot create a window of class ") + systemClass);
    hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropA(hwnd, kControlProp, reinterpret_cast<HANDLE>(1));
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::StaticWndProc)));
    UpdateHintTip();
}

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
    LRESULT result = 0;
    try {
        result = self->WndProc(msg, wParam, lParam);
    } catch (...) {
        // No exception may cross the system's frames; the framework's rule is a report and on.
        Application::Get().HandleException();
    }
    if (msg == WM_NCDESTROY) {
        RemovePropA(hwnd, kControlProp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT Control::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (systemProc_) return CallWindowProcA(systemProc_, hwnd_, msg, wParam, lParam);
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT Control::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        if (systemProc_) break;
        PaintMessage();
        return 0;
    case WM_ERASEBKGND:
        if (systemProc_) break;
        EraseBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_SIZE:
        if (hintTip_) hintTip_->Resize();
        Realign();
        Resize();
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == hwnd_ && LOWORD(lParam) == HTCLIENT) {
            ApplyCursor();
            return TRUE;
        }
        break;
    case WM_MOUSEWHEEL:
        if (OnMouseWheel) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (OnMouseWheel(*this, ShiftFromKeys(GET_KEYSTATE_WPARAM(wParam)), GET_WHEEL_DELTA_WPARAM(wParam), pt))
                return 0;
        }
        break;
    case WM_COMMAND:
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
            child->CommandNotify(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (Control* child = FromHandle(header->hwndFrom); child && child != this) return child->Notify(header);
        break;
    }
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        MouseLeave();
        break;
    default:
        if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) return HandleMouse(msg, wParam, lParam);
        break;
    }
    return DefaultProc(msg, wParam, lParam);
}

LRESULT Control::HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const ShiftState shift = ShiftFromKeys(wParam);
    // A system control (a button) captures and clicks by its own rules, reported to its parent.
    const bool ownsMouse = systemProc_ == nullptr;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!trackingLeave_) {
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
            trackingLeave_ = TrackMouseEvent(&tme) != FALSE;
        }
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        if (ownsMouse) SetCapture(hwnd_);
        MouseButton button = msg == WM_LBUTTONDOWN   ? MouseButton::Left
                             : msg == WM_RBUTTONDOWN ? MouseButton::Right
                                                     : MouseButton::Middle;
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
        if (button == MouseButton::Left && ownsMouse) DblClick();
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
            if (PtInRect(&r, pt)) Click();
        }
        MouseUp(button, shift, x, y);
        break;
    }
    default:
        break;
    }
    // After the control's own handling, so a hint changed by this very move is the one shown.
    if (hintTip_) hintTip_->Relay(msg, wParam, lParam);
    return DefaultProc(msg, wParam, lParam);
}

void Control::PaintMessage() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (!DoubleBuffered) {
        Canvas canvas(dc);
        Paint(canvas);
    } else {
        RECT r = ClientRect();
        HDC memory = CreateCompatibleDC(dc);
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

void Control::Click() {
    if (OnClick) OnClick(*this);
}

void Control::DblClick() {
    if (OnDblClick) OnDblClick(*this);
}

void Control::Resize() {
    if (OnResize) OnResize(*this);
}

RECT Control::ClientRect() const {
    RECT r{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

int Control::ClientWidth() const { return ClientRect().right; }

int Control::ClientHeight() const { return ClientRect().bottom; }

void Control::SetBounds(int left, int top, int width, int height) {
    if (!hwnd_) return;
    MoveWindow(hwnd_, left, top, width, height, TRUE);
    if (align_ != Alignment::None)
        if (Control* parent = ParentControl()) parent->Realign();
}

Control* Control::ParentControl() const {
    if (!hwnd_ || !(GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD)) return nullptr;
    return FromHandle(GetParent(hwnd_));
}

void Control::SetAlign(Alignment align) {
    if (align == align_) return;
    align_ = align;
    if (Control* parent = ParentControl()) parent->Realign();
}

void Control::EnableAlign() {
    if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void Control::Realign() {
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
    RECT rest = ClientRect();
    for (const Child& c : children) {
        int width = c.bounds.right - c.bounds.left, height = c.bounds.bottom - c.bounds.top;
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
            MoveWindow(c.hwnd, rest.left, rest.top, restWidth, restHeight, TRUE);
            break;
        }
    }
    aligning_ = false;
}

void Control::Invalidate() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void Control::Update() {
    if (hwnd_) UpdateWindow(hwnd_);
}

void Control::SetColor(ui::Color color) {
    if (color == color_) return;
    color_ = color;
    Repaint();
}

void Control::SetHint(const std::string& hint) {
    hint_ = hint;
    UpdateHintTip();
}

void Control::SetShowHint(bool show) {
    showHint_ = show;
    UpdateHintTip();
}

void Control::UpdateHintTip() {
    std::string text = showHint_ ? hint_ : std::string();
    if (!hintTip_) {
        if (text.empty() || !hwnd_) return;
        hintTip_ = std::make_unique<HintTip>(hwnd_);
    }
    hintTip_->SetText(text);
}

void Control::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
    if (MouseInClient()) ApplyCursor();
}

void Control::ApplyCursor() { ::SetCursor(cursor_ ? cursor_ : LoadCursor(nullptr, IDC_ARROW)); }

bool Control::MouseInClient() const {
    if (!hwnd_) return false;
    POINT pt;
    if (!GetCursorPos(&pt)) return false;
    if (GetCapture() != hwnd_ && WindowFromPoint(pt) != hwnd_) return false;
    ScreenToClient(hwnd_, &pt);
    RECT r = ClientRect();
    return PtInRect(&r, pt) != FALSE;
}

}  // namespace ui
