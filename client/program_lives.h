#pragma once
// The client's two long lives, each built by its own subsystem and started by the program body.

// The NT service: the service application runs the service object until it stops.
int RunServiceLife();
// The tray window program: the main window and the message loop.
int RunWindowProgramLife();
