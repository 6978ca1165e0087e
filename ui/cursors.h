#pragma once
// Cursors that not every system has.
#include <windows.h>

namespace ui {

// The pointing hand over links: the system's own where it has one (98 and 2000 on), else ours.
HCURSOR HandCursor();
// Our own pointing hand, drawn in code; HandCursor falls back to it.
HCURSOR OwnHandCursor();

}  // namespace ui
