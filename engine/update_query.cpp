/*
 * Builds the unscrambled request URLs from the server and the already escaped account values,
 * decides whether one more row keeps a batch request within kBatchBound once base64-encoded, and
 * checks that an echo reply holds a dotted IPv4 address. Each function works only on its arguments
 * and keeps no state.
 */
#include "engine/update_query.h"

std::string UpdateQueryHead(std::string_view server, std::string_view escapedUser, std::string_view escapedPassword) {
    std::string url = "http://";
    url.append(server).append(":8245/pellarupdate.php?username=").append(escapedUser).append("&pass=").append(
        escapedPassword);
    return url;
}

std::string EchoPageUrl(std::string_view server) {
    std::string url = "http://";
    url.append(server).append(":8245/ip.php");
    return url;
}

std::string RowParameter(bool isGroup, std::string_view name) {
    std::string parameter = isGroup ? "&g[]=" : "&h[]=";
    parameter.append(name);
    return parameter;
}

bool RowFitsBatch(std::string_view url, std::string_view name) {
    size_t bytes = url.size() + RowParameter(false, name).size();
    // Base64 turns each started group of three bytes into four characters: 1400 bytes give (1402 /
    // 3) * 4 = 467 * 4 = 1868, which is within 1999.
    size_t base64Length = (bytes + 2) / 3 * 4;
    return base64Length <= kBatchBound;
}

bool IsDottedIPv4(std::string_view text) {
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t start = i;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) value = value * 10 + (text[i++] - '0');
        if (i == start || value > 255) return false;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    // Text after the fourth part, such as ":80", rejects the whole string.
    return i == text.size();
}

std::optional<std::string> EchoedAddress(int statusCode, std::string_view body) {
    if (statusCode != 200) return std::nullopt;
    size_t first = 0, last = body.size();
    while (first < last && static_cast<unsigned char>(body[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(body[last - 1]) <= ' ') --last;
    std::string_view address = body.substr(first, last - first);
    if (!IsDottedIPv4(address)) return std::nullopt;
    return std::string(address);
}
