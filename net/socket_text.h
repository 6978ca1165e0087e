#pragma once
// The socket layer's text rules that need no socket library: number and address tests, and the
// text of every socket-library error code.
#include <string>

// Skips leading blanks, then adds up decimal digits until the first other character; 0 when
// there is none. Saturates at the largest int instead of overflowing.
int DigitsToInt(const std::string& text);
bool IsDigitChar(char ch);
// True for four decimal groups of at most 255 separated by three dots, with blanks allowed
// before and after (not inside). Groups of any length are read without overflow.
bool IsDottedIP(const std::string& text);
// The text without the control characters and blanks around it.
std::string TrimText(const std::string& text);
// "Connection refused" for 10061, ..., "Not a WinSock error" for codes outside the table.
std::string WinsockErrorDesc(int code);
