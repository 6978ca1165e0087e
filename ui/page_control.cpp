#include "ui/page_control.h"

#include <commctrl.h>

#include "ui/application.h"

namespace ui {

TabSheet::TabSheet(PageControl& owner, int index, const std::string& caption)
    : owner_(owner), index_(index), caption_(caption) {
    ControlArgs args;
    args.Parent = owner.Handle();
    // Hidden until it is the page shown.
    args.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    args.ExStyle = WS_EX_CONTROLPARENT;
    CreateHandle("PellarTabSheet", args);
}

void TabSheet::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    owner_.UpdateTabs();
}

void TabSheet::SetTabVisible(bool visible) {
    if (visible == tabVisible_) return;
    tabVisible_ = visible;
    owner_.UpdateTabs();
}

PageControl::PageControl(const ControlArgs& args) {
    InitCommonControlsOnce();
    ControlArgs own = args;
    own.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
    own.ExStyle |= WS_EX_CONTROLPARENT;
    CreateSystemHandle(WC_TABCONTROLA, own);
}

// The pages go before the tab control's window, which would otherwise take their windows along
// while the page objects still point at them.
PageControl::~PageControl() { pages_.clear(); }

TabSheet& PageControl::AddPage(const std::string& caption) {
    pages_.push_back(std::unique_ptr<TabSheet>(new TabSheet(*this, PageCount(), caption)));
    UpdateTabs();
    if (active_ < 0) SetActivePageIndex(0);
    return *pages_.back();
}

void PageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == active_) return;
    TabSheet* old = ActivePage();
    active_ = index;
    TabSheet& shown = *ActivePage();
    ShowWindow(shown.Handle(), SW_SHOW);
    if (old) ShowWindow(old->Handle(), SW_HIDE);
    SelectActiveTab();
    if (shown.OnShow) shown.OnShow(shown);
}

void PageControl::UpdateTabs() {
    SendMessageA(Handle(), TCM_DELETEALLITEMS, 0, 0);
    int item = 0;
    for (const auto& page : pages_) {
        if (!page->TabVisible()) continue;
        TCITEMA tab{};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = const_cast<char*>(page->Caption().c_str());
        tab.lParam = page->PageIndex();
        SendMessageA(Handle(), TCM_INSERTITEMA, item++, reinterpret_cast<LPARAM>(&tab));
    }
    SelectActiveTab();
    // The tab row may have come, gone or changed its height.
    PlacePages();
}

void PageControl::SelectActiveTab() {
    int item = -1;
    if (TabSheet* page = ActivePage(); page && page->TabVisible()) {
        item = 0;
        for (int i = 0; i < page->PageIndex(); ++i) item += pages_[static_cast<size_t>(i)]->TabVisible() ? 1 : 0;
    }
    SendMessageA(Handle(), TCM_SETCURSEL, item, 0);
}

void PageControl::PlacePages() {
    RECT r = ClientRect();
    // Without tabs the pages take the whole control, border and all.
    if (SendMessageA(Handle(), TCM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    for (const auto& page : pages_)
        MoveWindow(page->Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

LRESULT PageControl::Notify(NMHDR* header) {
    if (header->code == TCN_SELCHANGE) {
        const int item = static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
        TCITEMA tab{};
        tab.mask = TCIF_PARAM;
        if (item >= 0 && SendMessageA(Handle(), TCM_GETITEMA, item, reinterpret_cast<LPARAM>(&tab)))
            SetActivePageIndex(static_cast<int>(tab.lParam));
    }
    return 0;
}

void PageControl::Resize() {
    PlacePages();
    Control::Resize();
}

void PageControl::FontChanged() {
    PlacePages();
}

}  // namespace ui
