#pragma once
// The update request before scrambling, the batch bound, the address-echo page and the check of
// its reply, with no Windows header.
#include <optional>
#include <string>
#include <string_view>

// A batch holds as many rows as keep the measured request at this many characters or below.
constexpr size_t kBatchBound = 1999;

// "http://" + server + ":8245/pellarupdate.php?username=" + escaped user + "&pass=" + escaped
// password. Both go through EscapeUrlChars: a name holding "&", "=", "+" or "%" would otherwise
// change the request.
std::string UpdateQueryHead(std::string_view server, std::string_view escapedUser, std::string_view escapedPassword);
// The address-echo page: "http://" + server + ":8245/ip.php".
std::string EchoPageUrl(std::string_view server);
// "&g[]=" + name for a group, "&h[]=" + name for a host.
std::string RowParameter(bool isGroup, std::string_view name);
// True while the base64 length of url + "&h[]=" + name stays within the batch bound (the measure
// uses "h[]" for groups too).
bool RowFitsBatch(std::string_view url, std::string_view name);

// A dotted IPv4 address: four decimal numbers of one to three digits, each at most 255.
bool IsDottedIPv4(std::string_view text);
// The address an echo reply carries: only a status of 200 with a body that is, trimmed, a dotted
// IPv4 address counts; anything else is a failed check.
std::optional<std::string> EchoedAddress(int statusCode, std::string_view body);
