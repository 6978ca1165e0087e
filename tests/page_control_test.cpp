// Page controls on real windows under Wine: pages by index with their tabs, the page shown from
// code and by real clicks on tabs, controls that show only with their page, hidden tabs, a page
// control inside a page, and pages that follow the control's size.
#include "ui/page_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "family_test_support.h"
#include "real_input.h"

namespace {

using family_test::ArgsAt;
using family_test::BoundsIn;
using test_support::PumpUntil;

// A control to put on a page.
class Box : public ui::Control {
public:
    Box(HWND parent, int left, int top) { CreateHandle("PellarPageTestBox", ArgsAt(parent, left, top, 40, 20)); }
};

std::vector<std::string> TabTexts(const ui::PageControl& pages) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        tab.cchTextMax = sizeof text;
        SendMessageA(pages.Handle(), TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&tab));
        texts.push_back(text);
    }
    return texts;
}

int SelectedTab(const ui::PageControl& pages) {
    return static_cast<int>(SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0));
}

// Clicks the middle of a tab.
void ClickTab(const ui::PageControl& pages, int item) {
    RECT r{};
    SendMessageA(pages.Handle(), TCM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    real_input::Click(pages.Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The options dialog's shape: four pages, the second holding a page control of two pages.
class PageControlTest : public family_test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        pages = std::make_unique<ui::PageControl>(ArgsAt(form_->Handle(), 10, 10, 475, 330));
        for (const char* caption : {"Standard", "Connection", "Scheduling/Autodial", "Other"}) {
            ui::TabSheet& page = pages->AddPage(caption);
            page.OnShow = [this](ui::Control& sender) { shown.push_back(static_cast<ui::TabSheet&>(sender).PageIndex()); };
            boxes.push_back(std::make_unique<Box>(page.Handle(), 10, 10));
        }
        inner = std::make_unique<ui::PageControl>(ArgsAt(pages->Page(1).Handle(), 5, 5, 450, 280));
        inner->AddPage("Standard");
        inner->AddPage("Proxy");
        proxyBox = std::make_unique<Box>(inner->Page(1).Handle(), 10, 10);
    }

    // Which of the four pages' controls can be seen.
    std::vector<bool> BoxesSeen() const {
        std::vector<bool> seen;
        for (const auto& box : boxes) seen.push_back(IsWindowVisible(box->Handle()) != FALSE);
        return seen;
    }

    std::unique_ptr<ui::PageControl> pages, inner;
    std::vector<std::unique_ptr<Box>> boxes;
    std::unique_ptr<Box> proxyBox;
    std::vector<int> shown;
};

TEST_F(PageControlTest, PagesByIndexShowOnlyTheirOwnControls) {
    EXPECT_EQ(TabTexts(*pages), (std::vector<std::string>{"Standard", "Connection", "Scheduling/Autodial", "Other"}));
    EXPECT_EQ(pages->PageCount(), 4);
    EXPECT_EQ(pages->Page(2).Caption(), "Scheduling/Autodial");
    EXPECT_EQ(&pages->Page(3).Owner(), pages.get());
    EXPECT_THROW(pages->Page(4), std::out_of_range);
    EXPECT_EQ(pages->ActivePageIndex(), 0);  // the first page added
    EXPECT_EQ(BoxesSeen(), (std::vector<bool>{true, false, false, false}));

    const struct {
        int wanted, active;
        std::vector<int> shown;
    } steps[] = {
        {2, 2, {2}},  // the options dialog opened on its scheduling page
        {2, 2, {}},   // already shown: no second show
        {7, 2, {}},   // no such page
        {-1, 2, {}},
        {0, 0, {0}},
    };
    for (const auto& s : steps) {
        shown.clear();
        pages->SetActivePageIndex(s.wanted);
        EXPECT_EQ(pages->ActivePageIndex(), s.active) << s.wanted;
        EXPECT_EQ(pages->ActivePage(), &pages->Page(s.active));
        EXPECT_EQ(SelectedTab(*pages), s.active) << s.wanted;
        EXPECT_EQ(shown, s.shown) << s.wanted;
        std::vector<bool> seen(4, false);
        seen[static_cast<size_t>(s.active)] = true;
        EXPECT_EQ(BoxesSeen(), seen) << s.wanted;
    }
}

TEST_F(PageControlTest, ClickOnATabShowsItsPage) {
    ClickTab(*pages, 3);
    ASSERT_TRUE(PumpUntil([&] { return pages->ActivePageIndex() == 3; }));
    EXPECT_EQ(shown, std::vector<int>{3});
    EXPECT_EQ(BoxesSeen(), (std::vector<bool>{false, false, false, true}));
    ClickTab(*pages, 1);
    ASSERT_TRUE(PumpUntil([&] { return pages->ActivePageIndex() == 1; }));
    EXPECT_EQ(shown, (std::vector<int>{3, 1}));
}

TEST_F(PageControlTest, PageControlInsideAPage) {
    EXPECT_EQ(inner->ActivePageIndex(), 0);
    EXPECT_FALSE(IsWindowVisible(inner->Handle()));  // its page is not shown
    pages->SetActivePageIndex(1);
    EXPECT_TRUE(IsWindowVisible(inner->Handle()));
    EXPECT_FALSE(IsWindowVisible(proxyBox->Handle()));
    ClickTab(*inner, 1);
    ASSERT_TRUE(PumpUntil([&] { return inner->ActivePageIndex() == 1; }));
    EXPECT_TRUE(IsWindowVisible(proxyBox->Handle()));
    EXPECT_EQ(pages->ActivePageIndex(), 1);  // the outer control did not take the inner click
    // Another outer page hides the inner one's pages, which keep their own choice.
    pages->SetActivePageIndex(3);
    EXPECT_FALSE(IsWindowVisible(proxyBox->Handle()));
    pages->SetActivePageIndex(1);
    EXPECT_EQ(inner->ActivePageIndex(), 1);
    EXPECT_TRUE(IsWindowVisible(proxyBox->Handle()));
}

// A system button that writes down the notices its parent passes on.
class Button : public ui::Control {
public:
    explicit Button(HWND parent) { CreateSystemHandle("BUTTON", ArgsAt(parent, 60, 10, 80, 24)); }
    std::vector<WORD> commands;

protected:
    void CommandNotify(WORD code) override { commands.push_back(code); }
};

TEST_F(PageControlTest, ControlsOnAPageHearFromTheirWindows) {
    // The page, and the page of the page control inside it, pass their children's notices on.
    Button outer(pages->Page(3).Handle()), nested(inner->Page(1).Handle());
    SendMessageA(outer.Handle(), BM_CLICK, 0, 0);
    SendMessageA(nested.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(outer.commands, std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(nested.commands, std::vector<WORD>{BN_CLICKED});
}

TEST_F(PageControlTest, HiddenTabsLeaveTheirPagesToCode) {
    pages->Page(1).SetTabVisible(false);
    EXPECT_EQ(TabTexts(*pages), (std::vector<std::string>{"Standard", "Scheduling/Autodial", "Other"}));
    // The second tab now stands for the third page.
    ClickTab(*pages, 1);
    ASSERT_TRUE(PumpUntil([&] { return pages->ActivePageIndex() == 2; }));
    // A page whose tab is hidden is still shown from code; no tab is selected meanwhile.
    pages->SetActivePageIndex(1);
    EXPECT_EQ(SelectedTab(*pages), -1);
    EXPECT_TRUE(IsWindowVisible(boxes[1]->Handle()));
    pages->Page(1).SetTabVisible(true);
    EXPECT_EQ(SelectedTab(*pages), 1);

    // Every tab hidden, as a wizard has it: the pages take the whole control.
    RECT withTabs = BoundsIn(pages->Handle(), pages->Page(0).Handle());
    for (int i = 0; i < pages->PageCount(); ++i) pages->Page(i).SetTabVisible(false);
    EXPECT_TRUE(TabTexts(*pages).empty());
    RECT r = BoundsIn(pages->Handle(), pages->Page(0).Handle());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, pages->ClientWidth());
    EXPECT_EQ(r.bottom, pages->ClientHeight());
    EXPECT_GT(withTabs.top, 10);  // below the tab row while the tabs showed
    pages->SetActivePageIndex(3);
    EXPECT_EQ(BoxesSeen(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(PageControlTest, PagesFollowTheControlsSizeAndCaptions) {
    RECT before = BoundsIn(pages->Handle(), pages->Page(2).Handle());
    EXPECT_GT(before.top, 10);  // below the tabs
    EXPECT_LT(before.bottom, pages->ClientHeight());
    pages->SetBounds(10, 10, 400, 250);
    RECT after = BoundsIn(pages->Handle(), pages->Page(2).Handle());
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - before.right, 400 - 475);
    EXPECT_EQ(after.bottom - before.bottom, 250 - 330);
    pages->Page(3).SetCaption("Misc");
    EXPECT_EQ(TabTexts(*pages).back(), "Misc");
}

}  // namespace
