/*
 * Wraps a system image list with a fixed picture size and reports each change through OnChange.
 * Add, AddMasked and AddIcon call Changed only when the system returned an index; Clear always
 * does. Draw and GetIcon check the index against Count first.
 */
#include "ui/image_list.h"

#include <stdexcept>

#include "ui/application.h"

#include "ui/graphics.h"

namespace ui {

ImageList::ImageList(int width, int height) : width_(width), height_(height) {
    InitCommonControlsOnce();
    // Colours of the screen's own depth with a mask: what every system of the 95 family can show.
    list_ = ImageList_Create(width, height, ILC_COLORDDB | ILC_MASK, 4, 4);
    if (!list_) throw std::runtime_error("cannot create an image list");
    // Transparent parts start out drawn transparent, matching bkColor_'s initial clNone.
    ImageList_SetBkColor(list_, CLR_NONE);
}

ImageList::~ImageList() {
    // No OnChange handler can run while the list is destroyed.
    OnChange = nullptr;
    ImageList_Destroy(list_);
}

int ImageList::Count() const { return ImageList_GetImageCount(list_); }

int ImageList::Add(HBITMAP image, HBITMAP mask) {
    int index = ImageList_Add(list_, image, mask);
    if (index >= 0) Changed();
    return index;
}

int ImageList::AddMasked(HBITMAP image, Color maskColor) {
    int index = ImageList_AddMasked(list_, image, ColorToRGB(maskColor));
    if (index >= 0) Changed();
    return index;
}

int ImageList::AddIcon(HICON icon) {
    int index = ImageList_AddIcon(list_, icon);
    if (index >= 0) Changed();
    return index;
}

void ImageList::Clear() {
    // An index of -1 removes every picture at once.
    ImageList_Remove(list_, -1);
    Changed();
}

Color ImageList::BkColor() const { return bkColor_; }

void ImageList::SetBkColor(Color color) {
    bkColor_ = color;
    // clNone needs CLR_NONE, as it is no colour ColorToRGB could turn into one.
    ImageList_SetBkColor(list_, color == clNone ? CLR_NONE : ColorToRGB(color));
}

void ImageList::Draw(HDC dc, int x, int y, int index) const {
    // A negative or too-large index draws nothing.
    if (index < 0 || index >= Count()) return;
    ImageList_Draw(list_, index, dc, x, y, ILD_NORMAL);
}

HICON ImageList::GetIcon(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return ImageList_GetIcon(list_, index, ILD_NORMAL);
}

void ImageList::Changed() {
    if (OnChange) OnChange();
}

}  // namespace ui
