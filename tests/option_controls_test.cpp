// The options dialog's own controls together on one form, as the dialog lays them out: a page
// control with a second one inside its "Connection" page, drop-down lists (one disabled), the
// interval slider, edits with up-down buttons, the task editor's verb box, and the schedule grid
// enabled with a few blocked hours beside a disabled one. The wrapper script photographs the
// form (option_controls.png) for a person to look at; the pixels that matter are checked here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "test_form.h"
#include "ui/combo_box.h"
#include "ui/graphics.h"
#include "ui/page_control.h"
#include "ui/string_grid.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"

namespace {

using test_support::PumpUntil;

class Edit : public ui::Control {
public:
    explicit Edit(const ui::ControlArgs& args) {
        ui::ControlArgs own = args;
        own.Style |= WS_BORDER | ES_AUTOHSCROLL;
        CreateSystemHandle("EDIT", own);
        SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    }
    ui::FontHandle font{ui::FontData{}};
};

ui::ControlArgs At(HWND parent, int left, int top, int width, int height) {
    ui::ControlArgs args;
    args.Parent = parent;
    args.Left = left;
    args.Top = top;
    args.Width = width;
    args.Height = height;
    return args;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Asks the wrapper script for a photograph of the screen and waits for it.
void Photograph(const std::string& name) {
    if (!std::getenv("PELLAR_SCREENSHOTS")) return;  // run by hand: no one to take it
    const std::string answer = name + ".shot";
    DeleteFileA(answer.c_str());
    CloseHandle(CreateFileA((name + ".shoot").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return FileExists(answer); }, 60000)) << "no screenshot was taken";
    DeleteFileA(answer.c_str());
}

// The schedule grid filled and sized as the options dialog does it.
std::unique_ptr<ui::StringGrid> ScheduleGrid(HWND parent, int left, int top) {
    auto grid = std::make_unique<ui::StringGrid>(At(parent, left, top, 340, 183));
    grid->UseParentColor();
    grid->SetColCount(8);
    grid->SetRowCount(25);
    grid->SetDefaultRowHeight(16);
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d) grid->SetCell(d + 1, 0, days[d]);
    for (int h = 0; h < 24; ++h) {
        char text[16];
        wsprintfA(text, "%02d:00-%02d:00", h, h + 1);
        grid->SetCell(0, h + 1, text);
    }
    const int head = grid->TextWidth("23:00-24:00") + 5;
    const int rest = 340 - head - GetSystemMetrics(SM_CXVSCROLL) - 11;
    grid->SetColWidth(0, head);
    for (int c = 1; c <= 6; ++c) grid->SetColWidth(c, rest / 7);
    grid->SetColWidth(7, rest / 7 + rest % 7 - 1);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 25; ++r) grid->SetMark(c, r, true);
    // A few blocked hours: Monday night, Wednesday's working morning, all of Sunday's first rows.
    for (int h = 1; h <= 4; ++h) grid->SetMark(1, h, false);
    for (int h = 9; h <= 10; ++h) grid->SetMark(3, h, false);
    for (int h = 1; h <= 9; ++h) grid->SetMark(7, h, false);
    grid->OnDrawCell = [](ui::Control& sender, ui::Canvas& canvas, int col, int row, const RECT& rect, ui::GridDrawStates) {
        auto& g = static_cast<ui::StringGrid&>(sender);
        if (col < 1 || row < 1) return;
        if (!IsWindowEnabled(g.Handle()))
            canvas.BrushColor = g.Color();
        else
            canvas.BrushColor = g.Mark(col, row) ? ui::clGreen : ui::clRed;
        canvas.FillRect(rect);
    };
    return grid;
}

COLORREF PixelIn(const ui::StringGrid& grid, int col, int row) {
    RECT r = *grid.CellRect(col, row);
    HDC dc = GetDC(grid.Handle());
    COLORREF pixel = GetPixel(dc, r.right - 3, r.bottom - 3);
    ReleaseDC(grid.Handle(), dc);
    return pixel;
}

TEST(OptionControls, EveryFamilyOnOneForm) {
    TestForm form("Options controls", 870, 450);
    ui::PageControl pages(At(form.Handle(), 8, 8, 475, 340));
    for (const char* caption : {"Standard", "Connection", "Scheduling/Autodial", "Other"}) pages.AddPage(caption);
    ui::PageControl inner(At(pages.Page(1).Handle(), 4, 4, 459, 300));
    inner.AddPage("Standard");
    inner.AddPage("Proxy");
    HWND page = inner.Page(0).Handle();

    ui::ComboBox adapters(At(page, 8, 10, 260, 21));
    ui::ComboBox disabledAdapters(At(page, 8, 40, 260, 21));
    for (auto* box : {&adapters, &disabledAdapters}) {
        box->AddItem("127.0.0.1 | Loopback adapter");
        box->AddItem("127.0.0.2 | Unidentified");
        box->SetItemIndex(0);
    }
    EnableWindow(disabledAdapters.Handle(), FALSE);

    ui::TrackBar interval(At(page, 8, 75, 300, 45));
    interval.SetRange(1, 144);
    interval.SetFrequency(1);
    interval.SetPosition(6);

    Edit port(At(page, 8, 135, 60, 21));
    ui::UpDown portUpDown(At(page, 68, 135, 16, 21));
    portUpDown.SetRange(1, 32767);
    portUpDown.SetAssociate(&port);
    portUpDown.SetPosition(8080);
    Edit logSize(At(page, 100, 135, 60, 21));
    ui::UpDown logSizeUpDown(At(page, 160, 135, 16, 21));
    logSizeUpDown.SetRange(1, 32767);
    logSizeUpDown.SetAssociate(&logSize);
    logSizeUpDown.SetPosition(100);
    EnableWindow(logSize.Handle(), FALSE);
    EnableWindow(logSizeUpDown.Handle(), FALSE);

    ui::ComboBox verb(At(page, 8, 170, 145, 21), ui::ComboBoxStyle::DropDown);
    for (const char* v : {"Open", "Play", "Print"}) verb.AddItem(v);
    verb.SetItemIndex(2);

    pages.SetActivePageIndex(1);

    auto schedule = ScheduleGrid(form.Handle(), 495, 8);
    auto disabledSchedule = ScheduleGrid(form.Handle(), 495, 210);
    EnableWindow(disabledSchedule->Handle(), FALSE);

    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ui::Application::Get().ProcessMessages();

    EXPECT_EQ(PixelIn(*schedule, 1, 2), RGB(255, 0, 0));  // Monday 01:00 blocked
    EXPECT_EQ(PixelIn(*schedule, 2, 2), RGB(0, 128, 0));  // Tuesday 01:00 allowed
    EXPECT_EQ(PixelIn(*schedule, 3, 9), RGB(255, 0, 0));
    EXPECT_EQ(PixelIn(*disabledSchedule, 1, 2), ui::ColorToRGB(form.Color()));
    EXPECT_EQ(PixelIn(*disabledSchedule, 2, 2), ui::ColorToRGB(form.Color()));
    EXPECT_EQ(schedule->VisibleRowCount(), 9);
    EXPECT_EQ(port.Handle() != nullptr && IsWindowVisible(port.Handle()), true);
    Photograph("option_controls");
}

}  // namespace
