#pragma once
// The update timers' intervals, and how the settings that hold numbers as text are read, with no
// Windows header.
#include <optional>
#include <string_view>

// The retry after a failed request (the echo page, an update, a batch).
constexpr unsigned kRetryIntervalMs = 60000;
// The router mode's re-check of the echo page when ExternalUpdate holds no number.
constexpr int kDefaultExternalUpdateMs = 1800000;

// A positive decimal number that fits an int, written with digits only; nothing otherwise.
std::optional<int> PositiveNumber(std::string_view text);

// The ExternalUpdate setting's re-check interval in milliseconds; a text that is not a positive
// number gives the default of 30 minutes.
int ExternalUpdateInterval(std::string_view text);
