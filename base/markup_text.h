#pragma once
// Outside text (host names from the server, addresses, user input) put into console mark-up must
// not be read as mark-up: this is the one routine that makes it plain text.
#include <string>
#include <string_view>

// "&" becomes "&amp;" and "<" becomes "&lt;".
std::string EscapeMarkup(std::string_view text);
