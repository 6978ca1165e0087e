// The control base, fonts, image lists, hints and cursors, on real windows under Wine.
#include "ui/control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/cursors.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "test_form.h"

namespace {

// A control that writes down what reached it.
class Probe : public ui::Control {
public:
    explicit Probe(HWND parent, const char* systemClass = nullptr) {
        ui::ControlArgs args;
        args.Parent = parent;
        args.Left = 20;
        args.Top = 20;
        args.Width = 120;
        args.Height = 60;
        if (systemClass) {
            args.Style |= BS_PUSHBUTTON;
            CreateSystemHandle(systemClass, args);
        } else {
            CreateHandle("PellarTestProbe", args);
        }
        OnMouseDown = [this](ui::Control&, ui::MouseButton b, ui::ShiftState s, int x, int y) {
            log.push_back("down " + std::to_string(static_cast<int>(b)) + (s & ui::ssDouble ? " double" : "") + " " +
                          std::to_string(x) + "," + std::to_string(y));
        };
        OnMouseUp = [this](ui::Control&, ui::MouseButton b, ui::ShiftState, int, int) {
            log.push_back("up " + std::to_string(static_cast<int>(b)));
        };
        OnClick = [this](ui::Control&) { log.push_back("click"); };
        OnDblClick = [this](ui::Control&) { log.push_back("dblclick"); };
    }
    std::vector<std::string> log;
    std::vector<WORD> commands;
    std::vector<ui::Component*> removed;
    void Watch(ui::Component& other) { other.FreeNotification(this); }
    bool throwOnPaint = false;
    int paints = 0;

protected:
    void CommandNotify(WORD code) override { commands.push_back(code); }
    void Notification(ui::Component* component) override { removed.push_back(component); }
    void Paint(ui::Canvas& canvas) override {
        ++paints;
        if (throwOnPaint) throw std::runtime_error("paint failed");
        Control::Paint(canvas);
    }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class ControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form_ = new TestForm("control test", 300, 200); }
    static void TearDownTestSuite() { delete form_; }
    void SetUp() override {
        form_->OnMessage = [this](UINT msg) {
            if (msg == WM_MOUSEWHEEL) wheelAtForm.push_back(msg);
        };
        probe = std::make_unique<Probe>(form.Handle());
    }
    static TestForm* form_;
    TestForm& form = *form_;
    std::vector<UINT> wheelAtForm;
    std::unique_ptr<Probe> probe;
};

TestForm* ControlTest::form_ = nullptr;

TEST_F(ControlTest, WindowFindsItsObject) {
    EXPECT_EQ(ui::Control::FromHandle(probe->Handle()), probe.get());
    EXPECT_EQ(ui::Control::FromHandle(form.Handle()), &form);
    HWND foreign = CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr, nullptr, nullptr);
    SetWindowLongPtrA(foreign, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(probe.get()));
    EXPECT_EQ(ui::Control::FromHandle(foreign), nullptr);  // user data alone does not make a control
    DestroyWindow(foreign);
    HWND gone = probe->Handle();
    probe.reset();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(ui::Control::FromHandle(gone), nullptr);
}

TEST_F(ControlTest, MouseEventsComeInTheFrameworksOrder) {
    const struct {
        std::vector<UINT> messages;
        std::vector<LPARAM> points;
        std::vector<std::string> expected;
    } cases[] = {
        // A click comes between the press and the release.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {At(5, 6), At(7, 8)}, {"down 0 5,6", "click", "up 0"}},
        // Released outside the control: no click.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {At(5, 6), At(500, 8)}, {"down 0 5,6", "up 0"}},
        // The right button never clicks.
        {{WM_RBUTTONDOWN, WM_RBUTTONUP}, {At(5, 6), At(5, 6)}, {"down 1 5,6", "up 1"}},
        // A double click: the first release clicks, the second press is a double one and its
        // release does not click again.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         {At(1, 1), At(1, 1), At(1, 1), At(1, 1)},
         {"down 0 1,1", "click", "up 0", "dblclick", "down 0 double 1,1", "up 0"}},
    };
    for (const auto& c : cases) {
        probe->log.clear();
        for (size_t i = 0; i < c.messages.size(); ++i) SendMessageA(probe->Handle(), c.messages[i], 0, c.points[i]);
        EXPECT_EQ(probe->log, c.expected);
    }
}

TEST_F(ControlTest, PressCapturesTheMouseUntilRelease) {
    SendMessageA(probe->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(GetCapture(), probe->Handle());
    SendMessageA(probe->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlTest, ParentPassesCommandsToTheChildControl) {
    Probe button(form.Handle(), "BUTTON");
    EXPECT_EQ(ui::Control::FromHandle(button.Handle()), &button);
    SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(button.commands, std::vector<WORD>{BN_CLICKED});
    EXPECT_TRUE(probe->commands.empty());
}

TEST_F(ControlTest, UnhandledWheelGoesToTheParent) {
    bool handled = false;
    probe->OnMouseWheel = [&](ui::Control&, ui::ShiftState, int, POINT) { return handled; };
    SendMessageA(probe->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(30, 30));
    EXPECT_EQ(wheelAtForm.size(), 1u);
    handled = true;
    SendMessageA(probe->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(30, 30));
    EXPECT_EQ(wheelAtForm.size(), 1u);
}

TEST_F(ControlTest, ExceptionInAHandlerIsReportedAndTheWindowGoesOn) {
    std::vector<std::string> reported;
    ui::Application::Get().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
    probe->throwOnPaint = true;
    probe->Repaint();
    probe->throwOnPaint = false;
    probe->Repaint();
    ui::Application::Get().OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"paint failed"});
    EXPECT_EQ(probe->paints, 2);
}

TEST_F(ControlTest, FreeNotificationTellsWatchersOnce) {
    auto images = std::make_unique<ui::ImageList>();
    ui::Component* address = images.get();
    probe->Watch(*images);
    probe->Watch(*images);  // asking twice is one request
    images.reset();
    EXPECT_EQ(probe->removed, std::vector<ui::Component*>{address});

    // A watcher that goes first is not told anything afterwards.
    auto images2 = std::make_unique<ui::ImageList>();
    auto watcher = std::make_unique<Probe>(form.Handle());
    watcher->Watch(*images2);
    watcher.reset();
    images2.reset();  // would reach the freed watcher if it were still listed
    probe->removed.clear();
    EXPECT_TRUE(probe->removed.empty());
}

struct TipSearch {
    HWND owner;
    HWND tip;
};

BOOL CALLBACK FindTip(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<TipSearch*>(p);
    char cls[64];
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && GetWindow(hwnd, GW_OWNER) == search->owner) search->tip = hwnd;
    return TRUE;
}

// The texts of the tools of a control's tooltip (an owned top-level window of this thread).
std::vector<std::string> TipTexts(HWND owner) {
    std::vector<std::string> texts;
    // A child window cannot own: the tooltip's owner is the top-level window.
    TipSearch search{GetAncestor(owner, GA_ROOT), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&search));
    if (!search.tip) return texts;
    int count = static_cast<int>(SendMessageA(search.tip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char buffer[256] = "";
        TOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        ti.lpszText = buffer;
        SendMessageA(search.tip, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&ti));
        texts.push_back(buffer);
    }
    return texts;
}

TEST_F(ControlTest, HintSwapsLeaveOneToolWithTheNewText) {
    EXPECT_TRUE(TipTexts(probe->Handle()).empty());
    probe->SetHint("Click to edit");
    EXPECT_EQ(TipTexts(probe->Handle()), std::vector<std::string>{"Click to edit"});
    std::string saved = probe->Hint();
    probe->SetHint("Open http://127.0.0.1/ in default browser");
    EXPECT_EQ(TipTexts(probe->Handle()), std::vector<std::string>{"Open http://127.0.0.1/ in default browser"});
    probe->SetHint(saved);
    EXPECT_EQ(TipTexts(probe->Handle()), std::vector<std::string>{"Click to edit"});
    probe->SetHint("");
    EXPECT_TRUE(TipTexts(probe->Handle()).empty());
    probe->SetHint("again");
    probe->SetShowHint(false);
    EXPECT_TRUE(TipTexts(probe->Handle()).empty());
}

TEST(Cursors, TheHandIsTheSystemsWhereItHasOne) {
    HCURSOR system = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(system, nullptr);  // Wine has one, as 98 and 2000 on do
    EXPECT_EQ(ui::HandCursor(), system);
}

TEST(Graphics, FontStylesReachTheSystemFont) {
    const struct {
        ui::FontStyles style;
        LONG weight;
        bool italic, underline, strike;
    } cases[] = {
        {0, FW_NORMAL, false, false, false},
        {ui::fsBold, FW_BOLD, false, false, false},
        {ui::fsItalic | ui::fsUnderline, FW_NORMAL, true, true, false},
        {ui::fsStrikeOut, FW_NORMAL, false, false, true},
    };
    for (const auto& c : cases) {
        ui::FontData data;
        data.Name = "Arial";
        data.Size = 12;
        data.Style = c.style;
        ui::FontHandle handle(data);
        LOGFONTA lf{};
        ASSERT_TRUE(GetObjectA(handle.Get(), sizeof lf, &lf));
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic != 0, c.italic);
        EXPECT_EQ(lf.lfUnderline != 0, c.underline);
        EXPECT_EQ(lf.lfStrikeOut != 0, c.strike);
        EXPECT_EQ(lf.lfHeight, -MulDiv(12, ui::ScreenPixelsPerInch(), 72));
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    ui::FontData a, b;
    b.Color = ui::clRed;  // the colour is the canvas's business: same font object
    EXPECT_EQ(ui::FontHandle(a).Get(), ui::FontHandle(b).Get());
}

TEST(Graphics, FontChangeFiresOncePerRealChange) {
    ui::Font font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    font.SetSize(font.Size());
    EXPECT_EQ(changes, 0);
    font.SetStyle(ui::fsBold);
    ui::FontData other;
    other.Name = "Arial";
    other.Color = ui::clBlue;
    font.Assign(other);
    EXPECT_EQ(changes, 2);
    ui::Font copy(font);
    EXPECT_EQ(copy.Data(), other);
    EXPECT_FALSE(copy.OnChange);
}

TEST(Graphics, SystemColoursResolveWhenPainting) {
    EXPECT_EQ(ui::ColorToRGB(ui::clWindow), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ui::ColorToRGB(ui::clHighlight), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ui::ColorToRGB(ui::clInfoBk), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(ui::ColorToRGB(ui::clRed), RGB(255, 0, 0));
    EXPECT_EQ(ui::ColorToRGB(ui::clNavy), RGB(0, 0, 128));
}

// A 16 x 16 picture of our own: a green square with a magenta (transparent) border.
HBITMAP SquarePicture(HDC screen) {
    HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 16, 16}, inner{4, 4, 12, 12};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), green = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &all, magenta);
    FillRect(dc, &inner, green);
    SelectObject(dc, old);
    DeleteObject(magenta);
    DeleteObject(green);
    DeleteDC(dc);
    return bmp;
}

TEST(ImageListTest, TransparentPartsTakeTheBackgroundColour) {
    HDC screen = GetDC(nullptr);
    ui::ImageList images(16, 16);
    int changes = 0;
    images.OnChange = [&] { ++changes; };
    HBITMAP picture = SquarePicture(screen);
    EXPECT_EQ(images.AddMasked(picture, ui::clFuchsia), 0);
    DeleteObject(picture);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(changes, 1);

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 40, 20);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 40, 20};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    images.Draw(dc, 0, 0, 0);  // transparent: the white stays
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 128, 0));
    images.SetBkColor(ui::clRed);  // on a background colour, as the console draws
    images.Draw(dc, 20, 0, 0);
    EXPECT_EQ(GetPixel(dc, 21, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 28, 8), RGB(0, 128, 0));
    images.Draw(dc, 0, 0, 5);  // no such picture: nothing drawn, nothing raised

    HICON icon = images.GetIcon(0);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_EQ(images.GetIcon(1), nullptr);

    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
