#pragma once
// A recorder program (url_recorder.exe beside the test) in place of the default browser: ".htm"
// points at a class of the test's own, whose open command (SetOpenCommand) starts the recorder,
// which writes down how it was started. Everything is put back as it was when the object goes.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "pump.h"
#include "ui/registry.h"

namespace test_support {

class BrowserRecorder {
public:
    static constexpr const char* kClass = "PellarTestPage";

    // How the browser was started: its show command, its command line and its arguments.
    struct Record {
        int show = 0;
        std::string commandLine;
        std::vector<std::string> args;
    };

    BrowserRecorder() {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        hadClass_ = reg.OpenKeyReadOnly(".htm");
        if (hadClass_) oldClass_ = reg.ReadString("");
        file_ = Beside("url_record.txt");
        Forget();
        SetEnvironmentVariableA("PELLAR_URL_RECORD", file_.c_str());
        SetHtmClass(kClass);
    }
    ~BrowserRecorder() {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        reg.DeleteKey(kClass);
        if (hadClass_)
            SetHtmClass(oldClass_);
        else
            reg.DeleteKey(".htm");
        Forget();
    }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    static std::string Beside(const char* name) {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, sizeof(path));
        std::string dir(path);
        return dir.substr(0, dir.find_last_of('\\') + 1) + name;
    }
    static void SetHtmClass(const std::string& name) {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        if (reg.OpenKey(".htm", true)) reg.WriteString("", name);
    }
    static void SetOpenCommand(const std::string& command) {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        if (reg.OpenKey(std::string(kClass) + "\\shell\\open\\command", true)) reg.WriteString("", command);
    }
    // The recorder's path, quoted, for an open command.
    static std::string Recorder() { return "\"" + Beside("url_recorder.exe") + "\""; }

    // Drops the last record, so that the next wait sees only what comes after.
    void Forget() { DeleteFileA(file_.c_str()); }
    // Waits for the recorder's file (it appears whole); false when none comes.
    bool WaitForRecord(Record& record) {
        std::ifstream in;
        if (!PumpUntil([&] {
                in.open(file_);
                return in.is_open();
            }))
            return false;
        std::string line;
        std::getline(in, line);
        record.show = std::stoi(line);
        std::getline(in, record.commandLine);
        while (std::getline(in, line)) record.args.push_back(line);
        return true;
    }
    // The one address the browser was last started with; empty when it was not started.
    std::string WaitForAddress() {
        Record record;
        if (!WaitForRecord(record) || record.args.size() != 1) return "";
        return record.args[0];
    }

private:
    std::string file_;
    bool hadClass_ = false;
    std::string oldClass_;
};

}  // namespace test_support
