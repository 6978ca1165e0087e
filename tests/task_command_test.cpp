// Splitting a task's command line into program and parameters.
#include "engine/task_command.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommand, Table) {
    struct Case {
        const char* line;
        const char* program;
        const char* parameters;
    } cases[] = {
        {"\"C:\\My Tools\\run.exe\" -a %ip", "C:\\My Tools\\run.exe", "-a 10.0.0.2"},
        {"notepad.exe", "notepad.exe", ""},
        {"notepad.exe a b", "notepad.exe", "a b"},
        {"", "", ""},
        {"'C:\\x y\\s.wav' %IP %Ip", "C:\\x y\\s.wav", "10.0.0.2 10.0.0.2"},
        {"\"C:\\q.exe\"", "C:\\q.exe", ""},
        {"\"C:\\q.exe\" ", "C:\\q.exe", ""},
        {"\"C:\\unclosed.exe -a", "C:\\unclosed.exe -a", ""},
        // A doubled quote stands for one; the parameters still begin after the closing quote.
        {"'C:\\it''s\\x.exe' -a", "C:\\it's\\x.exe", "-a"},
        {"'a''b''c' -p", "a'b'c", "-p"},
        {"run.exe %IPX", "run.exe", "10.0.0.2X"},
    };
    for (const Case& c : cases) {
        TaskCommand split = SplitCommand(c.line, "10.0.0.2");
        EXPECT_EQ(split.Program, c.program) << c.line;
        EXPECT_EQ(split.Parameters, c.parameters) << c.line;
    }
}

TEST(SplitCommand, AddressIsNotScannedAgain) {
    TaskCommand split = SplitCommand("x %ip", "%IP");
    EXPECT_EQ(split.Parameters, "%IP");
}

// The Test button of the task editor needs a current address only for a command that uses it.
TEST(UsesCurrentIP, Table) {
    struct Case {
        const char* line;
        bool uses;
    } cases[] = {
        {"\"C:\\run.exe\" -a %ip", true}, {"notify %IP", true}, {"x %iP%", true}, {"%Ip", true},
        {"", false},  {"%I P", false}, {"% IP", false}, {"notepad.exe", false}, {"%I", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UsesCurrentIP(c.line), c.uses) << c.line;
}

}  // namespace
