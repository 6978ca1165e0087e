#pragma once
// A top-level window of the program (the main window, a dialog), declared as a table that reads
// side by side with a designer's component table: one row per component, with its member, its
// parent, its designed values and its handlers. Build makes the controls in table order, which
// is also the Tab order and the stacking order (an earlier row lies above a later one where they
// overlap, as in a dialog template: put a background picture after what stands on it), numbers
// them in that order, and runs OnCreate. No handler of the table runs for a designed value.
//
//   class TUser : public ui::Form {
//   public:
//       explicit TUser(ui::Form* owner)
//           : Form(owner, {.ClassName = "TUser", .Caption = "Orvane Pellar",
//                          .BorderStyle = ui::BorderStyle::ToolWindow,
//                          .Position = ui::FormPosition::MainFormCenter,
//                          .ClientWidth = 219, .ClientHeight = 172},
//                  {.OnCreate = ui::Bind(this, &TUser::FormCreate)}) {
//           Build({
//               {&Label3, this, {.Left = 8, .Top = 8, .Text = "Please enter your e-mail address and"}},
//               {&Label4, this, {.Left = 64, .Top = 40, .Text = "click here", .Link = true},
//                {.OnClick = ui::Bind(this, &TUser::Label4Click)}},
//               {&Edit1, this, {.Left = 8, .Top = 80, .Width = 201, .Height = 21},
//                {.OnChange = ui::Bind(this, &TUser::Edit1Change)}},
//               {&Button1, this, {.Left = 32, .Top = 140, .Width = 75, .Height = 25, .Text = "&Ok",
//                                 .Enabled = false, .Default = true, .ModalResult = ui::mrOk}},
//           });
//       }
//       ui::Label Label3, Label4;
//       ui::Edit Edit1;
//       ui::Button Button1;
//   private:
//       void FormCreate(ui::Form& sender);
//       void Label4Click(ui::Control& sender);
//       void Edit1Change(ui::Control& sender);
//   };
//
// Every control of the program can be a row: labels, buttons, check boxes, edits, memos, panels,
// bevels, group boxes, list views, pictures, web browsers, combo boxes, track bars, up-downs, page
// controls and their tab sheets, string grids, and the components of the floor above (the log
// console, the splitter, the speed button). ui/designed.h says which designed values each kind
// takes. Rows as the main window, the options dialog and the installer write them:
//
//   {&ListView1, this, {.Left = 8, .Top = 71, .Width = 361, .Height = 174, .Anchors = ui::akLeft | ui::akTop |
//                       ui::akRight | ui::akBottom, .TabStop = false, .PopupMenu = &PopupMenu1,
//                       .Columns = {{.Width = 357}}, .CheckBoxes = true, .ShowColumnHeaders = false,
//                       .RowSelect = true, .HideSelection = false, .SmallImages = &ImageList1},
//    {.OnEnter = ui::Bind(this, &TPellar::ListView1Enter)}},
//   {&Splitter1, this, {.Left = 0, .Top = 254, .Width = 377, .Height = 30, .Align = Alignment::Bottom,
//                       .ParentColor = true, .BevelOuter = ui::BevelCut::None,
//                       .Kind = SplitterDesign{.ControlFirst = &Panel3,
//                                              .OnPosChanged = ui::Bind(this, &TPellar::Splitter1PosChanged)}}},
//   {&SpeedButton3, &Splitter1, {.Left = 268, .Top = 4, .Width = 23, .Height = 22, .Hint = "Help",
//                                .Anchors = ui::akTop | ui::akRight, .Picture = {IDB_HELP_GLYPH}, .Flat = true},
//    {.OnClick = ui::Bind(this, &TPellar::SpeedButton3Click)}},
//   {&ComboBox1, &GroupBox1, {.Left = 8, .Top = 24, .Width = 89, .ComboStyle = ui::ComboBoxStyle::DropDown,
//                             .Items = {"Open", "Play", "Print"}},
//    {.OnChange = ui::Bind(this, &TTaskEditor::ComboBox1Change)}},
//   {&UpDown1, &TabSheet6, {.Left = 112, .Top = 64, .Width = 15, .Height = 21, .Enabled = false, .Min = 1,
//                           .Max = 32767, .Position = 8080, .Associate = &Edit1},
//    {.OnChangingEx = ui::Bind(this, &TOptions::UpDown1ChangingEx)}},
//   {&TabSheet2, &PageControl1, {.Text = "Installer Setup", .TabVisible = false},
//    {.OnShow = ui::Bind(this, &TOrvaneInstaller::TabSheet2Show)}},
//   {&Image1, &TabSheet1, {.Left = 264, .Top = 8, .Width = 112, .Height = 110, .Transparent = true,
//                          .Picture = {IDB_INTRO_PICTURE}, .Center = true}},
//
// A tab sheet's row adds a page to the page control that is its parent, in row order; the rows
// after it whose parent is the sheet go on that page.
//
// Events: a row's DesignedEvents hold the common events of every control (clicks, changes, the
// focus, keys, the mouse, OnResize) and the own events of the kinds of this floor (a tab sheet's
// OnShow, a list view's OnItemChange, OnSelectItem and OnCustomDrawItem, an up-down's
// OnChangingEx, a grid's OnDrawCell and OnSelectCell). A component of the floor above takes its
// own events with its other values in its Kind struct (the console's OnLink and OnTextAdded, the
// splitter's OnPosChanged). Code may still set any event after Build.
//
// A row may name other controls of the table by their members (an up-down's Associate, a
// splitter's ControlFirst); they are taken up once every row has its window (Loaded), so rows
// need not come after the controls they name. Aligned rows are laid out once every row stands at
// its designed place, the one nearest its edge first.
//
// The designed values (ui/designed.h) are pixels at 96 pixels per inch; Build scales them to the
// screen (Scaled), and so does the form for its designed size.
//
// Life: a form is made hidden. Show shows it (placed by its Position the first time); ShowModal
// shows it with every other window of the thread disabled and runs the message loop until
// ModalResult is set (a button with a modal result, Close, the close box: mrCancel) and the
// close is allowed, or until the program is told to end (mrCancel, without asking). Close asks
// OnCloseQuery, then OnClose decides: hide (the default), free (the form deletes itself by a
// posted message once no handler of ours runs), minimise, or nothing. Closing the main form ends
// the program. OnDestroy runs when the form object goes, after the members of a derived form
// (its controls) are gone: a form frees its own things in its destructor.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class Form;

// The modal results of the framework (the same numbers as the message box answers).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Sizeable: a normal frame; Dialog: a fixed dialog frame; ToolWindow: a small caption with a
// close box, fixed; SizeToolWindow: the same with a sizing frame; None: no frame, no caption.
enum class BorderStyle { None, Sizeable, Dialog, ToolWindow, SizeToolWindow };
// The boxes in the caption (a dialog or tool window has no minimise or maximise box).
enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using BorderIcons = unsigned;
// Where a form appears the first time it shows: where designed, in the middle of the screen, of
// its owner, or of the main form (the screen when that one is not on it).
enum class FormPosition { Designed, ScreenCenter, OwnerFormCenter, MainFormCenter };
enum class CloseAction { None, Hide, Free, Minimize };

struct FormDesign {
    // The window class name, by which other programs find the window.
    std::string ClassName{};
    std::string Caption{};
    ui::BorderStyle BorderStyle = BorderStyle::Sizeable;
    ui::BorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    FormPosition Position = FormPosition::Designed;
    // Designed place and size of the window; a client size, when given, decides the size.
    int Left = 0;
    int Top = 0;
    int Width = 320;
    int Height = 240;
    int ClientWidth = 0;
    int ClientHeight = 0;
    ui::Color Color = clBtnFace;
    bool StayOnTop = false;
    // Kept inside the primary monitor's work area, wherever its owner is.
    bool PrimaryMonitor = false;
};

struct FormEvents {
    std::function<void(Form& sender)> OnCreate{};
    std::function<void(Form& sender)> OnShow{};
    std::function<void(Form& sender, bool& canClose)> OnCloseQuery{};
    std::function<void(Form& sender, CloseAction& action)> OnClose{};
    std::function<void(Form& sender)> OnDestroy{};
    std::function<void(Control& sender)> OnResize{};
    std::function<bool(Control& sender, ShiftState shift, int wheelDelta, POINT screenPos)> OnMouseWheel{};
};

// One row of a form's table: the control, its parent (the form or a container on it; none is
// the form), its designed values and its handlers. A control whose window exists already is
// moved under its parent and given the row's values.
struct FormRow {
    Control* Member = nullptr;
    Control* Parent = nullptr;
    DesignedValues Designed{};
    DesignedEvents Events{};
};

// A window message as a form's own handler gets it; the handler sets Result.
struct Message {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

// Smallest and largest size of a form's window; 0 is no limit.
struct SizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

class Form : public Control {
public:
    // Makes the window, hidden. `owner` keeps the form above it and off the taskbar.
    Form(Form* owner, const FormDesign& design, FormEvents events = {});
    ~Form() override;

    // The form's top-level window of a control (the form itself for a form), if it is a form.
    static Form* Of(const Control& control);
    // For the message loop: gives the form a look at a message of its windows before it is
    // dispatched (the mouse wheel first, then the dialog keys); true when it took it.
    static bool PreTranslate(MSG& msg);

    Form* Owner() const { return owner_; }
    const std::string& ClassName() const { return className_; }

    // Makes the rows' controls, in order, then runs OnCreate.
    void Build(std::initializer_list<FormRow> rows);

    void SetVisible(bool visible) override;
    // Brings the form to the front when it shows (restored when minimised); a hidden form stays
    // hidden.
    void BringToFront();
    int ShowModal();
    bool Modal() const { return modal_; }
    // Ends a modal run with its result; nothing for a form that is not modal.
    int ModalResult = mrNone;
    void Close();
    // Deletes the form by a posted message, once no handler of ours is running.
    void Release();

    void SetClientSize(int width, int height);
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
    SizeConstraints Constraints;
    // Above the windows of other programs, as designed.
    bool StayOnTop() const { return stayOnTop_; }

    // The control that has (or last had) the keyboard focus on the form.
    Control* ActiveControl() const;
    void SetActiveControl(Control* control);

    // The form's own handlers, by message number; a message found here goes nowhere else.
    std::map<UINT, std::function<void(Message& message)>> MessageHandlers;

    std::function<void(Form& sender)> OnCreate;
    std::function<void(Form& sender)> OnShow;
    std::function<void(Form& sender, bool& canClose)> OnCloseQuery;
    std::function<void(Form& sender, CloseAction& action)> OnClose;
    std::function<void(Form& sender)> OnDestroy;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void ControlFocused(Control& control) override;

private:
    // Makes (or takes over) the row's window under its parent, with the row's number.
    void MakeRow(const FormRow& row, const DesignedValues& design, int id);
    bool CloseQuery();
    // The loop found ModalResult set: the close is asked for, and may be refused.
    void CloseModal();
    void PlaceFirstTime();
    void ShowDefaultButton(Control* focused);
    void FocusFirstControl();
    bool ClickButton(int id);
    bool OfferWheel(const MSG& msg);
    void KeepInConstraints(WINDOWPOS& pos) const;

    Form* owner_;
    std::string className_;
    FormPosition position_;
    bool primaryMonitor_;
    bool stayOnTop_;
    bool placed_ = false;
    bool modal_ = false;
    bool releaseAfterModal_ = false;
    bool wheelOffered_ = false;
    HWND activeControl_ = nullptr;
};

}  // namespace ui
