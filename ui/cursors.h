#pragma once
// The program's numbered screen cursors, and the pointing hand over links.
#include <windows.h>

namespace ui {

// The numbers of the program's own two cursors; the components register them from the program's
// resources before its main code runs.
constexpr int kHandCursor = 14000;
constexpr int kDragCursor = 14001;

// The cursor registered under a number; none for a number nobody registered.
HCURSOR ScreenCursor(int id);
void SetScreenCursor(int id, HCURSOR cursor);

// The pointing hand over links: the system's own where it has one (98 and 2000 on), else the
// program's screen cursor kHandCursor.
HCURSOR HandCursor();

}  // namespace ui
