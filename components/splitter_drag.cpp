/*
 * Window-free arithmetic behind each step of a drag, in the order TSplitter uses it: the mode at
 * the press, the probe for a neighbour, the clamp and line width while dragging, then the growth
 * and final size at release.
 */
#include "components/splitter_drag.h"

namespace {

bool Vertical(Alignment a) { return a == Alignment::Top || a == Alignment::Bottom; }
bool Horizontal(Alignment a) { return a == Alignment::Left || a == Alignment::Right; }
bool MissingOrClient(std::optional<Alignment> a) { return !a || *a == Alignment::Client; }

}  // namespace

// A mode counts only when the resized control shares the bar's alignment. Example: bar Bottom,
// first Client, second Bottom gives 2; bar Top with first Bottom gives 0.
int SplitterResizeMode(Alignment bar, std::optional<Alignment> first, std::optional<Alignment> second) {
    if (!first) return 0;
    int mode = 0;
    Alignment resized = *first;
    if (Vertical(*first) && MissingOrClient(second)) {
        mode = 1;
    } else if (*first == Alignment::Client && second && Vertical(*second)) {
        mode = 2;
        resized = *second;
    } else if (Horizontal(*first) && MissingOrClient(second)) {
        mode = 3;
    } else if (*first == Alignment::Client && second && Horizontal(*second)) {
        mode = 4;
        resized = *second;
    }
    return resized == bar ? mode : 0;
}

std::optional<Point> NeighbourProbe(Alignment bar, const Rect& b) {
    switch (bar) {
        case Alignment::Top:
            return Point{b.Left, b.Top - 1};
        case Alignment::Bottom:
            return Point{b.Left, b.Bottom};
        case Alignment::Left:
            return Point{b.Left - 1, b.Top};
        case Alignment::Right:
            return Point{b.Right, b.Top};
        default:
            return std::nullopt;
    }
}

// Example: pressed at y = 1 with Min.Y = -80, a point at y = -100 would put the bar's top at -101,
// so the point becomes -79. The lower bound is tested first.
Point ClampDragPoint(Point p, Point down, int barWidth, int barHeight, const DragRange& range) {
    if (p.X - down.X < range.Min.X)
        p.X = down.X + range.Min.X;
    else if (p.X + barWidth - down.X > range.Max.X)
        p.X = range.Max.X + down.X - barWidth;
    if (p.Y - down.Y < range.Min.Y)
        p.Y = down.Y + range.Min.Y;
    else if (p.Y + barHeight - down.Y > range.Max.Y)
        p.Y = range.Max.Y + down.Y - barHeight;
    return p;
}

int SizingLineWidth(int thickness) { return thickness < 4 ? 2 : thickness - 2; }

int DragGrowth(int mode, Point point, Point down, bool rightAligned, bool bottomAligned) {
    if (ResizesHeight(mode)) return bottomAligned ? down.Y - point.Y : point.Y - down.Y;
    if (ResizesWidth(mode)) return rightAligned ? down.X - point.X : point.X - down.X;
    return 0;
}

// Example: 100 with a growth of -150 becomes 1; a sum of 310 in a space of 300 becomes 297.
int ResizedControlSize(int current, int growth, int space) {
    int size = current + growth;
    if (size <= 0) size = 1;
    if (size >= space) size = space - 3;
    return size;
}
