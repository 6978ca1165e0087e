#pragma once
// The program's numbered screen cursors. At start-up the components' two cursors of their own,
// drawn for this program and kept in its resources, are put in as numbers 14000 and 14001.
#include <windows.h>

const int crHandCursor = 14000;  // resource "UI_HANDCUR"
const int crDragCursor = 14001;  // resource "UI_DRAGCUR"

// The cursor under a number; none for a number nobody registered.
HCURSOR ScreenCursor(int id);
void SetScreenCursor(int id, HCURSOR cursor);
