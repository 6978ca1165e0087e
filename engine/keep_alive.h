#pragma once
// The keep-alive pinger's choice of page: 26 slots drawn at random, 25 of them the home page of a
// well-known public web site and one (slot 21) empty, which fetches the previous page again.
#include <string>

constexpr int kKeepAliveSlots = 26;
constexpr int kKeepAliveEmptySlot = 21;

// The host name of a slot; empty for the empty slot and for a slot out of range.
const char* KeepAliveSite(int slot);
// The URL that a drawn slot gives: "http://" + site + "/", or the previous URL for the empty
// slot (empty before any site was drawn).
std::string KeepAliveUrl(int slot, const std::string& previous);
