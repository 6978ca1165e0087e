#pragma once
// The client's program body: one executable with three lives, chosen by the first argument.
#include <functional>
#include <string>
#include <vector>

// The lives that other subsystems build: the NT service and the tray window program.
struct ProgramLives {
    std::function<int()> RunService;
    std::function<int()> RunWindowProgram;
};

// How long a message to another process's window may take before the sender goes on.
constexpr unsigned kProgramWindowTimeoutMs = 5000;

// "-service" (exact): the service; "-uninstall" (exact): the uninstaller; anything else: the window
// program, or a hand-over to a running one of the same version. The settings store and the update
// engine exist before it runs. Returns the process's exit code.
int ClientMain(const std::vector<std::string>& arguments, const ProgramLives& lives);
