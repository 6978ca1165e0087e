/*
 * Keeps one tooltip window per control in step with the control's text. The constructor makes the
 * tooltip; SetText swaps its tools; Resize and Relay pass it the owner's size and mouse messages.
 * Each text is registered under owner_ with a numeric id that grows by one per added text, plus a
 * second tool keyed by the inner window's handle when inner_ is set. Resize and Relay do nothing
 * until SetText has added a tool.
 */
#include "ui/hint_tip.h"

#include <commctrl.h>

#include "ui/application.h"

namespace ui {

namespace {

// Every tool is addressed by the pair (owner, id), so the add, delete and rect-update calls all
// build their records here to keep that pair matching.
TOOLINFOA ToolInfo(HWND owner, UINT_PTR id) {
    TOOLINFOA ti{};
    // The first form of the record: every version of the common controls knows it.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = owner;
    ti.uId = id;
    return ti;
}

}  // namespace

HintTip::HintTip(HWND owner, HWND inner) : owner_(owner), inner_(inner) {
    InitCommonControlsOnce();
    // Owned by owner_, the popup stays above it; TTS_NOPREFIX keeps "&" in a hint as written, and
    // TTS_ALWAYSTIP shows it even while the owner's window is inactive.
    tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    // Long hints (a group's member hosts) wrap instead of running off the screen.
    if (tip_) SendMessageA(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

HintTip::~HintTip() {
    if (tip_) DestroyWindow(tip_);
}

void HintTip::SetText(const std::string& text) {
    // The same text again removes and adds nothing, so a tip already showing stays up.
    if (text == text_) return;
    text_ = text;
    if (!tip_) return;
    // Hides any tip still showing the old text before its tool goes.
    SendMessageA(tip_, TTM_POP, 0, 0);
    DeleteTool();
    if (!text_.empty()) AddTool();
}

void HintTip::Resize() {
    if (!tip_ || !hasTool_) return;
    TOOLINFOA ti = ToolInfo(owner_, toolId_);
    // The tool covers the owner's whole client area, so its rect must be re-read whenever that
    // area changes size.
    GetClientRect(owner_, &ti.rect);
    SendMessageA(tip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void HintTip::Relay(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!tip_ || !hasTool_) return;
    // The tooltip expects the message as the queue would deliver it: with the message time and the
    // cursor in screen coordinates.
    MSG m{owner_, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&m.pt);
    SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

void HintTip::AddTool() {
    // A fresh id per text: the third non-empty text gets id 3.
    TOOLINFOA ti = ToolInfo(owner_, ++toolId_);
    ti.uFlags = 0;
    GetClientRect(owner_, &ti.rect);
    ti.lpszText = const_cast<char*>(text_.c_str());
    // Only a tool the tooltip accepted is later deleted, resized or relayed to.
    hasTool_ = SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    if (!inner_) return;
    // The inner window's messages never pass the control: the tooltip listens to it itself.
    TOOLINFOA inner = ToolInfo(owner_, reinterpret_cast<UINT_PTR>(inner_));
    inner.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    inner.lpszText = ti.lpszText;
    SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&inner));
}

void HintTip::DeleteTool() {
    if (!hasTool_) return;
    TOOLINFOA ti = ToolInfo(owner_, toolId_);
    SendMessageA(tip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    if (inner_) {
        TOOLINFOA inner = ToolInfo(owner_, reinterpret_cast<UINT_PTR>(inner_));
        SendMessageA(tip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&inner));
    }
    hasTool_ = false;
}

}  // namespace ui
