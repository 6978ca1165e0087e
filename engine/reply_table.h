#pragma once
// The update server's reply codes as log lines and row icons, and the split of a batch reply into
// lines, with no Windows header. Names from the server are escaped before they enter mark-up.
#include <string>
#include <string_view>
#include <vector>

// The code with which the server retires this client version.
constexpr int kReplyRetired = 99;
// The icon of rows the server could not be reached for, and of rows waiting for an allowed hour.
constexpr int kIconUnavailable = 2;
constexpr int kIconScheduleBlocked = 18;
constexpr int kIconRequestRunning = 0;

struct ReplyText {
    bool Logged = false;  // false for the retirement code: nothing is logged, no icon changes
    int Icon = -1;        // the row's new icon; -1 for a code this client does not know
    std::string Line;
};

// "<img index=N> ".
std::string ImgPrefix(int index);
// ": Server unavailable, will retry in N seconds."
std::string ServerUnavailableText(int retrySeconds);
// The log line and icon of a reply code for a row; retrySeconds is the retry really armed for -1.
ReplyText ReplyTextFor(int code, std::string_view name, int retrySeconds);

// The lines of a batch reply, split at CR LF, LF or CR; a final line break ends the last line.
std::vector<std::string> SplitReplyLines(std::string_view body);
// The text before a reply line's first ":"; empty without one.
std::string ReplyLineName(std::string_view line);
