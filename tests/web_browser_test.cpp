// The browser host on real windows under Wine, which has no HTML engine here: the container's
// answers to the control (its download-control ambient property, its window and frame), and a
// page that cannot be shown, reported and explained in the host's own words (web_browser.png).
#include "ui/web_browser.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <mshtmdid.h>
#include <exdisp.h>
#include <olectl.h>

#include <memory>
#include <string>

#include "screen_shot.h"
#include "test_form.h"
#include "ui/com_ptr.h"

namespace {

using test_support::PumpUntil;
using test_support::ScreenShot;

class WebBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitialize(nullptr);
        form_ = new TestForm("Latest News", 608, 427);
    }
    static void TearDownTestSuite() {
        delete form_;
        CoUninitialize();
    }
    std::unique_ptr<ui::WebBrowser> MakeHost() {
        ui::ControlArgs args;
        args.Parent = form_->Handle();
        RECT r;
        GetClientRect(form_->Handle(), &r);
        args.Width = r.right;
        args.Height = r.bottom;
        return std::make_unique<ui::WebBrowser>(args);
    }
    static TestForm* form_;
};

TestForm* WebBrowserTest::form_ = nullptr;

HRESULT Ambient(IDispatch* site, DISPID id, VARIANT& result) {
    DISPPARAMS none{};
    VariantInit(&result);
    return site->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
}

TEST_F(WebBrowserTest, ContainerTurnsScriptsJavaAndActiveXOff) {
    auto host = MakeHost();
    ui::ComPtr<IDispatch> ambients;
    ASSERT_EQ(host->ClientSite()->QueryInterface(IID_IDispatch, ambients.Receive()), S_OK);
    VARIANT flags;
    ASSERT_EQ(Ambient(ambients.Get(), DISPID_AMBIENT_DLCONTROL, flags), S_OK);
    ASSERT_EQ(flags.vt, VT_I4);
    const struct {
        long flag;
        const char* name;
        bool set;
    } cases[] = {
        {DLCTL_NO_SCRIPTS, "no scripts", true},
        {DLCTL_NO_JAVA, "no Java", true},
        {DLCTL_NO_RUNACTIVEXCTLS, "no ActiveX controls run", true},
        {DLCTL_NO_DLACTIVEXCTLS, "no ActiveX controls downloaded", true},
        {DLCTL_NO_BEHAVIORS, "no behaviours", true},
        {DLCTL_NO_CLIENTPULL, "no refresh to another page", true},
        {DLCTL_SILENT, "no dialog boxes", true},
        {DLCTL_DLIMAGES, "pictures shown", true},
        {DLCTL_DOWNLOADONLY, "the page shown, not only fetched", false},
        {DLCTL_FORCEOFFLINE, "online", false},
    };
    for (const auto& c : cases) EXPECT_EQ((flags.lVal & c.flag) != 0, c.set) << c.name;
    // The other ambient properties are left to the control's defaults.
    VARIANT other;
    EXPECT_EQ(Ambient(ambients.Get(), DISPID_AMBIENT_USERMODE, other), DISP_E_MEMBERNOTFOUND);
    DISPPARAMS none{};
    EXPECT_EQ(ambients->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_METHOD, &none, &other, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(WebBrowserTest, SiteGivesTheHostWindowAndOutlivesItSafely) {
    auto host = MakeHost();
    ui::ComPtr<IOleInPlaceSite> site;
    ASSERT_EQ(host->ClientSite()->QueryInterface(IID_IOleInPlaceSite, site.Receive()), S_OK);
    HWND window = nullptr;
    EXPECT_EQ(site->GetWindow(&window), S_OK);
    EXPECT_EQ(window, host->Handle());
    EXPECT_EQ(site->CanInPlaceActivate(), S_OK);

    ui::ComPtr<IOleInPlaceFrame> frame;
    ui::ComPtr<IOleInPlaceUIWindow> document;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    ASSERT_EQ(site->GetWindowContext(frame.Receive(), document.Receive(), &position, &clip, &info), S_OK);
    EXPECT_TRUE(frame);
    EXPECT_FALSE(document);
    EXPECT_EQ(position.right, host->ClientWidth());
    EXPECT_EQ(position.bottom, host->ClientHeight());
    EXPECT_EQ(info.hwndFrame, form_->Handle());
    EXPECT_EQ(frame->TranslateAccelerator(nullptr, 0), S_FALSE);

    // A control that keeps the site after the host went finds no window there any more.
    host.reset();
    window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(site->GetWindow(&window), E_FAIL);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(site->CanInPlaceActivate(), S_FALSE);
}

// Whether this system makes the browser control at all: Wine's does, unless it is switched off
// (web_browser_without_control_test).
bool ControlAvailable() {
    ui::ComPtr<IUnknown> control;
    return SUCCEEDED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control.Receive()));
}

TEST_F(WebBrowserTest, PageThatCannotBeShownIsReportedAndExplained) {
    // A host that goes while its page still loads leaves nothing behind that could call it.
    MakeHost()->Navigate("http://127.0.0.1:9/news.php?id=0");

    auto host = MakeHost();
    int failures = 0;
    host->OnFailed = [&](ui::WebBrowser& sender) {
        ++failures;
        EXPECT_EQ(sender.State(), ui::BrowserState::Failed);
    };
    // Here the page never completes: the wait for it is made short.
    host->LoadTimeoutMs = 3000;
    EXPECT_EQ(host->State(), ui::BrowserState::Empty);
    host->Navigate("http://127.0.0.1:9/news.php?id=0");
    // Without the control the failure is known at once; with it, once the wait is over.
    EXPECT_EQ(host->State(), ControlAvailable() ? ui::BrowserState::Loading : ui::BrowserState::Failed);
    ASSERT_TRUE(PumpUntil([&] { return host->State() == ui::BrowserState::Failed; }, 60000))
        << "state " << static_cast<int>(host->State());
    EXPECT_EQ(failures, 1);
    // The control is gone; the host's own line stands in the middle of its window.
    EXPECT_EQ(GetWindow(host->Handle(), GW_CHILD), nullptr);
    host->Repaint();
    HDC dc = GetDC(host->Handle());
    int text = 0;
    const int midY = host->ClientHeight() / 2;
    for (int y = midY - 10; y < midY + 10; ++y)
        for (int x = 0; x < host->ClientWidth(); ++x)
            if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW)) ++text;
    EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_WINDOW));
    ReleaseDC(host->Handle(), dc);
    EXPECT_GT(text, 50) << "no text in the middle";
    EXPECT_TRUE(ScreenShot(form_->Handle(), "web_browser"));
}

}  // namespace
