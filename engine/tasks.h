#pragma once
// User tasks: commands stored under the settings key's "Tasks" subkeys ("0", "1", ... up to the
// first gap) that run through the shell after the last batch of a run.
#include <string>
#include <vector>

struct UserTask {
    std::string Name;     // for the user's own reference
    std::string Command;  // program or document, then its parameters; "%IP" is the current address
    std::string RunHow;   // the shell verb
    bool Checked = false;
    bool RunAsService = false;
};

// The stored tasks in number order, up to the first missing number; a missing or damaged value
// reads as false or empty. The shared settings key stays where it is.
std::vector<UserTask> ReadTasks();
// Replaces the stored tasks by these, numbered from 0 in their order: the old ones are deleted
// first, then each is written with all five values.
void WriteTasks(const std::vector<UserTask>& tasks);

// Starts every enabled task once, in number order, without waiting for any; "%IP" in a command
// stands for currentIP. everyTask false: only the tasks also meant to run as the service.
void RunTasks(const std::string& currentIP, bool everyTask);

// Starts one command line through the shell with the verb (empty: the shell's default), "%IP"
// replaced by currentIP, and returns at once; whether it started is not looked at.
void RunTask(const std::string& verb, const std::string& commandLine, const std::string& currentIP);
