#pragma once
// Window and bitmap helpers of the interface components: bringing a window to the front (the
// tray), and what the speed button, the folder browser and the directory edit share: disabled
// glyphs, a parent's background behind a transparent control, shortened captions, message
// clean-up after a menu, hot tracking only while the program is active, centring on the screen.
#include <windows.h>

#include <string>

#include "ui/color.h"
#include "ui/unique_handle.h"

namespace ui {
class Canvas;
class ImageList;
}  // namespace ui

// Makes an enabled window the foreground window; with Restore, a visible window that is not
// maximized is restored first, and the window gets the focus.
void SwitchToWindow(HWND wnd, bool restore);

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

// Windows 4.0 and later draw controls in the three-dimensional look of that version.
bool NewStyleControls();

// A bitmap of the screen's format; throws when the system has none to give.
ui::UniqueGdiObject NewScreenBitmap(int width, int height);

// A memory device context with a bitmap selected into it, for drawing on the bitmap; the bitmap
// is put back on destruction. The bitmap must not be selected into another context.
class BitmapDc {
public:
    explicit BitmapDc(HGDIOBJ bitmap);
    ~BitmapDc();
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    HDC Handle() const { return dc_.Get(); }

private:
    ui::UniqueMemoryDc dc_;
    HGDIOBJ old_ = nullptr;
};

// The raised look of a disabled picture: a new bitmap of the source's size in `back`, where the
// source's pixels of the outline colour are painted in the shadow colour and, with drawHighlight,
// in the highlight colour one pixel right and down beneath them. Throws when a bitmap cannot be
// made.
ui::UniqueGdiObject BuildEmbossedBitmap(HBITMAP source, ui::Color outline, ui::Color back, bool drawHighlight,
                                        ui::Color shadow, ui::Color highlight);
// The same on the button face, in the button's shadow and highlight colours.
ui::UniqueGdiObject BuildDisabledBitmap(HBITMAP source, ui::Color outline);

// Draws picture `index` of an image list at (x, y) as disabled: its opaque pixels in the shadow
// colour, and with drawHighlight in the highlight colour one pixel right and down beneath.
void DrawDisabledImage(const ui::ImageList& images, ui::Canvas& canvas, int x, int y, int index, ui::Color shadow,
                       ui::Color highlight, bool drawHighlight);

// Paints what lies behind a child window onto a canvas of the child's size: the parent's
// background and what the parent paints into a given context (WM_PRINTCLIENT). Sibling windows
// are not painted. Nothing for a window that is not a child.
void PaintParentBackground(HWND control, ui::Canvas& canvas);

// Moves a window, without resizing, activating or reordering it, to the screen's centre; in a
// direction in which it is larger than the screen it goes to 0.
void CenterWindowOnScreen(HWND wnd);
// Moves a rectangle, without resizing it, so that it lies on the screen as far as it can: its
// right and bottom edges first, then its left and top edges.
void KeepRectOnScreen(RECT& r);

// The text, shortened with "..." until it fits maxWidth on the canvas (see ShortenText).
std::string ShortenTextToWidth(const std::string& text, ui::Canvas& canvas, int maxWidth);

// Whether the calling thread's active window is one of its own top-level windows.
bool ActiveWindowIsOwn();
