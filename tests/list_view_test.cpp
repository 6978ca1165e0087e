// The list view on real windows under Wine: rows and what they own, check boxes from code and
// from the mouse, custom drawing of header and group rows, mouse, focus and menu events,
// scrolling by rows. The drawn list is photographed (list_view.png).
#include "ui/list_view.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "screen_shot.h"
#include "test_form.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "ui/popup_menu.h"
#include "ui/unique_handle.h"

namespace {

using test_support::PumpUntil;
using test_support::ScreenShot;

// What a host-list row carries: a host or a group with its members. Counts its own end.
struct Row : ui::ListItemData {
    Row(bool isGroup, std::vector<std::string> hosts, int* freedCount = nullptr)
        : group(isGroup), members(std::move(hosts)), freed(freedCount) {}
    ~Row() override {
        if (freed) ++*freed;
    }
    bool group;
    std::vector<std::string> members;
    int* freed;
};

const COLORREF kLineColour = 0xB99D7F;  // the header rows' line
const COLORREF kGreen = RGB(0, 160, 0), kGrey = RGB(128, 128, 128), kRed = RGB(220, 0, 0);

// 16 x 16 pictures of our own on a magenta (transparent) ground: a green disc, a grey ring, a red square.
void FillImages(ui::ImageList& images) {
    ui::UniqueScreenDc screen(GetDC(nullptr));
    for (int kind = 0; kind < 3; ++kind) {
        ui::UniqueGdiObject bitmap(CreateCompatibleBitmap(screen.Get(), 16, 16));
        ui::UniqueMemoryDc dc(CreateCompatibleDC(screen.Get()));
        HGDIOBJ old = SelectObject(dc.Get(), bitmap.Get());
        RECT all{0, 0, 16, 16};
        ui::UniqueGdiObject magenta(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(dc.Get(), &all, static_cast<HBRUSH>(magenta.Get()));
        COLORREF colour = kind == 0 ? kGreen : kind == 1 ? kGrey : kRed;
        ui::UniqueGdiObject brush(CreateSolidBrush(colour)), pen(CreatePen(PS_SOLID, 1, colour));
        SelectObject(dc.Get(), pen.Get());
        SelectObject(dc.Get(), kind == 1 ? GetStockObject(NULL_BRUSH) : brush.Get());
        if (kind == 2)
            Rectangle(dc.Get(), 3, 3, 13, 13);
        else
            Ellipse(dc.Get(), 2, 2, 14, 14);
        SelectObject(dc.Get(), old);
        images.AddMasked(static_cast<HBITMAP>(bitmap.Get()), ui::clFuchsia);
    }
}

// Text at (x, y) on the brush colour of its own extent only.
void Text(ui::Canvas& canvas, int x, int y, const std::string& text) {
    SIZE size = canvas.TextExtent(text);
    canvas.TextRect(RECT{x, y, x + size.cx, y + size.cy}, x, y, text);
}

// The host list's drawing: header rows are a line with the caption over it and nothing else;
// data rows get their caption (a group's with its member count in blue) while the list draws
// the check box and the picture, its own label text made tiny.
void DrawHostRow(ui::ListItem* item, ui::Canvas& canvas, bool& defaultDraw) {
    auto* row = dynamic_cast<Row*>(item->Data());
    if (!row) {
        RECT r = item->DisplayRect(ui::DisplayCode::Bounds);
        canvas.FillRect(r);
        canvas.PenColor = static_cast<ui::Color>(kLineColour);
        int y = r.top + (r.bottom - r.top) / 2 + 1;
        canvas.MoveTo(r.left + 3, y);
        canvas.LineTo(r.right - 3, y);
        SIZE size = canvas.TextExtent(item->Caption());
        Text(canvas, r.left + (r.right - r.left - size.cx) / 2, r.top + (r.bottom - r.top - size.cy) / 2,
             item->Caption());
        defaultDraw = false;
        return;
    }
    RECT label = item->DisplayRect(ui::DisplayCode::Label);
    canvas.FillRect(label);
    int y = label.top + (label.bottom - label.top) / 2 - canvas.TextHeight(item->Caption()) / 2;
    if (row->group) {
        std::string head = item->Caption() + " (", count = std::to_string(row->members.size());
        Text(canvas, label.left + 5, y, head + count + ")");
        canvas.Font.SetColor(ui::clBlue);
        Text(canvas, label.left + 5 + canvas.TextWidth(head), y, count);
    } else {
        Text(canvas, label.left + 5, y, item->Caption());
    }
    canvas.Font.SetSize(5);
}

POINT ToScreen(HWND hwnd, POINT pt) {
    ClientToScreen(hwnd, &pt);
    return pt;
}

void MouseTo(HWND hwnd, POINT client) {
    POINT pt = ToScreen(hwnd, client);
    SetCursorPos(pt.x, pt.y);
}

void Button(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

// A real click of the left (or right) button at a client point of a window.
void ClickAt(HWND hwnd, POINT client, bool right = false) {
    MouseTo(hwnd, client);
    Button(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    Button(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

// A point on a row's check box, found by the list's own hit test.
POINT CheckBoxOf(ui::ListView& list, ui::ListItem& item) {
    RECT r = item.DisplayRect(ui::DisplayCode::Bounds);
    for (int x = r.left; x < r.right; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = POINT{x, (r.top + r.bottom) / 2};
        if (SendMessageA(list.Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == item.Index() &&
            (hit.flags & LVHT_ONITEMSTATEICON))
            return POINT{x + 3, hit.pt.y};
    }
    ADD_FAILURE() << "no check box on row " << item.Caption();
    return POINT{0, 0};
}

POINT LabelOf(ui::ListItem& item) {
    RECT r = item.DisplayRect(ui::DisplayCode::Label);
    return POINT{r.left + 8, (r.top + r.bottom) / 2};
}

// The text the system list holds for a row and column.
std::string ShownText(ui::ListView& list, int row, int column) {
    char buffer[256] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(list.Handle(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

std::vector<std::string> Captions(ui::ListView& list) {
    std::vector<std::string> captions;
    for (int i = 0; i < list.Count(); ++i) {
        captions.push_back(list.Item(i).Caption());
        EXPECT_EQ(ShownText(list, i, 0), captions.back()) << "row " << i;
    }
    return captions;
}

// A list on the test's form at (8, 8).
ui::ListViewArgs Placed(HWND parent, int width, int height) {
    ui::ListViewArgs args;
    args.Place(parent, 8, 8, width, height);
    return args;
}

class ListViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form_ = new TestForm("list view test", 420, 320); }
    static void TearDownTestSuite() { delete form_; }
    void SetUp() override {
        form_->OnMessage = nullptr;
        FillImages(images);
    }

    // The main window's host list: one column, no headers, check boxes, pictures, row select.
    std::unique_ptr<ui::ListView> HostList() {
        ui::ListViewArgs args = Placed(form_->Handle(), 361, 174);
        args.Columns = {{"", 357}};
        args.CheckBoxes = true;
        args.ShowColumnHeaders = false;
        args.RowSelect = true;
        args.HideSelection = false;
        args.TabStop = false;
        args.SmallImages = &images;
        return std::make_unique<ui::ListView>(args);
    }

    static TestForm* form_;
    ui::ImageList images;
};

TestForm* ListViewTest::form_ = nullptr;

TEST_F(ListViewTest, RowsKeepTheirPlacesAndFreeWhatTheyCarry) {
    auto list = HostList();
    int freed = 0;
    ui::ListItem& groups = list->Add("Groups");
    ui::ListItem& hosts = list->Add("Hosts");
    // Groups go just above the "Hosts" row, hosts at the end.
    ui::ListItem& office = list->Insert(hosts.Index(), "office");
    office.SetData(std::make_unique<Row>(true, std::vector<std::string>{"pc1", "pc2"}, &freed));
    list->Insert(hosts.Index(), "lab").SetData(std::make_unique<Row>(true, std::vector<std::string>{}, &freed));
    list->Add("homeexample").SetData(std::make_unique<Row>(false, std::vector<std::string>{"home-.example"}, &freed));
    list->Insert(99, "last").SetData(std::make_unique<Row>(false, std::vector<std::string>{}, &freed));
    list->Insert(-5, "first");
    EXPECT_EQ(Captions(*list), (std::vector<std::string>{"first", "Groups", "office", "lab", "Hosts", "homeexample", "last"}));
    EXPECT_EQ(groups.Index(), 1);
    EXPECT_EQ(list->IndexOf(&office), 2);

    EXPECT_EQ(list->FindCaption("office"), &office);
    EXPECT_EQ(list->FindCaption("Office"), nullptr);  // exact, as the host names are
    EXPECT_EQ(list->FindCaption("Groups", 2), nullptr);
    EXPECT_EQ(list->FindData(office.Data()), &office);
    EXPECT_EQ(list->FindData(nullptr), nullptr);

    office.SetCaption("office2");
    EXPECT_EQ(ShownText(*list, 2, 0), "office2");

    // A deleted row frees its object; the pointer is no row of the list any more.
    ui::ListItem* gone = &office;
    office.Delete();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(list->IndexOf(gone), -1);
    list->Delete(0);
    EXPECT_EQ(Captions(*list), (std::vector<std::string>{"Groups", "lab", "Hosts", "homeexample", "last"}));
    // Replacing what a row carries frees the old object.
    list->Item(1).SetData(nullptr);
    EXPECT_EQ(freed, 2);

    list->Clear();
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);

    // The list going frees its rows too.
    list->Add("x").SetData(std::make_unique<Row>(false, std::vector<std::string>{}, &freed));
    list.reset();
    EXPECT_EQ(freed, 5);
}

TEST_F(ListViewTest, TaskListShowsSubItemsAndReportsSelections) {
    ui::ListViewArgs args = Placed(form_->Handle(), 300, 150);
    args.Columns = {{"Name", 100}};
    args.CheckBoxes = true;
    args.MultiSelect = true;
    args.RowSelect = true;
    args.ColumnClick = false;
    ui::ListView list(args);
    std::vector<std::string> selections;
    list.OnSelectItem = [&](ui::ListView&, ui::ListItem* item, bool selected) {
        selections.push_back((item ? item->Caption() : "-") + (selected ? " on" : " off"));
    };
    for (int i = 1; i <= 3; ++i) list.Add("Task_" + std::to_string(i)).SetSubItems({"cmd" + std::to_string(i), "open"});
    // A column added after the rows shows what they already hold for it.
    list.AddColumn({"Command", 150});
    EXPECT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(ShownText(list, 1, 1), "cmd2");
    list.Item(2).SetSubItems({"notepad.exe", "edit"});
    EXPECT_EQ(ShownText(list, 2, 1), "notepad.exe");
    EXPECT_EQ(list.Item(2).SubItems(), (std::vector<std::string>{"notepad.exe", "edit"}));  // the verb has no column
    list.SetColumnWidth(1, list.ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - list.ColumnWidth(0));
    EXPECT_EQ(list.ColumnWidth(1), list.ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 100);
    LONG style = GetWindowLongA(list.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & LVS_NOSORTHEADER);
    EXPECT_FALSE(style & LVS_SINGLESEL);

    EXPECT_EQ(list.Selected(), nullptr);
    list.Item(0).SetSelected(true);
    list.Item(2).SetSelected(true);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(list.Selected(), &list.Item(0));
    EXPECT_EQ(selections, (std::vector<std::string>{"Task_1 on", "Task_3 on"}));

    // Removing every selected row, from the last to the first.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Item(i).Selected()) list.Delete(i);
    EXPECT_EQ(Captions(list), std::vector<std::string>{"Task_2"});
    EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(ListViewTest, EveryTickChangeIsReportedOnceFromCodeAndFromTheMouse) {
    auto list = HostList();
    std::vector<std::string> changes;
    list->OnItemChange = [&](ui::ListView&, ui::ListItem* item, ui::ItemChange change) {
        if (change != ui::ItemChange::State) return;
        changes.push_back(item->Caption() + (item->Checked() ? " ticked" : " unticked"));
        if (!item->Data() && item->Checked()) item->SetChecked(false);  // header rows take no tick
    };
    ui::ListItem& header = list->Add("Groups");
    ui::ListItem& office = list->Add("office");
    office.SetData(std::make_unique<Row>(true, std::vector<std::string>{"pc1"}));
    ui::ListItem& home = list->Add("home");
    home.SetData(std::make_unique<Row>(false, std::vector<std::string>{"home"}));
    EXPECT_FALSE(office.Checked());  // new rows start with an empty box, reported as no change
    EXPECT_TRUE(changes.empty());

    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"tick from code", [&] { office.SetChecked(true); }, {"office ticked"}},
        {"same tick again", [&] { office.SetChecked(true); }, {}},
        {"untick from code", [&] { office.SetChecked(false); }, {"office unticked"}},
        {"header ticked from code", [&] { header.SetChecked(true); }, {"Groups ticked", "Groups unticked"}},
        {"picture and text changes", [&] {
             home.SetImageIndex(2);
             home.SetCaption("home2");
         }, {}},
    };
    for (const auto& c : cases) {
        changes.clear();
        c.act();
        EXPECT_EQ(changes, c.expected) << c.what;
    }
    EXPECT_FALSE(header.Checked());

    // Clicks of the real mouse. Each is followed by a click on a label that selects another row:
    // once that selection shows, every message of the click before it has been handled.
    const struct {
        ui::ListItem* clicked;
        bool onBox;
        ui::ListItem* sentinel;
        std::vector<std::string> expected;
    } clicks[] = {
        {&office, true, &home, {"office ticked"}},
        {&office, true, &header, {"office unticked"}},
        {&home, true, &office, {"home2 ticked"}},
        {&header, true, &home, {"Groups ticked", "Groups unticked"}},
        {&office, false, &header, {}},  // the label selects and leaves the tick alone
    };
    for (const auto& c : clicks) {
        changes.clear();
        ClickAt(list->Handle(), c.onBox ? CheckBoxOf(*list, *c.clicked) : LabelOf(*c.clicked));
        ClickAt(list->Handle(), LabelOf(*c.sentinel));
        ASSERT_TRUE(PumpUntil([&] { return c.sentinel->Selected(); })) << c.clicked->Caption();
        EXPECT_EQ(changes, c.expected) << c.clicked->Caption() << (c.onBox ? " box" : " label");
    }
    EXPECT_TRUE(home.Checked());
    EXPECT_FALSE(office.Checked());
    EXPECT_FALSE(header.Checked());
}

TEST_F(ListViewTest, CustomDrawingDrawsHeaderAndGroupRows) {
    auto list = HostList();
    list->Add("Groups");
    ui::ListItem& office = list->Add("office");
    office.SetData(std::make_unique<Row>(true, std::vector<std::string>{"pc1", "pc2"}));
    list->Add("lab").SetData(std::make_unique<Row>(true, std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
    ui::ListItem& hostsHeader = list->Add("Hosts");
    ui::ListItem& home = list->Add("homeexample");
    home.SetData(std::make_unique<Row>(false, std::vector<std::string>{"home-.example"}));
    list->Add("nas").SetData(std::make_unique<Row>(false, std::vector<std::string>{"nas"}));
    office.SetImageIndex(0);
    office.SetChecked(true);
    list->Item(2).SetImageIndex(1);
    home.SetImageIndex(0);
    home.SetChecked(true);
    list->Item(5).SetImageIndex(2);
    list->Item(0).SetImageIndex(0);  // a header row's picture is never shown

    std::vector<std::string> calls;
    list->OnCustomDrawItem = [&](ui::ListView&, ui::ListItem* item, ui::CustomDrawStage stage, ui::Canvas& canvas,
                                 bool& defaultDraw) {
        calls.push_back(item->Caption() + (stage == ui::CustomDrawStage::PrePaint ? " pre" : " post"));
        DrawHostRow(item, canvas, defaultDraw);
    };
    calls.clear();
    list->Repaint();
    // Data rows are drawn before and after the list's own drawing, header rows only before.
    EXPECT_EQ(calls, (std::vector<std::string>{"Groups pre", "office pre", "office post", "lab pre", "lab post",
                                               "Hosts pre", "homeexample pre", "homeexample post", "nas pre",
                                               "nas post"}));

    HDC dc = GetDC(list->Handle());
    auto count = [&](RECT r, auto&& match) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (match(GetPixel(dc, x, y))) ++n;
        return n;
    };
    auto dark = [](COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; };
    auto drawn = [](COLORREF c) { return c != GetSysColor(COLOR_WINDOW); };
    auto blue = [](COLORREF c) { return GetBValue(c) > 180 && GetRValue(c) < 90 && GetGValue(c) < 90; };
    auto like = [](COLORREF want) {
        return [want](COLORREF c) {
            return abs(GetRValue(c) - GetRValue(want)) < 40 && abs(GetGValue(c) - GetGValue(want)) < 40 &&
                   abs(GetBValue(c) - GetBValue(want)) < 40;
        };
    };

    // Header row: the line across, no check box and no picture at the left.
    RECT header = hostsHeader.DisplayRect(ui::DisplayCode::Bounds);
    int lineY = header.top + (header.bottom - header.top) / 2 + 1;
    EXPECT_EQ(GetPixel(dc, header.left + 6, lineY), kLineColour);
    EXPECT_EQ(GetPixel(dc, header.right - 6, lineY), kLineColour);
    RECT headerLeft{header.left, header.top, header.left + 40, lineY};
    EXPECT_EQ(count(headerLeft, drawn), 0) << "a check box on a header row";
    // Data rows: a check box and their picture left of the caption.
    RECT homeRow = home.DisplayRect(ui::DisplayCode::Bounds), homeIcon = home.DisplayRect(ui::DisplayCode::Icon);
    RECT nasRow = list->Item(5).DisplayRect(ui::DisplayCode::Bounds);
    EXPECT_GT(count(RECT{homeRow.left, homeRow.top, homeIcon.left, homeRow.bottom}, dark), 5) << "no tick";
    EXPECT_GT(count(RECT{nasRow.left, nasRow.top, homeIcon.left, nasRow.bottom}, drawn), 20) << "no check box";
    EXPECT_GT(count(homeIcon, like(kGreen)), 20) << "no picture";
    EXPECT_GT(count(list->Item(5).DisplayRect(ui::DisplayCode::Icon), like(kRed)), 20);
    // The caption is painted in full over the list's tiny one; a group's count is blue.
    EXPECT_GT(count(home.DisplayRect(ui::DisplayCode::Label), dark), 20);
    EXPECT_EQ(count(home.DisplayRect(ui::DisplayCode::Label), blue), 0);
    EXPECT_GT(count(office.DisplayRect(ui::DisplayCode::Label), blue), 5) << "no blue member count";
    EXPECT_GT(count(list->Item(2).DisplayRect(ui::DisplayCode::Label), blue), 10) << "no blue member count (12)";
    ReleaseDC(list->Handle(), dc);

    EXPECT_TRUE(ScreenShot(form_->Handle(), "list_view"));
}

TEST_F(ListViewTest, MouseFocusAndMenuEventsReachTheForm) {
    auto list = HostList();
    for (const char* name : {"Groups", "office", "Hosts", "home"}) list->Add(name);
    std::vector<std::string> events;
    POINT lastMove{-1, -1};
    list->OnMouseMove = [&](ui::Control&, ui::ShiftState, int x, int y) { lastMove = POINT{x, y}; };
    list->OnMouseUp = [&](ui::Control&, ui::MouseButton button, ui::ShiftState, int, int) {
        events.push_back(button == ui::MouseButton::Left ? "up left" : "up other");
    };
    list->OnEnter = [&](ui::Control&) { events.push_back("enter"); };

    POINT at = LabelOf(list->Item(1));
    MouseTo(list->Handle(), at);
    ASSERT_TRUE(PumpUntil([&] { return lastMove.x == at.x && lastMove.y == at.y; })) << "no mouse move";
    EXPECT_EQ(list->ItemAt(lastMove.x, lastMove.y), &list->Item(1));

    SetFocus(form_->Handle());
    events.clear();
    ClickAt(list->Handle(), at);
    ASSERT_TRUE(PumpUntil([&] { return !events.empty() && events.back() == "up left"; })) << "no mouse up";
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "up left"}));

    // The popup menu comes up on a right click, told which control it belongs to; a message
    // posted from its OnPopup closes it again.
    ui::PopupMenu menu;
    menu.Add("&Refresh Host List");
    bool popped = false;
    menu.OnPopup = [&](ui::PopupMenu&) {
        popped = true;
        PostMessageA(form_->Handle(), WM_APP + 7, 0, 0);
    };
    form_->OnMessage = [](UINT msg) {
        if (msg == WM_APP + 7) EndMenu();
    };
    list->SetPopupMenu(&menu);
    ClickAt(list->Handle(), LabelOf(list->Item(3)), true);
    ASSERT_TRUE(PumpUntil([&] { return popped; })) << "no menu on a right click";
    EXPECT_EQ(menu.PopupComponent, list.get());
    form_->OnMessage = nullptr;
}

TEST_F(ListViewTest, ScrollsByRowsAndFindsRowsByPoint) {
    auto list = HostList();
    for (int i = 0; i < 40; ++i) list->Add("host" + std::to_string(i));
    EXPECT_EQ(list->TopItem(), &list->Item(0));
    const struct {
        int rows;
        int top;
    } steps[] = {{3, 3}, {3, 6}, {-3, 3}, {-30, 0}, {0, 0}};
    for (const auto& s : steps) {
        list->ScrollRows(s.rows);
        ASSERT_NE(list->TopItem(), nullptr);
        EXPECT_EQ(list->TopItem()->Index(), s.top) << "after " << s.rows;
    }
    list->ScrollRows(5);
    ui::ListItem& row = list->Item(7);
    RECT bounds = row.DisplayRect(ui::DisplayCode::Bounds), label = row.DisplayRect(ui::DisplayCode::Label);
    EXPECT_GE(label.left, bounds.left);
    EXPECT_LE(label.right, bounds.right);
    EXPECT_EQ(label.top, bounds.top);
    EXPECT_EQ(list->ItemAt(label.left + 4, (label.top + label.bottom) / 2), &row);
    EXPECT_EQ(list->ItemAt(label.left + 4, -50), nullptr);

    // The image list going leaves the list without pictures, and nothing dangling.
    auto pictures = std::make_unique<ui::ImageList>();
    list->SetSmallImages(pictures.get());
    pictures.reset();
    EXPECT_EQ(list->SmallImages(), nullptr);
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
}

}  // namespace
