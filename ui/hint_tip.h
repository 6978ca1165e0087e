#pragma once
// The tooltip of one control: a tooltip window with one tool over the control's client area, and
// one over a window of the system's inside it (an editable combo box's edit), whose mouse messages
// the tooltip takes itself. Every new text becomes a new tool, so the tooltip counts it as a fresh
// hover and shows it after its usual delay even though the mouse never left the control.
#include <windows.h>

#include <string>

namespace ui {

class HintTip {
public:
    explicit HintTip(HWND owner, HWND inner = nullptr);
    ~HintTip();
    HintTip(const HintTip&) = delete;
    HintTip& operator=(const HintTip&) = delete;

    HWND Handle() const { return tip_; }
    // Empty hides the tip and shows none until the next text.
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    // The owner's client area changed size.
    void Resize();
    // Mouse messages of the owner, so the tip knows where the mouse is.
    void Relay(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void AddTool();
    void DeleteTool();

    HWND owner_;
    HWND inner_;
    HWND tip_ = nullptr;
    std::string text_;
    UINT_PTR toolId_ = 0;
    bool hasTool_ = false;
};

}  // namespace ui
