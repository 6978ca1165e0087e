/*
 * Parses the ExternalUpdate setting text into a millisecond interval, falling back to the default
 * for unusable text.
 */
#include "service/service_timing.h"

#include <climits>

namespace {
const int kDefaultExternalUpdate = 1800000;
}

int ExternalUpdateInterval(std::string_view text) {
    if (text.empty()) return kDefaultExternalUpdate;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return kDefaultExternalUpdate;
        value = value * 10 + (c - '0');
        // Checked per digit, so value never exceeds INT_MAX*10+9 and the long long cannot
        // overflow.
        if (value > INT_MAX) return kDefaultExternalUpdate;
    }
    // A text of only zeros, such as "000", also gives the default.
    return value > 0 ? static_cast<int>(value) : kDefaultExternalUpdate;
}
