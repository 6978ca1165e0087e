#include "installer/setup_rules.h"

#include "base/ascii_text.h"

namespace {

const char kProductFolder[] = "Orvane";
const char kHistoryHeading[] = "Version History\r\n";

}  // namespace

std::string WithProductFolder(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const std::string before = folder.substr(0, folder.size() - 1);
    const std::string::size_type word = sizeof(kProductFolder) - 1;
    const std::string tail = before.size() > word ? before.substr(before.size() - word) : before;
    return SameText(tail, kProductFolder) ? before : folder + kProductFolder;
}

std::string FolderOfProgram(const std::string& programPath) {
    const std::string::size_type slash = programPath.find_last_of("\\:");
    if (slash == std::string::npos) return "";
    // A drive without a folder ("C:Pellar20.exe") keeps its colon.
    return programPath.substr(0, programPath[slash] == ':' ? slash + 1 : slash);
}

std::string VersionHistoryOf(const std::string& readme) {
    // The heading at the start of a line.
    for (std::string::size_type at = readme.find(kHistoryHeading); at != std::string::npos;
         at = readme.find(kHistoryHeading, at + 1))
        if (at == 0 || readme[at - 1] == '\n') return readme.substr(at);
    return "";
}

bool StoresEmptyTrayPassword(const std::string& oldVersion) { return oldVersion.empty() || oldVersion == "v2.0.0"; }
