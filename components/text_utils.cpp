/*
 * Text helpers that measure nothing themselves: widths come from the caller's TextWidthOf, and
 * positions in NextDelimitedItem count from 1.
 */
#include "components/text_utils.h"

#include <algorithm>
#include <vector>

std::string NextDelimitedItem(std::string_view text, std::size_t& pos, std::string_view delimiters) {
    if (pos < 1) pos = 1;  // the first item starts at 1; there is nothing before it
    std::size_t end = pos;
    while (end <= text.size() && delimiters.find(text[end - 1]) == std::string_view::npos) ++end;
    std::string item = pos <= text.size() ? std::string(text.substr(pos - 1, end - pos)) : std::string();
    if (end <= text.size()) ++end;  // stopped on a delimiter: the next item starts after it
    pos = end;
    return item;
}

std::string ShortenText(const std::string& text, int maxWidth, const TextWidthOf& widthOf) {
    std::string result = text;
    const std::size_t length = text.size();
    // Example: "abcdef" tries "abcd...", then "abc...", and from the fifth step on plain "...";
    // widthOf is called before each step.
    for (std::size_t i = 1; i <= length && widthOf(result) > maxWidth; ++i)
        result = text.substr(0, length > i + 1 ? length - i - 1 : 0) + "...";
    return result;
}

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            lines.back() += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.emplace_back();
    }
    return lines;
}

}  // namespace

std::string FitCaption(std::string caption, int maxWidth, bool wordWrap, const TextWidthOf& widthOf) {
    if (caption.size() > 255) caption.resize(255);
    if (wordWrap) return caption;
    std::string fitted;
    // Joined again with CR LF after every line; the trimming below takes the last one away.
    for (const std::string& line : SplitLines(caption)) fitted += ShortenText(line, maxWidth, widthOf) + "\r\n";
    // Example: "OK" plus CR LF splits into "OK" and an empty line, is joined into "OK" and two CR
    // LF pairs, and is trimmed to "OK"; trailing spaces of the last line go too.
    while (!fitted.empty() && (fitted.back() == ' ' || fitted.back() == '\r' || fitted.back() == '\n'))
        fitted.pop_back();
    return fitted;
}

// A lone "&" as the last character names nothing, and "a&&&b" gives 'b'.
char AcceleratorChar(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1];
        ++i;  // a literal "&"
    }
    return '\0';
}
