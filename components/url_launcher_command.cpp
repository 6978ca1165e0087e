#include "components/url_launcher_command.h"

namespace {

// One argument as the usual command-line parsing reads it back: inside quotes a quote is written
// \" and the backslashes right before a quote (or before the closing one) are doubled.
std::string QuoteArgument(const std::string& text) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

bool NeedsQuotes(const std::string& text) { return text.find_first_of(" \t\"") != std::string::npos; }

}  // namespace

int UrlShowCommandValue(TUrlShowCmd show) {
    static const int kValues[] = {
        0,   // ssHide: SW_HIDE
        3,   // ssMaximize: SW_MAXIMIZE
        6,   // ssMinimize: SW_MINIMIZE
        9,   // ssRestore: SW_RESTORE
        5,   // ssShow: SW_SHOW
        10,  // ssShowDefault: SW_SHOWDEFAULT
        3,   // ssShowMaximized: SW_SHOWMAXIMIZED
        2,   // ssShowMinimized: SW_SHOWMINIMIZED
        7,   // ssShowMinNoActivate: SW_SHOWMINNOACTIVE
        8,   // ssShowNA: SW_SHOWNA
        4,   // ssShowNoActivate: SW_SHOWNOACTIVATE
    };
    size_t index = static_cast<size_t>(show);
    return index < sizeof(kValues) / sizeof(kValues[0]) ? kValues[index] : 1;  // SW_SHOWNORMAL
}

std::string BrowserCommandLine(const std::string& openCommand, const std::string& url) {
    size_t cut = openCommand.find("\"%1\"");
    if (cut == std::string::npos) cut = openCommand.find("%1");
    std::string command = openCommand.substr(0, cut);
    return command + " " + (NeedsQuotes(url) ? QuoteArgument(url) : url);
}
