// The framework's colour names and the name-or-number conversion of colour values.
#include "ui/color.h"

#include <gtest/gtest.h>

namespace {

// Values are laid out as 0xBBGGRR, so clRed sets the low byte (0x0000FF) and clBlue the high one
// (0xFF0000).
TEST(Color, FixedColoursAreBlueGreenRed) {
    const struct {
        const char* name;
        ui::Color value;
    } cases[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},  {"clOlive", 0x008080},
        {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},   {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    };
    // IdentToColor gives an optional. It compares equal to a Color only when it holds that value,
    // so an unknown name fails here too.
    for (const auto& c : cases) EXPECT_EQ(ui::IdentToColor(c.name), c.value) << c.name;
}

TEST(Color, SystemColoursNameTheirIndex) {
    const struct {
        const char* name;
        int index;  // the system's colour index
    } cases[] = {
        {"clScrollBar", 0},   {"clWindow", 5},  {"clWindowText", 8}, {"clHighlight", 13},
        {"clHighlightText", 14}, {"clBtnFace", 15}, {"clGrayText", 17}, {"clInfoText", 23}, {"clInfoBk", 24},
    };
    // A system colour is a flagged value, not an RGB one. IsSystemColor recognises the flag and
    // SystemColorIndex recovers the index, e.g. clWindow gives 5. clWhite and clNone carry no such
    // flag.
    for (const auto& c : cases) {
        auto value = ui::IdentToColor(c.name);
        ASSERT_TRUE(value) << c.name;
        EXPECT_TRUE(ui::IsSystemColor(*value)) << c.name;
        EXPECT_EQ(ui::SystemColorIndex(*value), c.index) << c.name;
    }
    EXPECT_FALSE(ui::IsSystemColor(ui::clWhite));
    EXPECT_FALSE(ui::IsSystemColor(ui::clNone));
}

// StringToColor accepts case-blind names, signed decimals within 32-bit range, and "$" or "0x"
// hexadecimal of up to eight digits taken as a bit pattern. Trailing blanks, exponents, overflow
// or extra digits give no value.
TEST(Color, StringToColorReadsNamesAndNumbers) {
    const struct {
        const char* text;
        bool valid;
        ui::Color value;
    } cases[] = {
        {"clGreen", true, ui::clGreen},
        {"CLGREEN", true, ui::clGreen},  // names compare without regard to case
        {"clwindowtext", true, ui::clWindowText},
        {"255", true, 255},
        {"+255", true, 255},
        {"-1", true, -1},
        {"$0000FF", true, ui::clRed},  // hexadecimal in blue-green-red order
        {"$ff0000", true, ui::clBlue},
        {"0x00FF00", true, ui::clLime},
        {"$FFFFFFFF", true, -1},  // eight digits are the 32-bit pattern
        {"$1FFFFFFF", true, ui::clNone},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, static_cast<ui::Color>(0x80000000u)},
        {"  12", true, 12},  // leading blanks are read over
        {"", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"clGreenish", false, 0},
        {"green", false, 0},
        {"12 ", false, 0},
        {"1e3", false, 0},
        {"2147483648", false, 0},  // out of range
        {"$123456789", false, 0},  // nine hexadecimal digits
        {"#FF0000", false, 0},     // the mark-up's "#" form is the console's business
    };
    for (const auto& c : cases) {
        auto value = ui::StringToColor(c.text);
        EXPECT_EQ(value.has_value(), c.valid) << '"' << c.text << '"';
        // The value is compared only when parsing succeeded and success was expected, so a text
        // wrongly accepted or rejected is reported once, by the check above.
        if (value && c.valid) {
            EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
        }
    }
}

}  // namespace
