#include "components/splitter_drag.h"

namespace {

bool Vertical(Alignment a) { return a == Alignment::Top || a == Alignment::Bottom; }
bool Horizontal(Alignment a) { return a == Alignment::Left || a == Alignment::Right; }
bool MissingOrClient(std::optional<Alignment> a) { return !a || *a == Alignment::Client; }

}  // namespace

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

std::optional<SplitPoint> NeighbourProbe(Alignment bar, const SplitRect& b) {
    switch (bar) {
        case Alignment::Top:
            return SplitPoint{b.left, b.top - 1};
        case Alignment::Bottom:
            return SplitPoint{b.left, b.top + b.height};
        case Alignment::Left:
            return SplitPoint{b.left - 1, b.top};
        case Alignment::Right:
            return SplitPoint{b.left + b.width, b.top};
        default:
            return std::nullopt;
    }
}

SplitPoint ClampDragPoint(SplitPoint p, SplitPoint down, int barWidth, int barHeight, const DragRange& range) {
    if (p.x - down.x < range.min.x)
        p.x = down.x + range.min.x;
    else if (p.x + barWidth - down.x > range.max.x)
        p.x = range.max.x + down.x - barWidth;
    if (p.y - down.y < range.min.y)
        p.y = down.y + range.min.y;
    else if (p.y + barHeight - down.y > range.max.y)
        p.y = range.max.y + down.y - barHeight;
    return p;
}

int SizingLineWidth(int thickness) { return thickness < 4 ? 2 : thickness - 2; }

int DragGrowth(int mode, SplitPoint point, SplitPoint down, bool rightAligned, bool bottomAligned) {
    if (ResizesHeight(mode)) return bottomAligned ? down.y - point.y : point.y - down.y;
    if (ResizesWidth(mode)) return rightAligned ? down.x - point.x : point.x - down.x;
    return 0;
}

int ResizedControlSize(int current, int growth, int space) {
    int size = current + growth;
    if (size <= 0) size = 1;
    if (size >= space) size = space - 3;
    return size;
}
