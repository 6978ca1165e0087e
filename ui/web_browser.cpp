/*
 * Hosts the system web browser control inside this control's own window through a small OLE
 * container: one site object that answers the control's client-site, in-place and frame calls plus
 * its ambient properties, and one dispatch object that receives its DWebBrowserEvents2 events.
 * Create makes the window, starts OLE and builds both objects; the first Navigate then makes,
 * activates and wires up the control. A page moves the state to Loading, then to Complete when the
 * top browser reports DocumentComplete, or to Failed when creation, navigation or the load timer
 * fails. Fail tears the control down and paints a centred line instead, and the destructor
 * detaches both container objects because the control may outlive the window.
 */
#include "ui/web_browser.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <ocidl.h>

#include <atomic>
#include <utility>

#include "ui/designed.h"
#include "ui/graphics.h"
#include "ui/timer.h"
#include "ui/unique_handle.h"

namespace ui {

// Images still download; scripts, Java, ActiveX, behaviours and client pull are off, and
// DLCTL_SILENT keeps the control from showing its own dialogs. BrowserSite::Invoke answers these
// flags when the control asks the site for DISPID_AMBIENT_DLCONTROL.
const long WebBrowser::kDownloadControl = DLCTL_DLIMAGES | DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA |
                                          DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS |
                                          DLCTL_NO_BEHAVIORS | DLCTL_NO_CLIENTPULL | DLCTL_SILENT;

namespace {

struct BstrTraits {
    using Handle = BSTR;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { SysFreeString(h); }
};
using UniqueBstr = UniqueHandle<BstrTraits>;

// Converts in two passes: the first call only measures the UTF-16 length in the ANSI code page,
// the allocation reserves that many characters plus the terminator, and the second call fills
// them. For "abc" the length is 3. A null result means the allocation failed, which Navigate
// treats as a failure.
UniqueBstr ToBstr(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    UniqueBstr result(SysAllocStringLen(nullptr, static_cast<UINT>(length)));
    if (result && length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.Get(), length);
    return result;
}

// Reference counting for the container's own COM objects: they delete themselves with the last
// reference, which the control may hold longer than the host window lives.
class RefCount {
public:
    ULONG Add() { return ++count_; }
    template <class Object>
    ULONG Release(Object* object) {
        ULONG left = --count_;
        if (left == 0) delete object;
        return left;
    }

private:
    std::atomic<ULONG> count_{1};
};

// Late binding only: no type information and no names, just the numbers of Invoke.
class NumberedDispatch : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
};

}  // namespace

// The container's one site: client site, in-place site and frame of the control, and the
// dispatch interface that answers the control's ambient properties.
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public NumberedDispatch {
public:
    explicit BrowserSite(HWND host) : host_(host) {}
    // The host window is going: nothing refers to it any more.
    void Detach() { host_ = nullptr; }

    // Each interface maps to the base that implements it. IUnknown and IOleClientSite share one
    // pointer so that COM identity comparisons hold, and IOleWindow goes through the in-place
    // site. A successful query adds a reference for the caller.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else if (iid == IID_IDispatch)
            *out = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return refs_.Add(); }
    STDMETHODIMP_(ULONG) Release() override { return refs_.Release(this); }

    // IOleClientSite: the page is never saved and lives in no compound document.
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the site and the frame alike.
    STDMETHODIMP GetWindow(HWND* out) override {
        // After Detach this gives a null window and E_FAIL, so the control cannot reach a
        // destroyed host.
        if (!out) return E_POINTER;
        *out = host_;
        return host_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite: the control always fills the host window.
    STDMETHODIMP CanInPlaceActivate() override { return host_ ? S_OK : S_FALSE; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // The returned frame is this site, with a reference added that the caller owns. A null
    // document means there is no separate document window. Position and clip are both the host's
    // client rectangle, or an empty rectangle once detached or when GetClientRect fails. hwndFrame
    // is the top-level window, and no accelerators are shared.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        if (!frame || !document || !position || !clip || !info) return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        *document = nullptr;
        if (!host_ || !GetClientRect(host_, position)) *position = RECT{0, 0, 0, 0};
        *clip = *position;
        info->fMDIApp = FALSE;
        info->hwndFrame = host_ ? GetAncestor(host_, GA_ROOT) : nullptr;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, menus or status line to share.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch: the ambient properties. Only the download control is answered; the control
    // takes its defaults for the rest.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        // Only a property get of the download control is answered; DISP_E_MEMBERNOTFOUND makes the
        // control fall back to its defaults for every other ambient property.
        if (id != DISPID_AMBIENT_DLCONTROL || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (!result) return E_POINTER;
        VariantInit(result);
        result->vt = VT_I4;
        result->lVal = WebBrowser::kDownloadControl;
        return S_OK;
    }

private:
    RefCount refs_;
    HWND host_;
};

// Receives the control's events and hands them to the host while it lives.
class BrowserEvents final : public NumberedDispatch {
public:
    // The handler calls back into the WebBrowser that made it, so Detach has to clear it before
    // that object dies, because the control may still be holding a reference to this sink.
    explicit BrowserEvents(std::function<void(DISPID, DISPPARAMS&)> handler) : handler_(std::move(handler)) {}
    void Detach() { handler_ = nullptr; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The connection point may ask for the source interface itself, which is answered with the
        // IDispatch base.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return refs_.Add(); }
    STDMETHODIMP_(ULONG) Release() override { return refs_.Release(this); }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        if (handler_ && params) handler_(id, *params);
        return S_OK;
    }

private:
    RefCount refs_;
    std::function<void(DISPID, DISPPARAMS&)> handler_;
};

WebBrowser::WebBrowser() { SetColor(clWindow); }

WebBrowser::WebBrowser(const ControlArgs& args) : WebBrowser() { Create(args); }

void WebBrowser::MakeWindow(HWND parent, const DesignedValues& design) {
    Create(RowArgs(parent, design, {300, 150}, false, 0));
}

void WebBrowser::Create(const ControlArgs& args) {
    // The window must exist first, because the site is given its handle. OleInitialize also
    // returns S_FALSE when OLE is already running on this thread, which still counts as success
    // and still needs the balancing OleUninitialize.
    CreateHandle("PellarWebBrowser", args);
    // In-place activation needs OLE on this thread; balanced in the destructor.
    oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
    site_.Reset(new BrowserSite(Handle()));
    events_.Reset(new BrowserEvents([this](DISPID id, DISPPARAMS& params) { BrowserEvent(id, params); }));
    loadTimer_ = std::make_unique<Timer>(LoadTimeoutMs, false);
    // A timeout only fails a page that is still loading; a page that has already completed or
    // failed is left alone.
    loadTimer_->OnTimer = [this](Timer&) {
        if (state_ == BrowserState::Loading) Fail();
    };
}

WebBrowser::~WebBrowser() {
    // The callback and the timer go first, so no failure can be reported and no tick can arrive
    // while the object is being torn down. OleUninitialize comes last, after every COM reference
    // held here has been released.
    OnFailed = nullptr;
    loadTimer_.reset();
    DestroyBrowser();
    // A browser whose window was never made has neither.
    if (events_) events_->Detach();
    if (site_) site_->Detach();
    events_.Reset();
    site_.Reset();
    if (oleInitialized_) OleUninitialize();
}

// The cast picks the IOleClientSite base out of the multiple inheritance; a plain pointer
// conversion would land on the wrong interface.
IOleClientSite* WebBrowser::ClientSite() const { return static_cast<IOleClientSite*>(site_.Get()); }

bool WebBrowser::CreateBrowser() {
    // An early return leaves some members set and others not. Navigate then calls Fail, and
    // DestroyBrowser releases whatever was made.
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.Receive())))
        return false;
    // The site first: the control reads the ambient properties from it before any page loads.
    if (FAILED(object_->SetClientSite(ClientSite()))) return false;
    RECT r = ClientRect();
    if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, ClientSite(), 0, Handle(), &r))) return false;
    if (FAILED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace_.Receive()))) return false;
    if (FAILED(object_->QueryInterface(IID_IWebBrowser2, browser_.Receive()))) return false;
    browser_->put_Silent(VARIANT_TRUE);  // no dialog boxes of its own
    // Without its events the host could never tell a page that completed.
    ComPtr<IConnectionPointContainer> points;
    if (FAILED(browser_->QueryInterface(IID_IConnectionPointContainer, points.Receive()))) return false;
    if (FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, eventPoint_.Receive()))) return false;
    if (FAILED(eventPoint_->Advise(static_cast<IDispatch*>(events_.Get()), &eventCookie_))) {
        // With no cookie issued, the point is dropped so that DestroyBrowser will not Unadvise a
        // connection that was never made.
        eventPoint_.Reset();
        return false;
    }
    return true;
}

// Undoes CreateBrowser in reverse order. Each step is guarded, so the method works on a control
// that was only partly made or is already gone, and it may run twice.
void WebBrowser::DestroyBrowser() {
    if (loadTimer_) loadTimer_->SetEnabled(false);
    if (eventPoint_) {
        eventPoint_->Unadvise(eventCookie_);
        eventPoint_.Reset();
    }
    if (browser_) {
        browser_->Stop();
        browser_.Reset();
    }
    if (inPlace_) {
        inPlace_->InPlaceDeactivate();
        inPlace_.Reset();
    }
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);  // the control lets go of our site: no reference cycle
        object_.Reset();
    }
}

void WebBrowser::Navigate(const std::string& url) {
    if (!browser_ && !CreateBrowser()) {
        Fail();
        return;
    }
    // The state becomes Loading before the browser navigates, because completion events are only
    // accepted while Loading.
    state_ = BrowserState::Loading;
    Invalidate();
    UniqueBstr address = ToBstr(url);
    VARIANT none;
    VariantInit(&none);
    if (!address || FAILED(browser_->Navigate(address.Get(), &none, &none, &none, &none))) {
        Fail();
        return;
    }
    // The browser may report completion during its Navigate call, for example on an immediate
    // page; the timer is only armed if the page is still loading, and its interval is reread from
    // LoadTimeoutMs on each call.
    if (state_ == BrowserState::Loading) {
        loadTimer_->SetInterval(LoadTimeoutMs);
        loadTimer_->SetEnabled(true);
    }
}

void WebBrowser::BrowserEvent(DISPID id, DISPPARAMS& params) {
    // DocumentComplete carries two arguments, the browser object and the URL.
    if (id != DISPID_DOCUMENTCOMPLETE || state_ != BrowserState::Loading || params.cArgs < 2) return;
    // Frames complete too; the page is done when the browser itself reports it (first argument).
    const VARIANT& frame = params.rgvarg[params.cArgs - 1];
    if (frame.vt != VT_DISPATCH || !frame.pdispVal || !browser_) return;
    ComPtr<IUnknown> reported, ours;
    frame.pdispVal->QueryInterface(IID_IUnknown, reported.Receive());
    browser_->QueryInterface(IID_IUnknown, ours.Receive());
    if (!reported || reported.Get() != ours.Get()) return;
    state_ = BrowserState::Complete;
    loadTimer_->SetEnabled(false);
}

// Reports only the first failure. OnFailed runs last, so a handler already sees the Failed state
// and no control, and it may call Navigate again.
void WebBrowser::Fail() {
    if (state_ == BrowserState::Failed) return;
    DestroyBrowser();
    state_ = BrowserState::Failed;
    Invalidate();
    if (OnFailed) OnFailed(*this);
}

LRESULT WebBrowser::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Both the position and the clip rectangle are the whole client area, the same rectangle
    // GetWindowContext gives.
    if (msg == WM_SIZE && inPlace_) {
        RECT r = ClientRect();
        inPlace_->SetObjectRects(&r, &r);
    }
    if (msg == WM_SIZE && state_ == BrowserState::Failed) Invalidate();  // the line stays centred
    return Control::WndProc(msg, wParam, lParam);
}

void WebBrowser::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    canvas.BrushColor = Color();
    canvas.FillRect(r);
    if (state_ != BrowserState::Failed) return;
    canvas.Font.Assign(Font());
    SIZE size = canvas.TextExtent(kCannotShowText);
    // Centres using the text extent: a 300×150 client area and 160×16 text put the text at (70,
    // 67).
    canvas.TextRect(r, (r.right - size.cx) / 2, (r.bottom - size.cy) / 2, kCannotShowText);
}

}  // namespace ui
