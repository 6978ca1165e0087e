#pragma once
// What the tests of the option dialog's control families share: one form in front for each test
// program, control arguments in one line, a plain edit to bind to, the schedule grid shaped and
// filled as the options dialog does it, and an owner's drawing over the grid's cells.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_form.h"
#include "ui/control.h"
#include "ui/graphics.h"
#include "ui/string_grid.h"

namespace family_test {

inline ui::ControlArgs ArgsAt(HWND parent, int left, int top, int width, int height) {
    ui::ControlArgs args;
    args.Place(parent, left, top, width, height);
    return args;
}

inline std::string WindowText(HWND hwnd) {
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// A child's rectangle in its parent's client coordinates.
inline RECT BoundsIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A plain system edit, standing in for the program's own.
class Edit : public ui::Control {
public:
    explicit Edit(const ui::ControlArgs& args) {
        ui::ControlArgs own = args;
        own.Style |= WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
        CreateSystemHandle("EDIT", own);
        SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
    }
    std::string Text() const { return WindowText(Handle()); }

private:
    ui::FontHandle font_{ui::FontData{}};
};

// One form for the whole test program, in front before each test, so real input reaches it.
class FormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form_ = new TestForm("control family test", 560, 440); }
    static void TearDownTestSuite() { delete form_; }
    void SetUp() override {
        SetForegroundWindow(form_->Handle());
        ASSERT_TRUE(test_support::PumpUntil([] { return GetForegroundWindow() == form_->Handle(); }));
    }
    static inline TestForm* form_ = nullptr;
};

// The schedule: heads "Mon" to "Sun" and "00:00-01:00" to "23:00-24:00", 8 x 25 cells of 16
// pixels, the head column as wide as its longest text and the day columns sharing the rest;
// every hour allowed.
inline void ShapeAsSchedule(ui::StringGrid& grid) {
    grid.SetColCount(8);
    grid.SetRowCount(25);
    grid.SetDefaultRowHeight(16);
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d) grid.SetCell(d + 1, 0, days[d]);
    for (int h = 0; h < 24; ++h) {
        char text[16];
        wsprintfA(text, "%02d:00-%02d:00", h, h + 1);
        grid.SetCell(0, h + 1, text);
    }
    RECT r;
    GetWindowRect(grid.Handle(), &r);
    const int head = grid.TextWidth("23:00-24:00") + 5;
    const int rest = (r.right - r.left) - head - GetSystemMetrics(SM_CXVSCROLL) - 11;
    grid.SetColWidth(0, head);
    for (int c = 1; c <= 6; ++c) grid.SetColWidth(c, rest / 7);
    grid.SetColWidth(7, rest / 7 + rest % 7 - 1);
    for (int c = 0; c < 8; ++c)
        for (int row = 0; row < 25; ++row) grid.SetMark(c, row, true);
}

// An owner's drawing over the grid's cells, for the grid's own test of its drawing event: marked
// cells green, unmarked red, the grid's own colour while it is disabled; heads as the grid draws
// them. The options dialog's real handler is checked on the dialog (options_form_test).
inline void DrawScheduleCell(ui::Control& sender, ui::Canvas& canvas, int col, int row, const RECT& rect,
                             ui::GridDrawStates) {
    auto& grid = static_cast<ui::StringGrid&>(sender);
    if (col < 1 || row < 1) return;
    if (!IsWindowEnabled(grid.Handle()))
        canvas.BrushColor = grid.Color();
    else
        canvas.BrushColor = grid.Mark(col, row) ? ui::clGreen : ui::clRed;
    canvas.FillRect(rect);
}

}  // namespace family_test
