#pragma once
// A small window of the hint colour that shows lines of text at a place on the screen until it is
// hidden: the member hosts of a group row in the main window's host list.
#include <windows.h>

#include <string>

#include "ui/control.h"

class HintWindow : public ui::Control {
public:
    // Hidden at first; it stays above `owner` and goes with it.
    explicit HintWindow(HWND owner);

    // Shows the text (lines end in CR LF) in the given screen rectangle.
    void ActivateHint(const RECT& screenRect, const std::string& text);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(ui::Canvas& canvas) override;
};
