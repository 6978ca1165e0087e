#pragma once
// Escaping, scrambling and base64 coding of the update server's queries, and the reply code of one of its
// reply lines. Texts are byte strings throughout: a scrambled query holds zero bytes after the XOR.
#include <string>
#include <string_view>

// The repeating XOR key that the update server shares with the client.
extern const char kDefaultRequestKey[];

// Percent-escapes the characters that would change a query when a password holds them.
std::string EscapeUrlChars(std::string_view text);
// Byte i of the text XOR byte (i mod key length) of the key; an empty key leaves the text as it is.
std::string XorWithKey(std::string_view text, std::string_view key);
// Keeps the URL up to its first "?" readable and turns the rest into one "request=" parameter:
// reversed, XORed with the key, base64-encoded.
std::string ScrambleRequest(std::string_view url, std::string_view key);

// The coders as the engine uses them: a failure gives the empty text.
std::string EncodeBase64Safe(std::string_view bytes);
std::string DecodeBase64Safe(std::string_view text);

// The code of a reply line ("name:12" or "name=12"): at most two ASCII digits after the first ":"
// (or, without one, the first "="); -1 when there is no readable code.
int ParseReplyCode(std::string_view reply);
