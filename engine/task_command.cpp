/*
 * Turns each "%IP" mark, in any letter case, into the current address and then splits the line
 * into program and parameters. IPMarkAt is the one test for the mark, shared by ReplaceIP and
 * UsesCurrentIP, so both agree on what a mark is.
 */
#include "engine/task_command.h"

#include <cctype>

namespace {

bool IPMarkAt(std::string_view line, size_t i) {
    // Compares only three characters, so "%IPX" also counts; the bounds test stops a mark cut off
    // at the end from being read past it.
    return i + 3 <= line.size() && line[i] == '%' && std::toupper(static_cast<unsigned char>(line[i + 1])) == 'I' &&
           std::toupper(static_cast<unsigned char>(line[i + 2])) == 'P';
}

std::string ReplaceIP(std::string_view line, std::string_view ip) {
    std::string result;
    size_t i = 0;
    while (i < line.size()) {
        if (IPMarkAt(line, i)) {
            // The inserted address is not scanned again for marks.
            result.append(ip);
            i += 3;
        } else {
            result.push_back(line[i++]);
        }
    }
    return result;
}

}  // namespace

TaskCommand SplitCommand(std::string_view commandLine, std::string_view currentIP) {
    std::string line = ReplaceIP(commandLine, currentIP);
    TaskCommand split;
    if (line.empty()) return split;
    char quote = line[0];
    if (quote == '"' || quote == '\'') {
        size_t i = 1;
        while (i < line.size()) {
            if (line[i] != quote) {
                split.Program.push_back(line[i++]);
            } else if (i + 1 < line.size() && line[i + 1] == quote) {
                split.Program.push_back(quote);
                i += 2;
            } else {
                break;
            }
        }
        // i is the closing quote (or the end of an unclosed name); one separator follows it.
        if (i + 2 <= line.size()) split.Parameters = line.substr(i + 2);
        return split;
    }
    size_t blank = line.find(' ');
    if (blank == std::string::npos) {
        split.Program = line;
    } else {
        split.Program = line.substr(0, blank);
        split.Parameters = line.substr(blank + 1);
    }
    return split;
}

bool UsesCurrentIP(std::string_view commandLine) {
    for (size_t i = 0; i < commandLine.size(); ++i)
        if (IPMarkAt(commandLine, i)) return true;
    return false;
}
