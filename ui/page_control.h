#pragma once
// A page control: tabs over a stack of pages, one page shown at a time. Each page is a panel of
// its own (TabSheet) that holds the page's controls as its children, so they show only with
// their page. Pages are numbered in the order they were added. A page's tab can be hidden; with
// every tab hidden the pages fill the whole control and only code switches them (a wizard).
// Page controls nest: a page may hold another.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class PageControl;

class TabSheet : public Control {
public:
    PageControl& Owner() const { return owner_; }
    int PageIndex() const { return index_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);

    // The page has just become the one shown (from code or by a click on its tab).
    std::function<void(Control& sender)> OnShow;

private:
    friend class PageControl;
    TabSheet(PageControl& owner, int index, const std::string& caption);

    PageControl& owner_;
    const int index_;
    std::string caption_;
    bool tabVisible_ = true;
};

class PageControl : public Control {
public:
    explicit PageControl(const ControlArgs& args);
    ~PageControl() override;

    // The first page added becomes the one shown.
    TabSheet& AddPage(const std::string& caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Throws std::out_of_range for an index outside the pages.
    TabSheet& Page(int index) const { return *pages_.at(static_cast<size_t>(index)); }

    // The page shown, -1 while there is none. An index outside the pages changes nothing.
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int index);
    TabSheet* ActivePage() const { return active_ >= 0 ? pages_[static_cast<size_t>(active_)].get() : nullptr; }

protected:
    LRESULT Notify(NMHDR* header) override;
    void Resize() override;
    void FontChanged() override;

private:
    friend class TabSheet;
    // The tab row again, after a page's caption or tab changed.
    void UpdateTabs();
    void SelectActiveTab();
    void PlacePages();

    std::vector<std::unique_ptr<TabSheet>> pages_;
    int active_ = -1;
};

}  // namespace ui
