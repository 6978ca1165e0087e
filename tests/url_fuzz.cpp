// Fuzz target: the URL parser and the relocation resolver meet server-sent text.
// Input: the URL, a line feed, the current path (or URL), a line feed, a location.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/url.h"

namespace {

std::string NextField(std::string& rest) {
    size_t nl = rest.find('\n');
    std::string field = rest.substr(0, nl);
    rest = nl == std::string::npos ? std::string() : rest.substr(nl + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string url = NextField(rest);
    const std::string current = NextField(rest);
    const std::string location = rest;

    std::string proto, user, pass, host, port, path = current;
    ParseURL(url, proto, user, pass, host, port, path);
    // Every part is a piece of the URL (the protocol and paths built from the current path aside).
    for (const std::string* part : {&user, &pass, &host, &port})
        if (url.find(*part) == std::string::npos) std::abort();

    for (const char* sub : {"/", ":", "@", "."}) {
        int last = PosOfNth(sub, url, -1);
        if (last < 0 || last > static_cast<int>(url.size())) std::abort();
        if (last > 0 && url.compare(last - 1, 1, sub) != 0) std::abort();
        if (PosOfNth(sub, url, 1) <= 0) std::abort();
    }

    std::string resolved = ResolveLocation(current, location);
    if (resolved.find("://") == std::string::npos) std::abort();

    std::string name = host;
    ReplaceFileExt(name, "htm");
    HttpBase64Encode(user + ":" + pass);
    if (size >= 4) {
        uint32_t bits = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
        RFC1123Date(static_cast<double>(bits % 4000000u) / 1000.0 - 1000.0);
    }
    return 0;
}
