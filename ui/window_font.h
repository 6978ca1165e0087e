#pragma once
// The font of a system-class window (combo box, tab control): such a window draws its text in
// the font it was sent, so its control sends the object for its own font description and keeps
// that object alive while the window may still use it.
#include <windows.h>

#include <memory>

#include "ui/font.h"
#include "ui/graphics.h"

namespace ui {

class WindowFont {
public:
    void Apply(HWND hwnd, const FontData& data) {
        auto next = std::make_unique<FontHandle>(data);
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(next->Get()), TRUE);
        handle_ = std::move(next);
    }

private:
    std::unique_ptr<FontHandle> handle_;
};

}  // namespace ui
