// The arithmetic of splitter drags: mode, neighbour, limits, new size.
#include "components/splitter_drag.h"

#include <gtest/gtest.h>

namespace {

using A = Alignment;
const std::optional<Alignment> kNone;

TEST(SplitterDrag, ResizeModeFollowsTheNeighboursAlignments) {
    const struct {
        A bar;
        std::optional<A> first, second;
        int mode;
    } cases[] = {
        {A::Top, A::Top, kNone, 1},
        {A::Bottom, A::Bottom, A::Client, 1},
        {A::Bottom, A::Client, A::Bottom, 2},
        {A::Left, A::Left, kNone, 3},
        {A::Right, A::Right, A::Client, 3},
        {A::Right, A::Client, A::Right, 4},
        // The resized control must sit on the bar's own side.
        {A::Bottom, A::Top, kNone, 0},
        {A::Top, A::Client, A::Bottom, 0},
        {A::Left, A::Right, kNone, 0},
        {A::None, A::Top, kNone, 0},
        // Combinations that name no control to resize.
        {A::Top, kNone, kNone, 0},
        {A::Top, kNone, A::Top, 0},
        {A::Top, A::Top, A::Left, 0},
        {A::Left, A::Client, kNone, 0},
        {A::Left, A::Client, A::Client, 0},
        {A::None, A::None, kNone, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitterResizeMode(c.bar, c.first, c.second), c.mode)
            << static_cast<int>(c.bar) << " " << (c.first ? static_cast<int>(*c.first) : -1) << " "
            << (c.second ? static_cast<int>(*c.second) : -1);
}

TEST(SplitterDrag, NeighbourIsProbedJustOutsideTheAlignedSide) {
    const Rect bar{10, 20, 110, 23};
    const struct {
        A align;
        std::optional<Point> probe;
    } cases[] = {
        {A::Top, Point{10, 19}},  {A::Bottom, Point{10, 23}}, {A::Left, Point{9, 20}},
        {A::Right, Point{110, 20}}, {A::None, std::nullopt},        {A::Client, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NeighbourProbe(c.align, bar), c.probe) << static_cast<int>(c.align);
    // The probe point of a bar directly below a control lies inside that control, not outside.
    Rect above{10, 0, 110, 20};
    EXPECT_TRUE(above.Contains(*NeighbourProbe(A::Top, bar)));
    EXPECT_FALSE(above.Contains(Point{10, 20}));
}

TEST(SplitterDrag, ClampKeepsTheBarInsideTheLimits) {
    // A horizontal bar 3 high at y 200 of a 400 x 400 parent with limits of 20: its top may reach
    // parent 20 and its bottom parent 380, i.e. -180 and +180 in its own coordinates.
    const DragRange range{{20 - 50, 20 - 200}, {(400 - 20) - 50, (400 - 20) - 200}};
    const Point down{5, 1};
    const struct {
        Point in, out;
    } cases[] = {
        {{5, 1}, {5, 1}},
        {{5, -100}, {5, -100}},
        {{5, -179}, {5, -179}},  // top exactly at the limit
        {{5, -300}, {5, -179}},
        {{5, 178}, {5, 178}},    // bottom exactly at the limit
        {{5, 250}, {5, 178}},
        // The other axis is kept in range too: the bar is 300 wide from parent x 50.
        {{-100, 1}, {-25, 1}},
        {{200, 1}, {35, 1}},
    };
    for (const auto& c : cases) {
        Point got = ClampDragPoint(c.in, down, 300, 3, range);
        EXPECT_EQ(got, c.out) << c.in.X << "," << c.in.Y;
    }
}

TEST(SplitterDrag, LineWidthFollowsTheBar) {
    const int cases[][2] = {{1, 2}, {3, 2}, {4, 2}, {5, 3}, {10, 8}};
    for (auto c : cases) EXPECT_EQ(SizingLineWidth(c[0]), c[1]) << c[0];
}

TEST(SplitterDrag, GrowthTowardsTheControlShrinksIt) {
    const Point down{10, 10};
    const struct {
        int mode;
        Point to;
        bool right, bottom;
        int growth;
    } cases[] = {
        {1, {10, -30}, false, true, 40},   // bottom-aligned control, bar up 40: 40 taller
        {1, {10, 50}, false, false, 40},   // top-aligned control, bar down 40
        {2, {10, 50}, false, true, -40},
        {3, {25, 10}, false, false, 15},
        {4, {25, 10}, true, false, -15},   // right-aligned control, bar right: narrower
        {3, {25, 99}, false, true, 15},    // a width mode ignores the vertical move
        {1, {99, 10}, true, false, 0},
        {0, {99, 99}, false, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DragGrowth(c.mode, c.to, down, c.right, c.bottom), c.growth) << c.mode << " " << c.to.X << "," << c.to.Y;
}

TEST(SplitterDrag, NewSizeStaysPositiveAndInsideTheSpace) {
    const struct {
        int current, growth, space, size;
    } cases[] = {
        {100, 40, 500, 140}, {100, -99, 500, 1}, {100, -100, 500, 1}, {100, -400, 500, 1},
        {100, 399, 500, 499}, {100, 400, 500, 497}, {100, 900, 500, 497},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResizedControlSize(c.current, c.growth, c.space), c.size) << c.current << "+" << c.growth;
}

}  // namespace
