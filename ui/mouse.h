#pragma once
// Mouse buttons and the shift state (keys and buttons held) that mouse events carry.
namespace ui {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// A set of the keys and buttons that were down: bit order Shift, Alt, Ctrl, Left, Right,
// Middle, Double (the last for the press of a double click).
using ShiftState = unsigned;
constexpr ShiftState ssShift = 1 << 0;
constexpr ShiftState ssAlt = 1 << 1;
constexpr ShiftState ssCtrl = 1 << 2;
constexpr ShiftState ssLeft = 1 << 3;
constexpr ShiftState ssRight = 1 << 4;
constexpr ShiftState ssMiddle = 1 << 5;
constexpr ShiftState ssDouble = 1 << 6;

}  // namespace ui
