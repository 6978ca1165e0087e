/*
 * Turns colour text, as settings and log mark-up write it, into Color values. A name is looked up
 * without regard to case in a table of identifiers; anything else is read as a 32-bit integer by
 * the run-time library's rules. StringToColor tries the name first, so an identifier never reaches
 * the number reader.
 */
#include "ui/color.h"

#include <cstdint>

#include "base/ascii_text.h"

namespace ui {

namespace {

struct ColorName {
    const char* name;
    Color value;
};

// Searched in order by IdentToColor. clLtGray and clDkGray share their values with clSilver and
// clGray, so a value may have two names, but each name has one value.
const ColorName kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clLtGray", clLtGray},
    {"clDkGray", clDkGray},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

// The value of one hexadecimal digit in either case, or -1 for any other character; ReadInteger
// then gives nothing.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The run-time library's integer reading: leading blanks, a sign, then decimal digits or, after
// "$", "x" or "0x", up to eight hexadecimal digits (read as the 32-bit pattern they spell).
std::optional<std::int32_t> ReadInteger(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    // Only one sign is taken. A second sign fails later as a non-digit.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Text that is empty, blank, only a sign or only a prefix has no digits and gives nothing.
    if (i == s.size()) return std::nullopt;
    std::uint32_t value = 0;
    if (hex) {
        for (; i < s.size(); ++i) {
            int d = HexDigit(s[i]);
            // Before a digit is shifted in, the value must fit in 28 bits, so a ninth digit fails.
            // Eight digits such as FFFFFFFF give the pattern 0xFFFFFFFF, which reads as -1.
            if (d < 0 || value > 0x0FFFFFFFu) return std::nullopt;
            value = value << 4 | static_cast<std::uint32_t>(d);
        }
        // A minus before hexadecimal digits negates the pattern modulo 2^32, so "-$1" gives -1.
        if (negative) value = 0u - value;
        return static_cast<std::int32_t>(value);
    }
    // The limit is 2147483648 for a negative number, so -2147483648 reads; other out-of-range
    // values give nothing.
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        std::uint32_t d = static_cast<std::uint32_t>(s[i] - '0');
        // This is value*10+d <= limit, rearranged so it cannot wrap. With limit 2147483647 and
        // value 214748364, the digit 8 gives 2147483639/10 = 214748363, which is less than the
        // value, so it fails. The digit 7 gives 214748364, which passes.
        if (value > (limit - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    // For -2147483648, 0u - 0x80000000 stays 0x80000000, which casts to the most negative int32.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

}  // namespace

// A linear search that ignores case through SameText; the first match wins.
std::optional<Color> IdentToColor(std::string_view ident) {
    for (const auto& c : kColorNames)
        if (SameText(ident, c.name)) return c.value;
    return std::nullopt;
}

// A name wins over a number. Text that is neither gives nothing.
std::optional<Color> StringToColor(std::string_view text) {
    if (auto named = IdentToColor(text)) return named;
    return ReadInteger(text);
}

}  // namespace ui
