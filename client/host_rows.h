#pragma once
// The window program's host list as rows, built from the stored host list text, the ticked names
// as the "Checked" text, and the news id of the server's reply, with no Windows header.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of the host list below its header: a group or a stand-alone host.
struct HostRow {
    bool IsGroup = false;
    std::string Caption;             // as the list shows it
    std::string Name;                // as the server sent it: sent in requests and matched in replies
    std::vector<std::string> Hosts;  // a group's member hosts as shown; a host: its own name as sent

    bool operator==(const HostRow&) const = default;
};

// A host name as the list shows it: its first "-." taken out (exact, first occurrence only).
std::string ShownHostName(std::string_view name);

// The rows of a host list text: every group, in the order in which each first occurs, then every
// stand-alone host record in text order (a host listed twice is two rows). A group's caption is
// its name as received; a host's caption and a group's members are shown names.
std::vector<HostRow> HostRows(std::string_view hostsText);

// The "Checked" text of the ticked rows' names, in list order: each name followed by "|".
std::string CheckedText(const std::vector<std::string>& names);

// The news id of a "newsid.php" reply: the trimmed text when it is a non-empty run of digits
// whose value fits a 32-bit signed number; nothing otherwise (a failed reply).
std::optional<std::int32_t> NewsIdFrom(std::string_view reply);
