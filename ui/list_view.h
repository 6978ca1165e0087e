#pragma once
// A list of rows in columns (the system's list view in report style), with check boxes, small
// pictures from an image list and one or several selected rows. Each row is a ListItem that the
// list owns; a row owns what it carries, so deleting a row frees its object. The list's own labels
// are never edited in place. Rows can be drawn by the form that holds the list (OnCustomDrawItem).
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/designed.h"
#include "ui/graphics.h"
#include "ui/list_item_data.h"

namespace ui {

class ImageList;
class ListView;
class PopupMenu;

// What changed in a row.
enum class ItemChange { Text, Image, State };
// When a row's custom drawing is asked for: before the list draws the row and after it.
enum class CustomDrawStage { PrePaint, PostPaint };
// Which rectangle of a row: all of it, its picture, or its caption.
enum class DisplayCode { Bounds, Icon, Label };

class ListItem {
public:
    ~ListItem();
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    ListView& Owner() const { return owner_; }
    // The row's position in the list; -1 while it is not in it.
    int Index() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The texts of the columns after the first. A text without a column is kept, not shown.
    const std::vector<std::string>& SubItems() const { return subItems_; }
    void SetSubItems(std::vector<std::string> subItems);

    // The check box. A change, from the user or from code, fires the list's OnItemChange once.
    bool Checked() const;
    void SetChecked(bool checked);
    bool Selected() const;
    void SetSelected(bool selected);

    // The picture of the list's small images; -1 for none.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);

    // What the row carries; freed with the row, or when replaced.
    ListItemData* Data() const { return data_.get(); }
    void SetData(std::unique_ptr<ListItemData> data) { data_ = std::move(data); }

    // In the list's client coordinates; empty while the row is not in the list.
    RECT DisplayRect(DisplayCode code) const;

    // Removes the row from its list and frees it (and its data).
    void Delete();

private:
    friend class ListView;
    explicit ListItem(ListView& owner) : owner_(owner) {}
    void PushText(int column, const std::string& text);
    void PushImage();

    ListView& owner_;
    std::string caption_;
    std::vector<std::string> subItems_;
    int imageIndex_ = -1;
    std::unique_ptr<ListItemData> data_;
};

struct ListViewArgs : ControlArgs {
    std::vector<ListColumn> Columns;
    bool CheckBoxes = false;
    bool ShowColumnHeaders = true;
    // Clicks on the column headers press them like buttons.
    bool ColumnClick = true;
    // The whole row is selected, not only its caption.
    bool RowSelect = false;
    // The selection disappears while the list has no focus.
    bool HideSelection = true;
    bool MultiSelect = false;
    bool TabStop = true;
    ImageList* SmallImages = nullptr;
};

class ListView : public Control {
public:
    ListView();
    explicit ListView(const ListViewArgs& args);
    ~ListView() override;

    // Rows.
    int Count() const { return static_cast<int>(items_.size()); }
    ListItem& Item(int index) const { return *items_.at(static_cast<size_t>(index)); }
    ListItem& Add(const std::string& caption = {});
    // Before the row at `index` (at the end when index is Count()).
    ListItem& Insert(int index, const std::string& caption = {});
    void Delete(int index);
    void Clear();
    // -1 when the row is not one of this list's (also for a row already freed).
    int IndexOf(const ListItem* item) const;
    // The first row from `start` on whose caption is exactly `caption`; none when there is none.
    ListItem* FindCaption(const std::string& caption, int start = 0) const;
    ListItem* FindData(const ListItemData* data) const;

    // Where rows are: the first row shown, the row at a client point.
    ListItem* TopItem() const;
    ListItem* ItemAt(int x, int y) const;
    // Scrolls by whole rows, down for a positive count.
    void ScrollRows(int rows);

    // Selection: the first selected row, and how many are.
    ListItem* Selected() const;
    int SelCount() const;

    // Columns.
    int ColumnCount() const { return columnCount_; }
    void AddColumn(const ListColumn& column);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    ImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(ImageList* images);

    // Row updates are held back (no repainting) until the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    using ItemEvent = std::function<void(ListView& sender, ListItem* item)>;
    // A row's check box, text or picture changed (the check box from a click or from code).
    ItemChangeEvent OnItemChange;
    // A row was selected or deselected; no row when the list changed all rows at once.
    SelectItemEvent OnSelectItem;
    // Draws a row at both stages on a canvas of the row's device context (font: the list's;
    // brush: the list's colour). Clearing defaultDraw at the first stage leaves the row to the
    // handler alone: no picture, no check box, no second stage. A font changed on the canvas is
    // the one the list draws the row's text with.
    CustomDrawItemEvent OnCustomDrawItem;

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void TakeEvents(const DesignedEvents& events) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Notify(NMHDR* header) override;
    void Notification(Component* component) override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    void Create(const ListViewArgs& args);
    ListItem* ItemFromNotify(int index, LPARAM param) const;
    void ItemChanged(const NMLISTVIEW& change);
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
    LRESULT LeftButtonDown(UINT msg, WPARAM wParam, LPARAM lParam);
    void ApplyFont();

    std::vector<std::unique_ptr<ListItem>> items_;
    int columnCount_ = 0;
    int updating_ = 0;
    ImageList* smallImages_ = nullptr;
    std::unique_ptr<FontHandle> font_;
    std::unique_ptr<FontHandle> drawFont_;  // a row's own font while the list draws that row
    bool inLeftDown_ = false;
    bool clickInLeftDown_ = false;
    bool upInLeftDown_ = false;
};

}  // namespace ui
