#pragma once
// The split of a task's command line into program and parameters, with no Windows header.
#include <string>
#include <string_view>

struct TaskCommand {
    std::string Program;
    std::string Parameters;
};

// "%IP" in any case becomes the current address. A program in double or single quotes is the
// quoted text (a doubled quote stands for one), the parameters begin after the closing quote and
// the one character after it; otherwise the first blank separates the two.
TaskCommand SplitCommand(std::string_view commandLine, std::string_view currentIP);

// Whether the command line holds "%IP" (in any case), which needs a current address.
bool UsesCurrentIP(std::string_view commandLine);
