// The window and bitmap helpers on real windows and bitmaps under Wine: disabled pictures, a
// parent's background, centring on the screen, shortened texts, the message queue and the
// active window.
#include "components/window_utils.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <commctrl.h>
#include <memory>
#include <thread>
#include <vector>

#include "gdi_test_support.h"
#include "test_form.h"
#include "ui/graphics.h"
#include "ui/image_list.h"

namespace {

using test_support::BitmapPixel;
using test_support::Fill;
using test_support::Pixel;
using test_support::PumpUntil;
using test_support::Rgb;

TestForm& Form() {
    static TestForm* form = new TestForm("window utils test", 300, 200);
    return *form;
}

// An 8 x 8 picture: white, a black square from 2, 2 to 4, 4 and one red pixel at 6, 1.
ui::UniqueGdiObject SquarePicture(bool monochrome) {
    ui::UniqueGdiObject bitmap(monochrome ? CreateBitmap(8, 8, 1, 1, nullptr) : NewScreenBitmap(8, 8).Release());
    BitmapDc dc(bitmap.Get());
    Fill(dc.Handle(), 0, 0, 8, 8, RGB(255, 255, 255));
    Fill(dc.Handle(), 2, 2, 5, 5, RGB(0, 0, 0));
    if (!monochrome) SetPixel(dc.Handle(), 6, 1, RGB(255, 0, 0));
    return bitmap;
}

TEST(DisabledBitmap, BlackPixelsBecomeAShadowWithALightEdgeOnTheFace) {
    const COLORREF face = Rgb(ui::clBtnFace), shadow = Rgb(ui::clBtnShadow), light = Rgb(ui::clBtnHighlight);
    const Pixel expected[] = {
        {2, 2, shadow}, {4, 4, shadow}, {4, 2, shadow}, {2, 4, shadow},  // the square itself
        {5, 5, light},  {5, 3, light},  {3, 5, light},                   // its edge below and right
        {0, 0, face},   {1, 1, face},   {6, 1, face},   {7, 7, face},   {6, 6, face},
    };
    // A monochrome picture keeps its black pixels (colour conversion must not whiten them).
    for (bool monochrome : {false, true}) {
        ui::UniqueGdiObject source = SquarePicture(monochrome);
        ui::UniqueGdiObject disabled = BuildDisabledBitmap(static_cast<HBITMAP>(source.Get()), ui::clBlack);
        BITMAP info{};
        GetObjectA(disabled.Get(), sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 8);
        for (const Pixel& p : expected)
            EXPECT_EQ(BitmapPixel(disabled.Get(), p.x, p.y), p.color)
                << (monochrome ? "monochrome " : "colour ") << p.x << "," << p.y;
    }
}

TEST(DisabledBitmap, TheOutlineAndTheColoursAreTheCallers) {
    ui::UniqueGdiObject source = SquarePicture(false);
    // Only the red pixel has the outline colour; no highlight.
    ui::UniqueGdiObject embossed =
        BuildEmbossedBitmap(static_cast<HBITMAP>(source.Get()), ui::clRed, ui::clWhite, false, ui::clBlue, ui::clLime);
    const Pixel expected[] = {{6, 1, RGB(0, 0, 255)}, {7, 2, RGB(255, 255, 255)}, {3, 3, RGB(255, 255, 255)}};
    for (const Pixel& p : expected) EXPECT_EQ(BitmapPixel(embossed.Get(), p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_THROW(BuildDisabledBitmap(nullptr, ui::clBlack), std::runtime_error);
}

TEST(DisabledImage, OpaquePixelsAreDrawnInShadowAndHighlight) {
    ui::ImageList images(8, 8);
    {
        ui::UniqueGdiObject picture = NewScreenBitmap(8, 8);
        {
            BitmapDc dc(picture.Get());
            Fill(dc.Handle(), 0, 0, 8, 8, RGB(255, 0, 255));
            Fill(dc.Handle(), 2, 2, 5, 5, RGB(0, 128, 0));
        }
        ASSERT_EQ(images.AddMasked(static_cast<HBITMAP>(picture.Get()), ui::clFuchsia), 0);
    }
    const COLORREF white = RGB(255, 255, 255), blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
    const struct {
        bool highlight;
        std::vector<Pixel> pixels;
    } cases[] = {
        // Drawn at 5, 5: the square covers 7..9, its highlight 8..10 below and right of it.
        {true,
         {{7, 7, blue}, {9, 9, blue}, {10, 10, red}, {10, 8, red}, {6, 6, white}, {11, 11, white}, {5, 5, white}}},
        {false, {{7, 7, blue}, {9, 9, blue}, {10, 10, white}, {10, 8, white}}},
    };
    for (const auto& c : cases) {
        ui::UniqueGdiObject target = NewScreenBitmap(20, 20);
        BitmapDc dc(target.Get());
        Fill(dc.Handle(), 0, 0, 20, 20, white);
        {
            ui::Canvas canvas(dc.Handle());
            canvas.BrushColor = ui::clAqua;
            DrawDisabledImage(images, canvas, 5, 5, 0, ui::clBlue, ui::clRed, c.highlight);
            EXPECT_EQ(canvas.BrushColor, ui::clAqua);
        }
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(GetPixel(dc.Handle(), p.x, p.y), p.color) << c.highlight << " " << p.x << "," << p.y;
    }
}

// A parent that paints a red square at 30, 30 to 40, 40 of its client area on yellow, also into a
// context it is given.
class PaintingParent : public ui::Control {
public:
    explicit PaintingParent(bool printsClient) : printsClient_(printsClient) {
        ui::ControlArgs args;
        args.Parent = Form().Handle();
        args.Width = 100;
        args.Height = 100;
        CreateHandle("PellarTestPaintingParent", args);
        SetColor(ui::clYellow);
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_PRINTCLIENT && printsClient_) {
            Fill(reinterpret_cast<HDC>(wParam), 30, 30, 40, 40, RGB(255, 0, 0));
            return 0;
        }
        return Control::WndProc(msg, wParam, lParam);
    }

private:
    bool printsClient_;
};

TEST(ParentBackground, TheChildsCanvasShowsWhatLiesBehindIt) {
    const COLORREF yellow = RGB(255, 255, 0), red = RGB(255, 0, 0), black = RGB(0, 0, 0);
    const struct {
        const char* what;
        bool printsClient;
        POINT childAt;
        std::vector<Pixel> pixels;  // on the child's 20 x 20 canvas, which starts black
    } cases[] = {
        {"parent that paints into a given context",
         true,
         {25, 25},
         {{0, 0, yellow}, {5, 5, red}, {14, 14, red}, {15, 15, yellow}, {19, 19, yellow}}},
        {"parent with only a background", false, {25, 25}, {{0, 0, yellow}, {5, 5, yellow}, {14, 14, yellow}}},
        // Only the parent's client area is painted: what lies outside it stays as it was.
        {"child partly outside the parent",
         true,
         {-5, 85},
         {{0, 10, black}, {4, 4, black}, {5, 4, yellow}, {5, 14, yellow}, {5, 15, black}}},
    };
    for (const auto& c : cases) {
        PaintingParent parent(c.printsClient);
        HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, c.childAt.x, c.childAt.y, 20, 20, parent.Handle(),
                                     nullptr, nullptr, nullptr);
        ui::UniqueGdiObject picture = NewScreenBitmap(20, 20);
        BitmapDc dc(picture.Get());
        Fill(dc.Handle(), 0, 0, 20, 20, black);
        {
            ui::Canvas canvas(dc.Handle());
            PaintParentBackground(child, canvas);
        }
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(GetPixel(dc.Handle(), p.x, p.y), p.color) << c.what << " " << p.x << "," << p.y;
        DestroyWindow(child);
    }
}

TEST(ParentBackground, NothingForAWindowWithoutParent) {
    ui::UniqueGdiObject picture = NewScreenBitmap(4, 4);
    BitmapDc dc(picture.Get());
    Fill(dc.Handle(), 0, 0, 4, 4, RGB(0, 0, 0));
    ui::Canvas canvas(dc.Handle());
    PaintParentBackground(Form().Handle(), canvas);
    PaintParentBackground(nullptr, canvas);
    EXPECT_EQ(GetPixel(dc.Handle(), 1, 1), RGB(0, 0, 0));
}

TEST(Screen, CentringKeepsTheWindowOnTheScreen) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        int width, height, left, top;
    } cases[] = {
        {300, 200, (sw - 300) / 2, (sh - 200) / 2}, {301, 201, (sw - 301) / 2, (sh - 201) / 2},
        {sw + 176, 200, 0, (sh - 200) / 2},  // wider than the screen: at 0, still centred vertically
        {300, sh + 100, (sw - 300) / 2, 0},         {sw + 1, sh + 1, 0, 0},
    };
    for (const auto& c : cases) {
        HWND wnd =
            CreateWindowExA(0, "STATIC", "", WS_POPUP, 7, 9, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
        CenterWindowOnScreen(wnd);
        RECT r;
        GetWindowRect(wnd, &r);
        EXPECT_EQ(r.left, c.left) << c.width << " x " << c.height;
        EXPECT_EQ(r.top, c.top) << c.width << " x " << c.height;
        EXPECT_EQ(RectWidth(r), c.width);
        EXPECT_EQ(RectHeight(r), c.height);
        DestroyWindow(wnd);
    }
}

TEST(Screen, ARectangleIsMovedOntoTheScreenNeverResized) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        RECT in, out;
    } cases[] = {
        {{10, 20, 110, 70}, {10, 20, 110, 70}},
        {{sw - 50, sh - 10, sw + 50, sh + 40}, {sw - 100, sh - 50, sw, sh}},
        {{-30, -5, 70, 45}, {0, 0, 100, 50}},
        // Larger than the screen: the right edge is brought in first, then the left edge wins.
        {{100, 100, 100 + sw + 20, 100 + sh + 40}, {0, 0, sw + 20, sh + 40}},
    };
    for (const auto& c : cases) {
        RECT r = c.in;
        KeepRectOnScreen(r);
        EXPECT_TRUE(EqualRect(&r, &c.out)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(ShortenTextToWidth, FitsTheCanvasFontOrStaysAsItIs) {
    HDC screen = GetDC(nullptr);
    {
        ui::Canvas canvas(screen);
        const std::string text = "C:\\Program Files\\Orvane Pellar\\Readme.txt";
        const int full = canvas.TextWidth(text);
        EXPECT_EQ(ShortenTextToWidth(text, canvas, full), text);
        const int max = full / 2;
        const std::string shortened = ShortenTextToWidth(text, canvas, max);
        ASSERT_GT(shortened.size(), 3u);
        EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
        EXPECT_EQ(text.compare(0, shortened.size() - 3, shortened, 0, shortened.size() - 3), 0);
        EXPECT_LE(canvas.TextWidth(shortened), max);
        // One character more would not have fitted.
        EXPECT_GT(canvas.TextWidth(text.substr(0, shortened.size() - 2) + "..."), max);
        EXPECT_EQ(ShortenTextToWidth(text, canvas, 1), "...");
    }
    ReleaseDC(nullptr, screen);
}

TEST(ActiveWindowIsOwn, OnlyForAWindowOfThisThread) {
    ASSERT_TRUE(test_support::BringToFront(Form().Handle()));
    EXPECT_TRUE(ActiveWindowIsOwn());

    // Another thread's window comes to the front: this thread has no active window any more.
    ui::UniqueKernelObject stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::atomic<HWND> other{nullptr};
    std::thread thread([&] {
        HWND wnd = CreateWindowExA(0, "STATIC", "other thread", WS_POPUP | WS_VISIBLE, 600, 500, 40, 40, nullptr,
                                   nullptr, nullptr, nullptr);
        SetForegroundWindow(wnd);
        other = wnd;
        HANDLE handles[] = {stop.Get()};
        while (MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        }
        DestroyWindow(wnd);
    });
    // This thread learns of it from its messages. A window of another program's test may come
    // to the front instead: that does as well, and the other thread's is brought back anyway.
    EXPECT_TRUE(PumpUntil([&] {
        if (!other) return false;
        if (!GetActiveWindow()) return true;
        SetForegroundWindow(other);
        return false;
    }));
    EXPECT_FALSE(ActiveWindowIsOwn());
    SetEvent(stop.Get());
    thread.join();
    ASSERT_TRUE(test_support::BringToFront(Form().Handle()));
    EXPECT_TRUE(ActiveWindowIsOwn());
}

}  // namespace
