// User tasks: commands that run through the shell after the last batch of a run.
#include <windows.h>
#include <shellapi.h>

#include "engine/settings.h"
#include "engine/task_command.h"
#include "engine/update_engine.h"

namespace {

// A task value that is missing, or stored with another type, counts as empty or false.
bool TaskFlag(ui::Registry& task, const char* name) {
    return task.DataType(name) == REG_DWORD && task.ReadBool(name);
}

std::string TaskText(ui::Registry& task, const char* name) {
    DWORD type = task.DataType(name);
    return type == REG_SZ || type == REG_EXPAND_SZ ? task.ReadString(name) : std::string();
}

}  // namespace

void TPellarGlobals::RunTasks() {
    // A key object of its own: the shared settings key stays where it is meanwhile.
    ui::Registry task(GlobalSettings->Registry.RootKey());
    bool windowProgram = FrontEnd().IsWindowProgram();
    for (int n = 0;; ++n) {
        if (!task.OpenKeyReadOnly("\\" + GlobalSettings->KeyPath + "\\Tasks\\" + std::to_string(n))) break;
        if (!TaskFlag(task, "Checked")) continue;
        if (!windowProgram && !TaskFlag(task, "RunAsService")) continue;
        TSplitCommand command = SplitCommand(TaskText(task, "Command"), CurrentIP);
        std::string verb = TaskText(task, "RunHow");
        ShellExecuteA(nullptr, verb.empty() ? nullptr : verb.c_str(), command.Program.c_str(),
                      command.Parameters.empty() ? nullptr : command.Parameters.c_str(), nullptr, SW_SHOWNORMAL);
    }
}
