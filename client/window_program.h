#pragma once
// The tray window program: the main window and the message loop, until the program ends.
int RunWindowProgramLife();
