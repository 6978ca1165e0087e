// Where the program body hands over to its two long lives. The service object and the main window
// are not part of this build yet: both lives end at once, after the body has done its part.
#include "client/program_lives.h"

int RunServiceLife() { return 0; }

int RunWindowProgramLife() { return 0; }
