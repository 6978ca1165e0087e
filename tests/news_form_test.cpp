// The news window inside a Wine desktop, beside the stand-in update server. Wine has no HTML
// engine here: the window opens on the server's news page all the same, says that the page cannot
// be shown (news.png), and frees itself when closed, telling the window that opened it once. Run
// a second time without any browser control (news_form_without_browser_test).
#include "client/news_form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <exdisp.h>

#include <string>

#include "dialog_test_support.h"
#include "server_record.h"

namespace {

using dialog_test::DialogTest;
using test_support::PumpUntil;

// The main window's side: the last news seen, and the news window's end.
class RecordingHost : public NewsHost {
public:
    std::string OldNewsId() override {
        ++asked;
        return oldNews;
    }
    void NewsClosed() override { ++closed; }

    std::string oldNews = "0";
    int asked = 0;
    int closed = 0;
};

class NewsFormTest : public DialogTest {
protected:
    // Opens the news window as the main window does: made, then shown without waiting. It
    // reports here when it goes.
    TNews& Open() {
        auto* news = new TNews(&Main(), host);
        news->OnDestroy = [this](ui::Form&) { ++destroyed; };
        news->Show();
        return *news;
    }
    RecordingHost host;
    int destroyed = 0;
};

// Whether this system makes the browser control at all: Wine's does, unless it is switched off.
bool BrowserControlAvailable() {
    CoInitialize(nullptr);
    IUnknown* control = nullptr;
    const bool made = SUCCEEDED(
        CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control)));
    if (control) control->Release();
    CoUninitialize();
    return made;
}

// The middle line of the window shows text on the browser's white.
bool SaysSomethingInTheMiddle(const ui::Control& browser) {
    HDC dc = GetDC(browser.Handle());
    int ink = 0;
    const int midY = browser.ClientHeight() / 2;
    for (int y = midY - 10; y < midY + 10; ++y)
        for (int x = 0; x < browser.ClientWidth(); ++x)
            if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW)) ++ink;
    ReleaseDC(browser.Handle(), dc);
    return ink > 50;
}

TEST_F(NewsFormTest, OpensOnTheNewsPageAndSaysWhenItCannotShowIt) {
    TNews& news = Open();
    HWND hwnd = news.Handle();
    EXPECT_EQ(dialog_test::ClassOf(hwnd), "TNews");
    EXPECT_EQ(news.Text(), "Latest News");
    const RECT frame = dialog_test::WindowRect(hwnd);
    EXPECT_EQ(frame.right - frame.left, ui::Scaled(608));
    EXPECT_EQ(frame.bottom - frame.top, ui::Scaled(427));
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    dialog_test::ExpectCentredOn(hwnd, dialog_test::WindowRect(Main().Handle()));
    // The page is asked for with the last news seen; without a browser control the window knows
    // at once that it cannot show it.
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(news.WebBrowser1.State(),
              BrowserControlAvailable() ? ui::BrowserState::Loading : ui::BrowserState::Failed);

    // The browser fills the window, also when it changes size.
    const RECT client = news.ClientRect();
    EXPECT_TRUE(EqualRect(&client, &(const RECT&)news.WebBrowser1.BoundsRect()));
    SetWindowPos(hwnd, nullptr, 0, 0, ui::Scaled(500), ui::Scaled(350), SWP_NOMOVE | SWP_NOZORDER);
    const RECT smaller = news.ClientRect();
    EXPECT_TRUE(EqualRect(&smaller, &(const RECT&)news.WebBrowser1.BoundsRect()));
    SetWindowPos(hwnd, nullptr, 0, 0, ui::Scaled(608), ui::Scaled(427), SWP_NOMOVE | SWP_NOZORDER);

    ASSERT_TRUE(PumpUntil([&] { return news.WebBrowser1.State() == ui::BrowserState::Failed; }, 120000))
        << "state " << static_cast<int>(news.WebBrowser1.State());
    EXPECT_TRUE(IsWindowVisible(hwnd));
    news.WebBrowser1.Repaint();
    EXPECT_TRUE(SaysSomethingInTheMiddle(news.WebBrowser1));
    EXPECT_TRUE(test_support::ScreenShot(hwnd, "news"));

    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return destroyed == 1; }));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(host.closed, 1);
}

TEST_F(NewsFormTest, PageAddressCarriesTheLastNewsSeen) {
    if (!BrowserControlAvailable()) GTEST_SKIP() << "without a browser control no page is ever asked for";
    for (const char* oldNews : {"0", "17"}) {
        host.oldNews = oldNews;
        TNews& news = Open();
        const std::string query = std::string("id=") + oldNews;
        EXPECT_TRUE(PumpUntil([&] {
            for (const auto& request : test_support::ServerRequests())
                if (request.Field("path") == "/news.php" && request.Field("query") == query) return true;
            return false;
        })) << query;
        news.Close();
        ASSERT_TRUE(PumpUntil([&] { return destroyed == 1; }));
        destroyed = 0;
    }
}

// Closed at once, while its page may still load; by the main window's Close, as when the
// program is told to end.
TEST_F(NewsFormTest, ClosingWhileItLoadsFreesItOnce) {
    TNews& news = Open();
    HWND hwnd = news.Handle();
    news.Close();
    ASSERT_TRUE(PumpUntil([&] { return destroyed == 1; }));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(host.closed, 1);
}

}  // namespace
