#include "engine/tasks.h"

#include <windows.h>
#include <shellapi.h>

#include "engine/settings.h"
#include "engine/task_command.h"

void RunTasks(const std::string& currentIP, bool everyTask) {
    // A key object of its own: the shared settings key stays where it is meanwhile.
    ui::Registry task(GlobalSettings->Registry.RootKey());
    for (int n = 0;; ++n) {
        if (!task.OpenKeyReadOnly("\\" + GlobalSettings->KeyPath + "\\Tasks\\" + std::to_string(n))) break;
        // A missing or damaged value counts as false or empty.
        if (!ReadFlagOr(task, "Checked", false)) continue;
        if (!everyTask && !ReadFlagOr(task, "RunAsService", false)) continue;
        TaskCommand command = SplitCommand(ReadTextOr(task, "Command", ""), currentIP);
        std::string verb = ReadTextOr(task, "RunHow", "");
        ShellExecuteA(nullptr, verb.empty() ? nullptr : verb.c_str(), command.Program.c_str(),
                      command.Parameters.empty() ? nullptr : command.Parameters.c_str(), nullptr, SW_SHOWNORMAL);
    }
}
