/*
 * Turns an update server reply code into a marked-up log line and a row icon, and splits a batch
 * reply into its lines. ReplyTextFor escapes the row name first, then builds the unavailable line
 * for -1, or looks the code up in kTable, or falls back to an unsupported-reply line with icon -1.
 * The retirement code returns an empty, unlogged text before any of that. Suffix fills in the rows
 * whose table entry has no text by appending the shared refresh link. SplitReplyLines and
 * ReplyLineName let a caller pair each line of a batch reply with its row by the text before the
 * colon.
 */
#include "engine/reply_table.h"

#include "base/markup_text.h"

namespace {

// One reply code, the icon index given to ImgPrefix, and the mark-up that follows the name; a null
// suffix means Suffix builds the text.
struct TableRow {
    int code;
    int icon;
    const char* suffix;
};

const char kRefreshHostsLink[] =
    "<a name=\"refreshhosts\" hint=\"Click here to refresh the host list\">here</a> to refresh host list.";

// Searched front to back by code with the first match winning; codes 3 and 4 carry the same text,
// and -1 and 99 are handled before the search.
const TableRow kTable[] = {
    {0, 4, ": DNS is current, no update needed."},
    {1, 3, ": DNS update successful."},
    {2, 7, nullptr},  // the refresh link: built below
    {3, 14,
     ": Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to edit your username and "
     "password options\">click here</a> to edit."},
    {4, 14,
     ": Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to edit your username and "
     "password options\">click here</a> to edit."},
    {5, 12, ": Too many updates for today."},
    {6, 10, ": Account banned, see <a name=\"tos\" hint=\"Click here to view the Orvane Terms of Service\">TOS</a>."},
    {7, 7,
     ": Invalid IP specified, please check <a name=\"options\" hint=\"Click here to edit Pellar options\">Options</a> "
     "to make sure you are posting a valid IP."},
    {8, 10, ": Host disabled."},
    {9, 6, nullptr},
    {10, 7, nullptr},
    {11, 3, ": Group DNS update successful."},
    {12, 4, ": Group DNS is current, no update needed."},
};

// Only rows 2, 9 and 10 have a null suffix; the default branch serves 10 and would serve any other
// row added with a null suffix.
std::string Suffix(const TableRow& row) {
    if (row.suffix) return row.suffix;
    switch (row.code) {
        case 2:
            return std::string(": No such host, click ") + kRefreshHostsLink;
        case 9:
            return std::string(": Host is a web direct, not DNS entry, click ") + kRefreshHostsLink;
        default:
            return std::string(": Invalid group, click ") + kRefreshHostsLink;
    }
}

}  // namespace

// ImgPrefix(3) gives "<img index=3> ", with the trailing blank separating the icon from the text.
std::string ImgPrefix(int index) { return "<img index=" + std::to_string(index) + "> "; }

std::string ServerUnavailableText(int retrySeconds) {
    return ": Server unavailable, will retry in " + std::to_string(retrySeconds) + " seconds.";
}

ReplyText ReplyTextFor(int code, std::string_view name, int retrySeconds) {
    ReplyText text;
    // Checked first, so a retired code leaves Logged false, Icon -1 and Line empty.
    if (code == kReplyRetired) return text;
    text.Logged = true;
    // Only the name is escaped: the table's suffixes are mark-up on purpose and go in as they are.
    std::string escaped = EscapeMarkup(name);
    // -1 has no table row; it is the only case that uses retrySeconds.
    if (code == -1) {
        text.Icon = kIconUnavailable;
        text.Line = ImgPrefix(kIconUnavailable) + escaped + ServerUnavailableText(retrySeconds);
        return text;
    }
    for (const TableRow& row : kTable) {
        if (row.code != code) continue;
        text.Icon = row.icon;
        text.Line = ImgPrefix(row.icon) + escaped + Suffix(row);
        return text;
    }
    // An unknown code gets no icon prefix, only the name and the notice.
    text.Icon = -1;
    text.Line = escaped + ": Unsupported reply, client upgrade needed!";
    return text;
}

// "a\r\nb" gives "a","b", while "a\n\nb" gives "a","","b": the second LF ends an empty line.
std::vector<std::string> SplitReplyLines(std::string_view body) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n') continue;
        lines.emplace_back(body.substr(start, i - start));
        // Steps over the LF of a CR LF pair, so the pair ends one line instead of adding an empty
        // one.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a break is still kept, and a trailing break adds no empty line.
    if (start < body.size()) lines.emplace_back(body.substr(start));
    return lines;
}

// "myhost:1" gives "myhost"; a line with no colon gives the empty text, which matches no row name.
std::string ReplyLineName(std::string_view line) {
    size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(line.substr(0, colon));
}
