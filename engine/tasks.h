#pragma once
// User tasks: commands stored under the settings key's "Tasks" subkeys ("0", "1", ... up to the
// first gap) that run through the shell after the last batch of a run.
#include <string>

// Starts every enabled task once, in number order, without waiting for any; "%IP" in a command
// stands for currentIP. everyTask false: only the tasks also meant to run as the service.
void RunTasks(const std::string& currentIP, bool everyTask);
