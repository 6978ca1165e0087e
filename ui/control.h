#pragma once
// The base of every window control of the program: an object that owns its window, found again
// from the window's user data. A control is created from a plain struct of arguments; what the
// user does with it arrives as virtual handlers (for derived controls) and std::function events
// (for the form that holds it). The parent passes WM_COMMAND and WM_NOTIFY on to the child
// control they concern.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "base/geometry.h"
#include "ui/color.h"
#include "ui/component.h"
#include "ui/font.h"
#include "ui/mouse.h"

namespace ui {

class Canvas;
class HintTip;

struct ControlArgs {
    HWND Parent = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 100;
    int Height = 80;
    DWORD Style = WS_CHILD | WS_VISIBLE;
    DWORD ExStyle = 0;
    std::string Text;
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
    // An aligned control's parent lays its children out again afterwards.
    void SetBounds(int left, int top, int width, int height);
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

    void Invalidate();
    // Paints what is invalid now, before returning.
    void Update();
    void Repaint() {
        Invalidate();
        Update();
    }

    // Background colour; a change repaints.
    ui::Color Color() const { return color_; }
    void SetColor(ui::Color color);
    // The control's font; a change of it repaints (FontChanged).
    ui::Font& Font() { return font_; }

    // The tooltip shown while the mouse rests on the control; empty shows none. A new text shows
    // again after the usual delay even while the mouse stays on the control.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    // The cursor over the client area; none is the arrow. Takes effect at once under the mouse.
    HCURSOR Cursor() const { return cursor_; }
    void SetCursor(HCURSOR cursor);

    // Paint into an off-screen picture first, then show it in one go.
    bool DoubleBuffered = false;

    std::function<void(Control& sender)> OnClick;
    std::function<void(Control& sender)> OnDblClick;
    std::function<void(Control& sender)> OnResize;
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(Control& sender, ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;
    // Returns true when it handled the wheel; otherwise the parent window gets it.
    std::function<bool(Control& sender, ShiftState shift, int wheelDelta, POINT screenPos)> OnMouseWheel;

protected:
    Control();

    // Registers (once per name) a window class of our own and creates the window.
    void CreateHandle(const char* className, const ControlArgs& args);
    // Creates a window of a system class (button, list view...) and takes over its messages.
    void CreateSystemHandle(const char* systemClass, const ControlArgs& args);

    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window's own default handling (the system class's, or DefWindowProc).
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

    virtual void Paint(Canvas& canvas);
    virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y);
    virtual void MouseMove(ShiftState shift, int x, int y);
    virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y);
    // A left press and release on the control; comes before MouseUp.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseLeave() {}
    virtual void Resize();
    virtual void FontChanged() { Repaint(); }
    // WM_COMMAND and WM_NOTIFY that the parent received about this control.
    virtual void CommandNotify(WORD code) { (void)code; }
    virtual LRESULT Notify(NMHDR* header) {
        (void)header;
        return 0;
    }

    bool MouseInClient() const;

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    void PaintMessage();
    void EraseBackground(HDC dc);
    void UpdateHintTip();
    void ApplyCursor();

    HWND hwnd_ = nullptr;
    WNDPROC systemProc_ = nullptr;
    ui::Color color_ = clBtnFace;
    ui::Font font_;
    std::string hint_;
    bool showHint_ = true;
    std::unique_ptr<HintTip> hintTip_;
    HCURSOR cursor_ = nullptr;
    Alignment align_ = Alignment::None;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    bool clicked_ = false;
    bool trackingLeave_ = false;
};

}  // namespace ui
