#pragma once
// The system clipboard as text.
#include <string>

namespace ui {

// Puts `text` on the clipboard in place of what it held; false when the clipboard could not be
// had (another program keeps it open).
bool SetClipboardText(const std::string& text);
// The clipboard's text; empty when it holds none.
std::string ClipboardText();

}  // namespace ui
