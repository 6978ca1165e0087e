#pragma once
// Colour values, Windows-free. A colour is 0x00BBGGRR for a fixed colour, or a
// value with its top byte set that names a system colour by its index (resolved only when
// painting, so it follows the user's scheme). clNone and clDefault are markers, not colours.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

using Color = std::int32_t;

constexpr Color clSystemColor = static_cast<Color>(0xFF000000u);
constexpr Color SystemColor(int index) { return clSystemColor | index; }

constexpr Color clBlack = 0x000000;
constexpr Color clMaroon = 0x000080;
constexpr Color clGreen = 0x008000;
constexpr Color clOlive = 0x008080;
constexpr Color clNavy = 0x800000;
constexpr Color clPurple = 0x800080;
constexpr Color clTeal = 0x808000;
constexpr Color clGray = 0x808080;
constexpr Color clSilver = 0xC0C0C0;
constexpr Color clRed = 0x0000FF;
constexpr Color clLime = 0x00FF00;
constexpr Color clYellow = 0x00FFFF;
constexpr Color clBlue = 0xFF0000;
constexpr Color clFuchsia = 0xFF00FF;
constexpr Color clAqua = 0xFFFF00;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clLtGray = clSilver;
constexpr Color clDkGray = clGray;
constexpr Color clMoneyGreen = 0xC0DCC0;
constexpr Color clSkyBlue = 0xF0CAA6;
constexpr Color clCream = 0xF0FBFF;
constexpr Color clMedGray = 0xA4A0A0;

// System colours: the system colour index in the low byte.
constexpr Color clScrollBar = SystemColor(0);
constexpr Color clBackground = SystemColor(1);
constexpr Color clActiveCaption = SystemColor(2);
constexpr Color clInactiveCaption = SystemColor(3);
constexpr Color clMenu = SystemColor(4);
constexpr Color clWindow = SystemColor(5);
constexpr Color clWindowFrame = SystemColor(6);
constexpr Color clMenuText = SystemColor(7);
constexpr Color clWindowText = SystemColor(8);
constexpr Color clCaptionText = SystemColor(9);
constexpr Color clActiveBorder = SystemColor(10);
constexpr Color clInactiveBorder = SystemColor(11);
constexpr Color clAppWorkSpace = SystemColor(12);
constexpr Color clHighlight = SystemColor(13);
constexpr Color clHighlightText = SystemColor(14);
constexpr Color clBtnFace = SystemColor(15);
constexpr Color clBtnShadow = SystemColor(16);
constexpr Color clGrayText = SystemColor(17);
constexpr Color clBtnText = SystemColor(18);
constexpr Color clInactiveCaptionText = SystemColor(19);
constexpr Color clBtnHighlight = SystemColor(20);
constexpr Color cl3DDkShadow = SystemColor(21);
constexpr Color cl3DLight = SystemColor(22);
constexpr Color clInfoText = SystemColor(23);
constexpr Color clInfoBk = SystemColor(24);
constexpr Color clHotLight = SystemColor(26);
constexpr Color clGradientActiveCaption = SystemColor(27);
constexpr Color clGradientInactiveCaption = SystemColor(28);
constexpr Color clMenuHighlight = SystemColor(29);
constexpr Color clMenuBar = SystemColor(30);

constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clDefault = 0x20000000;

constexpr bool IsSystemColor(Color c) { return c < 0; }
constexpr int SystemColorIndex(Color c) { return c & 0xFF; }

// A colour identifier ("clGreen", any case) to its value.
std::optional<Color> IdentToColor(std::string_view ident);
// A colour name or number, as log mark-up and settings write it: an identifier, or an integer in decimal or, after
// "$" (or "0x"), hexadecimal in blue-green-red order. Nothing when it is neither.
std::optional<Color> StringToColor(std::string_view text);

}  // namespace ui
