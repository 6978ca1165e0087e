#pragma once
// What a form's table says of one control: its designed values and its event handlers (see
// ui/form.h for the table itself). One aggregate for every kind of control; each kind takes the
// fields that mean something to it and leaves the others. Written with designated initialisers,
// which must keep the order of the fields below:
//   Left, Top, Width, Height, Text, Hint, Anchors, Enabled, Visible, TabStop, Tag, Default,
//   Cancel, ModalResult, Checked, PasswordChar, MaxLength, ReadOnly, NumbersOnly, ScrollBars,
//   Color, ParentColor, FontName, FontSize, FontColor, FontStyle, Transparent, AutoSize,
//   WordWrap, Alignment, ShowAccelChar, Link, Cursor, PopupMenu, BevelOuter, Shape, Style.
//
// Sizes and positions are designed at 96 pixels per inch with the form font "MS Sans Serif"
// 8 pt. The builder scales them by the screen's logical pixels per inch / 96 (Scaled), the same
// factor by which the system scales a font of a given point size, so the text keeps its room on
// a "large fonts" screen (120) as on a normal one (96). Code that places controls at run time
// measures what is there (a label's width, a button's bottom) and passes its own fixed pixel
// distances through Scaled.
#include <windows.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "ui/color.h"
#include "ui/control.h"
#include "ui/font.h"
#include "ui/mouse.h"

namespace ui {

class PopupMenu;

// How a label or an edit lines its text up.
enum class TextAlignment { Left, Right, Center };
// The scroll bars of a multi-line edit.
enum class ScrollBars { None, Horizontal, Vertical, Both };
// A raised or lowered edge (panels and bevels); None draws no edge.
enum class BevelCut { None, Lowered, Raised };
// What a bevel draws: a sunken or raised box, an etched frame, one line along an edge, or nothing.
enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

struct DesignedValues {
    static constexpr int kUnset = INT_MIN;  // a width or height the kind of control decides

    int Left = 0;
    int Top = 0;
    int Width = kUnset;
    int Height = kUnset;
    std::string Text{};  // caption or contents
    std::string Hint{};
    ui::Anchors Anchors = kDefaultAnchors;
    bool Enabled = true;
    bool Visible = true;
    std::optional<bool> TabStop{};  // unset: the kind's own (buttons and edits yes, labels no)
    int Tag = 0;
    // Push buttons: Enter presses the default one, Escape the cancel one; a button with a modal
    // result ends its form's modal run with it.
    bool Default = false;
    bool Cancel = false;
    int ModalResult = 0;
    bool Checked = false;  // check boxes; no click handler runs for the designed state
    // Edits.
    char PasswordChar = 0;
    int MaxLength = 0;  // 0: no limit
    bool ReadOnly = false;
    bool NumbersOnly = false;  // only digits can be typed
    ui::ScrollBars ScrollBars = ScrollBars::None;
    // Colours and font; clDefault, empty and unset leave the kind's own or the parent's.
    ui::Color Color = clDefault;
    std::optional<bool> ParentColor{};
    std::string FontName{};
    int FontSize = 0;  // points
    ui::Color FontColor = clDefault;
    std::optional<FontStyles> FontStyle{};
    // Labels.
    bool Transparent = false;
    std::optional<bool> AutoSize{};  // unset: labels size to their text, other kinds keep theirs
    bool WordWrap = false;
    TextAlignment Alignment = TextAlignment::Left;
    bool ShowAccelChar = true;  // "&" underlines the next letter; false shows it as it is
    bool Link = false;  // blue, a hand cursor, underlined while the mouse is over it
    HCURSOR Cursor = nullptr;
    ui::PopupMenu* PopupMenu = nullptr;
    // Panels and bevels.
    BevelCut BevelOuter = BevelCut::Raised;
    BevelShape Shape = BevelShape::Box;
    BevelCut Style = BevelCut::Lowered;
};

struct DesignedEvents {
    std::function<void(Control& sender)> OnClick{};
    std::function<void(Control& sender)> OnDblClick{};
    std::function<void(Control& sender)> OnChange{};
    std::function<void(Control& sender)> OnEnter{};
    std::function<void(Control& sender)> OnExit{};
    std::function<void(Control& sender, char& key)> OnKeyPress{};
    std::function<void(Control& sender, WORD& key, ShiftState shift)> OnKeyDown{};
    std::function<void(Control& sender, WORD& key, ShiftState shift)> OnKeyUp{};
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)> OnMouseDown{};
    std::function<void(Control& sender, ShiftState shift, int x, int y)> OnMouseMove{};
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)> OnMouseUp{};
    std::function<void(Control& sender)> OnMouseEnter{};
    std::function<void(Control& sender)> OnMouseLeave{};
    std::function<void(Control& sender)> OnResize{};
};

// A designed distance at `pixelsPerInch` (designed at 96).
int ScaleDesigned(int value, int pixelsPerInch);
// A designed distance on this screen.
int Scaled(int value);

// The creation arguments of a row's window: the row's place (already scaled) or the kind's
// designed default size, visible, enabled and a tab stop as the row says (unset: `tabStop`, the
// kind's own), over `style`.
ControlArgs RowArgs(HWND parent, const DesignedValues& design, SIZE defaultSize, bool tabStop, DWORD style,
                    DWORD exStyle = 0);

// A handler bound to a method of a form: Bind(this, &TUser::Edit1Change).
template <class Owner, class... Args>
auto Bind(Owner* owner, void (Owner::*method)(Args...)) {
    return [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); };
}

}  // namespace ui
