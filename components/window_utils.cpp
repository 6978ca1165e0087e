/*
 * Builds disabled-looking pictures and moves windows about. An embossed bitmap is made in three
 * steps: OutlineMask turns the source into a one-bit mask, the result is filled with the back
 * colour, and PaintMaskPixels stamps the mask through a solid brush, first offset for the
 * highlight and then in place for the shadow. BitmapDc and SolidBrush each select an object into a
 * context and put the old one back when they leave scope. Their declaration order therefore
 * decides that contexts let go of bitmaps before the bitmaps are deleted.
 */
#include "components/window_utils.h"

#include <commctrl.h>

#include <stdexcept>

#include "components/text_utils.h"
#include "ui/graphics.h"
#include "ui/image_list.h"

namespace {

// Paints the source's white pixels in the brush's colour and leaves the rest of the target: with
// a monochrome source its 1 bits come through as the background colour, its 0 bits as the text
// colour.
const DWORD kDSPDxax = 0x00E20746;

// Selects a new solid brush for one scope; the destructor puts the old brush back before the
// brush_ member is destroyed, so the brush is never deleted while selected.
class SolidBrush {
public:
    SolidBrush(HDC dc, ui::Color color)
        : dc_(dc), brush_(CreateSolidBrush(ui::ColorToRGB(color))), old_(SelectObject(dc, brush_.Get())) {}
    ~SolidBrush() { SelectObject(dc_, old_); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;

private:
    HDC dc_;
    // Declared before old_ because members start in declaration order, and old_ is set by
    // selecting this brush.
    ui::UniqueGdiObject brush_;
    HGDIOBJ old_;
};

// The caller sets the target's text and background colours first, since they decide which mask
// bits count as white; the mask is read from its own 0, 0, so x and y only shift where it lands.
void PaintMaskPixels(HDC target, int x, int y, int width, int height, HDC mask, ui::Color color) {
    SolidBrush brush(target, color);
    BitBlt(target, x, y, width, height, mask, 0, 0, kDSPDxax);
}

// Throws rather than handing back a null handle, so callers can draw into the result at once.
ui::UniqueGdiObject NewMonochromeBitmap(int width, int height) {
    ui::UniqueGdiObject bitmap(CreateBitmap(width, height, 1, 1, nullptr));
    if (!bitmap) throw std::runtime_error("cannot create a monochrome bitmap");
    return bitmap;
}

// White where the source has the outline colour, black elsewhere.
ui::UniqueGdiObject OutlineMask(HBITMAP source, int width, int height, int bitsPerPixel, ui::Color outline) {
    // The screen-format copy gives the colour-to-one-bit step a colour source whose background
    // colour can then be set to the outline.
    ui::UniqueGdiObject colour = NewScreenBitmap(width, height);
    ui::UniqueGdiObject mask = NewMonochromeBitmap(width, height);
    BitmapDc from(source), copy(colour.Get()), to(mask.Get());
    if (bitsPerPixel == 1) {
        // A monochrome source keeps its black and white, so that its black pixels still count as
        // the outline colour black.
        SetTextColor(copy.Handle(), RGB(0, 0, 0));
        SetBkColor(copy.Handle(), RGB(255, 255, 255));
    }
    // Example: with outline black and a monochrome source, a 0 bit copies as RGB(0, 0, 0), matches
    // the background set next and becomes a white 1 in the mask.
    BitBlt(copy.Handle(), 0, 0, width, height, from.Handle(), 0, 0, SRCCOPY);
    // From colour to one bit: pixels of the background colour become 1, all others 0.
    SetBkColor(copy.Handle(), ui::ColorToRGB(outline));
    BitBlt(to.Handle(), 0, 0, width, height, copy.Handle(), 0, 0, SRCCOPY);
    return mask;
}

}  // namespace

void SwitchToWindow(HWND wnd, bool restore) {
    if (!IsWindowEnabled(wnd)) return;
    SetForegroundWindow(wnd);
    if (!restore || !IsWindowVisible(wnd)) return;
    if (!IsZoomed(wnd)) SendMessageA(wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetFocus(wnd);
}

// GetVersion keeps the major version in the lowest byte, so 4.0 gives 4 and 6.1 gives 6.
bool NewStyleControls() { return LOBYTE(LOWORD(GetVersion())) >= 4; }

ui::UniqueGdiObject NewScreenBitmap(int width, int height) {
    ui::UniqueScreenDc screen(GetDC(nullptr));
    // A size of zero or less is raised to 1, since a compatible bitmap with no width or height
    // comes back monochrome, not in the screen's format.
    ui::UniqueGdiObject bitmap(CreateCompatibleBitmap(screen.Get(), width > 0 ? width : 1, height > 0 ? height : 1));
    if (!bitmap) throw std::runtime_error("cannot create a bitmap");
    return bitmap;
}

// When selecting fails the constructor throws, so the destructor never runs with a null old_.
BitmapDc::BitmapDc(HGDIOBJ bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    if (!dc_) throw std::runtime_error("cannot create a memory device context");
    old_ = SelectObject(dc_.Get(), bitmap);
    if (!old_) throw std::runtime_error("cannot draw on the bitmap");
}

BitmapDc::~BitmapDc() { SelectObject(dc_.Get(), old_); }

ui::UniqueGdiObject BuildEmbossedBitmap(HBITMAP source, ui::Color outline, ui::Color back, bool drawHighlight,
                                        ui::Color shadow, ui::Color highlight) {
    BITMAP info{};
    // Zero means the handle is no bitmap; the BITMAP gives the size and the colour depth that
    // OutlineMask needs.
    if (!GetObjectA(source, sizeof(info), &info)) throw std::runtime_error("not a bitmap");
    const int width = info.bmWidth, height = info.bmHeight;
    ui::UniqueGdiObject result = NewScreenBitmap(width, height);
    ui::UniqueGdiObject mask = OutlineMask(source, width, height, info.bmBitsPixel, outline);
    // Declared after both bitmaps, so these contexts are destroyed first and release them before
    // mask is deleted and result is returned.
    BitmapDc target(result.Get()), maskDc(mask.Get());
    {
        // The inner scope ends the canvas before the plain GDI calls that follow on the same
        // context.
        ui::Canvas canvas(target.Handle());
        canvas.BrushColor = back;
        canvas.FillRect({0, 0, width, height});
    }
    // Black text and a white background make the mask's 1 bits, the outline pixels, come through
    // as white, so only they take the brush colour.
    SetTextColor(target.Handle(), RGB(0, 0, 0));
    SetBkColor(target.Handle(), RGB(255, 255, 255));
    // The highlight goes first, one pixel down and right, so the shadow drawn after covers it
    // wherever both fall: an outline pixel at 3, 3 gives shadow at 3, 3 and highlight at 4, 4.
    if (drawHighlight) PaintMaskPixels(target.Handle(), 1, 1, width, height, maskDc.Handle(), highlight);
    PaintMaskPixels(target.Handle(), 0, 0, width, height, maskDc.Handle(), shadow);
    return result;
}

ui::UniqueGdiObject BuildDisabledBitmap(HBITMAP source, ui::Color outline) {
    return BuildEmbossedBitmap(source, outline, ui::clBtnFace, true, ui::clBtnShadow, ui::clBtnHighlight);
}

void DrawDisabledImage(const ui::ImageList& images, ui::Canvas& canvas, int x, int y, int index, ui::Color shadow,
                       ui::Color highlight, bool drawHighlight) {
    const int width = images.Width(), height = images.Height();
    // Black where the picture is opaque, white where it is transparent.
    ui::UniqueGdiObject mask = NewMonochromeBitmap(width, height);
    BitmapDc maskDc(mask.Get());
    // Starts all white, so the mask drawn over it marks the opaque pixels in black.
    PatBlt(maskDc.Handle(), 0, 0, width, height, WHITENESS);
    ImageList_Draw(images.Handle(), index, maskDc.Handle(), 0, 0, ILD_MASK);

    HDC dc = canvas.Handle();
    // The text and background colours change for the blits; RestoreDC gives the canvas back its
    // own.
    const int saved = SaveDC(dc);
    // The opaque pixels (0 bits) come through as white, so the brush paints them.
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    if (drawHighlight) PaintMaskPixels(dc, x + 1, y + 1, width, height, maskDc.Handle(), highlight);
    PaintMaskPixels(dc, x, y, width, height, maskDc.Handle(), shadow);
    RestoreDC(dc, saved);
}

void PaintParentBackground(HWND control, ui::Canvas& canvas) {
    if (!control || !(GetWindowLongA(control, GWL_STYLE) & WS_CHILD)) return;
    HWND parent = GetAncestor(control, GA_PARENT);
    if (!parent) return;
    RECT bounds;
    GetWindowRect(control, &bounds);
    // The control's screen rectangle in the parent's client coordinates: a control at parent point
    // 20, 30 gets left 20 and top 30.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    RECT parentClient;
    GetClientRect(parent, &parentClient);

    HDC dc = canvas.Handle();
    const int saved = SaveDC(dc);
    // The parent draws in its own coordinates: its point (left, top) lands on the canvas's 0, 0.
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x - bounds.left, origin.y - bounds.top, nullptr);
    // Set after the origin moves, so the clip is in the parent's coordinates and keeps the
    // parent's painting within its client area.
    IntersectClipRect(dc, parentClient.left, parentClient.top, parentClient.right, parentClient.bottom);
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // The background goes first, then the client content on top of it.
    SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
}

void CenterWindowOnScreen(HWND wnd) {
    RECT r;
    GetWindowRect(wnd, &r);
    const int width = RectWidth(r), height = RectHeight(r);
    // Example: a window 300 wide on a screen 1024 wide gets left 362; a window wider than the
    // screen gets a negative left, which KeepRectOnScreen moves to 0.
    r.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    r.top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    r.right = r.left + width;
    r.bottom = r.top + height;
    KeepRectOnScreen(r);
    SetWindowPos(wnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KeepRectOnScreen(RECT& r) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Example on a screen 1024 wide: 100..1200 first moves by -176 to -76..1024, then by 76 to
    // 0..1100, so the left edge wins.
    if (r.right > screenWidth) OffsetRect(&r, screenWidth - r.right, 0);
    if (r.left < 0) OffsetRect(&r, -r.left, 0);
    if (r.bottom > screenHeight) OffsetRect(&r, 0, screenHeight - r.bottom);
    if (r.top < 0) OffsetRect(&r, 0, -r.top);
}

std::string ShortenTextToWidth(const std::string& text, ui::Canvas& canvas, int maxWidth) {
    return ShortenText(text, maxWidth, [&canvas](std::string_view t) { return canvas.TextWidth(t); });
}

namespace {

// State of one enumeration: the window sought and whether it was met.
struct WindowSearch {
    HWND wanted;
    bool found = false;
};

BOOL CALLBACK LookForWindow(HWND wnd, LPARAM search) {
    auto* s = reinterpret_cast<WindowSearch*>(search);
    if (wnd == s->wanted) s->found = true;
    // Returning FALSE once the window is found stops the enumeration early.
    return !s->found;
}

}  // namespace

bool ActiveWindowIsOwn() {
    WindowSearch search{GetActiveWindow()};
    // With no active window there is nothing to look for, so the enumeration is skipped.
    if (!search.wanted) return false;
    // Only the calling thread's top-level windows are visited.
    EnumThreadWindows(GetCurrentThreadId(), &LookForWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
