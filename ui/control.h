#pragma once
// The base of every window control of the program: an object that owns its window, found again
// from the window's user data. A control is created from a plain struct of arguments (or from a
// row of a form's table, ui/form.h); what the user does with it arrives as virtual handlers (for
// derived controls) and std::function events (for the form that holds it). The parent passes the
// notices about a child (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL,
// WM_VSCROLL and the WM_CTLCOLOR* questions) on to the child control they concern.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "base/geometry.h"
#include "ui/color.h"
#include "ui/component.h"
#include "ui/font.h"
#include "ui/mouse.h"
#include "ui/unique_handle.h"

namespace ui {

class Canvas;
struct DesignedEvents;
struct DesignedValues;
class FontHandle;
class HintTip;
class PopupMenu;

// The edges of its parent that a control keeps its distance to when the parent changes size.
// Both edges of a direction: the control stretches; neither: it keeps its place in the middle.
enum Anchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using Anchors = unsigned;
constexpr Anchors kDefaultAnchors = akLeft | akTop;

// The keys and buttons held, from the key flags of a mouse message.
ShiftState ShiftFromKeys(WPARAM keys);

struct ControlArgs {
    HWND Parent = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 100;
    int Height = 80;
    DWORD Style = WS_CHILD | WS_VISIBLE;
    DWORD ExStyle = 0;
    std::string Text;
    // The control id of a child window; 0 takes the next free one.
    int Id = 0;

    // The window it goes into and where, in that window's client area.
    void Place(HWND parent, int left, int top, int width, int height) {
        Parent = parent;
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }
};

class Control : public Component {
public:
    ~Control() override;

    HWND Handle() const { return hwnd_; }
    // The control object of a window made by this class, else none.
    static Control* FromHandle(HWND hwnd);

    RECT ClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // Position and size in the parent's client area (on the screen for a top-level window).
    RECT BoundsRect() const;
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const;
    int Height() const;
    // An aligned control's parent lays its children out again afterwards.
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    // The parent control, when the parent window is one of ours.
    Control* ParentControl() const;

    // Aligned children are laid out whenever this control resizes or one of them changes size:
    // top, bottom, left, right, then client, each kind in the order of its distance from its
    // edge. DisableAlign holds that back until the matching EnableAlign, which lays out.
    Alignment Align() const { return align_; }
    virtual void SetAlign(Alignment align);
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();
    void Realign();

    // Kept as placed by code (SetBounds, a move of the window), not as moved by the anchoring:
    // a parent made small and then large again gives its children back their places.
    ui::Anchors Anchors() const { return anchors_; }
    void SetAnchors(ui::Anchors anchors);

    void Invalidate();
    // Paints what is invalid now, before returning.
    void Update();
    void Repaint() {
        Invalidate();
        Update();
    }

    // The window text: a form's caption, a label's or a button's text, an edit's contents.
    std::string Text() const;
    void SetText(const std::string& text);

    // The control's own flags (a child of a hidden or disabled parent may still say true).
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Whether Tab stops at the control.
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    // Moves the keyboard focus to the control.
    void SetFocus();
    bool Focused() const;
    // Visible and enabled up to its top-level window.
    bool CanFocus() const;

    // The child window's control id: the dialog manager finds buttons by it (IDOK, IDCANCEL).
    int Id() const;
    void SetId(int id);

    // A number for the program's own use.
    int Tag = 0;

    // Background colour; a change repaints. A control that takes its parent's colour follows
    // it; setting a colour of its own ends that.
    ui::Color Color() const { return color_; }
    void SetColor(ui::Color color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);
    // The control's font (its colour is the text colour); a change repaints (FontChanged) and
    // reaches a system control's window. A control that takes its parent's font follows it;
    // changing the font here ends that.
    ui::Font& Font() { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    // The tooltip shown while the mouse rests on the control; empty shows none. A new text shows
    // again after the usual delay even while the mouse stays on the control.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    // The cursor over the client area; none is the arrow. Takes effect at once under the mouse.
    HCURSOR Cursor() const { return cursor_; }
    void SetCursor(HCURSOR cursor);

    // A character typed for the form's dialog keys (Alt and a letter, or a letter where the focus
    // takes no characters): the form offers it to its controls before the dialog manager looks
    // for a mnemonic. Runs DialogChar inside the control's window procedure; true when the
    // control took it, and then nothing else sees it.
    bool OfferDialogChar(char key);

    // Pops up on a right click (or the menu key) over the control, with the control as the
    // menu's PopupComponent. A control without one leaves the request to its parent.
    ui::PopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(ui::PopupMenu* menu);

    // Paint into an off-screen picture first, then show it in one go.
    bool DoubleBuffered = false;

    std::function<void(Control& sender)> OnClick;
    std::function<void(Control& sender)> OnDblClick;
    // The control's value changed (an edit's text, for one).
    std::function<void(Control& sender)> OnChange;
    std::function<void(Control& sender)> OnResize;
    // The keyboard focus came or went.
    std::function<void(Control& sender)> OnEnter;
    std::function<void(Control& sender)> OnExit;
    // A typed character; setting it to 0 discards it.
    std::function<void(Control& sender, char& key)> OnKeyPress;
    // A key went down or up (a virtual-key code); setting it to 0 discards it.
    std::function<void(Control& sender, WORD& key, ShiftState shift)> OnKeyDown;
    std::function<void(Control& sender, WORD& key, ShiftState shift)> OnKeyUp;
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(Control& sender, ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;
    std::function<void(Control& sender)> OnMouseEnter;
    std::function<void(Control& sender)> OnMouseLeave;
    // Returns true when it handled the wheel; otherwise the parent window gets it.
    std::function<bool(Control& sender, ShiftState shift, int wheelDelta, POINT screenPos)> OnMouseWheel;

    // Runs `action` as soon as no window procedure of ours is running on this thread: at once
    // when none is, else when the outermost one returns.
    static void AfterHandlers(std::function<void()> action);

    // For the form builder: makes the window of a control that a table row creates, as a child
    // of `parent`, from designed values already scaled; then sets what the row says and takes
    // its handlers. A kind of control that rows can create overrides MakeWindow; ApplyDesign and
    // TakeEvents overrides call these ones first and then take the fields of their own kind.
    virtual void MakeWindow(HWND parent, const DesignedValues& design);
    virtual void ApplyDesign(const DesignedValues& design);
    virtual void TakeEvents(const DesignedEvents& events);
    // Once every row of the table has its window: takes up the controls the row names (an
    // up-down's edit, a splitter's neighbour) and finishes what waited for them.
    virtual void Loaded(const DesignedValues& design) { (void)design; }

protected:
    Control();

    // Kept on the stack by code that goes on with the control after running a handler: the
    // handler may have deleted the control (a click that closes what holds it), and then
    // Gone says so and nothing of the control may be touched.
    class LifeWatch {
    public:
        explicit LifeWatch(Control& control);
        ~LifeWatch();
        LifeWatch(const LifeWatch&) = delete;
        LifeWatch& operator=(const LifeWatch&) = delete;
        bool Gone() const { return control_ == nullptr; }

    private:
        friend class Control;
        Control* control_;
        LifeWatch* outer_;  // the control's watch in an outer frame
    };

    // Registers (once per name) a window class of our own and creates the window.
    void CreateHandle(const char* className, const ControlArgs& args);
    // Creates a window of a system class (button, list view...) and takes over its messages.
    void CreateSystemHandle(const char* systemClass, const ControlArgs& args);

    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window's own default handling (the system class's, or DefWindowProc).
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
    bool IsSystemControl() const { return systemProc_ != nullptr; }
    // A window of the system's own inside the control that the mouse meets in place of it (the
    // edit of an editable combo box): the control's hint shows over it too.
    virtual HWND InnerWindow() const { return nullptr; }

    virtual void Paint(Canvas& canvas);
    // Fills the background (WM_ERASEBKGND of a window of our own class).
    virtual void EraseBackground(HDC dc);
    // Paints into `dc` what lies beneath the control: the parent and the sibling windows below
    // it, as if the control were not there. For controls that let the background show through.
    void PaintBackgroundBeneath(HDC dc);
    virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y);
    virtual void MouseMove(ShiftState shift, int x, int y);
    virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y);
    // A left press and release on the control; comes before MouseUp.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Resize();
    virtual void FontChanged() { Repaint(); }
    // The background colour changed (set, or followed from the parent).
    virtual void ColorChanged() { Repaint(); }
    virtual void TextChanged() {}
    virtual void EnabledChanged() { Invalidate(); }
    // A control of this window's tree (this one included) got the keyboard focus.
    virtual void ControlFocused(Control& control) { (void)control; }
    // A dialog character offered by the form (OfferDialogChar); true when taken.
    virtual bool DialogChar(char key) {
        (void)key;
        return false;
    }
    // WM_COMMAND and WM_NOTIFY that the parent received about this control.
    virtual void CommandNotify(WORD code) { (void)code; }
    virtual LRESULT Notify(NMHDR* header) {
        (void)header;
        return 0;
    }
    // WM_DRAWITEM and WM_MEASUREITEM that the parent received about this control; true when
    // handled.
    virtual bool DrawItem(DRAWITEMSTRUCT& item) {
        (void)item;
        return false;
    }
    virtual bool MeasureItem(MEASUREITEMSTRUCT& item) {
        (void)item;
        return false;
    }
    // WM_HSCROLL or WM_VSCROLL (`msg`) from this control (a track bar, an up-down button).
    virtual void ScrollNotify(UINT msg, WORD code, int position) {
        (void)msg;
        (void)code;
        (void)position;
    }
    // The parent asks (WM_CTLCOLOR*) how to paint this system control: sets the text and
    // background colours on `dc` and returns the background brush; none leaves the system's.
    virtual HBRUSH ControlColor(HDC dc);

    bool MouseInClient() const;

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    bool HandleKey(UINT msg, WPARAM wParam);
    // Messages about a child control, sent to its parent: true when the child took it.
    bool PassToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool ShowPopupMenu(LPARAM lParam);
    void Created();
    void PaintMessage();
    void UpdateHintTip();
    void ApplyCursor();
    void ApplyFont();
    void FontDescriptionChanged();
    void SetColorFromParent(ui::Color color);
    void SetFontFromParent(const FontData& font);
    void RememberAnchorPlace();
    void ApplyAnchors();
    void Anchor(SIZE parentSize);

    HWND hwnd_ = nullptr;
    WNDPROC systemProc_ = nullptr;
    ui::Color color_ = clBtnFace;
    bool parentColor_ = false;
    UniqueGdiObject brush_;  // of brushColor_, for the WM_CTLCOLOR* answers
    ui::Color brushColor_ = clNone;
    ui::Font font_;
    bool parentFont_ = true;
    bool fontFromParent_ = false;
    std::unique_ptr<FontHandle> fontHandle_;  // the font a system control's window was given
    std::string hint_;
    bool showHint_ = true;
    std::unique_ptr<HintTip> hintTip_;
    HCURSOR cursor_ = nullptr;
    ui::PopupMenu* popupMenu_ = nullptr;
    Alignment align_ = Alignment::None;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    ui::Anchors anchors_ = kDefaultAnchors;
    RECT anchorBounds_{};     // where code last placed the control
    SIZE anchorParentSize_{};  // the parent's client size then
    bool anchoring_ = false;
    bool clicked_ = false;
    bool trackingLeave_ = false;
    bool mouseInside_ = false;
    LifeWatch* lifeWatches_ = nullptr;  // the innermost one on the stack

    // Lets go of the popup menu when the menu goes first (apart from the control's own free
    // notifications, which derived controls handle).
    class MenuWatch : public Component {
    public:
        explicit MenuWatch(Control& owner) : owner_(owner) {}

    protected:
        void Notification(Component* component) override;

    private:
        Control& owner_;
    };
    MenuWatch menuWatch_{*this};
};

}  // namespace ui
