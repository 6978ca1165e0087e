#pragma once
// A popup menu of plain items: shown at a screen point, it runs the chosen item's OnClick. Items
// are kept in order; an item with the caption "-" is a separator. Components that refer to a menu
// ask for a free notification, so they let go of it when it is destroyed. While the menu shows,
// its owner window's text lists the items, one line each ("1" or "0" for enabled, a tab, the
// caption), for the tools that drive the program from outside (a menu's items cannot be read
// from another process).
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"

namespace ui {

class HiddenWindow;

// Which part of the menu lies at the point it pops up at: its left edge, its right edge or the
// middle of its width.
enum class PopupAlignment { Left, Right, Center };

class MenuItem {
public:
    std::string Caption;
    // What the item does, in a sentence; the menu itself does not show it.
    std::string Hint;
    // Shown in bold; a double click on the tray icon runs the first enabled default item.
    bool Default = false;
    bool Enabled = true;
    std::function<void(MenuItem& sender)> OnClick;

    // Runs OnClick when the item is enabled.
    void Click() {
        if (Enabled && OnClick) OnClick(*this);
    }
};

class PopupMenu : public Component {
public:
    PopupMenu();
    ~PopupMenu() override;

    MenuItem& Add(const std::string& caption, std::function<void(MenuItem&)> onClick = {});
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }

    PopupAlignment Alignment = PopupAlignment::Left;
    // Whether the control that holds the menu pops it up by itself.
    bool AutoPopup = true;
    // The component that popped the menu up last.
    Component* PopupComponent = nullptr;
    // Before the menu shows.
    std::function<void(PopupMenu& sender)> OnPopup;

    // Shows the menu with its top edge at a screen point, placed across by Alignment, and waits
    // until it closes; the chosen item is clicked after that.
    void Popup(int x, int y);
    // Closes the menu that shows on this thread, if one does, with nothing chosen.
    static void CancelShown();

private:
    std::vector<std::unique_ptr<MenuItem>> items_;
    std::unique_ptr<HiddenWindow> owner_;  // a menu needs a window that owns it while it shows
};

}  // namespace ui
