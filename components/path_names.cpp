/*
 * Renames the backslash-separated items of a path through a lookup that the caller supplies, and
 * converts each item of a ";"-separated list of paths.
 */
#include "components/path_names.h"

#include "components/text_utils.h"

std::string ConvertPathItems(const std::string& path, const ItemNameOf& nameOf) {
    const std::string::size_type first = path.find('\\');
    if (first == std::string::npos) return path;
    std::string converted;
    // From the end: the item after each backslash, looked up by the path as written up to it.
    std::string::size_type end = path.size();
    // For "C:\a\b" the loop calls nameOf("C:\a\b") first and then nameOf("C:\a"), prepending each
    // result, and stops after the slash at index 2, which is the first one.
    for (std::string::size_type slash = path.rfind('\\');; slash = path.rfind('\\', slash - 1)) {
        converted = "\\" + nameOf(path.substr(0, end)) + converted;
        end = slash;
        if (slash == first) break;
    }
    return path.substr(0, first) + converted;
}

std::string ConvertPathList(const std::string& text, const std::function<std::string(const std::string&)>& convert) {
    std::string joined;
    std::size_t pos = 1;
    while (pos <= text.size()) {
        std::string item = convert(NextDelimitedItem(text, pos, ";"));
        // Empty converted items add no separator, so a list whose lookups all fail yields an empty
        // string.
        if (!joined.empty() && !item.empty()) joined += ';';
        joined += item;
    }
    return joined;
}
