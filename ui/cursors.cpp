#include "ui/cursors.h"

#include <cstring>

namespace ui {

namespace {

// 32 x 32, hot spot at the finger tip: '#' black, '.' white, anything else transparent.
const char* const kHand[] = {
    "      ##",
    "     #..#",
    "     #..#",
    "     #..#",
    "     #..#",
    "     #..###",
    "     #..#..###",
    "     #..#..#..##",
    "  ## #..#..#..#.#",
    " #..##........#.#",
    " #...#..........#",
    "  #.............#",
    "   #............#",
    "   #...........#",
    "    #..........#",
    "    #.........#",
    "     #........#",
    "     #........#",
    "     ##########",
};
const int kHotX = 6, kHotY = 0;

HCURSOR MakeHandCursor() {
    // Monochrome masks: AND 1 keeps the screen, XOR 1 turns a kept-out pixel white.
    BYTE andMask[32 * 4], xorMask[32 * 4];
    memset(andMask, 0xFF, sizeof andMask);
    memset(xorMask, 0x00, sizeof xorMask);
    int rows = static_cast<int>(sizeof kHand / sizeof kHand[0]);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; kHand[y][x] && x < 32; ++x) {
            char c = kHand[y][x];
            if (c != '#' && c != '.') continue;
            BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            andMask[y * 4 + x / 8] &= static_cast<BYTE>(~bit);
            if (c == '.') xorMask[y * 4 + x / 8] |= bit;
        }
    }
    return CreateCursor(GetModuleHandleA(nullptr), kHotX, kHotY, 32, 32, andMask, xorMask);
}

}  // namespace

HCURSOR OwnHandCursor() {
    static const HCURSOR cursor = MakeHandCursor();
    return cursor;
}

HCURSOR HandCursor() {
    static const HCURSOR cursor = [] {
        HCURSOR system = LoadCursor(nullptr, IDC_HAND);
        return system ? system : OwnHandCursor();
    }();
    return cursor;
}

}  // namespace ui
