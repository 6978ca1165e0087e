#pragma once
// The arithmetic of a splitter drag, apart from any window: which neighbour a drag resizes, how
// far the bar may go, and the size the neighbour gets on release.
#include <optional>

#include "base/geometry.h"

// Resize modes: 0 no drag; 1 the height of the first control, 2 the height of the second, 3 the
// width of the first, 4 the width of the second. A missing control is an empty optional.
int SplitterResizeMode(Alignment bar, std::optional<Alignment> first, std::optional<Alignment> second);

// Modes 1 and 2 move the bar up and down; 3 and 4 left and right.
inline bool ResizesHeight(int mode) { return mode == 1 || mode == 2; }
inline bool ResizesWidth(int mode) { return mode == 3 || mode == 4; }

// The point just outside the bar on its aligned side, in the parent's coordinates; a control there
// is the bar's natural first neighbour. Nothing for a bar that is not aligned to a side.
std::optional<Point> NeighbourProbe(Alignment bar, const Rect& bounds);

// Where the bar may be dragged, in its own client coordinates: the lowest and highest position of
// its top-left corner (min) and bottom-right corner (max).
struct DragRange {
    Point Min;
    Point Max;
};

// The mouse point (bar client coordinates) moved so that the bar, dragged from `down`, keeps
// inside the range.
Point ClampDragPoint(Point point, Point down, int barWidth, int barHeight, const DragRange& range);

// Width of the inverted sizing line for a bar of that thickness.
int SizingLineWidth(int thickness);

// How much the resized control grows for a drag from `down` to `point` (clamped): towards a
// right- or bottom-aligned control it shrinks.
int DragGrowth(int mode, Point point, Point down, bool rightAligned, bool bottomAligned);

// The new size of the resized control: never 0 or less, and under the space that the parent
// leaves beside the bar.
int ResizedControlSize(int current, int growth, int space);
