#include "components/directory_edit.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "components/path_names.h"
#include "components/speed_button_layout.h"
#include "components/window_utils.h"
#include "ui/graphics.h"

namespace {

// The system's drop-down arrow picture (OBM_COMBO).
const int kComboArrowBitmap = 32738;
// Shortcut bits of the click key.
const WORD kShortcutShift = 0x2000, kShortcutCtrl = 0x4000, kShortcutAlt = 0x8000;

// Critical-error and open-file boxes stay away while a dialog looks at drives (an empty floppy
// drive would otherwise ask the user); the previous mode comes back however the dialog ends.
class ErrorBoxesOff {
public:
    ErrorBoxesOff() : saved_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~ErrorBoxesOff() { SetErrorMode(saved_); }
    ErrorBoxesOff(const ErrorBoxesOff&) = delete;
    ErrorBoxesOff& operator=(const ErrorBoxesOff&) = delete;

private:
    UINT saved_;
};

int CharHeight(HFONT font) {
    ui::UniqueScreenDc screen(GetDC(nullptr));
    HGDIOBJ old = SelectObject(screen.Get(), font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen.Get(), &metrics);
    SelectObject(screen.Get(), old);
    return metrics.tmHeight;
}

ui::UniqueGdiObject CopyOfBitmap(HBITMAP bitmap) {
    if (!bitmap) return {};
    return ui::UniqueGdiObject(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0));
}

// Three black dots on white, one glyph; the white drops out as the glyph's bottom-left colour.
ui::UniqueGdiObject EllipsisBitmap(int buttonWidth) {
    const EllipsisGlyph glyph = EllipsisGlyphFor(buttonWidth);
    const int stride = (glyph.Width + 15) / 16 * 2;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * 4, 0xFF);
    for (int dot : glyph.DotLeft)
        for (int y = 1; y <= 2; ++y)
            for (int x = dot; x < dot + 2 && x < glyph.Width; ++x)
                if (x >= 0) bits[static_cast<size_t>(y * stride + x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    return ui::UniqueGdiObject(CreateBitmap(glyph.Width, 4, 1, 1, bits.data()));
}

WORD ShortcutOf(WPARAM key) {
    WORD shortcut = static_cast<WORD>(key & 0xFF);
    if (GetKeyState(VK_SHIFT) < 0) shortcut |= kShortcutShift;
    if (GetKeyState(VK_CONTROL) < 0) shortcut |= kShortcutCtrl;
    if (GetKeyState(VK_MENU) < 0) shortcut |= kShortcutAlt;
    return shortcut;
}

// The folder part of a file's path, with its final backslash.
std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("\\:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// --- the button ----------------------------------------------------------------------------------

// Holds the button inside the edit, so that the edit's text and the button do not share a window.
class TCustomComboEdit::Container : public ui::Control {
public:
    explicit Container(HWND edit) {
        ui::ControlArgs args;
        args.Parent = edit;
        args.Width = 21;
        args.Height = 17;
        args.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        CreateHandle("PellarEditButtonHolder", args);
    }
};

TEditButton::TEditButton(TCustomComboEdit& edit, HWND container) : TSpeedButton(container, 0, 0, 21, 17), edit_(edit) {}

void TEditButton::Paint(ui::Canvas& canvas) {
    TSpeedButton::Paint(canvas);
    if (DrawingState() == ButtonState::Down) return;
    // The button's left edge as the edit's sunken border would continue it.
    const int height = ClientHeight();
    canvas.PenColor = NewStyleControls() ? ui::clBtnFace : ui::clBtnShadow;
    canvas.MoveTo(0, 0);
    canvas.LineTo(0, height - 1);
    canvas.PenColor = ui::clBtnHighlight;
    canvas.MoveTo(1, 1);
    canvas.LineTo(1, height - 2);
}

void TEditButton::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (button == ui::MouseButton::Left) {
        swallowNextClick_ = edit_.PopupVisible();
        if (swallowNextClick_)
            edit_.ClosePopup(true);
        else if (edit_.TabStop() && edit_.CanFocus() && !edit_.Focused())
            edit_.SetFocus();
    }
    TSpeedButton::MouseDown(button, shift, x, y);
}

void TEditButton::Click() {
    if (swallowNextClick_) {
        swallowNextClick_ = false;
        return;
    }
    TSpeedButton::Click();
}

// --- the popup's watch -------------------------------------------------------------------------

// While a popup shows, a mouse press anywhere in this thread's windows reaches the edit as a
// cancel-mode notice (WM_CANCELMODE) with the pressed window as its sender (lParam), before the
// window pressed handles it: a press outside the edit, its button and the popup closes the popup.
class TCustomComboEdit::PressWatch {
public:
    explicit PressWatch(TCustomComboEdit& edit) : edit_(edit) {
        if (watches_.empty()) hook_ = SetWindowsHookExA(WH_MOUSE, &PressWatch::Hook, nullptr, GetCurrentThreadId());
        watches_.push_back(this);
    }
    // The thread's one hook goes with the last watch.
    ~PressWatch() {
        watches_.erase(std::remove(watches_.begin(), watches_.end(), this), watches_.end());
        if (!watches_.empty() || !hook_) return;
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;

private:
    static bool IsPress(WPARAM msg) {
        switch (msg) {
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_XBUTTONDOWN:
        case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_XBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: case WM_NCXBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK: case WM_NCXBUTTONDBLCLK:
            return true;
        default:
            return false;
        }
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        // Only a message taken from the queue, not one looked at and left there.
        if (code == HC_ACTION && IsPress(wParam)) {
            HWND pressed = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->hwnd;
            // A notice may close a popup and so end its watch: the list as it stands, each
            // entry checked again.
            const std::vector<PressWatch*> watches = watches_;
            for (PressWatch* watch : watches) {
                if (std::find(watches_.begin(), watches_.end(), watch) == watches_.end()) continue;
                if (!watch->edit_.OwnOrPopupWindow(pressed))
                    SendMessageA(watch->edit_.Handle(), WM_CANCELMODE, 0, reinterpret_cast<LPARAM>(pressed));
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline thread_local std::vector<PressWatch*> watches_;
    static inline thread_local HHOOK hook_ = nullptr;
    TCustomComboEdit& edit_;
};

// --- the edit with its button ----------------------------------------------------------------

TCustomComboEdit::TCustomComboEdit() = default;

TCustomComboEdit::~TCustomComboEdit() {
    if (button_) button_->OnClick = nullptr;
    // A popup outlives the edit that showed it: it must not stay on the screen.
    if (popup_ && popupVisible_) TCustomComboEdit::HidePopup();
}

DWORD TCustomComboEdit::EditStyle(const ui::DesignedValues& design) const {
    // Several lines, so that the text can be given a rectangle of its own left of the button.
    DWORD style = ES_MULTILINE | ES_AUTOHSCROLL | WS_CLIPCHILDREN;
    if (design.Alignment == ui::TextAlignment::Right) style |= ES_RIGHT;
    if (design.Alignment == ui::TextAlignment::Center) style |= ES_CENTER;
    return style;
}

void TCustomComboEdit::MakeWindow(HWND parent, const ui::DesignedValues& design) {
    ui::Edit::MakeWindow(parent, design);
    container_ = std::make_unique<Container>(Handle());
    button_ = std::make_unique<TEditButton>(*this, container_->Handle());
    button_->OnClick = [this](ui::Control&) { ClickIfEditable(); };
    // An edit made disabled gets no enabling notice: its button follows it from the start.
    button_->SetEnabled(IsWindowEnabled(Handle()) != FALSE);
    button_->SetHint(buttonHint_);
    // The button shows its hint as the edit shows hints.
    button_->SetShowHint(ShowHint());
    ApplyGlyph();
    ShowWindow(container_->Handle(), buttonWidth_ > 1 ? SW_SHOW : SW_HIDE);
    ApplyReadOnly();
    PlaceButton();
}

void TCustomComboEdit::ApplyDesign(const ui::DesignedValues& design) {
    ui::DesignedValues edit = design;
    edit.ReadOnly = false;  // the edit's own switch, below
    ui::Edit::ApplyDesign(edit);
    SetReadOnly(design.ReadOnly);
    PlaceButton();
}

void TCustomComboEdit::ClickIfEditable() {
    if (!ReadOnly() || AlwaysEnable) ButtonClicked();
}

void TCustomComboEdit::ButtonClicked() {
    if (OnButtonClick) OnButtonClick(*this);
    if (!popup_) return;
    if (popupVisible_)
        ClosePopup(true);
    else
        ShowPopup(false);
}

void TCustomComboEdit::SetButtonWidth(int width) {
    if (width == buttonWidth_) return;
    if (Handle() && width >= ClientWidth()) return;
    buttonWidth_ = width;
    if (container_) ShowWindow(container_->Handle(), width > 1 ? SW_SHOW : SW_HIDE);
    fixedWidth_ = false;
    PlaceButton();
    RefreshGlyph();
}

std::string TCustomComboEdit::ButtonHint() const { return buttonHint_; }

void TCustomComboEdit::SetButtonHint(const std::string& hint) {
    buttonHint_ = hint;
    if (button_) button_->SetHint(hint);
}

HBITMAP TCustomComboEdit::Glyph() const { return static_cast<HBITMAP>(glyph_.Get()); }

void TCustomComboEdit::SetGlyph(HBITMAP bitmap) {
    glyph_ = CopyOfBitmap(bitmap);
    glyphKind_ = TGlyphKind::gkCustom;
    // The button's rule: a picture 2 to 5 times as wide as high holds that many glyphs.
    BITMAP picture{};
    if (glyph_ && GetObjectA(glyph_.Get(), sizeof(picture), &picture))
        numGlyphs_ = GlyphCountForSize(picture.bmWidth, picture.bmHeight, numGlyphs_);
    ApplyGlyph();
}

void TCustomComboEdit::SetNumGlyphs(int count) {
    if (glyphKind_ == TGlyphKind::gkDropDown || glyphKind_ == TGlyphKind::gkEllipsis) count = 1;
    if (glyphKind_ == TGlyphKind::gkDefault) count = DefaultGlyphCount;
    numGlyphs_ = std::clamp(count, 1, 5);
    if (button_) button_->SetNumGlyphs(numGlyphs_);
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind kind) {
    if (kind == glyphKind_) return;
    glyphKind_ = kind;
    RefreshGlyph();
    if (kind == TGlyphKind::gkDefault && glyph_) {
        BITMAP picture{};
        GetObjectA(glyph_.Get(), sizeof(picture), &picture);
        SetButtonWidth(std::max(DefaultButtonWidth(kind, picture.bmWidth, DefaultGlyphCount, 0), buttonWidth_));
    } else if (kind == TGlyphKind::gkDropDown) {
        SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
        fixedWidth_ = true;
    }
}

void TCustomComboEdit::RefreshGlyph() {
    switch (glyphKind_) {
    case TGlyphKind::gkDefault:
        glyph_ = CopyOfBitmap(GetDefaultBitmap());
        numGlyphs_ = DefaultGlyphCount;
        break;
    case TGlyphKind::gkDropDown: {
        ui::UniqueGdiObject arrow(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kComboArrowBitmap)));
        glyph_ = std::move(arrow);
        numGlyphs_ = 1;
        break;
    }
    case TGlyphKind::gkEllipsis:
        glyph_ = EllipsisBitmap(buttonWidth_);
        numGlyphs_ = 1;
        break;
    case TGlyphKind::gkCustom:
        return;
    }
    ApplyGlyph();
}

void TCustomComboEdit::ApplyGlyph() {
    if (!button_) return;
    button_->SetGlyph(Glyph());
    button_->SetNumGlyphs(numGlyphs_);
}

void TCustomComboEdit::SetDirectInput(bool directInput) {
    directInput_ = directInput;
    ApplyReadOnly();
}

void TCustomComboEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    ApplyReadOnly();
}

void TCustomComboEdit::ApplyReadOnly() {
    if (Handle()) SendMessageA(Handle(), EM_SETREADONLY, ReadOnly() || !directInput_, 0);
}

void TCustomComboEdit::Resize() {
    // Never lower than one line of its text needs.
    const int minimum = MinimumEditHeight(CharHeight(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))),
                                          TextHeight(), GetSystemMetrics(SM_CYBORDER));
    if (Height() < minimum) SetHeight(minimum);
    PlaceButton();
    ui::Edit::Resize();
}

int TCustomComboEdit::TextHeight() const {
    return CharHeight(reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
}

void TCustomComboEdit::PlaceButton() {
    if (!container_) return;
    const bool sunken = GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE;
    const bool flat = GetWindowLongA(Handle(), GWL_STYLE) & WS_BORDER;
    const EditBorder border = sunken ? EditBorder::Sunken : flat ? EditBorder::Flat : EditBorder::None;
    const Rect r = ButtonContainerBounds(Width(), Height(), buttonWidth_, border, NewStyleControls());
    MoveWindow(container_->Handle(), r.Left, r.Top, r.Width(), r.Height(), TRUE);
    button_->SetBounds(0, 0, r.Width(), r.Height());
    SetEditRect();
}

void TCustomComboEdit::SetEditRect() {
    if (!container_) return;
    // The button's own visibility: on a form not shown yet every window counts as invisible, and
    // the text would keep room that the button takes once the form shows.
    const bool shown = GetWindowLongA(container_->Handle(), GWL_STYLE) & WS_VISIBLE;
    const int containerWidth = shown ? container_->Width() : 0;
    const Rect r = EditFormatRect(ClientWidth(), ClientHeight(), containerWidth);
    RECT format{r.Left, r.Top, r.Right, r.Bottom};
    SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&format));
}

bool TCustomComboEdit::KeyDown(WPARAM key) {
    if (buttonWidth_ <= 0 || ShortcutOf(key) != ClickKey) return false;
    ClickIfEditable();
    return true;
}

void TCustomComboEdit::GotFocus() {
    MakeCaret();
    if (AutoSelect && directInput_ && !returningFromDialog_ && GetKeyState(VK_LBUTTON) >= 0) SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

void TCustomComboEdit::MakeCaret() {
    // A caret of its own, as high as a line of the text.
    const bool bold = ui::Edit::Font().Style() & ui::fsBold;
    CreateCaret(Handle(), nullptr, bold ? 2 : 1, std::min(TextHeight(), CharHeight(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))));
    ShowCaret(Handle());
}

// --- the popup ---------------------------------------------------------------------------------

void TCustomComboEdit::SetPopup(ui::Control* popup) {
    if (popup == popup_) return;
    // One that shows is closed first, without its value: left showing it would keep its watch on
    // the mouse, the edit's Enter and Escape and OnChange, with nothing to close it any more.
    ClosePopup(false);
    if (popup_) popup_->RemoveFreeNotification(this);
    popup_ = popup;
    if (popup) popup->FreeNotification(this);
}

void TCustomComboEdit::Notification(ui::Component* component) {
    if (component != popup_) return;
    popup_ = nullptr;
    if (!popupVisible_) return;
    // Gone while it showed: the edit is itself again, its caret too.
    popupVisible_ = false;
    pressWatch_.reset();
    AfterPopup(false);
}

bool TCustomComboEdit::OwnOrPopupWindow(HWND window) const {
    if (window == Handle() || IsChild(Handle(), window)) return true;
    return popup_ && (window == popup_->Handle() || IsChild(popup_->Handle(), window));
}

void TCustomComboEdit::ShowPopup(bool readOnly) {
    if (!popup_ || ReadOnly() || popupVisible_) return;
    RECT edit;
    GetWindowRect(Handle(), &edit);
    const Point place = PopupPlace({edit.left, edit.top, edit.right, edit.bottom}, popup_->Width(), popup_->Height(),
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), PopupAlignment);
    SetPopupValue(Text());
    if (CanFocus()) SetFocus();
    ShowPopupAt({place.X, place.Y});
    popupVisible_ = true;
    pressWatch_ = std::make_unique<PressWatch>(*this);
    if (readOnly) {
        SendMessageA(Handle(), EM_SETREADONLY, TRUE, 0);
        HideCaret(Handle());
    }
}

void TCustomComboEdit::ShowPopupAt(POINT place) {
    SetWindowPos(popup_->Handle(), HWND_TOP, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TCustomComboEdit::HidePopup() {
    SetWindowPos(popup_->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void TCustomComboEdit::SetPopupValue(const std::string& value) { popup_->SetText(value); }

std::string TCustomComboEdit::GetPopupValue() { return popup_->Text(); }

void TCustomComboEdit::ApplyPopupValue(const std::string& value) {
    if (Text() == value) return;
    // An edit of several lines gives no change notice for a text set from code; should one come
    // all the same, the change is still told once, below.
    applyingValue_ = true;
    SetText(value);
    applyingValue_ = false;
    SendMessageA(Handle(), EM_SETMODIFY, TRUE, 0);
    if (OnChange) OnChange(*this);
}

// `refocus`: the edit takes the focus back; not while it is losing it to another window.
void TCustomComboEdit::EndPopup(bool takeValue, bool refocus) {
    if (!popup_ || !popupVisible_) return;
    // The edit as the sender: its own notice does not close the popup a second time.
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Handle()));
    // However reading the value or hiding goes, the popup counts as closed and the edit is
    // itself again; only the value is not taken then.
    std::string value;
    std::exception_ptr failure;
    try {
        value = GetPopupValue();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        HidePopup();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    popupVisible_ = false;
    pressWatch_.reset();
    AfterPopup(refocus);
    if (failure) std::rethrow_exception(failure);
    if (takeValue && AcceptPopupValue(value) && !ReadOnly()) {
        ApplyPopupValue(value);
        if (Focused()) SelectAll();
    }
}

void TCustomComboEdit::AfterPopup(bool refocus) {
    // Focusing may fail (the form is going away); the rest is done all the same.
    if (refocus && CanFocus()) SetFocus();
    if (Focused()) MakeCaret();
    ApplyReadOnly();
    Invalidate();
}

void TCustomComboEdit::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (popup_ && button == ui::MouseButton::Left) {
        if (CanFocus()) SetFocus();
        if (!Focused()) return;
        if (popupVisible_) ClosePopup(false);
    }
    ui::Edit::MouseDown(button, shift, x, y);
}

void TCustomComboEdit::CommandNotify(WORD code) {
    if (code == EN_CHANGE && applyingValue_) return;
    if (code == EN_CHANGE && popupVisible_)
        PopupChanged();
    else
        ui::Edit::CommandNotify(code);
}

// A disabled edit shows its text in the grey-text colour; on a background of that colour the
// text would vanish, and it is drawn in the font's colour instead.
bool TCustomComboEdit::PaintDisabledText() {
    if (IsWindowEnabled(Handle()) || !NewStyleControls() || ui::ColorToRGB(Color()) != GetSysColor(COLOR_GRAYTEXT))
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    {
        ui::Canvas canvas(dc);
        canvas.BrushColor = Color();
        canvas.FillRect(ClientRect());
        canvas.Font.Assign(Font());
        std::string text = Text();
        if (const char mask = PasswordChar()) text.assign(text.size(), mask);
        RECT format{};
        SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // Where the edit put its first character, scrolled as it was.
        const LRESULT first = SendMessageA(Handle(), EM_POSFROMCHAR, 0, 0);
        if (!text.empty() && first != -1)
            canvas.TextRect(format, static_cast<short>(LOWORD(first)), static_cast<short>(HIWORD(first)), text);
    }
    EndPaint(Handle(), &paint);
    return true;
}

// Enter and Escape belong to a showing popup.
bool TCustomComboEdit::PopupKey(WPARAM key) const { return popupVisible_ && (key == VK_RETURN || key == VK_ESCAPE); }

LRESULT TCustomComboEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE: {
        // One line: Enter and Escape are the form's (its default and cancel buttons), unless a
        // popup shows.
        const LRESULT code = ui::Edit::WndProc(msg, wParam, lParam) & ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) && PopupKey(key->wParam))
            return code | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The popup's keys close it as characters; the edit itself does nothing with them.
        if (msg == WM_KEYDOWN && PopupKey(wParam)) return 0;
        if (KeyDown(wParam)) return 0;
        break;
    case WM_CHAR:
        if (PopupKey(wParam)) {
            ClosePopup(wParam == VK_RETURN);
            return 0;
        }
        // No line breaks, and Escape is no character to insert.
        if (wParam == '\r' || wParam == '\n' || wParam == VK_ESCAPE) return 0;
        break;
    case WM_PAINT:
        if (PaintDisabledText()) return 0;
        break;
    case WM_KILLFOCUS: {
        LRESULT result = ui::Edit::WndProc(msg, wParam, lParam);
        EndPopup(false, false);
        return result;
    }
    case WM_CANCELMODE:
        if (!OwnOrPopupWindow(reinterpret_cast<HWND>(lParam))) ClosePopup(false);
        break;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        if (!directInput_ || ReadOnly()) return 0;
        break;
    case WM_SETFOCUS: {
        LRESULT result = ui::Edit::WndProc(msg, wParam, lParam);
        GotFocus();
        return result;
    }
    case WM_SETFONT: {
        LRESULT result = ui::Edit::WndProc(msg, wParam, lParam);
        SetEditRect();
        return result;
    }
    case WM_ENABLE:
        if (button_) button_->SetEnabled(wParam != FALSE);
        break;
    default:
        break;
    }
    return ui::Edit::WndProc(msg, wParam, lParam);
}

// --- files and folders -------------------------------------------------------------------------

TFileDirEdit::TFileDirEdit() {
    // The default picture: a folder.
    SetGlyphKind(TGlyphKind::gkDefault);
}

TFileDirEdit::~TFileDirEdit() {
    if (Handle() && acceptFiles_) DragAcceptFiles(Handle(), FALSE);
}

DWORD TFileDirEdit::EditStyle(const ui::DesignedValues& design) const {
    // Typed names in the character set of the file system.
    return TCustomComboEdit::EditStyle(design) | ES_OEMCONVERT;
}

void TFileDirEdit::MakeWindow(HWND parent, const ui::DesignedValues& design) {
    TCustomComboEdit::MakeWindow(parent, design);
    if (acceptFiles_) DragAcceptFiles(Handle(), TRUE);
}

void TFileDirEdit::SetAcceptFiles(bool accept) {
    if (accept == acceptFiles_) return;
    acceptFiles_ = accept;
    if (Handle()) DragAcceptFiles(Handle(), accept);
}

HBITMAP TFileDirEdit::GetDefaultBitmap() {
    // Loaded once and shared by every edit of the program, until the program ends.
    static const ui::UniqueGdiObject picture(LoadBitmapA(GetModuleHandleA(nullptr), "FEDITBMP"));
    return static_cast<HBITMAP>(picture.Get());
}

void TFileDirEdit::NotifyBeforeDialog(std::string& name, bool& action) {
    if (OnBeforeDialog) OnBeforeDialog(*this, name, action);
}

void TFileDirEdit::NotifyAfterDialog(std::string& name, bool& action) {
    if (OnAfterDialog) OnAfterDialog(*this, name, action);
}

LRESULT TFileDirEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DROPFILES) {
        DroppedFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return TCustomComboEdit::WndProc(msg, wParam, lParam);
}

void TFileDirEdit::DroppedFiles(HDROP drop) {
    // The drop is the shell's to free, whatever happens to the names.
    struct Finish {
        HDROP drop;
        ~Finish() { DragFinish(drop); }
    } finish{drop};
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if (count == 0) return;
    BeginDroppedNames();
    for (UINT i = 0; i < (MultipleDirs ? count : 1); ++i) {
        // Asked for its length first: a name may be longer than a path used to be.
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::string name(length + 1, '\0');
        name.resize(DragQueryFileA(drop, i, name.data(), length + 1));
        ReceiveDroppedName(name);
    }
    if (OnDropFiles) OnDropFiles(*this);
}

// --- the directory edit ------------------------------------------------------------------------

void TDirectoryEdit::ButtonClicked() {
    TFileDirEdit::ButtonClicked();
    std::string name = Text();
    bool action = true;
    NotifyBeforeDialog(name, action);
    if (!action) return;
    // No folder, or one that does not exist: the root of the current drive.
    if (name.empty()) name = InitialDir;
    if (name.empty() || !IsExistingDirectory(name)) name = std::string(1, '\\');
    returningFromDialog_ = true;
    try {
        ErrorBoxesOff quiet;
        if (NewStyleControls() && DialogKind == TDirDialogKind::dkWin32)
            action = BrowseForDirectory(name, DialogText, HelpContext);
        else
            action = SelectDirectory(name, DialogOptions, HelpContext);
    } catch (...) {
        returningFromDialog_ = false;
        throw;
    }
    if (CanFocus()) SetFocus();
    returningFromDialog_ = false;
    NotifyAfterDialog(name, action);
    if (!action) return;
    SendMessageA(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    TakeName(name);
    if (!name.empty() && IsExistingDirectory(name)) InitialDir = name;
}

void TDirectoryEdit::ReceiveDroppedName(const std::string& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    const bool file = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    TakeName(file ? FolderOf(name) : name);
}

void TDirectoryEdit::TakeName(const std::string& name) {
    std::string text = Text();
    if (text.empty() || !MultipleDirs) {
        SetText(name);
        return;
    }
    text += ';';
    text += name;
    SetText(text);
}

std::string TDirectoryEdit::GetLongText() {
    return MultipleDirs ? ConvertPathList(Text(), ToLongPathName) : ToLongPathName(Text());
}

std::string TDirectoryEdit::GetShortText() {
    return MultipleDirs ? ConvertPathList(Text(), ToShortPathName) : ToShortPathName(Text());
}
