#pragma once
// Pictures for window tests: reading pixels off windows and bitmaps, code-made glyph bitmaps, and
// screenshots taken by the test's wrapper script (tests/screenshots.sh).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/window_utils.h"
#include "pump.h"
#include "ui/graphics.h"

namespace test_support {

// A pixel that a picture should have.
struct Pixel {
    int x, y;
    COLORREF color;
};

// What a window shows at one of its client pixels.
inline COLORREF WindowPixel(HWND wnd, int x, int y) {
    HDC dc = GetDC(wnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(wnd, dc);
    return c;
}

inline COLORREF BitmapPixel(HGDIOBJ bitmap, int x, int y) {
    BitmapDc dc(bitmap);
    return GetPixel(dc.Handle(), x, y);
}

inline COLORREF Rgb(ui::Color color) { return ui::ColorToRGB(color); }

// Fills a rectangle of a device context with a colour.
inline void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    SetBkColor(dc, color);
    RECT r{left, top, right, bottom};
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
}

// A glyph of 16 x 16 pictures side by side, one per colour: on fuchsia (the transparent colour),
// a square from 2, 2 to 13, 13 with a black edge and the colour inside (3, 3 to 12, 12).
inline ui::UniqueGdiObject MakeGlyph(const std::vector<COLORREF>& colors, int size = 16) {
    ui::UniqueGdiObject bitmap = NewScreenBitmap(size * static_cast<int>(colors.size()), size);
    BitmapDc dc(bitmap.Get());
    Fill(dc.Handle(), 0, 0, size * static_cast<int>(colors.size()), size, RGB(255, 0, 255));
    for (size_t i = 0; i < colors.size(); ++i) {
        const int x = static_cast<int>(i) * size;
        Fill(dc.Handle(), x + 2, 2, x + size - 2, size - 2, RGB(0, 0, 0));
        Fill(dc.Handle(), x + 3, 3, x + size - 3, size - 3, colors[i]);
    }
    return bitmap;
}

// Makes the window this thread's active one and waits until it is. Tests of other programs run
// beside this one and may take the front meanwhile: the window is brought back while waiting.
inline bool BringToFront(HWND wnd) {
    return PumpUntil([wnd] {
        if (GetActiveWindow() == wnd) return true;
        SetForegroundWindow(wnd);
        return false;
    });
}

}  // namespace test_support
