// Combo boxes on real windows under Wine: items and the selection from code, picks and typing
// with real mouse and keyboard input, and a disabled box that takes none of it.
#include "ui/combo_box.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "family_test_support.h"
#include "hint_tips.h"
#include "real_input.h"

namespace {

using family_test::WindowText;
using test_support::PumpUntil;
using test_support::ShownTip;
using test_support::ShownTipText;

bool Dropped(const ui::ComboBox& box) { return SendMessageA(box.Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

// What a change handler found when it ran.
struct Change {
    std::string text;
    int index;
    bool operator==(const Change&) const = default;
};

void PrintTo(const Change& c, std::ostream* os) { *os << '"' << c.text << "\" " << c.index; }

class ComboBoxTest : public family_test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        list = Make(ui::ComboBoxStyle::DropDownList, 20, listChanges);
        edit = Make(ui::ComboBoxStyle::DropDown, 200, editChanges);
    }

    std::unique_ptr<ui::ComboBox> Make(ui::ComboBoxStyle style, int left, std::vector<Change>& changes) {
        auto box = std::make_unique<ui::ComboBox>(family_test::ArgsAt(form_->Handle(), left, 20, 145, 21), style);
        for (const char* verb : {"Open", "Play", "Print"}) box->AddItem(verb);
        box->OnChange = [&changes](ui::Control& sender) {
            auto& b = static_cast<ui::ComboBox&>(sender);
            changes.push_back({WindowText(b.Handle()), b.ItemIndex()});
        };
        return box;
    }

    // Opens the list with a click on the box's button and clicks the item.
    void Pick(ui::ComboBox& box, int item) {
        RECT r = box.ClientRect();
        real_input::Click(box.Handle(), r.right - 8, 10);
        ASSERT_TRUE(PumpUntil([&] { return Dropped(box); })) << "the list never opened";
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(box.Handle(), &info));
        RECT listRect;
        GetWindowRect(info.hwndList, &listRect);
        const int height = static_cast<int>(SendMessageA(box.Handle(), CB_GETITEMHEIGHT, 0, 0));
        SetCursorPos(listRect.left + 20, listRect.top + 1 + item * height + height / 2);
        real_input::SendMouse(MOUSEEVENTF_MOVE);
        real_input::Press(real_input::Button::Left);
        real_input::Release(real_input::Button::Left);
        ASSERT_TRUE(PumpUntil([&] { return !Dropped(box); })) << "the list never closed";
    }

    std::unique_ptr<ui::ComboBox> list, edit;
    std::vector<Change> listChanges, editChanges;
};

TEST_F(ComboBoxTest, SelectionFromCodeFiresNoChange) {
    const struct {
        int wanted, index;
        const char* text;
    } cases[] = {{1, 1, "Play"}, {-1, -1, ""}, {0, 0, "Open"}, {3, -1, ""}, {2, 2, "Print"}};
    for (const auto& c : cases) {
        list->SetItemIndex(c.wanted);
        EXPECT_EQ(list->ItemIndex(), c.index) << c.wanted;
        EXPECT_EQ(WindowText(list->Handle()), c.text) << c.wanted;
    }
    EXPECT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(list->Item(1), "Play");
    EXPECT_EQ(list->Item(3), "");
    EXPECT_EQ(list->Item(-1), "");
    list->ClearItems();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(0);  // "the first item" of an empty list is none
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(listChanges.empty());
}

TEST_F(ComboBoxTest, PickingWithTheMouseShowsTheItemToTheHandler) {
    for (auto* box : {list.get(), edit.get()}) {
        auto& changes = box == list.get() ? listChanges : editChanges;
        box->SetItemIndex(0);
        Pick(*box, 2);
        ASSERT_TRUE(PumpUntil([&] { return !changes.empty(); }));
        // The handler already reads the picked item, in the editable box's edit too.
        EXPECT_EQ(changes, std::vector<Change>{(Change{"Print", 2})});
        EXPECT_EQ(box->ItemIndex(), 2);
        EXPECT_EQ(WindowText(box->Handle()), "Print");
    }
}

TEST_F(ComboBoxTest, ArrowKeysPickTheNextItem) {
    list->SetItemIndex(0);
    SetFocus(list->Handle());
    real_input::Key(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return listChanges.size() == 1; }));
    EXPECT_EQ(listChanges[0], (Change{"Play", 1}));
    real_input::Key(VK_DOWN);
    real_input::Key(VK_DOWN);  // already on the last item: no change
    real_input::Key(VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return listChanges.size() >= 3 && listChanges.back().index == 1; }));
    EXPECT_EQ(listChanges, (std::vector<Change>{{"Play", 1}, {"Print", 2}, {"Play", 1}}));
}

TEST_F(ComboBoxTest, TypedTextIsTakenAsTyped) {
    edit->SetItemIndex(0);
    SetFocus(edit->Handle());
    SendMessageA(edit->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    real_input::Type("Explore");
    ASSERT_TRUE(PumpUntil([&] { return !editChanges.empty() && editChanges.back().text == "Explore"; }));
    EXPECT_EQ(editChanges.size(), 7u);  // one change per typed character
    EXPECT_EQ(editChanges.front().text, "E");
    EXPECT_EQ(edit->ItemIndex(), -1);  // a verb of the user's own, not in the list
}

// The hint shows wherever the pointer rests on a box: over an editable box's edit as over its
// arrow, and anywhere on a drop-down list.
TEST_F(ComboBoxTest, TheHintShowsOverTheWholeBox) {
    list->SetHint("Pick a verb");
    edit->SetHint("Type a verb or pick one");
    HWND inner = FindWindowExA(edit->Handle(), nullptr, "Edit", nullptr);
    ASSERT_NE(inner, nullptr);
    RECT innerRect, box = edit->ClientRect();
    GetClientRect(inner, &innerRect);
    const struct {
        const char* label;
        HWND window;
        int x, y;
        std::string hint;
    } cases[] = {
        {"the editable box's edit", inner, innerRect.right / 2, innerRect.bottom / 2, "Type a verb or pick one"},
        {"the editable box's arrow", edit->Handle(), box.right - 8, 10, "Type a verb or pick one"},
        {"the drop-down list", list->Handle(), 20, 10, "Pick a verb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // From a place without a hint, so that each rest is a fresh one.
        real_input::MoveTo(form_->Handle(), 5, 5);
        ASSERT_TRUE(PumpUntil([] { return ShownTip() == nullptr; }));
        real_input::MoveTo(c.window, c.x, c.y);
        EXPECT_TRUE(PumpUntil([&] { return ShownTipText() == c.hint; })) << ShownTipText();
    }
}

TEST_F(ComboBoxTest, DisabledBoxTakesNoInput) {
    list->SetItemIndex(0);
    EnableWindow(list->Handle(), FALSE);
    RECT r = list->ClientRect();
    real_input::Click(list->Handle(), r.right - 8, 10);
    SetFocus(list->Handle());
    real_input::Key(VK_DOWN);
    // The enabled box's list, opened after, shows that the input before it has been handled.
    real_input::Click(edit->Handle(), r.right - 8, 10);
    ASSERT_TRUE(PumpUntil([&] { return Dropped(*edit); }));
    EXPECT_FALSE(Dropped(*list));
    EXPECT_TRUE(listChanges.empty());
    EXPECT_EQ(list->ItemIndex(), 0);
    real_input::Key(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !Dropped(*edit); }));
}

}  // namespace
