// The main window is not part of this build yet: that life ends at once, after the program body
// has done its part.
#include "client/window_program.h"

int RunWindowProgramLife() { return 0; }
