#pragma once
// The HTTP client's text helpers: splitting URLs (also relative locations), Basic credentials and
// the date of the "If-Modified-Since: " header. Pure string functions without state.
#include <cstddef>
#include <string>

// Days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;

// Splits url into its parts. path holds, on entry, the current path against which "./" and "../"
// locations are resolved; all six outputs are cleared first. No defaults are filled in: the
// client makes an empty protocol "http", an empty port "80" and an empty path "/".
void ParseURL(const std::string& url, std::string& proto, std::string& user, std::string& pass,
              std::string& host, std::string& port, std::string& path);

// Position (1-based) of the n-th occurrence of sub in s. n > 0 counts from the start (overlapping
// occurrences count) and gives a value beyond the length of s when there are fewer than n; n < 0
// counts from the end (-1 the last) and gives 0 when there are fewer than -n; n = 0 gives 0.
int PosOfNth(const std::string& sub, const std::string& s, int n);

// Gives name the extension ext (without its dot), replacing what follows the last dot.
void ReplaceFileExt(std::string& name, const std::string& ext);

// Base64 of the bytes, as the "Basic " credentials carry them.
std::string HttpBase64Encode(const std::string& s);
std::string HttpBase64EncodeBuffer(const void* buffer, size_t length);

// "Mon, 01 Jan 2001 12:00:00": weekday, day, month, year and time of d; the caller appends " GMT".
std::string RFC1123Date(TDateTime d);

// The absolute URL that a "location" value points to when the current request is for current:
// "proto://host[:port]path". A location that names no server keeps the current server and port;
// "./" and "../" resolve against the current path. Credentials are not carried over.
std::string ResolveLocation(const std::string& current, const std::string& location);
