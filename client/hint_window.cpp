/*
 * A tooltip-like popup window. It is created empty and zero-sized, then placed and shown around a
 * screen rectangle by ActivateHint. It ignores activation and mouse hits so the window beneath
 * keeps working, and it paints its text line by line on the info background colour.
 */
#include "client/hint_window.h"

#include "ui/graphics.h"

HintWindow::HintWindow(HWND owner) {
    ui::ControlArgs args;
    args.Parent = owner;
    args.Style = WS_POPUP | WS_BORDER;
    args.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // The window stays zero-sized until ActivateHint gives it a size.
    args.Width = 0;
    args.Height = 0;
    CreateHandle("PellarHintWindow", args);
    SetColor(ui::clInfoBk);
    Font().SetColor(ui::clInfoText);
}

void HintWindow::ActivateHint(const RECT& screenRect, const std::string& text) {
    SetText(text);
    // The rectangle is the text's; the border goes around it.
    RECT r = screenRect;
    // The rectangle is enlarged by the border that the window's styles add, so the text area keeps
    // exactly the size asked for.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(Handle(), GWL_EXSTYLE)));
    SetWindowPos(Handle(), HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Repaint();
}

LRESULT HintWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The hint never takes the focus or a click away from the list below it.
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    // HTTRANSPARENT hands mouse messages to the window underneath.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    return Control::WndProc(msg, wParam, lParam);
}

void HintWindow::Paint(ui::Canvas& canvas) {
    RECT r = ClientRect();
    canvas.BrushColor = Color();
    canvas.FillRect(r);
    canvas.Font.Assign(Font());
    std::string text = Text();
    int y = 1;
    // The text is split on "\r\n" into lines. Each line is drawn 4 pixels in from the left and one
    // "_" height below the previous one, starting at y = 1. An empty text draws only the
    // background.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        RECT lineRect{r.left, y, r.right, y + canvas.TextHeight("_")};
        canvas.TextRect(lineRect, r.left + 4, y, line);
        y += canvas.TextHeight("_");
        if (end == std::string::npos) break;
        // This skips the two characters of the "\r\n" separator.
        start = end + 2;
    }
}
