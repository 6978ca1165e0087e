/*
 * Reads settings text as a positive int, digit by digit; signs, blanks, zero and overflow give
 * nothing, and the interval falls back to its default.
 */
#include "engine/intervals.h"

#include <climits>

std::optional<int> PositiveNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The check runs after each digit in 64 bits, so "2147483648" is rejected before it can
        // overflow.
        if (value > INT_MAX) return std::nullopt;
    }
    if (value <= 0) return std::nullopt;
    return static_cast<int>(value);
}

int ExternalUpdateInterval(std::string_view text) { return PositiveNumber(text).value_or(kDefaultExternalUpdateMs); }
