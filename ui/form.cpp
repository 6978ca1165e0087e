#include "ui/form.h"

#include <windowsx.h>

#include <stdexcept>
#include <vector>

#include "ui/application.h"
#include "ui/button.h"
#include "ui/graphics.h"

namespace ui {

namespace {

// The rows of a form's table are numbered from here, in table order (default and cancel buttons
// take IDOK and IDCANCEL instead).
constexpr int kFirstRowId = 100;

// Asks a form to delete itself; posted, so it never happens inside the handler that asked.
const UINT kReleaseMessage = RegisterWindowMessageA("PellarFormRelease");

// The mouse wheel message being dispatched was offered to its form first.
thread_local bool wheelOffered = false;

struct WindowStyles {
    DWORD style;
    DWORD exStyle;
};

WindowStyles StylesFor(const FormDesign& design, bool owned) {
    DWORD style = WS_CLIPCHILDREN, exStyle = WS_EX_CONTROLPARENT;
    const bool systemMenu = design.BorderIcons & biSystemMenu;
    switch (design.BorderStyle) {
    case BorderStyle::None:
        style |= WS_POPUP;
        break;
    case BorderStyle::Sizeable:
        style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
        if (systemMenu) {
            style |= WS_SYSMENU;
            if (design.BorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
            if (design.BorderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
        }
        break;
    case BorderStyle::Dialog:
        style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME | (systemMenu ? WS_SYSMENU : 0);
        exStyle |= WS_EX_DLGMODALFRAME;
        break;
    case BorderStyle::ToolWindow:
        style |= WS_OVERLAPPED | WS_CAPTION | (systemMenu ? WS_SYSMENU : 0);
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    case BorderStyle::SizeToolWindow:
        style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | (systemMenu ? WS_SYSMENU : 0);
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (design.StayOnTop) exStyle |= WS_EX_TOPMOST;
    // A form of its own (the main window) is the program's button on the taskbar, whatever its frame.
    if (!owned) exStyle |= WS_EX_APPWINDOW;
    return {style, exStyle};
}

// The top-level windows of this thread that are visible and enabled, apart from `except`.
struct WindowSearch {
    HWND except;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<WindowSearch*>(p);
    if (hwnd != search->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) search->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> EnabledThreadWindows(HWND except) {
    WindowSearch search{except, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT PrimaryWorkArea() {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Moves `r` (keeping its size) so that it lies inside `area` where it fits.
void KeepInside(RECT& r, const RECT& area) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    int left = r.left, top = r.top;
    if (left + width > area.right) left = area.right - width;
    if (top + height > area.bottom) top = area.bottom - height;
    if (left < area.left) left = area.left;
    if (top < area.top) top = area.top;
    r = {left, top, left + width, top + height};
}

BOOL CALLBACK VisitControl(HWND hwnd, LPARAM p) {
    if (Control* control = Control::FromHandle(hwnd))
        (*reinterpret_cast<const std::function<void(Control&)>*>(p))(*control);
    return TRUE;
}

void ForEachDescendant(HWND parent, const std::function<void(Control&)>& action) {
    EnumChildWindows(parent, VisitControl, reinterpret_cast<LPARAM>(&action));
}

BOOL CALLBACK TellColorChange(HWND hwnd, LPARAM) {
    SendMessageA(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

// A character the dialog manager would take as a mnemonic: Alt and a key, or a key typed where
// the focus asks for no characters.
bool IsDialogChar(MSG& msg) {
    if (msg.message == WM_SYSCHAR) return true;
    if (msg.message != WM_CHAR) return false;
    const LRESULT wants = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    return !(wants & (DLGC_WANTCHARS | DLGC_WANTMESSAGE));
}

// Offers a dialog character to the controls under `parent` the way the dialog manager looks for
// a mnemonic: in z-order, each control before its children, and only through windows that are
// visible and enabled.
bool OfferToControls(HWND parent, char key) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
        Control* control = Control::FromHandle(child);
        if ((control && control->OfferDialogChar(key)) || OfferToControls(child, key)) return true;
    }
    return false;
}

// Aligned rows are laid out once all stand at their designed places: a row aligned early must
// not push aside one that the table puts nearer the edge.
class HeldAlignment {
public:
    HeldAlignment() = default;
    HeldAlignment(const HeldAlignment&) = delete;
    HeldAlignment& operator=(const HeldAlignment&) = delete;
    ~HeldAlignment() {
        try {
            Release();
        } catch (...) {
            // A row already failed the build; that failure is the one to report.
        }
    }

    void Hold(Control& control) {
        control.DisableAlign();
        controls_.push_back(&control);
    }
    // The rows first, the form last.
    void Release() {
        while (!controls_.empty()) {
            Control* control = controls_.back();
            controls_.pop_back();
            control->EnableAlign();
        }
    }

private:
    std::vector<Control*> controls_;
};

}  // namespace

Form::Form(Form* owner, const FormDesign& design, FormEvents events)
    : OnCreate(std::move(events.OnCreate)),
      OnShow(std::move(events.OnShow)),
      OnCloseQuery(std::move(events.OnCloseQuery)),
      OnClose(std::move(events.OnClose)),
      OnDestroy(std::move(events.OnDestroy)),
      owner_(owner),
      className_(design.ClassName),
      position_(design.Position),
      primaryMonitor_(design.PrimaryMonitor),
      stayOnTop_(design.StayOnTop) {
    OnResize = std::move(events.OnResize);
    OnMouseWheel = std::move(events.OnMouseWheel);
    const WindowStyles styles = StylesFor(design, owner != nullptr);
    ControlArgs args;
    args.Parent = owner ? owner->Handle() : nullptr;
    args.Style = styles.style;
    args.ExStyle = styles.exStyle;
    args.Text = design.Caption;
    args.Left = Scaled(design.Left);
    args.Top = Scaled(design.Top);
    args.Width = Scaled(design.Width);
    args.Height = Scaled(design.Height);
    if (design.ClientWidth > 0 && design.ClientHeight > 0) {
        RECT r{0, 0, Scaled(design.ClientWidth), Scaled(design.ClientHeight)};
        AdjustWindowRectEx(&r, styles.style, FALSE, styles.exStyle);
        args.Width = r.right - r.left;
        args.Height = r.bottom - r.top;
    }
    CreateHandle(className_.c_str(), args);
    if (design.Color != Color()) SetColor(design.Color);
}

Form::~Form() {
    if (OnDestroy) {
        try {
            OnDestroy(*this);
        } catch (...) {
            Application::Get().HandleException();
        }
    }
    if (Application::Get().MainForm() == this) Application::Get().SetMainForm(nullptr);
}

Form* Form::Of(const Control& control) {
    if (!control.Handle()) return nullptr;
    return dynamic_cast<Form*>(FromHandle(GetAncestor(control.Handle(), GA_ROOT)));
}

bool Form::PreTranslate(MSG& msg) {
    if (!msg.hwnd) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto* form = dynamic_cast<Form*>(FromHandle(root));
    if (!form) return false;
    if (msg.message == WM_MOUSEWHEEL) {
        // The form sees the wheel before the control under the focus does.
        if (form->OfferWheel(msg)) return true;
        const bool outer = wheelOffered;
        wheelOffered = true;
        DispatchMessageA(&msg);
        wheelOffered = outer;
        return true;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        if (IsDialogChar(msg) && OfferToControls(root, static_cast<char>(msg.wParam))) return true;
        return IsDialogMessageA(root, &msg) != FALSE;
    }
    return false;
}

bool Form::OfferWheel(const MSG& msg) {
    if (!OnMouseWheel || !IsWindowEnabled(Handle())) return false;
    POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    return OnMouseWheel(*this, ShiftFromKeys(GET_KEYSTATE_WPARAM(msg.wParam)), GET_WHEEL_DELTA_WPARAM(msg.wParam), pt);
}

void Form::Build(std::initializer_list<FormRow> rows) {
    int id = kFirstRowId;
    std::vector<DesignedValues> designs;
    designs.reserve(rows.size());
    HeldAlignment held;
    held.Hold(*this);
    for (const FormRow& row : rows) {
        const DesignedValues& design = designs.emplace_back(ScaledDesign(row.Designed));
        MakeRow(row, design, id++);
        held.Hold(*row.Member);
        row.Member->ApplyDesign(design);
    }
    held.Release();
    // The handlers last: none of them runs for a designed value.
    auto design = designs.begin();
    for (const FormRow& row : rows) {
        row.Member->Loaded(*design++);
        row.Member->TakeEvents(row.Events);
    }
    if (OnCreate) OnCreate(*this);
}

void Form::MakeRow(const FormRow& row, const DesignedValues& design, int id) {
    Control& control = *row.Member;
    HWND parent = (row.Parent ? row.Parent : this)->Handle();
    if (!control.Handle()) {
        control.MakeWindow(parent, design);
    } else {
        if (GetParent(control.Handle()) != parent) SetParent(control.Handle(), parent);
        // Created before the table: it takes its row's place in the order all the same.
        SetWindowPos(control.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    HWND hwnd = control.Handle();
    // Overlapping rows paint in their stacking order, whatever order the paint messages come in.
    SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_CLIPSIBLINGS);
    control.SetId(id);
}

void Form::SetVisible(bool visible) {
    if (!Handle()) return;
    if (!visible) {
        ShowWindow(Handle(), SW_HIDE);
        return;
    }
    if (Visible()) return;
    if (!placed_) {
        placed_ = true;
        PlaceFirstTime();
    }
    ShowWindow(Handle(), SW_SHOW);
    if (OnShow) OnShow(*this);
}

void Form::BringToFront() {
    // A hidden form stays hidden: it may be a dialog between two of its modal runs, which only
    // its own ShowModal may show again.
    if (!Visible()) return;
    if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
    BringWindowToTop(Handle());
}

void Form::PlaceFirstTime() {
    RECT r;
    GetWindowRect(Handle(), &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    RECT around = PrimaryWorkArea();
    bool centre = position_ != FormPosition::Designed;
    const Form* target = position_ == FormPosition::OwnerFormCenter  ? owner_
                         : position_ == FormPosition::MainFormCenter ? Application::Get().MainForm()
                                                                     : nullptr;
    if (target && target != this && IsWindowVisible(target->Handle()) && !IsIconic(target->Handle()))
        GetWindowRect(target->Handle(), &around);
    if (centre) {
        r.left = around.left + (around.right - around.left - width) / 2;
        r.top = around.top + (around.bottom - around.top - height) / 2;
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    if (primaryMonitor_ || (centre && !target)) KeepInside(r, PrimaryWorkArea());
    SetWindowPos(Handle(), nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::ShowModal() {
    if (modal_ || Visible()) throw std::logic_error("a form that shows already cannot be made modal");
    Application& application = Application::Get();
    ModalResult = mrNone;
    if (application.Terminated()) return ModalResult = mrCancel;
    HWND activeBefore = GetActiveWindow();
    // Every other window of the program waits while the form runs; put back however it ends.
    struct Run {
        Form& form;
        HWND activeBefore;
        std::vector<HWND> disabled;
        ~Run() {
            for (HWND hwnd : disabled)
                if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
            // Hidden only after the others are enabled again, so the activation goes back to them.
            form.Hide();
            if (activeBefore && activeBefore != form.Handle() && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
            form.modal_ = false;
        }
    } run{*this, activeBefore, EnabledThreadWindows(Handle())};
    for (HWND hwnd : run.disabled) EnableWindow(hwnd, FALSE);
    modal_ = true;
    Show();
    for (;;) {
        if (application.Terminated()) {
            ModalResult = mrCancel;
            break;
        }
        if (ModalResult != mrNone) {
            CloseModal();
            if (ModalResult != mrNone) break;
        }
        application.HandleMessage();
    }
    const int result = ModalResult;
    if (releaseAfterModal_) {
        releaseAfterModal_ = false;
        Release();
    }
    return result;
}

bool Form::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(*this, canClose);
    return canClose;
}

void Form::CloseModal() {
    CloseAction action = CloseQuery() ? CloseAction::Hide : CloseAction::None;
    if (action != CloseAction::None && OnClose) OnClose(*this, action);
    if (action == CloseAction::None)
        ModalResult = mrNone;
    else if (action == CloseAction::Free)
        releaseAfterModal_ = true;
}

void Form::Close() {
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(*this, action);
    if (action == CloseAction::None) return;
    if (Application::Get().MainForm() == this) {
        Application::Get().Terminate();
        return;
    }
    switch (action) {
    case CloseAction::Hide: Hide(); break;
    case CloseAction::Minimize: ShowWindow(Handle(), SW_MINIMIZE); break;
    case CloseAction::Free: Release(); break;
    case CloseAction::None: break;
    }
}

void Form::Release() {
    AfterHandlers([hwnd = Handle()] { PostMessageA(hwnd, kReleaseMessage, 0, 0); });
}

void Form::SetClientSize(int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Control* Form::ActiveControl() const {
    return activeControl_ && IsWindow(activeControl_) && IsChild(Handle(), activeControl_) ? FromHandle(activeControl_)
                                                                                         : nullptr;
}

void Form::SetActiveControl(Control* control) {
    if (!control || !IsChild(Handle(), control->Handle())) return;
    activeControl_ = control->Handle();
    if (GetActiveWindow() == Handle()) control->SetFocus();
}

void Form::ControlFocused(Control& control) {
    if (&control == this) return;
    activeControl_ = control.Handle();
    ShowDefaultButton(&control);
}

void Form::ShowDefaultButton(Control* focused) {
    // A focused push button is the one Enter presses; elsewhere the default button is.
    const bool onButton = dynamic_cast<Button*>(focused) != nullptr;
    ForEachDescendant(Handle(), [&](Control& control) {
        if (auto* button = dynamic_cast<Button*>(&control))
            button->ShowAsDefault(onButton ? button == focused : button->Default());
    });
}

void Form::FocusFirstControl() {
    HWND target = ActiveControl() && ActiveControl()->CanFocus() ? activeControl_ : nullptr;
    if (!target) target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (target) ::SetFocus(target);
}

bool Form::ClickButton(int id) {
    Button* found = nullptr;
    ForEachDescendant(Handle(), [&](Control& control) {
        if (auto* button = dynamic_cast<Button*>(&control); button && !found && button->Id() == id) found = button;
    });
    if (!found || !found->CanFocus()) return false;
    found->Click();
    return true;
}

void Form::KeepInConstraints(WINDOWPOS& pos) const {
    if (pos.flags & SWP_NOSIZE) return;
    if (Constraints.MinWidth > 0 && pos.cx < Constraints.MinWidth) pos.cx = Constraints.MinWidth;
    if (Constraints.MinHeight > 0 && pos.cy < Constraints.MinHeight) pos.cy = Constraints.MinHeight;
    if (Constraints.MaxWidth > 0 && pos.cx > Constraints.MaxWidth) pos.cx = Constraints.MaxWidth;
    if (Constraints.MaxHeight > 0 && pos.cy > Constraints.MaxHeight) pos.cy = Constraints.MaxHeight;
}

LRESULT Form::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (auto handler = MessageHandlers.find(msg); handler != MessageHandlers.end()) {
        Message message{msg, wParam, lParam};
        handler->second(message);
        return message.Result;
    }
    if (msg == kReleaseMessage) {
        if (modal_) {
            releaseAfterModal_ = true;
        } else {
            // Once this handler has returned too; by the window, in case the form went meanwhile.
            AfterHandlers([hwnd = Handle()] { delete dynamic_cast<Form*>(FromHandle(hwnd)); });
        }
        return 0;
    }
    switch (msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_COMMAND:
        // Enter and Escape from the dialog manager when the button is not a direct child.
        if (lParam == 0 && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            ClickButton(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_NEXTDLGCTL: {
        // The dialog manager moves the focus with this (a label's "&" letter, for one).
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0);
        if (target && IsChild(Handle(), target)) {
            ::SetFocus(target);
            // As in a dialog: an edit reached from the keyboard has its text selected.
            if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case DM_GETDEFID: {
        bool hasDefault = false;
        ForEachDescendant(Handle(), [&](Control& control) {
            if (auto* button = dynamic_cast<Button*>(&control); button && button->Default()) hasDefault = true;
        });
        return hasDefault ? MAKELRESULT(IDOK, DC_HASDEFID) : 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            LRESULT result = DefaultProc(msg, wParam, lParam);
            FocusFirstControl();
            return result;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (Constraints.MinWidth > 0) info->ptMinTrackSize.x = Constraints.MinWidth;
        if (Constraints.MinHeight > 0) info->ptMinTrackSize.y = Constraints.MinHeight;
        if (Constraints.MaxWidth > 0) info->ptMaxTrackSize.x = Constraints.MaxWidth;
        if (Constraints.MaxHeight > 0) info->ptMaxTrackSize.y = Constraints.MaxHeight;
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        KeepInConstraints(*reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_SYSCOLORCHANGE:
        // The system tells top-level windows only; controls keep pictures in the old colours
        // (a speed button's glyph), and system controls their brushes. Every window inside is
        // told, since a control need not pass it on to its own children (an edit does not).
        EnumChildWindows(Handle(), TellColorChange, 0);
        break;
    case WM_MOUSEWHEEL:
        if (wheelOffered) return DefaultProc(msg, wParam, lParam);
        break;
    default:
        break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

}  // namespace ui
