#pragma once
// A page control: tabs over a stack of pages, one page shown at a time. Each page is a panel of
// its own (TabSheet) that holds the page's controls as its children, so they show only with
// their page. Pages are numbered in the order they were added: by AddPage (the page control owns
// the page), or by a form's row whose parent is the page control (the form owns the page). A
// page's tab can be hidden; with every tab hidden the pages fill the whole control and only code
// switches them (a wizard). Page controls nest: a page may hold another.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class PageControl;

class TabSheet : public Control {
public:
    TabSheet() = default;

    // Only for a page of a page control.
    PageControl& Owner() const { return *owner_; }
    // -1 while the sheet is no page of a page control.
    int PageIndex() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);

    // The page has just become the one shown (from code or by a click on its tab).
    std::function<void(Control& sender)> OnShow;

    // The row's parent must be a page control: std::invalid_argument otherwise. The row's Text
    // is the tab's caption; the page control places the page.
    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;
    void TakeEvents(const DesignedEvents& events) override;

protected:
    void Notification(Component* component) override;

private:
    friend class PageControl;

    PageControl* owner_ = nullptr;
    std::string caption_;
    bool tabVisible_ = true;
};

class PageControl : public Control {
public:
    PageControl() = default;
    explicit PageControl(const ControlArgs& args);
    ~PageControl() override;

    // The first page added becomes the one shown.
    TabSheet& AddPage(const std::string& caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Throws std::out_of_range for an index outside the pages.
    TabSheet& Page(int index) const { return *pages_.at(static_cast<size_t>(index)); }
    // -1 for a sheet that is not one of the pages.
    int IndexOf(const TabSheet* page) const;

    // The page shown, -1 while there is none. An index outside the pages changes nothing.
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int index);
    TabSheet* ActivePage() const { return active_ >= 0 ? pages_[static_cast<size_t>(active_)] : nullptr; }

    void MakeWindow(HWND parent, const DesignedValues& design) override;

protected:
    LRESULT Notify(NMHDR* header) override;
    // A page that the form owns went.
    void Notification(Component* component) override;
    void Resize() override;
    void FontChanged() override;

private:
    friend class TabSheet;
    void Create(const ControlArgs& args);
    // Makes the sheet's window as the next page.
    void Adopt(TabSheet& page, const std::string& caption);
    // The tab row again, after a page's caption or tab changed.
    void UpdateTabs();
    void SelectActiveTab();
    void PlacePages();

    std::vector<TabSheet*> pages_;
    std::vector<std::unique_ptr<TabSheet>> ownPages_;  // those made by AddPage
    int active_ = -1;
};

}  // namespace ui
