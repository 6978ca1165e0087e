// A form declared by its table alone, with one of every kind of control the program's forms use
// beyond labels, buttons and edits: list view, pictures (a bitmap and a JPEG), combo box, track
// bar, up-down on an edit, a page control with tabs and one with hidden tabs holding controls,
// string grid, web browser host, a splitter aligned to the bottom over a panel with the log
// console, and a flat speed button with a glyph. Each control must stand where its row puts it,
// under its row's parent, with its kind's values, in the Tab order of the table, and its row's
// handlers must run. The wrapper photographs the form (form_rows.png).
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "client/resources/picture_ids.h"
#include "components/console.h"
#include "components/speed_button.h"
#include "components/splitter.h"
#include "installer/resources/picture_ids.h"
#include "pump.h"
#include "real_input.h"
#include "screen_shot.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/cursors.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/list_view.h"
#include "ui/page_control.h"
#include "ui/panel.h"
#include "ui/popup_menu.h"
#include "ui/string_grid.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"
#include "ui/web_browser.h"

namespace {

using test_support::PumpUntil;

// Every edge is anchored, so the console keeps its distance to all four sides of its panel and
// grows with it, as the splitter test checks.
constexpr ui::Anchors kAllSides = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;

// What the handlers of the table saw, in order.
struct Seen {
    // Handler names in the order they fired. The form and the fixture share this list, and SetUp
    // empties it before each test.
    std::vector<std::string> events;
    // Counts the grid's OnDrawCell calls. SetUp does not reset it, so within the suite it only
    // grows.
    int drawnCells = 0;
    // Searches the whole list, so a test can wait for one event without caring what else fired or
    // in what order.
    bool has(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
};

// The form under test. Its constructor hands one table to Build, and every handler writes into the
// Seen it was given, which must outlive the form.
class RowsForm : public ui::Form {
public:
    // Client size 640 by 470 in designed units. The bottom rows add up to it: the splitter at 312,
    // 30 high, and the panel at 342, 128 high, reach exactly 470.
    explicit RowsForm(Seen& seen)
        : Form(nullptr, {.ClassName = "TTestRows", .Caption = "Rows", .BorderStyle = ui::BorderStyle::SizeToolWindow,
                         .Left = 10, .Top = 10, .ClientWidth = 640, .ClientHeight = 470}),
          seen_(seen) {
        // Added before Build because the console row names PopupMenu3 as its pop-up menu.
        PopupMenu3.Add("Clear");
        // Each parent's row comes before its children's rows here: PageControl1 before its sheets,
        // Splitter1 before its buttons, Panel3 before the console. The order of the rows also
        // fixes the ids and the Tab order that the tests below check.
        Build({
            {&ListView1, this,
             {.Left = 8, .Top = 8, .Width = 250, .Height = 100, .Color = ui::clCream,
              .Columns = {{.Caption = "Name", .Width = 100}, {.Caption = "Command", .Width = 120}},
              .CheckBoxes = true, .RowSelect = true, .HideSelection = false, .MultiSelect = true},
             {.OnClick = Note("list click"),
              .OnItemChange = [this](ui::ListView&, ui::ListItem* item,
                                     ui::ItemChange change) {
                  // Only state changes are recorded, such as the tick made by the space key, which
                  // yields "ticked first".
                  if (change == ui::ItemChange::State) Record("ticked " + item->Caption());
              },
              .OnSelectItem = [this](ui::ListView&, ui::ListItem* item,
                                     bool selected) {
                  // Deselections and null items are ignored, so selecting the first item records
                  // exactly "selected first".
                  if (item && selected) Record("selected " + item->Caption());
              }}},
            {&Image1, this,
             {.Left = 266, .Top = 8, .Width = 112, .Height = 110, .Transparent = true, .Cursor = ui::HandCursor(),
              .Picture = {IDB_INTRO_PICTURE}, .Center = true},
             {.OnClick = Note("picture click")}},
            {&StringGrid1, this,
             {.Left = 386, .Top = 8, .Width = 246, .Height = 150, .ParentColor = true, .ColCount = 8, .RowCount = 25,
              .FixedCols = 1, .FixedRows = 1, .DefaultColWidth = 28, .DefaultRowHeight = 16},
             {.OnMouseDown = [this](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) { Record("grid down"); },
              .OnDrawCell = [this](ui::Control&, ui::Canvas&, int, int, const RECT&,
                                   ui::GridDrawStates) { ++seen_.drawnCells; },
              .OnSelectCell = [this](ui::Control&, int col, int row, bool&) {
                  // Records the column, then the row: a click in column 3, row 2 records "cell
                  // 3,2".
                  Record("cell " + std::to_string(col) + "," + std::to_string(row));
              }}},
            {&ComboBox1, this,
             {.Left = 8, .Top = 116, .Width = 120, .Text = "Open", .ComboStyle = ui::ComboBoxStyle::DropDown,
              .Items = {"Open", "Play", "Print"}},
             {.OnChange = Note("combo change")}},
            {&TrackBar1, this, {.Left = 136, .Top = 116, .Width = 150, .Height = 30, .Tag = 7, .Min = 1, .Max = 144,
                                .Position = 6},
             {.OnChange = Note("slider change")}},
            {&Edit1, this, {.Left = 296, .Top = 124, .Width = 60, .Height = 21, .Text = "8080", .MaxLength = 5},
             {.OnChange = Note("port change")}},
            {&UpDown1, this,
             {.Left = 356, .Top = 124, .Width = 17, .Height = 21, .Min = 1, .Max = 32767, .Position = 8080,
              .Associate = &Edit1},
             {.OnChangingEx = [this](ui::Control&, bool&, int value,
                                     ui::UpDownDirection) { Record("stepping to " + std::to_string(value)); }}},
            {&PageControl1, this, {.Left = 8, .Top = 164, .Width = 280, .Height = 130}},
            {&TabSheet1, &PageControl1, {.Text = "Standard"}, {.OnShow = Note("standard shown")}},
            {&CheckBox1, &TabSheet1, {.Left = 8, .Top = 8, .Width = 150, .Height = 17, .Text = "On the first page",
                                      .Checked = true}},
            {&TabSheet2, &PageControl1, {.Text = "Proxy"}, {.OnShow = Note("proxy shown")}},
            {&Edit2, &TabSheet2, {.Left = 8, .Top = 8, .Width = 120, .Height = 21, .Text = "proxy", .Enabled = false}},
            {&PageControl2, this, {.Left = 296, .Top = 164, .Width = 160, .Height = 130}},
            {&TabSheet3, &PageControl2, {.Text = "Introduction", .TabVisible = false}},
            {&Label1, &TabSheet3, {.Left = 8, .Top = 8, .Text = "Hidden tabs"}},
            {&Edit3, &TabSheet3, {.Left = 8, .Top = 30, .Width = 100, .Height = 21}},
            {&TabSheet4, &PageControl2, {.Text = "Copy Files", .TabVisible = false}},
            {&Image2, &TabSheet4, {.AutoSize = true, .Picture = {IDR_SPLASH_JPEG, ui::PictureFormat::Jpeg}}},
            {&WebBrowser1, this, {.Left = 464, .Top = 164, .Width = 168, .Height = 130}},
            {&Splitter1, this,
             {.Left = 0, .Top = 312, .Width = 640, .Height = 30, .Align = Alignment::Bottom, .ParentColor = true,
              .BevelOuter = ui::BevelCut::None,
              .Kind = SplitterDesign{.ControlFirst = &Panel3, .TopLeftLimit = 100,
                                     .OnPosChanged = [this](TSplitter&) { Record("splitter moved"); }}}},
            {&SpeedButton3, &Splitter1,
             {.Left = 534, .Top = 4, .Width = 23, .Height = 22, .Hint = "Help", .Anchors = ui::akTop | ui::akRight,
              .Picture = {IDB_HELP_GLYPH}, .Flat = true},
             {.OnClick = Note("help click")}},
            {&Button2, &Splitter1, {.Left = 560, .Top = 3, .Width = 75, .Height = 25, .Text = "&Options",
                                    .Anchors = ui::akTop | ui::akRight},
             {.OnClick = Note("options click")}},
            {&Panel3, this,
             {.Left = 0, .Top = 342, .Width = 640, .Height = 128, .Align = Alignment::Bottom,
              .BevelOuter = ui::BevelCut::None}},
            {&Console, &Panel3,
             {.Left = 8, .Top = 1, .Width = 624, .Height = 120, .Anchors = kAllSides, .PopupMenu = &PopupMenu3,
              .Kind = ConsoleDesign{.BlinkInterval = 500, .Options = coBlinking | coSelection | coAutoCopy,
                                    .LeftMargin = 2, .RightMargin = 2, .Limit = 500, .LineSpacing = 0,
                                    .SmoothScrolling = true, .MaxScrollSpeed = 20, .AccelerationRange = 210,
                                    .DecelerationRange = 210, .RemoveLinesWhileScrolledUp = false,
                                    .Edge = etClient, .TimestampVisible = true, .TimestampFormat = "[ddd hh:nn] ",
                                    .IndentType = itHanging, .IndentAmount = 10, .TimestampEmptyLines = false,
                                    .OnTextAdded = [this](TRellCustomConsole&, int count,
                                                          bool) { Record("added " + std::to_string(count)); }}},
             {.OnResize = Note("console resized")}},
        });
    }

    // The controls are public so the tests can reach them. Members are built before the
    // constructor body runs, so Build can already use their addresses.
    ui::ListView ListView1;
    ui::Image Image1, Image2;
    ui::StringGrid StringGrid1;
    ui::ComboBox ComboBox1;
    ui::TrackBar TrackBar1;
    ui::Edit Edit1, Edit2, Edit3;
    ui::UpDown UpDown1;
    ui::PageControl PageControl1, PageControl2;
    ui::TabSheet TabSheet1, TabSheet2, TabSheet3, TabSheet4;
    ui::CheckBox CheckBox1;
    ui::Label Label1;
    ui::WebBrowser WebBrowser1;
    TSplitter Splitter1;
    TSpeedButton SpeedButton3;
    ui::Button Button2;
    ui::Panel Panel3;
    TRellConsole Console;
    ui::PopupMenu PopupMenu3;

private:
    // Returns a handler that only records the given name. The name is captured by value and the
    // form by pointer, so the handler must not outlive the form.
    std::function<void(ui::Control&)> Note(const std::string& event) {
        return [this, event](ui::Control&) { Record(event); };
    }
    void Record(const std::string& event) { seen_.events.push_back(event); }

    // A reference only: the fixture owns the Seen and deletes it after the form.
    Seen& seen_;
};

// One form serves every test of the suite. It is built and photographed once, and each test starts
// with an empty event list.
class FormRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The Seen is made first because the form's handlers write into it from construction on.
        seen_ = new Seen();
        form_ = new RowsForm(*seen_);
        // Snapshot of what the handlers recorded while the table was applied, taken before any
        // SetUp can clear the list. The values test expects it to be empty.
        whileBuilt_ = seen_->events;
        // Something in the lists for the picture.
        form_->ListView1.Add("first").SetSubItems({"run.exe"});
        // Two items with one sub-item each, filling the list's two columns.
        form_->ListView1.Add("second").SetSubItems({"play.wav"});
        // Header row: column 1 gets "A" and so on up to column 7, which gets "G". Column 0 is the
        // fixed column.
        for (int col = 1; col < 8; ++col)
            form_->StringGrid1.SetCell(col, 0, std::string(1, static_cast<char>('A' + col - 1)));
        // Fixed column: row 1 shows "0" and so on up to row 24, which shows "23".
        for (int row = 1; row < 25; ++row) form_->StringGrid1.SetCell(0, row, std::to_string(row - 1));
        // Added before showing, so the console already holds a line when the form is photographed.
        form_->Console.Add("<b>Started</b>, logging to <font color=clGreen>Events.log</font>");
        form_->Show();
        // Brought to the front before the shot is taken.
        SetForegroundWindow(form_->Handle());
        // A failed shot is reported as a failure, but the tests still run.
        EXPECT_TRUE(test_support::ScreenShot(form_->Handle(), "form_rows"));
    }
    static void TearDownTestSuite() {
        // The form goes before the Seen its handlers write into.
        delete form_;
        delete seen_;
    }
    // Only the event names are cleared; drawnCells keeps counting across tests.
    void SetUp() override { seen.events.clear(); }

    static Seen* seen_;
    static RowsForm* form_;
    static std::vector<std::string> whileBuilt_;
    // Default member initializers run for each test object, after SetUpTestSuite, so both pointers
    // are set by then.
    Seen& seen = *seen_;
    RowsForm& form = *form_;
};

Seen* FormRowsTest::seen_ = nullptr;
RowsForm* FormRowsTest::form_ = nullptr;
std::vector<std::string> FormRowsTest::whileBuilt_;

// Builds the expected rectangle from designed units. Left, top, width and height are each scaled
// on their own, so the right edge is Scaled(left) + Scaled(width), which can round differently
// from Scaled(left + width).
RECT Designed(int left, int top, int width, int height) {
    return {ui::Scaled(left), ui::Scaled(top), ui::Scaled(left) + ui::Scaled(width),
            ui::Scaled(top) + ui::Scaled(height)};
}

// Formats a rectangle as "left,top widthxheight": {8,8,258,108} gives "8,8 250x100". Comparing
// these strings prints both rectangles readably when a check fails.
std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

TEST_F(FormRowsTest, EachControlStandsWhereItsRowPutsItUnderItsParent) {
    // Read once, because the two bottom-aligned rows must span the whole client width.
    const int clientWidth = form.ClientWidth();
    // Rows whose rectangle is fixed. For the bottom pair at 96 pixels per inch with a client
    // height of 470, the panel spans 342 to 470 and the splitter 312 to 342, just as their rows'
    // Top values say.
    const struct {
        const char* name;
        ui::Control& control;
        HWND parent;
        RECT bounds;
    } cases[] = {
        {"ListView1", form.ListView1, form.Handle(), Designed(8, 8, 250, 100)},
        {"Image1", form.Image1, form.Handle(), Designed(266, 8, 112, 110)},
        {"StringGrid1", form.StringGrid1, form.Handle(), Designed(386, 8, 246, 150)},
        {"TrackBar1", form.TrackBar1, form.Handle(), Designed(136, 116, 150, 30)},
        {"PageControl1", form.PageControl1, form.Handle(), Designed(8, 164, 280, 130)},
        {"CheckBox1", form.CheckBox1, form.TabSheet1.Handle(), Designed(8, 8, 150, 17)},
        {"Edit2", form.Edit2, form.TabSheet2.Handle(), Designed(8, 8, 120, 21)},
        {"PageControl2", form.PageControl2, form.Handle(), Designed(296, 164, 160, 130)},
        {"Edit3", form.Edit3, form.TabSheet3.Handle(), Designed(8, 30, 100, 21)},
        {"WebBrowser1", form.WebBrowser1, form.Handle(), Designed(464, 164, 168, 130)},
        // Aligned to the bottom: the whole width, the panel at the edge and the bar above it, each
        // as high as its row says (the bar is not made thin, as one aligned by code would be).
        {"Panel3", form.Panel3, form.Handle(),
         {0, form.ClientHeight() - ui::Scaled(128), clientWidth, form.ClientHeight()}},
        {"Splitter1", form.Splitter1, form.Handle(),
         {0, form.ClientHeight() - ui::Scaled(128) - ui::Scaled(30), clientWidth,
          form.ClientHeight() - ui::Scaled(128)}},
        {"SpeedButton3", form.SpeedButton3, form.Splitter1.Handle(), Designed(534, 4, 23, 22)},
        {"Button2", form.Button2, form.Splitter1.Handle(), Designed(560, 3, 75, 25)},
        {"Console", form.Console, form.Panel3.Handle(), Designed(8, 1, 624, 120)},
    };
    // SCOPED_TRACE names the failing row. Each row checks both its parent window and its exact
    // bounds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetParent(c.control.Handle()), c.parent);
        EXPECT_EQ(Show(c.control.BoundsRect()), Show(c.bounds));
    }
    // The final bounds of these controls are not taken from their rows. The combo box sizes
    // itself, the page controls lay out their sheets, and the label and Image2 rows give no size.
    // So only the parent is checked.
    const struct {
        const char* name;
        ui::Control& control;
        HWND parent;
    } placedByTheirOwners[] = {
        {"ComboBox1", form.ComboBox1, form.Handle()},     {"TabSheet1", form.TabSheet1, form.PageControl1.Handle()},
        {"TabSheet2", form.TabSheet2, form.PageControl1.Handle()}, {"Label1", form.Label1, form.TabSheet3.Handle()},
        {"Image2", form.Image2, form.TabSheet4.Handle()},
    };
    for (const auto& c : placedByTheirOwners) EXPECT_EQ(GetParent(c.control.Handle()), c.parent) << c.name;
    // The combo box's row height is its closed box's; the window keeps room for the list below.
    EXPECT_EQ(form.ComboBox1.Left(), ui::Scaled(8));
    EXPECT_EQ(form.ComboBox1.Width(), ui::Scaled(120));
    // The up-down stands at the right of its edit (over its border), which gives up that room.
    EXPECT_EQ(GetParent(form.UpDown1.Handle()), form.Handle());
    EXPECT_EQ(form.UpDown1.Top(), form.Edit1.Top());
    // Allows 2 pixels either way, since the up-down may overlap the edit's border. The actual
    // bounds are printed on failure.
    EXPECT_NEAR(form.UpDown1.Left(), form.Edit1.BoundsRect().right, 2) << Show(form.UpDown1.BoundsRect());
    // Pages fill their page control: below the tabs, or all of it when the tabs are hidden.
    for (ui::TabSheet* page : {&form.TabSheet1, &form.TabSheet2}) EXPECT_GT(page->Top(), 0);
    // Hidden-tab pages must match the page control's client rectangle exactly, with no tab strip
    // above them.
    for (ui::TabSheet* page : {&form.TabSheet3, &form.TabSheet4}) {
        EXPECT_EQ(Show(page->BoundsRect()), Show(form.PageControl2.ClientRect()));
        EXPECT_EQ(GetParent(page->Handle()), form.PageControl2.Handle());
    }
}

TEST_F(FormRowsTest, EachControlTakesTheValuesOfItsKind) {
    ui::ListView& list = form.ListView1;
    ASSERT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.ColumnWidth(0), ui::Scaled(100));
    EXPECT_EQ(list.ColumnWidth(1), ui::Scaled(120));
    // MultiSelect set must leave out LVS_SINGLESEL, HideSelection off must set LVS_SHOWSELALWAYS,
    // and a list with columns keeps its header.
    const DWORD listStyle = GetWindowLongA(list.Handle(), GWL_STYLE);
    EXPECT_TRUE(listStyle & LVS_SHOWSELALWAYS);
    EXPECT_FALSE(listStyle & LVS_SINGLESEL);
    EXPECT_FALSE(listStyle & LVS_NOCOLUMNHEADER);
    // Masked to the two bits the row asks for, check boxes and full-row select, so other extended
    // bits do not affect the result.
    const auto extended = static_cast<DWORD>(SendMessageA(list.Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(extended & (LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT), DWORD(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT));
    // The list paints its own background in the row's colour.
    const RECT client = list.ClientRect();
    // Repainted first so the read pixel comes from a finished paint. The point is halfway across
    // and 4 pixels above the client bottom, below the two items added in SetUpTestSuite.
    list.Repaint();
    HDC dc = GetDC(list.Handle());
    const COLORREF below = GetPixel(dc, client.right / 2, client.bottom - 4);
    ReleaseDC(list.Handle(), dc);
    EXPECT_EQ(below, ui::ColorToRGB(ui::clCream));

    EXPECT_EQ(form.Image1.PictureWidth(), 112);
    EXPECT_EQ(form.Image1.PictureHeight(), 110);
    EXPECT_TRUE(form.Image1.Center());
    EXPECT_TRUE(form.Image1.Transparent());
    EXPECT_EQ(form.Image1.Cursor(), ui::HandCursor());
    // A JPEG picture, and the picture's size taken.
    EXPECT_EQ(form.Image2.PictureWidth(), 400);
    EXPECT_EQ(form.Image2.Width(), 400);
    EXPECT_EQ(form.Image2.Height(), 206);

    EXPECT_EQ(form.StringGrid1.ColCount(), 8);
    EXPECT_EQ(form.StringGrid1.RowCount(), 25);
    EXPECT_EQ(form.StringGrid1.FixedCols(), 1);
    EXPECT_EQ(form.StringGrid1.FixedRows(), 1);
    // Column 3 and row 3 are not fixed, so they carry the default sizes, scaled.
    EXPECT_EQ(form.StringGrid1.ColWidth(3), ui::Scaled(28));
    EXPECT_EQ(form.StringGrid1.RowHeight(3), ui::Scaled(16));
    // ParentColor makes the grid take the form's colour.
    EXPECT_EQ(form.StringGrid1.Color(), form.Color());

    EXPECT_EQ(form.ComboBox1.Style(), ui::ComboBoxStyle::DropDown);
    ASSERT_EQ(form.ComboBox1.ItemCount(), 3);
    EXPECT_EQ(form.ComboBox1.Item(2), "Print");
    EXPECT_EQ(form.ComboBox1.Text(), "Open");

    EXPECT_EQ(form.TrackBar1.Min(), 1);
    EXPECT_EQ(form.TrackBar1.Max(), 144);
    EXPECT_EQ(form.TrackBar1.Position(), 6);
    // Tag is a plain field, not an accessor.
    EXPECT_EQ(form.TrackBar1.Tag, 7);

    // The up-down keeps the edit it is attached to, and the edit shows its position, 8080.
    // MaxLength 5 is enough for the largest position, 32767.
    EXPECT_EQ(form.UpDown1.Associate(), &form.Edit1);
    EXPECT_EQ(form.UpDown1.Min(), 1);
    EXPECT_EQ(form.UpDown1.Max(), 32767);
    EXPECT_EQ(form.UpDown1.Position(), 8080);
    EXPECT_EQ(form.Edit1.Text(), "8080");
    EXPECT_EQ(form.Edit1.MaxLength(), 5);

    ASSERT_EQ(form.PageControl1.PageCount(), 2);
    EXPECT_EQ(&form.PageControl1.Page(1), &form.TabSheet2);
    EXPECT_EQ(form.TabSheet2.Caption(), "Proxy");
    EXPECT_EQ(form.PageControl1.ActivePage(), &form.TabSheet1);
    // The tab control holds one item per visible tab. That is 2 here, but 0 for PageControl2,
    // whose two pages both hide their tabs.
    EXPECT_EQ(SendMessageA(form.PageControl1.Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    ASSERT_EQ(form.PageControl2.PageCount(), 2);
    EXPECT_EQ(form.TabSheet4.PageIndex(), 1);
    EXPECT_FALSE(form.TabSheet3.TabVisible());
    EXPECT_EQ(SendMessageA(form.PageControl2.Handle(), TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_TRUE(form.CheckBox1.Checked());
    EXPECT_FALSE(form.Edit2.Enabled());
    // A label on a page with a hidden tab is still visible.
    EXPECT_TRUE(form.Label1.Visible());

    EXPECT_EQ(form.Splitter1.Align(), Alignment::Bottom);
    EXPECT_EQ(form.Panel3.Align(), Alignment::Bottom);
    EXPECT_EQ(form.Splitter1.ControlFirst(), &form.Panel3);
    // TopLeftLimit is a designed distance and comes back scaled. The console's Limit below is
    // compared unscaled.
    EXPECT_EQ(form.Splitter1.TopLeftLimit, ui::Scaled(100));
    EXPECT_EQ(form.Splitter1.BevelOuter, TSplitter::Bevel::None);
    // A bottom-aligned splitter shows the north-south sizing cursor.
    EXPECT_EQ(form.Splitter1.Cursor(), LoadCursor(nullptr, IDC_SIZENS));

    EXPECT_TRUE(form.SpeedButton3.Flat());
    EXPECT_EQ(form.SpeedButton3.NumGlyphs(), 2);
    EXPECT_EQ(form.SpeedButton3.Hint(), "Help");
    EXPECT_EQ(form.SpeedButton3.Anchors(), ui::akTop | ui::akRight);

    TRellConsole& console = form.Console;
    EXPECT_EQ(console.Options(), coBlinking | coSelection | coAutoCopy);
    EXPECT_EQ(console.Limit(), 500);
    // Margin and indent are distances, so they come back scaled.
    EXPECT_EQ(console.LeftMargin(), ui::Scaled(2));
    EXPECT_EQ(console.IndentAmount(), ui::Scaled(10));
    EXPECT_TRUE(console.Scrolling().SmoothScrolling());
    EXPECT_TRUE(console.TimestampVisible());
    // Setting them ran none of the table's handlers: not the slider's for its position, not the
    // edit's for the number its up-down wrote, not the first page's for being shown.
    EXPECT_EQ(whileBuilt_, std::vector<std::string>{});
    EXPECT_EQ(console.TimestampFormat(), "[ddd hh:nn] ");
    EXPECT_EQ(console.PopupMenu(), &form.PopupMenu3);
    // Edge etClient gives the console window a client edge.
    EXPECT_TRUE(GetWindowLongA(console.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(FormRowsTest, TabGoesThroughTheTabStopsInTableOrder) {
    // Pages that do not show, pictures, the up-down, the splitter and the console are no stops;
    // the controls on the shown pages and on the bar are (the page controls pass Tab on to them).
    const std::vector<HWND> expected{form.StringGrid1.Handle(), form.ComboBox1.Handle(), form.TrackBar1.Handle(),
                                     form.Edit1.Handle(),       form.CheckBox1.Handle(),  form.Edit3.Handle(),
                                     form.Button2.Handle(),     form.ListView1.Handle()};
    std::vector<HWND> order;
    // Starts at the list view. Eight steps go round all the stops, and the last one must land back
    // on the list, which shows that the order wraps around.
    HWND at = form.ListView1.Handle();
    for (size_t i = 0; i < expected.size(); ++i) order.push_back(at = GetNextDlgTabItem(form.Handle(), at, FALSE));
    EXPECT_EQ(order, expected);
    // Ids follow the table too.
    EXPECT_EQ(form.ListView1.Id(), 100);
    EXPECT_EQ(form.Image1.Id(), 101);
    EXPECT_LT(form.TabSheet1.Id(), form.CheckBox1.Id());
    EXPECT_LT(form.Panel3.Id(), form.Console.Id());
}

// A user's action and the handler of the table that it must reach.
struct EventCase {
    const char* event;
    std::function<void(RowsForm&)> act;
};

// Uses integer halving: {0,0,23,22} gives {11,11}.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The point is in the client coordinates of the control's own window.
void ClickAt(const ui::Control& control, POINT pt) { real_input::Click(control.Handle(), pt.x, pt.y); }

void ClickCentre(const ui::Control& control) { ClickAt(control, Centre(control.ClientRect())); }

TEST_F(FormRowsTest, TheRowsHandlersRunForWhatTheUserDoes) {
    // Cases run in order on the one shared form, and events are not cleared between them. A case
    // with a null act therefore only waits for an event that the previous case's action also
    // causes, such as the list click that comes with selecting the first item.
    const EventCase cases[] = {
        {"selected first",
         [](RowsForm& f) { ClickAt(f.ListView1, Centre(f.ListView1.Item(0).DisplayRect(ui::DisplayCode::Label))); }},
        {"list click", nullptr},
        {"ticked first",
         [](RowsForm& f) {
             // Focus comes first so the space key reaches the list, where it ticks the check box
             // of the selected first item.
             f.ListView1.SetFocus();
             real_input::Key(VK_SPACE);
         }},
        {"picture click", [](RowsForm& f) { ClickCentre(f.Image1); }},
        {"cell 3,2",
         [](RowsForm& f) { ClickAt(f.StringGrid1, Centre(*f.StringGrid1.CellRect(3, 2))); }},
        {"grid down", nullptr},
        {"combo change",
         [](RowsForm& f) {
             // The down key in the drop-down moves the selection. Afterwards item 0, "Open", is
             // selected, so the text is unchanged, as the checks at the end show.
             f.ComboBox1.SetFocus();
             real_input::Key(VK_DOWN);
         }},
        {"slider change",
         [](RowsForm& f) {
             f.TrackBar1.SetFocus();
             // One step to the right moves the position from 6 to 7.
             real_input::Key(VK_RIGHT);
         }},
        {"stepping to 8081",
         [](RowsForm& f) {
             // A click in the top quarter, centred across, hits the up arrow. The position goes
             // from 8080 to 8081 and is written into the edit, which records "port change".
             RECT r = f.UpDown1.ClientRect();
             real_input::Click(f.UpDown1.Handle(), r.right / 2, r.bottom / 4);
         }},
        {"port change", nullptr},
        {"proxy shown",
         [](RowsForm& f) {
             RECT tab{};
             // Asks the tab control for the rectangle of tab 1, "Proxy", then clicks its centre to
             // show the second page.
             SendMessageA(f.PageControl1.Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
             ClickAt(f.PageControl1, Centre(tab));
         }},
        {"help click", [](RowsForm& f) { ClickCentre(f.SpeedButton3); }},
        {"options click", [](RowsForm& f) { ClickCentre(f.Button2); }},
        {"added 1", [](RowsForm& f) { f.Console.Add("a line"); }},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.event);
        // PumpUntil dispatches messages until the event is seen. If it times out, every recorded
        // event is printed.
        if (c.act) c.act(form);
        EXPECT_TRUE(PumpUntil([&] { return seen.has(c.event); })) << testing::PrintToString(seen.events);
    }
    // What the cases left behind: the edit holds the stepped value, the slider moved one step, and
    // the Proxy page is active.
    EXPECT_EQ(form.Edit1.Text(), "8081");
    EXPECT_EQ(form.TrackBar1.Position(), 7);
    EXPECT_EQ(form.ComboBox1.ItemIndex(), 0);
    EXPECT_EQ(form.ComboBox1.Text(), "Open");
    EXPECT_TRUE(form.ListView1.Item(0).Checked());
    EXPECT_EQ(form.PageControl1.ActivePage(), &form.TabSheet2);
    // Repaint makes the grid draw again, so at least one OnDrawCell call is counted even if no
    // earlier paint was.
    form.StringGrid1.Repaint();
    EXPECT_GT(seen.drawnCells, 0);
}

TEST_F(FormRowsTest, DraggingTheSplitterUpGrowsThePanelAndTheConsole) {
    const int panelHeight = form.Panel3.Height(), consoleHeight = form.Console.Height();
    const RECT bar = form.Splitter1.ClientRect();
    // Hold the bar beside its controls, move up by 20 pixels, let go.
    const POINT grip{ui::Scaled(200), bar.bottom / 2};
    real_input::MoveTo(form.Splitter1.Handle(), grip.x, grip.y);
    real_input::Press(real_input::Button::Left);
    // Waits until the splitter treats the press as the start of a drag. A move made before that
    // would be an ordinary mouse move.
    ASSERT_TRUE(PumpUntil([&] { return form.Splitter1.Dragging(); }));
    // 20 real pixels up, not scaled, so the panel must grow by exactly 20.
    real_input::MoveTo(form.Splitter1.Handle(), grip.x, grip.y - 20);
    real_input::Release(real_input::Button::Left);
    ASSERT_TRUE(PumpUntil([&] { return seen.has("splitter moved"); }));
    EXPECT_EQ(form.Panel3.Height(), panelHeight + 20);
    // The console is anchored to all sides of the panel, so it grows by the same 20.
    EXPECT_EQ(form.Console.Height(), consoleHeight + 20);
    EXPECT_TRUE(seen.has("console resized"));
    // The bar stays directly on top of the panel after the move.
    EXPECT_EQ(form.Splitter1.Top() + form.Splitter1.Height(), form.Panel3.Top());
}

TEST(FormRows, ARowWithAnotherKindsValuesOrATabSheetOffAPageControlIsRefused) {
    ui::Form form(nullptr, {.ClassName = "TTestRowsRefused"});
    TRellConsole console;
    // A console row that carries splitter values is refused with an argument error.
    EXPECT_THROW(form.Build({{&console, nullptr, {.Kind = SplitterDesign{}}}}), std::invalid_argument);
    ui::TabSheet page;
    // A null parent puts a row on the form itself. A tab sheet there, outside any page control, is
    // refused.
    EXPECT_THROW(form.Build({{&page, nullptr, {.Text = "Lost"}}}), std::invalid_argument);
    ui::Image picture;
    // An unknown picture name fails with a runtime error, not an argument error.
    EXPECT_THROW(form.Build({{&picture, nullptr, {.Picture = {"NO_SUCH_PICTURE"}}}}), std::runtime_error);
}

}  // namespace
