#pragma once
// A list of equally sized pictures with transparent parts (row icons, log icons, tray frames),
// over the system's image list. Other components that refer to one ask for a free notification.
#include <windows.h>

#include <commctrl.h>

#include <functional>

#include "ui/color.h"
#include "ui/component.h"

namespace ui {

class ImageList : public Component {
public:
    explicit ImageList(int width = 16, int height = 16);
    ~ImageList() override;

    HIMAGELIST Handle() const { return list_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const;

    // Each returns the new index, or -1 when the system refused the picture. The caller keeps
    // its bitmaps and icons: the list copies them.
    int Add(HBITMAP image, HBITMAP mask);
    // Pixels of maskColor become transparent.
    int AddMasked(HBITMAP image, Color maskColor);
    int AddIcon(HICON icon);
    void Clear();

    // The colour that transparent parts are drawn on; clNone draws them transparent.
    Color BkColor() const;
    void SetBkColor(Color color);

    // Draws picture `index` with its top-left corner at (x, y).
    void Draw(HDC dc, int x, int y, int index) const;
    // A new icon of picture `index` (the caller destroys it), or none.
    HICON GetIcon(int index) const;

    // Fired after pictures were added or removed.
    std::function<void()> OnChange;

private:
    void Changed();

    int width_, height_;
    HIMAGELIST list_;
    Color bkColor_ = clNone;
};

}  // namespace ui
