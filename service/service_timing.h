#pragma once
// How the service reads its interval settings.
#include <string_view>

// The ExternalUpdate setting's re-check interval in milliseconds; a text that is not a positive
// decimal number that fits an int gives the default of 1800000 (30 minutes).
int ExternalUpdateInterval(std::string_view text);
