/*
 * Reads, writes and runs the numbered task keys under the settings key's "Tasks" subkey. ReadTasks
 * stops at the first missing number, WriteTasks rewrites the whole set from 0, and RunTasks reads
 * the stored set afresh on each call and passes each chosen task to RunTask, which splits the
 * command with SplitCommand and starts it with ShellExecuteA.
 */
#include "engine/tasks.h"

#include <windows.h>
#include <shellapi.h>

#include "engine/settings.h"
#include "engine/task_command.h"

namespace {

std::string TasksKeyPath() { return "\\" + GlobalSettings->KeyPath + "\\Tasks"; }
std::string TaskKeyPath(size_t number) { return TasksKeyPath() + "\\" + std::to_string(number); }

}  // namespace

// Key objects of their own: the shared settings key never moves for the tasks.
std::vector<UserTask> ReadTasks() {
    std::vector<UserTask> tasks;
    ui::Registry key(GlobalSettings->Registry.RootKey());
    // E.g. keys 0, 1 and 3 read as two tasks: key 2's absence ends the loop, and tasks.size()
    // names the next key to open.
    while (key.OpenKeyReadOnly(TaskKeyPath(tasks.size()))) {
        tasks.push_back({ReadTextOr(key, "Name", ""), ReadTextOr(key, "Command", ""), ReadTextOr(key, "RunHow", ""),
                         ReadFlagOr(key, "Checked", false), ReadFlagOr(key, "RunAsService", false)});
    }
    return tasks;
}

void WriteTasks(const std::vector<UserTask>& tasks) {
    ui::Registry key(GlobalSettings->Registry.RootKey());
    key.LazyWrite = false;
    // Without this, a list of five tasks cut to three would leave keys 3 and 4 to be read back.
    key.DeleteKey(TasksKeyPath());
    for (size_t n = 0; n < tasks.size(); ++n) {
        // Where no key can be made, the writes below raise rather than land in another task's key.
        if (!key.OpenKey(TaskKeyPath(n), true)) key.CloseKey();
        const UserTask& task = tasks[n];
        key.WriteString("Name", task.Name);
        key.WriteString("Command", task.Command);
        key.WriteString("RunHow", task.RunHow);
        key.WriteBool("Checked", task.Checked);
        key.WriteBool("RunAsService", task.RunAsService);
    }
}

void RunTask(const std::string& verb, const std::string& commandLine, const std::string& currentIP) {
    TaskCommand command = SplitCommand(commandLine, currentIP);
    // An empty verb or parameter text is passed as null, so the shell uses its default verb.
    ShellExecuteA(nullptr, verb.empty() ? nullptr : verb.c_str(), command.Program.c_str(),
                  command.Parameters.empty() ? nullptr : command.Parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

void RunTasks(const std::string& currentIP, bool everyTask) {
    for (const UserTask& task : ReadTasks()) {
        if (!task.Checked) continue;
        if (!everyTask && !task.RunAsService) continue;
        RunTask(task.RunHow, task.Command, currentIP);
    }
}
