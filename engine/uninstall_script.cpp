#include "engine/uninstall_script.h"

namespace {

// How often the program file is tried, about a second apart, before the script gives up on it.
const int kDeleteTries = 30;

// How long the helper that removes the folder waits for the script to end (ping's count).
const int kFolderRemovalPause = 3;

// The command interpreter expands "%" in a batch line; a path holding one must stay as it is.
std::string Quoted(std::string_view path) {
    std::string text = "\"";
    for (char c : path) {
        text.push_back(c);
        if (c == '%') text.push_back('%');
    }
    return text + "\"";
}

// A quoted path inside a quoted command: the script's own reading sees it unquoted, so its
// special characters are escaped for that reading.
std::string NestedQuoted(std::string_view path) {
    std::string text = "\"";
    for (char c : path) {
        if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^') text.push_back('^');
        text.push_back(c);
        if (c == '%') text.push_back('%');
    }
    return text + "\"";
}

}  // namespace

std::string RemoveBatchText(std::string_view folder, std::string_view file) {
    std::string folderText(folder);
    std::string lines[] = {
        "@ECHO OFF",
        // Whatever drive the interpreter starts on, "cd" alone does not change it.
        folderText.size() >= 2 && folderText[1] == ':' ? folderText.substr(0, 2) : std::string("REM"),
        "cd " + Quoted(folder),
        "set PELLARTRIES=",
        ":BEGIN",
        "del " + Quoted(file),
        "if not exist " + Quoted(file) + " goto GONE",
        "set PELLARTRIES=%PELLARTRIES%x",
        "if \"%PELLARTRIES%\"==\"" + std::string(kDeleteTries, 'x') + "\" goto GONE",
        "ping -n 2 127.0.0.1 > nul",
        "goto BEGIN",
        ":GONE",
        "del Events.log",
        "del ReadMe.txt",
        "cd ..",
        // The interpreter may hold this file open until the script ends, and a folder that still
        // holds it cannot be removed: a helper started first removes the folder after a pause.
        "start \"\" /b cmd /c \"ping -n " + std::to_string(kFolderRemovalPause) + " 127.0.0.1 > nul & rmdir " +
            NestedQuoted(folder) + "\"",
        "del " + Quoted(folderText + "Rem.bat"),
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}
