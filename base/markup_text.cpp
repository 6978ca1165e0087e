/*
 * Escapes in a single pass, character by character, so the entities it adds are never escaped
 * again.
 */
#include "base/markup_text.h"

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}
