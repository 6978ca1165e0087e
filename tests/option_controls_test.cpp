// The options dialog's own controls together on one form, as the dialog lays them out: a page
// control with a second one inside its "Connection" page, drop-down lists (one disabled), the
// interval slider, edits with up-down buttons, the task editor's verb box, and the schedule grid
// shaped as the dialog's, enabled beside a disabled one. The wrapper script photographs the form
// (option_controls.png) for a person to look at. The dialog's own drawing of the schedule's hours
// is checked on the real dialog (options_form_test).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "family_test_support.h"
#include "screen_shot.h"
#include "ui/combo_box.h"
#include "ui/page_control.h"
#include "ui/string_grid.h"
#include "ui/track_bar.h"
#include "ui/up_down.h"

namespace {

using family_test::ArgsAt;
using family_test::Edit;

// The schedule grid in the options dialog's shape.
std::unique_ptr<ui::StringGrid> ScheduleGrid(HWND parent, int left, int top) {
    auto grid = std::make_unique<ui::StringGrid>(ArgsAt(parent, left, top, 340, 183));
    grid->UseParentColor();
    family_test::ShapeAsSchedule(*grid);
    return grid;
}

TEST(OptionControls, EveryFamilyOnOneForm) {
    TestForm form("Options controls", 870, 450);
    ui::PageControl pages(ArgsAt(form.Handle(), 8, 8, 475, 340));
    for (const char* caption : {"Standard", "Connection", "Scheduling/Autodial", "Other"}) pages.AddPage(caption);
    ui::PageControl inner(ArgsAt(pages.Page(1).Handle(), 4, 4, 459, 300));
    inner.AddPage("Standard");
    inner.AddPage("Proxy");
    HWND page = inner.Page(0).Handle();

    ui::ComboBox adapters(ArgsAt(page, 8, 10, 260, 21));
    ui::ComboBox disabledAdapters(ArgsAt(page, 8, 40, 260, 21));
    for (auto* box : {&adapters, &disabledAdapters}) {
        box->AddItem("127.0.0.1 | Loopback adapter");
        box->AddItem("127.0.0.2 | Unidentified");
        box->SetItemIndex(0);
    }
    EnableWindow(disabledAdapters.Handle(), FALSE);

    ui::TrackBar interval(ArgsAt(page, 8, 75, 300, 45));
    interval.SetRange(1, 144);
    interval.SetFrequency(1);
    interval.SetPosition(6);

    Edit port(ArgsAt(page, 8, 135, 60, 21));
    ui::UpDown portUpDown(ArgsAt(page, 68, 135, 16, 21));
    portUpDown.SetRange(1, 32767);
    portUpDown.SetAssociate(&port);
    portUpDown.SetPosition(8080);
    Edit logSize(ArgsAt(page, 100, 135, 60, 21));
    ui::UpDown logSizeUpDown(ArgsAt(page, 160, 135, 16, 21));
    logSizeUpDown.SetRange(1, 32767);
    logSizeUpDown.SetAssociate(&logSize);
    logSizeUpDown.SetPosition(100);
    EnableWindow(logSize.Handle(), FALSE);
    EnableWindow(logSizeUpDown.Handle(), FALSE);

    ui::ComboBox verb(ArgsAt(page, 8, 170, 145, 21), ui::ComboBoxStyle::DropDown);
    for (const char* v : {"Open", "Play", "Print"}) verb.AddItem(v);
    verb.SetItemIndex(2);

    pages.SetActivePageIndex(1);

    auto schedule = ScheduleGrid(form.Handle(), 495, 8);
    auto disabledSchedule = ScheduleGrid(form.Handle(), 495, 210);
    EnableWindow(disabledSchedule->Handle(), FALSE);

    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ui::Application::Get().ProcessMessages();

    EXPECT_EQ(schedule->VisibleRowCount(), 9);
    EXPECT_EQ(port.Handle() != nullptr && IsWindowVisible(port.Handle()), true);
    EXPECT_TRUE(test_support::ScreenShot(form.Handle(), "option_controls"));
}

}  // namespace
