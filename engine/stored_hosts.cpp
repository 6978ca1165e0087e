/*
 * Reads the two host texts one character at a time: in ParseStoredHosts a "," makes the pending
 * token the current group, found or added by GroupIndex, and a "|" hands the pending token to
 * CloseHostToken, which files it under that group or as its own entry and then drops the group.
 * SplitCheckedNames only splits on "|".
 */
#include "engine/stored_hosts.h"

#include <cstddef>

namespace {

// The group that a "," makes current: an existing one of that name, else a new one at the end.
size_t GroupIndex(std::vector<StoredHost>& entries, const std::string& name) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].IsGroup && entries[i].Name == name) return i;
    entries.push_back(StoredHost{true, name, {}});
    return entries.size() - 1;
}

constexpr size_t kNoGroup = static_cast<size_t>(-1);

void CloseHostToken(std::vector<StoredHost>& entries, size_t& group, std::string& token) {
    if (group != kNoGroup)
        entries[group].Hosts.push_back(token);
    else
        entries.push_back(StoredHost{false, token, {token}});
    token.clear();
    // A group covers one host only, so each member needs its own "group," prefix.
    group = kNoGroup;
}

}  // namespace

std::vector<StoredHost> ParseStoredHosts(std::string_view text) {
    std::vector<StoredHost> entries;
    std::string token;
    // An index, not a pointer: new entries move the vector.
    size_t group = kNoGroup;
    for (char c : text) {
        if (c == ',') {
            // E.g. "G,a|G,b|#,c|d" gives group G with a and b, then hosts c and d.
            group = token == "#" ? kNoGroup : GroupIndex(entries, token);
            token.clear();
        } else if (c == '|') {
            CloseHostToken(entries, group, token);
        } else {
            token += c;
        }
    }
    if (!token.empty()) CloseHostToken(entries, group, token);
    return entries;
}

std::vector<std::string> SplitCheckedNames(std::string_view text) {
    std::vector<std::string> names;
    std::string name;
    for (char c : text) {
        if (c == '|') {
            names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    // E.g. "a||b|" gives "a", "" and "b"; a trailing "|" adds no empty name.
    if (!name.empty()) names.push_back(name);
    return names;
}
