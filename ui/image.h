#pragma once
// A picture on a form: a bitmap or a JPEG picture, at the top-left corner or centred. Where the
// picture does not reach, the parent's colour shows; a transparent picture lets it show through
// the colour of its bottom-left pixel as well. Sized to the picture when asked. Clicks and the
// cursor are the control's (OnClick, SetCursor).
#include <windows.h>

#include <cstddef>

#include "ui/control.h"
#include "ui/designed.h"
#include "ui/unique_handle.h"

namespace ui {

// A picture of this program's resources as a bitmap; none when it is missing or cannot be read.
UniqueGdiObject LoadPicture(const PictureResource& picture);

struct ImageArgs : ControlArgs {
    bool AutoSize = false;
    bool Center = false;
    bool Transparent = false;
};

class Image : public Control {
public:
    Image() = default;
    explicit Image(const ImageArgs& args);
    ~Image() override;

    // Each replaces the picture; false, and no picture, when it cannot be read.
    bool LoadJpeg(const void* data, std::size_t size);
    // A JPEG picture kept in a module's resources as RCDATA.
    bool LoadJpegResource(HMODULE module, const char* name);
    bool LoadBitmapResource(HMODULE module, const char* name);
    // Takes the bitmap over.
    bool SetBitmap(UniqueGdiObject bitmap);
    void Clear();

    bool Empty() const { return !bitmap_; }
    int PictureWidth() const { return width_; }
    int PictureHeight() const { return height_; }

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Center() const { return center_; }
    void SetCenter(bool center);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    // A picture the row names that cannot be loaded is a fault of the program: std::runtime_error.
    void ApplyDesign(const DesignedValues& design) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(Canvas& canvas) override;

private:
    void PictureChanged();
    void FitToPicture();
    HBITMAP TransparencyMask();

    UniqueGdiObject bitmap_;
    UniqueGdiObject mask_;  // white where the parent shows through; made when first needed
    int width_ = 0;
    int height_ = 0;
    bool autoSize_ = false;
    bool center_ = false;
    bool transparent_ = false;
};

}  // namespace ui
