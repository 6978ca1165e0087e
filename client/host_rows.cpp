/*
 * Turns the stored host list text into list rows, with groups first and hosts after them. It also
 * formats the ticked names as the "Checked" text and reads a news id out of a reply.
 */
#include "client/host_rows.h"

#include "engine/stored_hosts.h"

std::string ShownHostName(std::string_view name) {
    std::string shown(name);
    // Only the first "-." goes, so "a-.b-.c" shows as "ab-.c".
    size_t at = shown.find("-.");
    if (at != std::string::npos) shown.erase(at, 2);
    return shown;
}

std::vector<HostRow> HostRows(std::string_view hostsText) {
    std::vector<HostRow> groups, hosts;
    for (const StoredHost& entry : ParseStoredHosts(hostsText)) {
        if (entry.IsGroup) {
            HostRow group{true, entry.Name, entry.Name, {}};
            for (const std::string& member : entry.Hosts) group.Hosts.push_back(ShownHostName(member));
            groups.push_back(std::move(group));
        } else {
            hosts.push_back(HostRow{false, ShownHostName(entry.Name), entry.Name, {entry.Name}});
        }
    }
    // Stand-alone hosts follow every group, whatever their place in the text.
    groups.insert(groups.end(), hosts.begin(), hosts.end());
    return groups;
}

std::string CheckedText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "|";
    return text;
}

std::optional<std::int32_t> NewsIdFrom(std::string_view reply) {
    size_t first = 0, last = reply.size();
    while (first < last && static_cast<unsigned char>(reply[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(reply[last - 1]) <= ' ') --last;
    std::string_view digits = reply.substr(first, last - first);
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    // The value is checked after each digit, so "2147483648" gives nothing, while "2147483647"
    // fits, and no digit run can overflow the 64-bit sum.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}
