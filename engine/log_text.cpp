/*
 * Formats log file lines and turns the kilobyte limit into bytes.
 */
#include "engine/log_text.h"

std::string LogFileLine(std::string_view stamp, std::string_view message) {
    std::string line;
    line.reserve(stamp.size() + message.size() + 5);
    line.append("[").append(stamp).append("] ").append(message).append("\r\n");
    return line;
}

int64_t LogLimitBytes(int limitKb) {
    if (limitKb < 0) limitKb = kDefaultLogSizeLimit;
    // Widened to 64 bits before multiplying, so a large limit cannot overflow; 100 gives 102400.
    return static_cast<int64_t>(limitKb) * 1024;
}
