/*
 * Builds the scrambled query the update server expects and reads the reply codes it sends back.
 * ScrambleRequest keeps the URL up to "?" readable and reverses the rest, XORs it with the key and
 * base64-encodes it through EncodeBase64Safe. EscapeUrlChars percent-escapes characters in values
 * put into a query. ParseReplyCode trims a reply line and reads at most two digits after its
 * separator.
 */
#include "engine/request_codec.h"

#include <algorithm>
#include <utility>

#include "base/base64.h"

const char kDefaultRequestKey[] = "4KWreto-muBilQs7d2HVNZcF9Po31_6wJTGyR8-kEXnL50h";

std::string EscapeUrlChars(std::string_view text) {
    // "%" comes first so that no escape made here is escaped again.
    static const std::pair<char, const char*> kEscapes[] = {
        {'%', "%25"}, {'~', "%7E"}, {'!', "%21"}, {'@', "%40"}, {'#', "%23"}, {'$', "%24"},
        {'^', "%5E"}, {'&', "%26"}, {'*', "%2A"}, {'(', "%28"}, {')', "%29"}, {'+', "%2B"},
        {'`', "%60"}, {'=', "%3D"}, {'[', "%5B"}, {']', "%5D"},
    };
    std::string result;
    result.reserve(text.size());
    // Each character is checked against the 16 entries; any other character is copied unchanged,
    // so "a&b" becomes "a%26b".
    for (char c : text) {
        auto it = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                               [c](const auto& escape) { return escape.first == c; });
        if (it == std::end(kEscapes))
            result += c;
        else
            result += it->second;
    }
    return result;
}

std::string XorWithKey(std::string_view text, std::string_view key) {
    std::string result(text);
    if (key.empty()) return result;
    // The key repeats: with a 3-byte key, byte 4 of the text is XORed with key byte 1.
    for (size_t i = 0; i < result.size(); ++i) result[i] = static_cast<char>(result[i] ^ key[i % key.size()]);
    return result;
}

std::string ScrambleRequest(std::string_view url, std::string_view key) {
    size_t question = url.find('?');
    // Without a "?" the prefix is empty and the whole URL is scrambled; "x?a=1" becomes
    // "x?request=" plus the encoding of the scrambled "1=a".
    size_t prefixLength = question == std::string_view::npos ? 0 : question + 1;
    std::string result(url.substr(0, prefixLength));
    result += "request=";
    std::string query(url.substr(prefixLength));
    std::reverse(query.begin(), query.end());
    result += EncodeBase64Safe(XorWithKey(query, key));
    return result;
}

namespace {

// Every byte up to blank counts, so tab, CR, LF and NUL are trimmed; the unsigned cast keeps bytes
// above 127 from counting.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string EncodeBase64Safe(std::string_view bytes) {
    try {
        return EncodeBase64(bytes);
    } catch (...) {  // only allocation can fail here; a failed coder gives the empty text
        return {};
    }
}

std::string DecodeBase64Safe(std::string_view text) {
    try {
        std::string bytes;
        // A decode that reports failure gives the empty text, which callers cannot tell apart from
        // an empty input.
        return DecodeBase64(text, bytes) ? bytes : std::string();
    } catch (...) {  // as above
        return {};
    }
}

int ParseReplyCode(std::string_view reply) {
    reply = Trim(reply);
    size_t separator = reply.find(':');
    // "=" is used only when the line has no ":" at all.
    if (separator == std::string_view::npos) separator = reply.find('=');
    if (separator == std::string_view::npos) return -1;
    // Two characters at most, then trimmed: "a:12" gives 12, "a: 5" gives 5, "a:123" gives 12, and
    // "a:" or "a:-1" give -1.
    std::string_view code = Trim(reply.substr(separator + 1, 2));
    if (code.empty()) return -1;
    int value = 0;
    for (char c : code) {
        if (c < '0' || c > '9') return -1;
        // At most two digits, so the value stays within 0 to 99.
        value = value * 10 + (c - '0');
    }
    return value;
}
