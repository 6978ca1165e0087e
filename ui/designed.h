#pragma once
// What a form's table says of one control: its designed values and its event handlers (see
// ui/form.h for the table itself). One aggregate for every kind of control; each kind takes the
// fields that mean something to it and leaves the others. Written with designated initialisers,
// which must keep the order of the fields below:
//   Left, Top, Width, Height, Text, Hint, Anchors, Align, Enabled, Visible, TabStop, Tag, Default,
//   Cancel, ModalResult, Checked, PasswordChar, MaxLength, ReadOnly, NumbersOnly, ScrollBars,
//   Color, ParentColor, FontName, FontSize, FontColor, FontStyle, Transparent, AutoSize,
//   WordWrap, Alignment, ShowAccelChar, Link, Cursor, PopupMenu, BevelOuter, Shape, Style,
//   Picture, Center, Flat, Columns, CheckBoxes, ShowColumnHeaders, ColumnClick, RowSelect,
//   HideSelection, MultiSelect, SmallImages, ComboStyle, Items, Min, Max, Position, Frequency,
//   Associate, TabVisible, ColCount, RowCount, FixedCols, FixedRows, DefaultColWidth,
//   DefaultRowHeight, Kind.
// A value that is a list is a braced list in the row: .Columns = {{.Caption = "Name", .Width = 100}},
// .Items = {"Open", "Play", "Print"}. A kind of control of a floor above this one (the console,
// the splitter) takes what it alone has as a struct of its own in Kind: .Kind = ConsoleDesign{...}.
//
// Sizes and positions are designed at 96 pixels per inch with the form font "MS Sans Serif"
// 8 pt. The builder scales them by the screen's logical pixels per inch / 96 (Scaled), the same
// factor by which the system scales a font of a given point size, so the text keeps its room on
// a "large fonts" screen (120) as on a normal one (96). Code that places controls at run time
// measures what is there (a label's width, a button's bottom) and passes its own fixed pixel
// distances through Scaled.
#include <windows.h>

#include <any>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "base/geometry.h"
#include "ui/color.h"
#include "ui/control.h"
#include "ui/font.h"
#include "ui/mouse.h"

namespace ui {

class Canvas;
class ImageList;
class ListItem;
class ListView;
class PopupMenu;
enum class CustomDrawStage;
enum class ItemChange;
enum class UpDownDirection;
using GridDrawStates = unsigned;

// How a label or an edit lines its text up.
enum class TextAlignment { Left, Right, Center };
// The scroll bars of a multi-line edit.
enum class ScrollBars { None, Horizontal, Vertical, Both };
// A raised or lowered edge (panels and bevels); None draws no edge.
enum class BevelCut { None, Lowered, Raised };
// What a bevel draws: a sunken or raised box, an etched frame, one line along an edge, or nothing.
enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
// A drop-down list to pick one of the items, or a drop-down whose edit also takes any text.
enum class ComboBoxStyle { DropDown, DropDownList };

// A column of a list view.
struct ListColumn {
    std::string Caption{};
    int Width = 50;
};

enum class PictureFormat { Bitmap, Jpeg };

// A picture of the program's resources, by number or by name: a bitmap, or a JPEG picture kept
// as RCDATA. Empty: no picture. A name is a text of the program's own that outlives the row.
class PictureResource {
public:
    constexpr PictureResource() = default;
    constexpr PictureResource(int id, PictureFormat format = PictureFormat::Bitmap) : id_(id), format_(format) {}
    constexpr PictureResource(const char* name, PictureFormat format = PictureFormat::Bitmap)
        : name_(name), format_(format) {}

    explicit operator bool() const { return id_ != 0 || (name_ && *name_); }
    // For the resource functions: MAKEINTRESOURCE of the number, or the name.
    const char* ResourceName() const { return id_ ? MAKEINTRESOURCEA(id_) : name_; }
    PictureFormat Format() const { return format_; }
    // For messages: the number or the name.
    std::string Describe() const { return id_ ? "#" + std::to_string(id_) : std::string(name_ ? name_ : ""); }

private:
    int id_ = 0;
    const char* name_ = nullptr;
    PictureFormat format_ = PictureFormat::Bitmap;
};

// A designed value whose default is not zero, held so that a field the row leaves alone is all
// zero bits: every row of every form initialises every field, and zeros are cleared in one step
// where other defaults are written field by field. Reads and assigns as a T.
template <class T, T kDefault>
class NonZeroDefault {
public:
    NonZeroDefault() = default;  // trivial: the field's "{}" clears it, which means kDefault
    constexpr NonZeroDefault(T value) : difference_(Bits(value) ^ Bits(kDefault)) {}
    constexpr operator T() const { return static_cast<T>(difference_ ^ Bits(kDefault)); }

private:
    using Raw = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static constexpr Raw Bits(T value) { return static_cast<Raw>(value); }

    Raw difference_;
};

// A handler of a form's row. Every row carries a field for every handler and most rows give
// none, so an empty handler must cost the table nothing: its default constructor is trivial and
// the field's "{}" clears it with the rest of the row. A given handler keeps its function on the
// heap. A handler left uninitialised would delete whatever its memory held, so only the fields
// of DesignedEvents may make an empty one, and the check below DesignedEvents makes sure that
// each of them says "{}".
template <class Function>
class RowHandler {
public:
    template <class Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, RowHandler> &&
                 std::is_constructible_v<Function, Callable>)
    RowHandler(Callable&& callable) : function_(new Function(std::forward<Callable>(callable))) {}
    RowHandler(const RowHandler& other) : function_(other.function_ ? new Function(*other.function_) : nullptr) {}
    RowHandler& operator=(const RowHandler& other) {
        RowHandler copy(other);
        std::swap(function_, copy.function_);
        return *this;
    }
    // Constant too, for the check below DesignedEvents.
    constexpr ~RowHandler() { delete function_; }

    explicit operator bool() const { return function_ && *function_; }
    operator const Function&() const { return function_ ? *function_ : Empty(); }

private:
    friend struct DesignedEvents;
    RowHandler() = default;

    static const Function& Empty() {
        static const Function none;
        return none;
    }

    const Function* function_;
};

// The events of the kinds that have their own (list views, up-downs, string grids).
using ItemChangeEvent = std::function<void(ListView& sender, ListItem* item, ItemChange change)>;
// No row when the list changed all rows at once.
using SelectItemEvent = std::function<void(ListView& sender, ListItem* item, bool selected)>;
using CustomDrawItemEvent =
    std::function<void(ListView& sender, ListItem* item, CustomDrawStage stage, Canvas& canvas, bool& defaultDraw)>;
using UpDownChangingEvent =
    std::function<void(Control& sender, bool& allowChange, int newValue, UpDownDirection direction)>;
using DrawCellEvent =
    std::function<void(Control& sender, Canvas& canvas, int col, int row, const RECT& rect, GridDrawStates state)>;
using SelectCellEvent = std::function<void(Control& sender, int col, int row, bool& canSelect)>;

struct DesignedValues {
    static constexpr int kUnset = INT_MIN;  // a width or height the kind of control decides

    int Left = 0;
    int Top = 0;
    NonZeroDefault<int, kUnset> Width{};
    NonZeroDefault<int, kUnset> Height{};
    std::string Text{};  // caption or contents
    std::string Hint{};
    NonZeroDefault<ui::Anchors, kDefaultAnchors> Anchors{};
    // The edge of the parent the control keeps to, or all the room the others leave (Client).
    ::Alignment Align = ::Alignment::None;
    NonZeroDefault<bool, true> Enabled{};
    NonZeroDefault<bool, true> Visible{};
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
    NonZeroDefault<ui::Color, clDefault> Color{};
    std::optional<bool> ParentColor{};
    std::string FontName{};
    int FontSize = 0;  // points
    NonZeroDefault<ui::Color, clDefault> FontColor{};
    std::optional<FontStyles> FontStyle{};
    // Labels (and pictures and speed buttons: Transparent).
    bool Transparent = false;
    std::optional<bool> AutoSize{};  // unset: labels size to their text, other kinds keep theirs
    bool WordWrap = false;
    TextAlignment Alignment = TextAlignment::Left;
    NonZeroDefault<bool, true> ShowAccelChar{};  // "&" underlines the next letter; false shows it as it is
    bool Link = false;  // blue, a hand cursor, underlined while the mouse is over it
    HCURSOR Cursor = nullptr;
    ui::PopupMenu* PopupMenu = nullptr;
    // Panels and bevels.
    NonZeroDefault<BevelCut, BevelCut::Raised> BevelOuter{};
    BevelShape Shape = BevelShape::Box;
    NonZeroDefault<BevelCut, BevelCut::Lowered> Style{};
    // Pictures (the picture, centred or at the top-left corner) and speed buttons (the glyph;
    // flat: a frame only under the mouse).
    PictureResource Picture{};
    bool Center = false;
    bool Flat = false;
    // List views (report style, always read-only: their captions are never edited in place).
    std::vector<ListColumn> Columns{};
    bool CheckBoxes = false;
    NonZeroDefault<bool, true> ShowColumnHeaders{};
    NonZeroDefault<bool, true> ColumnClick{};  // the column headers press like buttons
    bool RowSelect = false;  // the whole row shows selected, not only its caption
    NonZeroDefault<bool, true> HideSelection{};  // the selection shows only while the list has the focus
    bool MultiSelect = false;
    ImageList* SmallImages = nullptr;
    // Combo boxes.
    NonZeroDefault<ComboBoxStyle, ComboBoxStyle::DropDownList> ComboStyle{};
    std::vector<std::string> Items{};
    // Track bars and up-downs; unset keeps the kind's own. A track bar has a tick mark every
    // Frequency positions; an up-down steps the number in its Associate (an edit of the form).
    std::optional<int> Min{};
    std::optional<int> Max{};
    std::optional<int> Position{};
    NonZeroDefault<int, 1> Frequency{};
    Control* Associate = nullptr;
    // Tab sheets: a row whose parent is a page control adds a page (Text: its tab's caption),
    // in row order; rows whose parent is the page go on it.
    NonZeroDefault<bool, true> TabVisible{};
    // String grids; 0 and unset keep the kind's own.
    int ColCount = 0;
    int RowCount = 0;
    std::optional<int> FixedCols{};
    std::optional<int> FixedRows{};
    int DefaultColWidth = 0;
    int DefaultRowHeight = 0;
    // The values of a kind of control of a floor above this one, as a struct of that kind's
    // (ConsoleDesign, SplitterDesign); the kind says which it takes.
    std::any Kind{};
};

struct DesignedEvents {
    RowHandler<std::function<void(Control& sender)>> OnClick{};
    RowHandler<std::function<void(Control& sender)>> OnDblClick{};
    RowHandler<std::function<void(Control& sender)>> OnChange{};
    RowHandler<std::function<void(Control& sender)>> OnEnter{};
    RowHandler<std::function<void(Control& sender)>> OnExit{};
    RowHandler<std::function<void(Control& sender, char& key)>> OnKeyPress{};
    RowHandler<std::function<void(Control& sender, WORD& key, ShiftState shift)>> OnKeyDown{};
    RowHandler<std::function<void(Control& sender, WORD& key, ShiftState shift)>> OnKeyUp{};
    RowHandler<std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)>> OnMouseDown{};
    RowHandler<std::function<void(Control& sender, ShiftState shift, int x, int y)>> OnMouseMove{};
    RowHandler<std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)>> OnMouseUp{};
    RowHandler<std::function<void(Control& sender)>> OnMouseEnter{};
    RowHandler<std::function<void(Control& sender)>> OnMouseLeave{};
    RowHandler<std::function<void(Control& sender)>> OnResize{};
    RowHandler<std::function<bool(Control& sender, ShiftState shift, int wheelDelta, POINT screenPos)>> OnMouseWheel{};
    // Tab sheets: the page has just become the one shown.
    RowHandler<std::function<void(Control& sender)>> OnShow{};
    // List views.
    RowHandler<ItemChangeEvent> OnItemChange{};
    RowHandler<SelectItemEvent> OnSelectItem{};
    RowHandler<CustomDrawItemEvent> OnCustomDrawItem{};
    // Up-downs.
    RowHandler<UpDownChangingEvent> OnChangingEx{};
    // String grids.
    RowHandler<DrawCellEvent> OnDrawCell{};
    RowHandler<SelectCellEvent> OnSelectCell{};
};

// A row's events made without "{}" have no handlers either: a field that did not clear itself
// would be read here before it was written, which the compiler refuses.
static_assert([] {
    DesignedEvents events;
    return true;
}());

// A designed distance at `pixelsPerInch` (designed at 96).
int ScaleDesigned(int value, int pixelsPerInch);
// A designed distance on this screen.
int Scaled(int value);
// The row's designed distances on this screen: place, size, column widths, grid cells (the
// values in Kind are the kind's to scale).
DesignedValues ScaledDesign(const DesignedValues& design);

// The row's values of a kind of a floor above (Kind), when it gives them; none when it gives
// none. Values of another kind are a mistake in the table: std::invalid_argument.
template <class KindValues>
const KindValues* KindDesign(const DesignedValues& design) {
    if (!design.Kind.has_value()) return nullptr;
    if (const auto* values = std::any_cast<KindValues>(&design.Kind)) return values;
    throw std::invalid_argument("a form row gives a control the values of another kind");
}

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
