// The text of the batch file that removes the program after the uninstaller has ended.
#include "engine/uninstall_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Splits the text at each CR LF; any text after the last CR LF is dropped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // start reaches the text's size only if the text ends with CR LF or is empty.
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// Switches to the folder's drive and folder, then deletes the program until it is gone, or until
// the tries reach their bound, with a ping pause between tries; it then deletes the other files,
// starts a detached folder removal after a pause, and deletes itself.
TEST(UninstallScript, Lines) {
    std::vector<std::string> lines = Lines(RemoveBatchText("D:\\Apps\\Orvane Pellar\\", "Pellar20.exe"));
    std::vector<std::string> expected = {
        "@ECHO OFF",
        "D:",
        "cd \"D:\\Apps\\Orvane Pellar\\\"",
        "set PELLARTRIES=",
        ":BEGIN",
        "del \"Pellar20.exe\"",
        "if not exist \"Pellar20.exe\" goto GONE",
        "set PELLARTRIES=%PELLARTRIES%x",
        "if \"%PELLARTRIES%\"==\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" goto GONE",
        "ping -n 2 127.0.0.1 > nul",
        "goto BEGIN",
        ":GONE",
        "del Events.log",
        "del ReadMe.txt",
        "cd ..",
        "start \"\" /b cmd /c \"ping -n 3 127.0.0.1 > nul & rmdir \"D:\\Apps\\Orvane Pellar\\\"\"",
        "del \"D:\\Apps\\Orvane Pellar\\Rem.bat\"",
    };
    EXPECT_EQ(lines, expected);
}

TEST(UninstallScript, SpecialCharactersInPathsStayLiteral) {
    // The paths contain '%' and '&'.
    std::string text = RemoveBatchText("C:\\100% & more\\", "a%b.exe");
    // Each '%' is doubled so the batch file keeps it literal.
    EXPECT_NE(text.find("cd \"C:\\100%% & more\\\""), std::string::npos);
    EXPECT_NE(text.find("del \"a%%b.exe\""), std::string::npos);
    // Inside the helper's quoted command the path is read unquoted by the script: escaped there.
    EXPECT_NE(text.find("rmdir \"C:\\100%% ^& more\\\"\""), std::string::npos);
}

}  // namespace
