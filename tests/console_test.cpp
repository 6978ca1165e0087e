// The log console as a real window under Wine: lines, limit, scrolling, links and copying, driven
// by window messages.
#include "components/console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/cursors.h"
#include "ui/image_list.h"
#include "test_form.h"

using test_support::PumpUntil;

// The program's own import of ReleaseDC, through which every call of the console goes.
extern "C" int(WINAPI* releaseDcImport)(HWND, HDC) __asm__("__imp__ReleaseDC@8");

namespace {

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Watches every device context the program gives back while it lives: a canvas still open on one
// has a saved state on it, which it would later put back into a context that is no longer ours.
class ReleaseWatch {
public:
    ReleaseWatch() { Swap(&Watch); }
    ~ReleaseWatch() { Swap(original_); }
    ReleaseWatch(const ReleaseWatch&) = delete;
    ReleaseWatch& operator=(const ReleaseWatch&) = delete;

    static inline int released = 0;
    static inline int releasedWithStateSaved = 0;

private:
    using Release = int(WINAPI*)(HWND, HDC);
    static int WINAPI Watch(HWND window, HDC dc) {
        const int level = SaveDC(dc);  // one above the states saved on it already
        RestoreDC(dc, level);
        ++released;
        if (level > 1) ++releasedWithStateSaved;
        return original_(window, dc);
    }
    void Swap(Release next) {
        DWORD protection;
        VirtualProtect(&releaseDcImport, sizeof releaseDcImport, PAGE_READWRITE, &protection);
        Release previous = releaseDcImport;
        releaseDcImport = next;
        VirtualProtect(&releaseDcImport, sizeof releaseDcImport, protection, &protection);
        if (next == &Watch) original_ = previous;
        released = releasedWithStateSaved = 0;
    }
    static inline Release original_ = nullptr;
};

class ConsoleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form_ = new TestForm("console test", 420, 320); }
    static void TearDownTestSuite() { delete form_; }

    void SetUp() override {
        ui::ControlArgs args;
        args.Place(form_->Handle(), 8, 8, 300, 200);
        console = std::make_unique<TRellConsole>(args);
        console->OnTextAdded = [this](TRellCustomConsole&, int count, bool scrolledUp) {
            added.push_back({count, scrolledUp});
        };
        console->OnLink = [this](TRellCustomConsole&, const std::string& name, const std::string& params,
                                 const std::string& hint) { links.push_back(name + "|" + params + "|" + hint); };
    }
    void TearDown() override { console.reset(); }

    void AddLines(int n, const std::string& prefix = "line ") {
        console->BeginUpdate();
        for (int i = 0; i < n; ++i) console->Add(prefix + std::to_string(i));
        console->EndUpdate();
        added.clear();
    }
    // The text elements of each line, oldest first (spaces are elements of their own: left out).
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const TMessageNode* l = console->Lines().Oldest(); l; l = l->Newer) {
            std::string s;
            for (const auto& e : l->Elements)
                if (e.Kind == nkText) s += e.Text;
            out.push_back(s);
        }
        return out;
    }
    int RowHeight() const { return console->Lines().Newest()->Height; }
    const LinkRect* RectOf(const std::string& name) const {
        for (const auto& r : console->LinkRects())
            if (r.Link->Name == name) return &r;
        return nullptr;
    }
    void MoveTo(int x, int y, WPARAM keys = 0) { SendMessageA(console->Handle(), WM_MOUSEMOVE, keys, At(x, y)); }
    // Smooth-scrolls to a position and follows the view there message by message (each paint
    // takes one step): every position it stood at, the first one included. Gives up after 20 s
    // with the last position reached.
    std::vector<int> FollowScroll(int target) {
        std::vector<int> positions{console->ScrollPos()};
        console->ScrollTo(target);
        const DWORD start = GetTickCount();
        while (console->ScrollPos() != target && GetTickCount() - start < 20000) {
            ui::Application::Get().HandleMessage();
            if (console->ScrollPos() != positions.back()) positions.push_back(console->ScrollPos());
        }
        return positions;
    }

    static TestForm* form_;
    std::unique_ptr<TRellConsole> console;
    std::vector<std::pair<int, bool>> added;
    std::vector<std::string> links;
};

TestForm* ConsoleTest::form_ = nullptr;

TEST_F(ConsoleTest, NewConsoleDefaults) {
    EXPECT_EQ(console->Options(), unsigned(coBlinking | coSelection | coAutoCopy | coAutoOpenURLLinks));
    EXPECT_EQ(console->BlinkInterval(), 500u);
    EXPECT_EQ(console->Limit(), 500);
    EXPECT_EQ(console->LeftMargin(), 2);
    EXPECT_EQ(console->RightMargin(), 2);
    EXPECT_EQ(console->Color(), ui::clWindow);
    EXPECT_EQ(console->Links().Font().Color(), ui::clBlue);
    EXPECT_EQ(console->Links().HoverFont().Style(), unsigned(ui::fsUnderline));
    EXPECT_EQ(std::string(console->PackageVersion()), "1.07a");
    LONG style = GetWindowLongA(console->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_TRUE(GetWindowLongA(console->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    console->SetEdge(etStatic);
    EXPECT_TRUE(GetWindowLongA(console->Handle(), GWL_EXSTYLE) & WS_EX_STATICEDGE);
    EXPECT_FALSE(GetWindowLongA(console->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(ConsoleTest, SettersClamp) {
    console->Scrolling().SetMaxScrollSpeed(0);
    EXPECT_EQ(console->Scrolling().MaxScrollSpeed(), 1);
    console->Scrolling().SetAccelerationRange(-5);
    EXPECT_EQ(console->Scrolling().AccelerationRange(), 0);
    console->Scrolling().SetDecelerationRange(-1);
    EXPECT_EQ(console->Scrolling().DecelerationRange(), 0);
    console->SetLeftMargin(40);
    EXPECT_EQ(console->LeftMargin(), 30);
    console->SetRightMargin(-1);
    EXPECT_EQ(console->RightMargin(), 0);
    console->SetLimit(-3);
    EXPECT_EQ(console->Limit(), 0);
    console->SetLineSpacing(-2);
    EXPECT_EQ(console->LineSpacing(), 0);
}

TEST_F(ConsoleTest, BatchGivesOneEvent) {
    console->BeginUpdate();
    console->Add("a");
    console->BeginUpdate();
    console->Add("b");
    console->EndUpdate();
    EXPECT_TRUE(added.empty());  // only the outermost EndUpdate reports
    console->Add("c");
    console->EndUpdate();
    EXPECT_EQ(added, (std::vector<std::pair<int, bool>>{{3, false}}));
    added.clear();
    console->Clear();
    console->Clear();  // an empty console: nothing to report
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(console->LineCount(), 0);
}

TEST_F(ConsoleTest, AddInsertsAfterALine) {
    TMessageNode* a = console->Add("a");
    console->Add("c");
    TMessageNode* b = console->Add("b", a);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c"}));
    console->ChangeLine(b, "B <b>bold</b>", false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "Bbold", "c"}));
    console->DeleteLine(a);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Bbold", "c"}));
    EXPECT_THROW(console->DeleteLine(nullptr), std::invalid_argument);
    EXPECT_THROW(console->ChangeLine(nullptr, "x", true), std::invalid_argument);
    EXPECT_EQ(console->LineCount(), 2);
}

TEST_F(ConsoleTest, UnreadableMarkupNeverRaises) {
    EXPECT_NO_THROW(console->Add("<font color=bogus>x</font> <COLOR>y</COLOR> &bogus; <unknown a=b> <"));
    EXPECT_EQ(console->LineCount(), 1);
    EXPECT_NO_THROW(console->ChangeLine(console->Lines().Newest(), "<color #zz>z", true));
}

TEST_F(ConsoleTest, ScrolledUpKeepsTheViewAndReportsIt) {
    AddLines(30);
    console->ScrollTo(50);
    EXPECT_EQ(console->ScrollPos(), 50);
    const int h = RowHeight();
    console->Add("new");
    EXPECT_EQ(console->ScrollPos(), 50 + h);  // the same lines stay in view
    EXPECT_EQ(added, (std::vector<std::pair<int, bool>>{{1, true}}));
    console->ScrollTo(0);
    added.clear();
    console->Add("newer");
    EXPECT_EQ(console->ScrollPos(), 0);
    EXPECT_EQ(added, (std::vector<std::pair<int, bool>>{{1, false}}));
}

TEST_F(ConsoleTest, NewLineSlidesInFromBelow) {
    console->Scrolling().SetSmoothScrolling(true);
    AddLines(20);
    ASSERT_TRUE(PumpUntil([&] { return console->ScrollPos() == 0; }));
    console->Add("slides in");
    EXPECT_EQ(console->ScrollTarget(), 0);
    EXPECT_GT(console->ScrollPos(), 0);
    EXPECT_TRUE(PumpUntil([&] { return console->ScrollPos() == 0; }));
}

TEST_F(ConsoleTest, SmoothScrollAcceleratesAndSlowsDown) {
    console->Scrolling().SetSmoothScrolling(true);
    AddLines(60);
    ASSERT_TRUE(PumpUntil([&] { return console->ScrollPos() == 0; }));
    ASSERT_GT(console->MaxScroll(), 300);
    std::vector<int> positions = FollowScroll(300);
    ASSERT_EQ(positions.back(), 300);  // exactly the target
    std::vector<int> steps;
    for (size_t i = 1; i < positions.size(); ++i) steps.push_back(positions[i] - positions[i - 1]);
    // Far away: full speed from the first step, one pixel slower per step within the last 210.
    EXPECT_EQ(steps.front(), 20);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1]);
    EXPECT_LE(steps.back(), 2);

    // A short way: speed 1 all along (the rest never leaves the deceleration range).
    EXPECT_EQ(FollowScroll(290), (std::vector<int>{300, 299, 298, 297, 296, 295, 294, 293, 292, 291, 290}));
}

TEST_F(ConsoleTest, ScrollBarRequests) {
    AddLines(40);
    const int maxScroll = console->MaxScroll();
    ASSERT_GT(maxScroll, 400);
    RECT client;
    GetClientRect(console->Handle(), &client);
    const int row = RowHeight();
    const struct {
        WORD request;
        int from;
        int to;
    } cases[] = {
        {SB_LINEUP, 0, row},
        {SB_LINEDOWN, row, 0},
        {SB_LINEDOWN, 0, 0},
        {SB_PAGEUP, 10, 10 + client.bottom},
        {SB_PAGEDOWN, 10 + client.bottom, 10},
        {SB_TOP, 0, maxScroll},
        {SB_LINEUP, maxScroll, maxScroll},
        {SB_BOTTOM, maxScroll, 0},
    };
    for (const auto& c : cases) {
        console->ScrollTo(c.from);
        SendMessageA(console->Handle(), WM_VSCROLL, c.request, 0);
        EXPECT_EQ(console->ScrollPos(), c.to) << "request " << c.request << " from " << c.from;
        // The bar: range 0..MaxScroll, thumb at the bottom when the newest line shows.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(console->Handle(), SB_VERT, &si));
        EXPECT_EQ(si.nMax, maxScroll);
        EXPECT_EQ(si.nPos, maxScroll - c.to);
    }
}

TEST_F(ConsoleTest, ScrollingAndMeasuringGiveTheirDeviceContextsBackClean) {
    AddLines(40);
    ReleaseWatch watch;
    for (int i = 0; i < 50; ++i) SendMessageA(console->Handle(), WM_VSCROLL, i % 2 ? SB_LINEDOWN : SB_LINEUP, 0);
    console->Add("measured as it is added");
    EXPECT_GE(ReleaseWatch::released, 51);
    EXPECT_EQ(ReleaseWatch::releasedWithStateSaved, 0);
}

TEST_F(ConsoleTest, LimitAtTheBottomAndScrolledUp) {
    console->SetLimit(5);
    AddLines(6);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"line1", "line2", "line3", "line4", "line5"}));
    console->ScrollTo(20);
    AddLines(3, "up ");
    EXPECT_EQ(console->LineCount(), 8);  // scrolled up: lines accumulate
    console->ScrollTo(0);
    console->Add("back");  // at the bottom again: every excess line goes at once
    EXPECT_EQ(Texts(), (std::vector<std::string>{"line5", "up0", "up1", "up2", "back"}));
    console->SetLimit(2);  // at once
    EXPECT_EQ(Texts(), (std::vector<std::string>{"up2", "back"}));
    console->SetLimit(0);
    AddLines(10);
    EXPECT_EQ(console->LineCount(), 12);
    console->Scrolling().SetRemoveLinesWhileScrolledUp(true);
    console->ScrollTo(20);
    console->SetLimit(3);
    EXPECT_EQ(console->LineCount(), 3);
}

TEST_F(ConsoleTest, LinkHoverAndClick) {
    console->SetHint("the log");
    console->Add("click <a name=\"refreshhosts\" params=\"p\" hint=\"Click here to refresh the host list\">here</a> now");
    const LinkRect* r = RectOf("refreshhosts");
    ASSERT_NE(r, nullptr);
    const int x = (r->Bounds.Left + r->Bounds.Right) / 2, y = (r->Bounds.Top + r->Bounds.Bottom) / 2;
    MoveTo(x, y);
    TLinkInformation info = console->LinkInformation();
    EXPECT_TRUE(info.Active);
    EXPECT_EQ(info.Name, "refreshhosts");
    EXPECT_EQ(info.Params, "p");
    EXPECT_EQ(console->Hint(), "Click here to refresh the host list");
    EXPECT_EQ(console->Cursor(), ui::HandCursor());

    // A click that moves less than 5 pixels clicks the link.
    SendMessageA(console->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    MoveTo(x + 3, y + 3, MK_LBUTTON);
    SendMessageA(console->Handle(), WM_LBUTTONUP, 0, At(x + 3, y + 3));
    EXPECT_EQ(links, std::vector<std::string>{"refreshhosts|p|Click here to refresh the host list"});

    MoveTo(1, 1);  // off the link: everything back
    EXPECT_FALSE(console->LinkInformation().Active);
    EXPECT_EQ(console->Hint(), "the log");
    EXPECT_EQ(console->Cursor(), nullptr);

    // A drag that starts on the link selects instead of clicking.
    std::vector<std::string> selections;
    console->OnSelect = [&](TRellCustomConsole&, const std::string& text) { selections.push_back(text); };
    MoveTo(x, y);
    SendMessageA(console->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    MoveTo(x + 40, y, MK_LBUTTON);
    SendMessageA(console->Handle(), WM_LBUTTONUP, 0, At(x + 40, y));
    EXPECT_EQ(links.size(), 1u);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].rfind("here", 0), 0u) << selections[0];
}

// An idle console must not wake the program: its blink timer runs only while blinking text is in
// view or a link is under the pointer, and stops once neither holds.
TEST_F(ConsoleTest, BlinkTimerRunsOnlyWhileSomethingBlinksOrALinkIsHovered) {
    auto painted = [&] { UpdateWindow(console->Handle()); };
    AddLines(3);
    painted();
    EXPECT_FALSE(console->BlinkTimerRunning());

    console->Add("a <BLINK>blinking</BLINK> line");
    EXPECT_TRUE(PumpUntil([&] { painted(); return console->BlinkTimerRunning(); }));

    // Scrolled out of view by newer lines: the timer stops at its next tick.
    AddLines(30, "newer ");
    EXPECT_TRUE(PumpUntil([&] { painted(); return console->ScrollPos() == 0 && !console->BlinkTimerRunning(); }));

    console->Add("see <a name=\"news\">here</a>");
    ASSERT_TRUE(PumpUntil([&] { painted(); return console->ScrollPos() == 0; }));
    const LinkRect* r = RectOf("news");
    ASSERT_NE(r, nullptr);
    MoveTo((r->Bounds.Left + r->Bounds.Right) / 2, (r->Bounds.Top + r->Bounds.Bottom) / 2);
    painted();
    EXPECT_TRUE(console->BlinkTimerRunning());
    MoveTo(1, 1);
    painted();
    EXPECT_FALSE(console->BlinkTimerRunning());

    // Without the blinking option nothing keeps it running.
    console->Add("<BLINK>again</BLINK>");
    console->SetOptions(console->Options() & ~coBlinking);
    ASSERT_TRUE(PumpUntil([&] { painted(); return console->ScrollPos() == 0; }));
    EXPECT_FALSE(console->BlinkTimerRunning());
}

TEST_F(ConsoleTest, FreedLinesTakeTheirLinksAlong) {
    // Each way a line goes away, while the mouse is on a link of it.
    const struct {
        const char* how;
        std::function<void(TRellConsole&, TMessageNode*)> free;
    } cases[] = {
        {"DeleteLine", [](TRellConsole& c, TMessageNode* l) { c.DeleteLine(l); }},
        {"ChangeLine", [](TRellConsole& c, TMessageNode* l) { c.ChangeLine(l, "plain", false); }},
        {"Clear", [](TRellConsole& c, TMessageNode*) { c.Clear(); }},
        {"limit", [](TRellConsole& c, TMessageNode*) { c.Add("one more"); }},
        {"Limit setter", [](TRellConsole& c, TMessageNode*) { c.SetLimit(1); }},
    };
    for (const auto& c : cases) {
        console->Clear();
        console->SetLimit(2);
        console->SetHint("own");
        TMessageNode* line = console->Add("<a name=gone hint=tip>link</a>");
        console->Add("newer");
        const LinkRect* r = RectOf("gone");
        ASSERT_NE(r, nullptr) << c.how;
        const int x = r->Bounds.Left + 2, y = r->Bounds.Top + 2;
        console->BeginUpdate();  // no repaint yet: only the freeing itself may drop the link
        MoveTo(x, y);
        ASSERT_TRUE(console->LinkInformation().Active) << c.how;
        c.free(*console, line);
        EXPECT_FALSE(console->LinkInformation().Active) << c.how;
        EXPECT_EQ(RectOf("gone"), nullptr) << c.how;
        EXPECT_EQ(console->Hint(), "own") << c.how;
        EXPECT_EQ(console->Cursor(), nullptr) << c.how;
        MoveTo(x, y);  // would reach the freed element if anything still pointed at it
        MoveTo(x + 1, y);
        console->EndUpdate();
        MoveTo(x, y);
        links.clear();
        SendMessageA(console->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        SendMessageA(console->Handle(), WM_LBUTTONUP, 0, At(x, y));
        for (const auto& l : links) EXPECT_EQ(l.find("gone"), std::string::npos) << c.how;
    }
}

std::string ClipboardText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

TEST_F(ConsoleTest, DragCopiesTheSelectionToTheClipboard) {
    console->Add("above");
    console->Add("alpha <NOSELECT>hidden</NOSELECT>");
    console->Add("beta<COLUMN 100>column");
    console->Add("gamma");
    RECT client;
    GetClientRect(console->Handle(), &client);
    const int h = RowHeight();
    // From the left of "alpha" (third line from the bottom) to the right end of "gamma".
    const int top = client.bottom - 3 * h + 2, bottom = client.bottom - h + 2;
    SendMessageA(console->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(1, top));
    MoveTo(client.right - 3, bottom, MK_LBUTTON);
    SendMessageA(console->Handle(), WM_LBUTTONUP, 0, At(client.right - 3, bottom));
    EXPECT_EQ(ClipboardText(console->Handle()), "alpha \r\nbeta\tcolumn\r\ngamma");
    // The highlight exists only while the drag lasts.
    for (const TMessageNode* l = console->Lines().Newest(); l; l = l->Older)
        for (const auto& e : l->Elements) EXPECT_FALSE(e.Selected);

    // Without coSelection nothing is selected.
    OpenClipboard(console->Handle());
    EmptyClipboard();
    CloseClipboard();
    console->SetOptions(coAutoCopy);
    SendMessageA(console->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(1, top));
    MoveTo(client.right - 3, bottom, MK_LBUTTON);
    SendMessageA(console->Handle(), WM_LBUTTONUP, 0, At(client.right - 3, bottom));
    EXPECT_EQ(ClipboardText(console->Handle()), "");
}

TEST_F(ConsoleTest, ImageListThatGoesIsDropped) {
    auto images = std::make_unique<ui::ImageList>(16, 16);
    console->SetImageList(images.get());
    const int textRow = console->Add("")->Height;
    ASSERT_LT(textRow, 16);
    console->Add("<img 0> x");
    EXPECT_EQ(console->Lines().Newest()->Height, 16);  // the image is the row's tallest part
    images.reset();
    EXPECT_EQ(console->ImageList(), nullptr);
    console->Add("<img 0> y");  // no image list: no crash, no room for the image
    EXPECT_EQ(console->Lines().Newest()->Height, textRow);
}

}  // namespace
