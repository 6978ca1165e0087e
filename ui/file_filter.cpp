/*
 * Splits the filter at every "|" and writes the parts out two at a time, each pair a description
 * and its patterns. For example, "A|*.a|B" splits into A, *.a and B and gives "A\0*.a\0\0".
 */
#include "ui/file_filter.h"

#include <vector>

namespace ui {

std::string SystemFileFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t bar = filter.find('|', start);
        // The last part runs to the end, so an empty filter still gives one empty part.
        parts.push_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::string result;
    // The condition stops before an odd last part.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        result.append(parts[i]).push_back('\0');
        result.append(parts[i + 1]).push_back('\0');
    }
    if (!result.empty()) result.push_back('\0');
    return result;
}

}  // namespace ui
