#pragma once
// Positions and alignment shared by the controls and the layout arithmetic that is tested apart
// from any window. Windows-free.

// Where a control sits in its parent: along an edge (taking the parent's whole width or height
// there) or filling what the edge-aligned controls leave.
enum class Alignment { None, Top, Bottom, Left, Right, Client };

struct Point {
    int X = 0;
    int Y = 0;
    bool operator==(const Point&) const = default;
};

// Right and Bottom lie just outside: a rectangle from (0, 0) to (10, 5) is 10 wide and 5 high.
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    bool operator==(const Rect&) const = default;
};
