/*
 * Keeps a report-mode system list view and a vector of owned ListItem objects in the same order,
 * so a row's place in items_ is its index in the control. Each row's lParam points at its
 * ListItem; notifications resolve it through ItemFromNotify, which checks that the pointer is
 * still in items_ and falls back to the index. ListItem setters reach the control through Index(),
 * which searches items_, and do nothing for a row that is no longer there. Notify turns item
 * changes, custom draw and clicks into OnItemChange, OnSelectItem, OnCustomDrawItem and the
 * control's click events.
 */
#include "ui/list_view.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "ui/application.h"
#include "ui/image_list.h"
#include "ui/popup_menu.h"

namespace ui {

namespace {

// State image 1 is the empty box, 2 the ticked one; 0 (none) is what a row has before the list
// gives it its box.
constexpr UINT kUnchecked = 1, kChecked = 2;

// The state image index lives in bits 12 to 15; shifting by 12 gives 2 for a ticked box.
bool IsChecked(UINT state) { return ((state & LVIS_STATEIMAGEMASK) >> 12) == kChecked; }

}  // namespace

// Rows.

ListItem::~ListItem() = default;

// A linear search of owner_'s rows; -1 means the row has left the list.
int ListItem::Index() const { return owner_.IndexOf(this); }

void ListItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    // Also kept in caption_, which FindCaption searches without asking the control.
    PushText(0, caption_);
}

void ListItem::SetSubItems(std::vector<std::string> subItems) {
    subItems_ = std::move(subItems);
    // Column 0 holds the caption, so sub-item i goes to column i + 1; columns beyond the given
    // texts are emptied. Texts for columns not yet added are kept for AddColumn to push.
    for (int column = 1; column < owner_.ColumnCount(); ++column) {
        size_t i = static_cast<size_t>(column - 1);
        PushText(column, i < subItems_.size() ? subItems_[i] : std::string());
    }
}

void ListItem::PushText(int column, const std::string& text) {
    int index = Index();
    // A row no longer in the list ignores the text.
    if (index < 0) return;
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    // LVM_SETITEMTEXT takes the row from wParam and the column from iSubItem.
    SendMessageA(owner_.Handle(), LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
}

bool ListItem::Checked() const {
    int index = Index();
    if (index < 0) return false;
    // LVM_GETITEMSTATE returns only the bits asked for, here the state image index.
    return IsChecked(static_cast<UINT>(SendMessageA(owner_.Handle(), LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK)));
}

void ListItem::SetChecked(bool checked) {
    int index = Index();
    if (index < 0) return;
    // The list reports the change like a click (LVN_ITEMCHANGED), so OnItemChange runs from there.
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // INDEXTOSTATEIMAGEMASK shifts the index into bits 12 to 15, the inverse of IsChecked.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked);
    SendMessageA(owner_.Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

bool ListItem::Selected() const {
    int index = Index();
    return index >= 0 && SendMessageA(owner_.Handle(), LVM_GETITEMSTATE, index, LVIS_SELECTED) != 0;
}

void ListItem::SetSelected(bool selected) {
    int index = Index();
    if (index < 0) return;
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = selected ? LVIS_SELECTED : 0;
    SendMessageA(owner_.Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

void ListItem::SetImageIndex(int index) {
    imageIndex_ = index;
    PushImage();
}

void ListItem::PushImage() {
    int index = Index();
    if (index < 0) return;
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    // -1 would ask the form for the picture each time (I_IMAGECALLBACK).
    item.iImage = imageIndex_ >= 0 ? imageIndex_ : I_IMAGENONE;
    SendMessageA(owner_.Handle(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

RECT ListItem::DisplayRect(DisplayCode code) const {
    RECT r{0, 0, 0, 0};
    int index = Index();
    if (index < 0) return r;
    // LVM_GETITEMRECT reads from the rect's left field which part to measure.
    r.left = code == DisplayCode::Bounds ? LVIR_BOUNDS : code == DisplayCode::Icon ? LVIR_ICON : LVIR_LABEL;
    // A refused query yields an empty rect rather than the code left in r.left.
    if (!SendMessageA(owner_.Handle(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r))) r = RECT{0, 0, 0, 0};
    return r;
}

void ListItem::Delete() {
    int index = Index();
    // Goes through ListView::Delete, so the control and items_ drop the row together.
    if (index >= 0) owner_.Delete(index);
}

// The list.

ListView::ListView() { SetColor(clWindow); }

ListView::ListView(const ListViewArgs& args) : ListView() { Create(args); }

void ListView::MakeWindow(HWND parent, const DesignedValues& design) {
    ListViewArgs args;
    // Only the ControlArgs part of args takes the row's values; the list's own fields are copied
    // below.
    static_cast<ControlArgs&>(args) = RowArgs(parent, design, {121, 97}, true, 0);
    args.Columns = design.Columns;
    args.CheckBoxes = design.CheckBoxes;
    args.ShowColumnHeaders = design.ShowColumnHeaders;
    args.ColumnClick = design.ColumnClick;
    args.RowSelect = design.RowSelect;
    args.HideSelection = design.HideSelection;
    args.MultiSelect = design.MultiSelect;
    // The tab stop is on unless the row says otherwise.
    args.TabStop = design.TabStop.value_or(true);
    args.SmallImages = design.SmallImages;
    Create(args);
}

void ListView::Create(const ListViewArgs& args) {
    InitCommonControlsOnce();
    ControlArgs create = args;
    // Image lists belong to their ImageList objects, not to the list.
    create.Style |= LVS_REPORT | LVS_SHAREIMAGELISTS;
    if (!args.ShowColumnHeaders) create.Style |= LVS_NOCOLUMNHEADER;
    // Column headers act as buttons only when ColumnClick is set.
    if (!args.ColumnClick) create.Style |= LVS_NOSORTHEADER;
    if (!args.HideSelection) create.Style |= LVS_SHOWSELALWAYS;
    if (!args.MultiSelect) create.Style |= LVS_SINGLESEL;
    // TabStop decides WS_TABSTOP either way, overriding whatever the base style carried.
    create.Style = args.TabStop ? create.Style | WS_TABSTOP : create.Style & ~WS_TABSTOP;
    create.ExStyle |= WS_EX_CLIENTEDGE;
    CreateSystemHandle(WC_LISTVIEWA, create);

    DWORD extended = (args.CheckBoxes ? LVS_EX_CHECKBOXES : 0) | (args.RowSelect ? LVS_EX_FULLROWSELECT : 0);
    // The mask limits the change to these two extended styles, so any others stay as they are.
    SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, extended);
    // The window now exists, so the colour set before creation can finally be sent to it.
    ColorChanged();
    ApplyFont();
    for (const ListColumn& column : args.Columns) AddColumn(column);
    SetSmallImages(args.SmallImages);
}

void ListView::TakeEvents(const DesignedEvents& events) {
    Control::TakeEvents(events);
    if (events.OnItemChange) OnItemChange = events.OnItemChange;
    if (events.OnSelectItem) OnSelectItem = events.OnSelectItem;
    if (events.OnCustomDrawItem) OnCustomDrawItem = events.OnCustomDrawItem;
}

void ListView::ColorChanged() {
    if (!Handle()) return;
    const COLORREF color = ColorToRGB(Color());
    SendMessageA(Handle(), LVM_SETBKCOLOR, 0, color);
    // The text cell background takes the same colour, so text does not sit on a box of another
    // colour.
    SendMessageA(Handle(), LVM_SETTEXTBKCOLOR, 0, color);
    Repaint();
}

ListView::~ListView() {
    // Nothing the form handles may run while the list goes.
    OnItemChange = nullptr;
    OnSelectItem = nullptr;
    OnEnter = nullptr;
    OnCustomDrawItem = nullptr;
    if (Handle()) {
        // Rows are deleted while the ListItem objects still exist, so notifications during
        // deletion still find them.
        SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
        // Detaching the small image list leaves the ImageList object's handle to that object.
        SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        // The check boxes' pictures are the list's own, and a list that shares its image lists
        // leaves them behind.
        auto boxes = reinterpret_cast<HIMAGELIST>(SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_STATE, 0));
        if (boxes) ImageList_Destroy(boxes);
    }
    items_.clear();
}

ListItem& ListView::Add(const std::string& caption) { return Insert(Count(), caption); }

ListItem& ListView::Insert(int index, const std::string& caption) {
    // Out-of-range indexes are clamped: -3 inserts first, and anything past Count appends.
    index = std::clamp(index, 0, Count());
    // In our rows before the list hears of it, so a notification during the insertion finds it.
    auto it = items_.insert(items_.begin() + index, std::unique_ptr<ListItem>(new ListItem(*this)));
    ListItem* item = it->get();
    item->caption_ = caption;
    LVITEMA row{};
    row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    row.iItem = index;
    row.pszText = const_cast<char*>(item->caption_.c_str());
    row.iImage = I_IMAGENONE;
    row.lParam = reinterpret_cast<LPARAM>(item);
    // An answer other than the requested index removes the new entry from items_ before throwing.
    if (SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)) != index) {
        // The row is found again by pointer, since a handler run during the insertion may have
        // shifted rows.
        items_.erase(items_.begin() + IndexOf(item));
        throw std::runtime_error("the list refused a new row");
    }
    return *item;
}

void ListView::Delete(int index) {
    // The row is remembered by pointer before the control deletes it.
    ListItem* item = &Item(index);
    // The list lets go first: notifications while it deletes still find the row.
    SendMessageA(Handle(), LVM_DELETEITEM, index, 0);
    int now = IndexOf(item);  // a handler may have moved rows meanwhile
    if (now >= 0) items_.erase(items_.begin() + now);
}

void ListView::Clear() {
    SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
    // The control goes first, then the objects its rows point at.
    items_.clear();
}

int ListView::IndexOf(const ListItem* item) const {
    auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& own) { return own.get() == item; });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

ListItem* ListView::FindCaption(const std::string& caption, int start) const {
    // A negative start searches from the first row; the first exact match wins.
    for (int i = std::max(start, 0); i < Count(); ++i)
        if (items_[static_cast<size_t>(i)]->caption_ == caption) return items_[static_cast<size_t>(i)].get();
    return nullptr;
}

ListItem* ListView::FindData(const ListItemData* data) const {
    // A null pointer matches nothing, not even rows without data.
    if (!data) return nullptr;
    for (const auto& item : items_)
        if (item->data_.get() == data) return item.get();
    return nullptr;
}

ListItem* ListView::TopItem() const {
    int index = static_cast<int>(SendMessageA(Handle(), LVM_GETTOPINDEX, 0, 0));
    // An index the control reports outside items_ gives nothing.
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

ListItem* ListView::ItemAt(int x, int y) const {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    int index = static_cast<int>(SendMessageA(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // LVHT_ONITEM covers the icon, label and state image; a hit beside them returns nothing.
    if (index < 0 || index >= Count() || !(hit.flags & LVHT_ONITEM)) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void ListView::ScrollRows(int rows) {
    if (items_.empty() || rows == 0) return;
    // The first row's height serves for every row: rows = 3 with 17-pixel rows scrolls 51 pixels,
    // and negative values scroll up.
    RECT r = items_.front()->DisplayRect(DisplayCode::Bounds);
    // In report view the list scrolls by whole rows of the pixels it is given.
    SendMessageA(Handle(), LVM_SCROLL, 0, rows * (r.bottom - r.top));
}

ListItem* ListView::Selected() const {
    // Searching from -1 finds the first selected row, so with multi-select this is the lowest
    // selected index.
    int index = static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

int ListView::SelCount() const { return static_cast<int>(SendMessageA(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)); }

void ListView::AddColumn(const ListColumn& column) {
    LVCOLUMNA lc{};
    lc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    lc.pszText = const_cast<char*>(column.Caption.c_str());
    lc.cx = column.Width;
    // Columns are always appended, and each shows the sub-item matching its position.
    lc.iSubItem = columnCount_;
    if (SendMessageA(Handle(), LVM_INSERTCOLUMNA, columnCount_, reinterpret_cast<LPARAM>(&lc)) < 0)
        throw std::runtime_error("the list refused a new column");
    ++columnCount_;
    // The first column shows the caption, which the rows already hold.
    if (columnCount_ == 1) return;
    // Rows may already hold the texts of the new column.
    size_t i = static_cast<size_t>(columnCount_ - 2);
    for (const auto& item : items_)
        if (i < item->subItems_.size()) item->PushText(columnCount_ - 1, item->subItems_[i]);
}

int ListView::ColumnWidth(int column) const {
    return static_cast<int>(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, column, 0));
}

void ListView::SetColumnWidth(int column, int width) {
    SendMessageA(Handle(), LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
}

void ListView::SetSmallImages(ImageList* images) {
    // The old list is told to stop notifying only when a different one replaces it.
    if (smallImages_ && smallImages_ != images) smallImages_->RemoveFreeNotification(this);
    smallImages_ = images;
    if (images) images->FreeNotification(this);
    SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void ListView::Notification(Component* component) {
    // The image list is going away, so the control must stop drawing from its handle.
    if (component == smallImages_) {
        smallImages_ = nullptr;
        if (Handle()) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    }
    Control::Notification(component);
}

void ListView::BeginUpdate() {
    // Nested calls are counted; only the outermost one turns redrawing off, and only the matching
    // EndUpdate turns it back on.
    if (updating_++ == 0) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate() {
    // An EndUpdate with no BeginUpdate before it does nothing.
    if (updating_ > 0 && --updating_ == 0) {
        SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
        // Turning redrawing back on does not repaint by itself, so the whole list is invalidated.
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

void ListView::FontChanged() {
    ApplyFont();
    Repaint();
}

void ListView::ApplyFont() {
    auto font = std::make_unique<FontHandle>(Font().Data());
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font->Get()), TRUE);
    font_ = std::move(font);  // the old font object goes only once the list no longer uses it
}

// Messages and notifications.

LRESULT ListView::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        return LeftButtonDown(msg, wParam, lParam);
    case WM_LBUTTONUP:
        // Records that the release did arrive while the base handling of the button-down was
        // running.
        if (inLeftDown_) upInLeftDown_ = true;
        break;
    default:
        break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

LRESULT ListView::LeftButtonDown(UINT msg, WPARAM wParam, LPARAM lParam) {
    inLeftDown_ = true;
    // These flags are reset for each press.
    clickInLeftDown_ = upInLeftDown_ = false;
    LRESULT result = Control::WndProc(msg, wParam, lParam);
    inLeftDown_ = false;
    // Some versions of the system list follow the mouse inside their button-down handling and
    // take the release there, reporting only a click: the release is then ours to report.
    if (clickInLeftDown_ && !upInLeftDown_) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(Handle(), &pt);
        // The modifier keys come from the button-down's wParam, since no release message was seen.
        ShiftState shift = (wParam & MK_SHIFT ? ssShift : 0) | (wParam & MK_CONTROL ? ssCtrl : 0);
        MouseUp(MouseButton::Left, shift, pt.x, pt.y);
    }
    return result;
}

LRESULT ListView::Notify(NMHDR* header) {
    switch (header->code) {
    case LVN_ITEMCHANGED:
        ItemChanged(*reinterpret_cast<NMLISTVIEW*>(header));
        return 0;
    case NM_CUSTOMDRAW:
        return CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case NM_CLICK:
        // Marks a click reported from inside the button-down handling.
        if (inLeftDown_) clickInLeftDown_ = true;
        Click();
        return 0;
    case NM_DBLCLK:
        DblClick();
        return 0;
    default:
        return 0;
    }
}

ListItem* ListView::ItemFromNotify(int index, LPARAM param) const {
    auto* item = reinterpret_cast<ListItem*>(param);
    if (item && IndexOf(item) >= 0) return item;
    // A pointer not found in items_ is never dereferenced; the row at that index answers instead.
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

void ListView::ItemChanged(const NMLISTVIEW& change) {
    // An iItem of -1 resolves no row, yet a selection change still reaches OnSelectItem, with a
    // null item.
    ListItem* item = change.iItem >= 0 ? ItemFromNotify(change.iItem, change.lParam) : nullptr;
    if (item && OnItemChange) {
        if (change.uChanged & LVIF_TEXT) OnItemChange(*this, item, ItemChange::Text);
        if (change.uChanged & LVIF_IMAGE) OnItemChange(*this, item, ItemChange::Image);
    }
    if (!(change.uChanged & LVIF_STATE)) return;
    // Only a tick set or cleared is a change of the check box: the list giving a new row its
    // empty box is not.
    if (item && OnItemChange && IsChecked(change.uOldState) != IsChecked(change.uNewState))
        OnItemChange(*this, item, ItemChange::State);
    // For example, old state selected and new state not: the xor holds LVIS_SELECTED, so
    // OnSelectItem gets false.
    if ((change.uOldState ^ change.uNewState) & LVIS_SELECTED && OnSelectItem)
        OnSelectItem(*this, item, (change.uNewState & LVIS_SELECTED) != 0);
}

LRESULT ListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
    if (!OnCustomDrawItem) return CDRF_DODEFAULT;
    const DWORD stage = draw.nmcd.dwDrawStage;
    // Asking for item notifications here is what makes the per-row stages arrive at all.
    if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    // Sub-item and other stages are left to the control.
    if (stage != CDDS_ITEMPREPAINT && stage != CDDS_ITEMPOSTPAINT) return CDRF_DODEFAULT;
    ListItem* item = ItemFromNotify(static_cast<int>(draw.nmcd.dwItemSpec), draw.nmcd.lItemlParam);
    if (!item) return CDRF_DODEFAULT;

    const bool before = stage == CDDS_ITEMPREPAINT;
    bool defaultDraw = true;
    FontData font;
    {
        Canvas canvas(draw.nmcd.hdc);
        canvas.Font.Assign(Font());
        canvas.BrushColor = Color();
        OnCustomDrawItem(*this, item, before ? CustomDrawStage::PrePaint : CustomDrawStage::PostPaint, canvas,
                         defaultDraw);
        font = canvas.Font.Data();
    }  // the canvas gives the device context back as it found it
    // In the post-paint stage the control has nothing more to do.
    if (!before) return CDRF_DODEFAULT;
    // The handler drew the row itself.
    if (!defaultDraw) return CDRF_SKIPDEFAULT;
    // Asks for the post-paint stage, so the handler sees the row again after the control has drawn
    // it.
    LRESULT result = CDRF_NOTIFYPOSTPAINT;
    // A font the handler changed on the canvas is selected into the control's DC for this row, and
    // its colour becomes the text colour; drawFont_ keeps the handle alive until the next such row
    // replaces it.
    if (font != Font().Data()) {
        drawFont_ = std::make_unique<FontHandle>(font);
        SelectObject(draw.nmcd.hdc, drawFont_->Get());
        draw.clrText = ColorToRGB(font.Color);
        result |= CDRF_NEWFONT;
    }
    return result;
}

}  // namespace ui
