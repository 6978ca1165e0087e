#pragma once
// RFC 2045 base64: the update server's scrambled queries, stored passwords and Basic credentials.
// Texts are byte strings. Windows-free.
#include <string>
#include <string_view>

// In one piece: "=" padding, no line breaks.
std::string EncodeBase64(std::string_view bytes);
// Decodes base64, skipping characters outside the alphabet as RFC 2045 asks; false when the text
// ends in the middle of a byte.
bool DecodeBase64(std::string_view text, std::string& bytes);
