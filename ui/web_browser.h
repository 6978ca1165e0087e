#pragma once
// A web page inside a form: the system's web browser control, embedded through a small container
// of our own. Pages run no scripts, no Java and no ActiveX controls: the container tells the
// control so through its download-control ambient property. When the control cannot be made,
// refuses the address, or its page does not complete in time, the host drops the control, shows
// a plain line saying that the page cannot be shown, and reports it.
#include <windows.h>

#include <ocidl.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/com_ptr.h"
#include "ui/control.h"

struct IWebBrowser2;

namespace ui {

class BrowserEvents;
class BrowserSite;
class Timer;

enum class BrowserState { Empty, Loading, Complete, Failed };

class WebBrowser : public Control {
public:
    // What the host shows in place of a page it cannot show.
    static constexpr const char* kCannotShowText = "The page cannot be shown.";
    // The download-control flags the container answers with.
    static const long kDownloadControl;

    WebBrowser();
    explicit WebBrowser(const ControlArgs& args);
    ~WebBrowser() override;

    void MakeWindow(HWND parent, const DesignedValues& design) override;

    // Makes the control on first use, then loads the address.
    void Navigate(const std::string& url);
    BrowserState State() const { return state_; }
    // How long a page may take to complete before the host gives up on it.
    unsigned LoadTimeoutMs = 30000;
    // The page cannot be shown (State is Failed from then on).
    std::function<void(WebBrowser& sender)> OnFailed;

    // The container's site, as the control sees it (its ambient properties come from here).
    IOleClientSite* ClientSite() const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(Canvas& canvas) override;

private:
    void Create(const ControlArgs& args);
    bool CreateBrowser();
    void DestroyBrowser();
    void BrowserEvent(DISPID id, DISPPARAMS& params);
    void Fail();

    bool oleInitialized_ = false;
    ComPtr<BrowserSite> site_;
    ComPtr<BrowserEvents> events_;
    ComPtr<IOleObject> object_;
    ComPtr<IOleInPlaceObject> inPlace_;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<IConnectionPoint> eventPoint_;
    DWORD eventCookie_ = 0;
    std::unique_ptr<Timer> loadTimer_;
    BrowserState state_ = BrowserState::Empty;
};

}  // namespace ui
