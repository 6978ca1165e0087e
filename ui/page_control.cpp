/*
 * Keeps tab sheets as hidden child windows of a tab control and shows one of them, the active
 * page. Sheets made by AddPage are owned in ownPages_; sheets built from a design are only
 * adopted. The control and each sheet register with each other through FreeNotification, so a
 * freed sheet drops out of pages_ and a freed control leaves its sheets ownerless. Any caption or
 * tab-visibility change rebuilds every tab, selects the active page's tab again and sizes all
 * pages to the area under the tabs.
 */
#include "ui/page_control.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ui/application.h"

namespace ui {

// Gives -1 once the page control has been freed, or when the control no longer lists this sheet.
int TabSheet::PageIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

void TabSheet::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (owner_) owner_->UpdateTabs();
}

void TabSheet::SetTabVisible(bool visible) {
    if (visible == tabVisible_) return;
    tabVisible_ = visible;
    if (owner_) owner_->UpdateTabs();
}

void TabSheet::MakeWindow(HWND parent, const DesignedValues& design) {
    // A designed sheet only works inside a PageControl's window, and it is the control that
    // creates the sheet's window.
    auto* owner = dynamic_cast<PageControl*>(FromHandle(parent));
    if (!owner) throw std::invalid_argument("a tab sheet's row must have a page control as its parent");
    tabVisible_ = design.TabVisible;
    owner->Adopt(*this, design.Text);
}

void TabSheet::ApplyDesign(const DesignedValues& design) {
    // The page control decides where its pages stand and which one shows.
    DesignedValues own = design;
    const RECT r = BoundsRect();
    own.Left = r.left;
    own.Top = r.top;
    own.Width = r.right - r.left;
    own.Height = r.bottom - r.top;
    own.Visible = true;
    Control::ApplyDesign(own);
    SetCaption(design.Text);
    SetTabVisible(design.TabVisible);
}

void TabSheet::TakeEvents(const DesignedEvents& events) {
    Control::TakeEvents(events);
    if (events.OnShow) OnShow = events.OnShow;
}

void TabSheet::Notification(Component* component) {
    // Forgets a freed page control, so later caption or tab changes do not reach it.
    if (component == owner_) owner_ = nullptr;
    Control::Notification(component);
}

PageControl::PageControl(const ControlArgs& args) {
    ControlArgs own = args;
    own.Style |= WS_TABSTOP;
    Create(own);
}

void PageControl::MakeWindow(HWND parent, const DesignedValues& design) {
    Create(RowArgs(parent, design, {289, 193}, true, 0));
}

void PageControl::Create(const ControlArgs& args) {
    InitCommonControlsOnce();
    ControlArgs own = args;
    own.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    own.ExStyle |= WS_EX_CONTROLPARENT;
    CreateSystemHandle(WC_TABCONTROLA, own);
}

// The pages go before the tab control's window, which would otherwise take their windows along
// while the page objects still point at them.
PageControl::~PageControl() {
    for (TabSheet* page : pages_) page->owner_ = nullptr;
    pages_.clear();
    ownPages_.clear();
}

TabSheet& PageControl::AddPage(const std::string& caption) {
    // Pages added here are freed with the control, while adopted sheets are only listed in pages_.
    TabSheet& page = *ownPages_.emplace_back(std::make_unique<TabSheet>());
    Adopt(page, caption);
    return page;
}

void PageControl::Adopt(TabSheet& page, const std::string& caption) {
    page.owner_ = this;
    page.caption_ = caption;
    ControlArgs args;
    args.Parent = Handle();
    // Hidden until it is the page shown.
    args.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    args.ExStyle = WS_EX_CONTROLPARENT;
    page.CreateHandle("PellarTabSheet", args);
    pages_.push_back(&page);
    // Registers both ways: Notification here drops the sheet when it is freed, and the sheet's
    // Notification clears its owner when the control is freed.
    page.FreeNotification(this);
    FreeNotification(&page);
    UpdateTabs();
    // The first page added becomes the page shown.
    if (active_ < 0) SetActivePageIndex(0);
}

int PageControl::IndexOf(const TabSheet* page) const {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void PageControl::Notification(Component* component) {
    auto it = std::find_if(pages_.begin(), pages_.end(),
                           [component](TabSheet* page) { return static_cast<Component*>(page) == component; });
    if (it != pages_.end()) {
        const int index = static_cast<int>(it - pages_.begin());
        pages_.erase(it);
        // With pages 0 to 3 and page 2 active, freeing page 1 moves active_ to 1, so it still
        // names the same sheet; freeing page 2 leaves no page active.
        if (active_ == index)
            active_ = -1;
        else if (active_ > index)
            --active_;
        if (Handle()) UpdateTabs();
    }
    Control::Notification(component);
}

void PageControl::SetActivePageIndex(int index) {
    // An index out of range or the page already active does nothing, so OnShow fires only on a
    // real change.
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
    for (const TabSheet* page : pages_) {
        if (!page->TabVisible()) continue;
        TCITEMA tab{};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = const_cast<char*>(page->Caption().c_str());
        // Each tab stores its page's index, not its tab position, because hidden pages leave gaps:
        // with A, hidden B and C, the tabs carry 0 and 2.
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
        // The tab position is the number of visible pages before the active one: with A, hidden B
        // and active C, C's tab is 1. A hidden active page gives -1, so no tab is selected.
        for (int i = 0; i < active_; ++i) item += pages_[static_cast<size_t>(i)]->TabVisible() ? 1 : 0;
    }
    SendMessageA(Handle(), TCM_SETCURSEL, item, 0);
}

void PageControl::PlacePages() {
    RECT r = ClientRect();
    // Without tabs the pages take the whole control, border and all.
    if (SendMessageA(Handle(), TCM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    for (const TabSheet* page : pages_)
        MoveWindow(page->Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

LRESULT PageControl::Notify(NMHDR* header) {
    if (header->code == TCN_SELCHANGE) {
        // The param read back from the chosen tab is the page index that UpdateTabs stored, so a
        // click maps to the right page even when some pages are hidden.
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

// A new font can change the height of the tab row, so the pages are placed again.
void PageControl::FontChanged() {
    PlacePages();
}

}  // namespace ui
