#pragma once
// The log file's line format and size limit, with no Windows header.
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kDefaultLogSizeLimit = 100;  // kilobytes

// "[" + stamp + "] " + message + CR LF; the message keeps its console mark-up.
std::string LogFileLine(std::string_view stamp, std::string_view message);
// The limit in bytes, in 64 bits; a negative limit counts as the default.
int64_t LogLimitBytes(int limitKb);
