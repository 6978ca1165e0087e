#pragma once
// A combo box: a drop-down list to pick one of its items, or a drop-down whose edit also takes
// any text the user types. OnChange (the control's) follows the user (picking an item, typing); choosing an item
// from code does not fire it. A disabled combo box (EnableWindow) shows its text grey and opens
// no list.
#include <functional>
#include <string>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class ComboBox : public Control {
public:
    ComboBox() = default;
    // The height in the arguments is the closed box's; the box keeps room below it for a list
    // of kDropDownCount items.
    explicit ComboBox(const ControlArgs& args, ComboBoxStyle style = ComboBoxStyle::DropDownList);

    static constexpr int kDropDownCount = 8;

    ComboBoxStyle Style() const { return style_; }

    void AddItem(const std::string& item);
    void ClearItems();
    int ItemCount() const;
    // Empty for an index outside the list.
    std::string Item(int index) const;

    // The selected item, -1 for none. An index outside the list selects none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The row's height is the closed box's, as in the arguments.
    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    // The edit of an editable box.
    HWND InnerWindow() const override;
    void CommandNotify(WORD code) override;
    void FontChanged() override;

private:
    void Create(const ControlArgs& args);
    void FitDropDownHeight();
    void SelectionChanged();
    std::string WindowText() const;

    ComboBoxStyle style_ = ComboBoxStyle::DropDownList;
    bool settingText_ = false;
    int knownIndex_ = -1;  // the selection the last change showed, or that code set
};

}  // namespace ui
