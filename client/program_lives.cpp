// Where the program body hands over to its two long lives. The main window is not part of this
// build yet: that life ends at once, after the body has done its part.
#include "client/program_lives.h"

#include "service/pellar_service.h"

int RunServiceLife() { return RunPellarService(); }

int RunWindowProgramLife() { return 0; }
