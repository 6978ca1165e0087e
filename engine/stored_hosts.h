#pragma once
// The two registry values through which the window program and the service share the account's
// hosts: "Hosts", the server's host list text as it came, and "Checked", the ticked names. Both
// are read one character at a time with no escaping, and text that breaks the grammar is read by
// the same rules rather than rejected.
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// One group or stand-alone host of a host list text.
struct StoredHost {
    bool IsGroup = false;
    std::string Name;                // exactly as received
    std::vector<std::string> Hosts;  // a group's member hosts in record order; a host: its own name

    bool operator==(const StoredHost&) const = default;
};

// Records of "[group],host|": a group token "#", or none, makes a stand-alone host; any other
// names a group, which is listed once, where it first occurs, with every member host in order.
// A stand-alone host listed twice is two entries. An unfinished last host token counts as one.
std::vector<StoredHost> ParseStoredHosts(std::string_view text);

// The names of a "Checked" text, each ended by "|" (the end of the text ends a last name too);
// two "|" in a row give an empty name.
std::vector<std::string> SplitCheckedNames(std::string_view text);

// The first item, in list order, whose Name equals the name exactly and whose IsGroup equals the
// kind, or null. Items are pointer-like (raw or owning pointers); null entries are skipped.
template <class Items>
auto FindStoredItem(const Items& items, std::string_view name, bool isGroup) -> decltype(&**std::begin(items)) {
    for (const auto& item : items)
        if (item && static_cast<bool>(item->IsGroup) == isGroup && item->Name == name) return &*item;
    return nullptr;
}

// The item that a checked name ticks: "Checked" does not say whether a name is a group or a host,
// so a group of that name wins over a host of that name.
template <class Items>
auto FindCheckedItem(const Items& items, std::string_view name) -> decltype(&**std::begin(items)) {
    if (auto group = FindStoredItem(items, name, true)) return group;
    return FindStoredItem(items, name, false);
}
