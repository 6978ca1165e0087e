// Layout numbers of console lines on a canvas with fixed metrics: every character 6 pixels wide,
// a blank 3, text size + 5 high (a default row 15), images 16 x 16. Usable width 210.
#include "components/console_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/console_markup.h"
#include "console_test_canvas.h"

namespace {

class ConsoleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout.Canvas = &canvas;
        layout.ClientWidth = 212;  // usable 210 with the right margin of 2
        layout.ClientHeight = 300;
        layout.LinkFont.Color = ui::clBlue;
        layout.LinkHoverFont.Color = ui::clBlue;
        layout.LinkHoverFont.Style = ui::fsUnderline;
        layout.FormatTimestamp = [](double) { return std::string("[12:00]"); };
    }

    // Parses, measures and draws a line with its top at 0.
    TMessageNode& Lay(const std::string& text) {
        line.Elements = ParseLine(text, &line, {});
        line.Height = 0;
        layout.LayoutLine(line, 0, false);
        canvas.Reset();
        layout.LinkRects.clear();
        layout.LayoutLine(line, 0, true);
        return line;
    }

    // "text@x,y" for every piece of text drawn.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        for (const auto& t : canvas.Texts) out.push_back(t.Value + "@" + std::to_string(t.X) + "," + std::to_string(t.Y));
        return out;
    }

    FixedCanvas canvas;
    ConsoleLayout layout;
    TMessageNode line;
};

TEST_F(ConsoleLayoutTest, EmptyLineIsOneDefaultRow) {
    EXPECT_EQ(layout.DefaultRowHeight(), 15);
    Lay("");
    EXPECT_EQ(line.RowHeights, std::vector<int>{15});
    EXPECT_EQ(line.Height, 15);
    EXPECT_EQ(line.LaidOutWidth, 210);
}

TEST_F(ConsoleLayoutTest, WrappedRowsStartAtTheIndent) {
    const std::string words = "wwww wwww wwww wwww wwww wwww wwww wwww wwww wwww";
    const struct {
        TIndentType type;
        bool timestamp;
        std::vector<std::string> drawn;
    } cases[] = {
        // The first row starts at the left margin, wrapped rows at IndentAmount (an absolute x).
        {itHanging, false, {"wwww@2,2", "wwww@29,2", "wwww@56,2", "wwww@83,2", "wwww@110,2", "wwww@137,2", "wwww@164,2",
                            "wwww@10,17", "wwww@37,17", "wwww@64,17"}},
        {itNone, false, {"wwww@2,2", "wwww@29,2", "wwww@56,2", "wwww@83,2", "wwww@110,2", "wwww@137,2", "wwww@164,2",
                         "wwww@2,17", "wwww@29,17", "wwww@56,17"}},
        // Just after the time stamp "[12:00] " (45 pixels).
        {itTimestamp, true, {"[12:00] @2,2", "wwww@47,2", "wwww@74,2", "wwww@101,2", "wwww@128,2", "wwww@155,2",
                             "wwww@182,2", "wwww@47,17", "wwww@74,17", "wwww@101,17", "wwww@128,17"}},
    };
    for (const auto& c : cases) {
        layout.IndentType = c.type;
        layout.TimestampVisible = c.timestamp;
        Lay(words);
        std::vector<std::string> texts;
        for (const auto& d : Drawn())
            if (d[0] != ' ') texts.push_back(d);
        EXPECT_EQ(texts, c.drawn) << "indent type " << c.type;
        EXPECT_EQ(line.RowHeights, (std::vector<int>{15, 15}));
        EXPECT_EQ(line.Height, 30);
    }
}

TEST_F(ConsoleLayoutTest, IndentTagSetsTheWrapIndent) {
    // "<INDENT>" stands at x 17: the rows it wraps start there; its closing restores 10.
    Lay("ab <INDENT>cccc dddd eeee ffff gggg hhhh iiii jjjj</INDENT> kkkk llll mmmm nnnn oooo pppp qqqq");
    std::vector<std::string> rowStarts;
    int lastY = -1;
    for (const auto& t : canvas.Texts) {
        if (t.Y != lastY && t.Value != " ") {
            rowStarts.push_back(t.Value + "@" + std::to_string(t.X));
            lastY = t.Y;
        }
    }
    EXPECT_EQ(rowStarts, (std::vector<std::string>{"ab@2", "jjjj@17", "qqqq@10"}));
}

TEST_F(ConsoleLayoutTest, WideWordOverflowsAndAWrappedSpaceIsNotDrawn) {
    // 35 characters are 210 pixels: never wrapped, placed at the margin and running past it. The
    // space after it would start the next row: it is neither drawn nor moves x.
    Lay(std::string(35, 'x') + " b");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{std::string(35, 'x') + "@2,2", "b@10,17"}));
    EXPECT_EQ(line.Height, 30);
}

TEST_F(ConsoleLayoutTest, RuleTakesARowOfTwoPixels) {
    Lay("<HR 50>");
    // The row of the hidden time stamp, then the rule's own row, from the wrap indent 10 to
    // 10 + (210 - 10) * 50 / 100.
    EXPECT_EQ(line.RowHeights, (std::vector<int>{15, 2}));
    ASSERT_EQ(canvas.Lines.size(), 1u);
    EXPECT_EQ(canvas.Lines[0].X1, 10);
    EXPECT_EQ(canvas.Lines[0].X2, 110);
    EXPECT_EQ(canvas.Lines[0].Y, 15);

    Lay("a<HR>b");
    EXPECT_EQ(line.RowHeights, (std::vector<int>{15, 2, 15}));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"a@2,2", "b@10,19"}));
    EXPECT_EQ(canvas.Lines[0].X2, 210);
    Lay("<HR 0>");
    EXPECT_TRUE(canvas.Lines.empty());
}

TEST_F(ConsoleLayoutTest, FontSizesAndBottomAlignment) {
    Lay("a<FONT size=-2>b</FONT><FONT size=+10>c</FONT>");
    // Row height is the tallest text (18 points: 23 pixels); smaller text sits on the bottom.
    EXPECT_EQ(line.RowHeights, std::vector<int>{23});
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"a@2,10", "b@8,12", "c@14,0"}));
    EXPECT_EQ(canvas.Texts[1].Font.Size, 6);
    EXPECT_EQ(canvas.Texts[2].Font.Size, 18);
    Lay("<FONT size=12 name=Arial color=clRed background=clYellow>x</FONT>y");
    EXPECT_EQ(canvas.Texts[0].Font.Size, 12);
    EXPECT_EQ(canvas.Texts[0].Font.Name, "Arial");
    EXPECT_EQ(canvas.Texts[0].Font.Color, ui::clRed);
    EXPECT_EQ(canvas.Texts[0].Brush, ui::clYellow);
    EXPECT_EQ(canvas.Texts[1].Font.Color, ui::clWindowText);  // the pop restores it all
    EXPECT_EQ(canvas.Texts[1].Brush, ui::clWindow);
}

TEST_F(ConsoleLayoutTest, ColumnStops) {
    Lay("a<COLUMN 100>b");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"a@2,2", "b@100,2"}));
    Lay(std::string(20, 'a') + "<COLUMN 100>b");  // already at 122: nothing
    EXPECT_EQ(Drawn()[1], "b@122,2");
    Lay("a<COLUMN 300>b");  // beyond the usable width, but x is not: x goes there, b wraps
    EXPECT_EQ(Drawn()[1], "b@10,17");
    Lay("a<COLUMN 300><COLUMN 400>b");  // x is past the usable width: a new row, the stop dropped
    EXPECT_EQ(Drawn()[1], "b@10,17");
    EXPECT_EQ(line.RowHeights, (std::vector<int>{15, 15}));
}

TEST_F(ConsoleLayoutTest, StylesAreNotStacked) {
    Lay("<b>a<b>b</b>c</b>d");
    ASSERT_EQ(canvas.Texts.size(), 4u);
    EXPECT_EQ(canvas.Texts[1].Font.Style, ui::fsBold);
    EXPECT_EQ(canvas.Texts[2].Font.Style, 0u);  // one closing B ends bold however often it opened
    Lay("<b>a <i>b</b> c</i> d");
    ASSERT_EQ(canvas.Texts.size(), 7u);
    EXPECT_EQ(canvas.Texts[0].Font.Style, ui::fsBold);
    EXPECT_EQ(canvas.Texts[2].Font.Style, ui::fsBold | ui::fsItalic);
    EXPECT_EQ(canvas.Texts[4].Font.Style, ui::fsItalic);  // the first closing B ended bold
    EXPECT_EQ(canvas.Texts[6].Font.Style, 0u);
}

TEST_F(ConsoleLayoutTest, LinksUseTheLinkFontsAndRegisterTheirPieces) {
    Lay("x <a name=n hint=h>link text</a> y");
    ASSERT_EQ(canvas.Texts.size(), 7u);
    EXPECT_EQ(canvas.Texts[0].Font.Color, ui::clWindowText);
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(canvas.Texts[i].Font.Color, ui::clBlue);
        EXPECT_EQ(canvas.Texts[i].Font.Style, 0u);
    }
    EXPECT_EQ(canvas.Texts[6].Font.Color, ui::clWindowText);
    // Every drawn piece of the link, the most recently registered first.
    ASSERT_EQ(layout.LinkRects.size(), 3u);
    TMessageElement* start = &line.Elements[3];
    ASSERT_EQ(start->Kind, nkLinkStart);
    for (const auto& r : layout.LinkRects) EXPECT_EQ(r.Link, start);
    EXPECT_EQ(layout.LinkRects[0].Bounds.Left, 38);  // "text"
    EXPECT_EQ(layout.LinkRects[2].Bounds.Left, 11);  // "link"
    EXPECT_EQ(layout.LinkRects[2].Bounds.Right, 35);

    layout.HoveredLink = start;
    Lay("x <a name=n hint=h>link text</a> y");  // a new parse: the hovered element is another one
    EXPECT_EQ(canvas.Texts[2].Font.Style, 0u);
    layout.HoveredLink = &line.Elements[3];
    ConsoleLayout::ResetLine(line);
    layout.LayoutLine(line, 0, false);
    canvas.Reset();
    layout.LayoutLine(line, 0, true);
    EXPECT_EQ(canvas.Texts[2].Font.Style, ui::fsUnderline);
    EXPECT_EQ(canvas.Texts[4].Font.Style, ui::fsUnderline);
}

TEST_F(ConsoleLayoutTest, LinkRectsOnlyForVisibleRows) {
    layout.ClientHeight = 10;
    line.Elements = ParseLine("<a name=n>one</a><BR><a name=m>two</a>", &line, {});
    layout.LayoutLine(line, 0, false);
    layout.LayoutLine(line, 0, true);  // the second row starts at 15, below the client area
    ASSERT_EQ(layout.LinkRects.size(), 1u);
    EXPECT_EQ(layout.LinkRects[0].Link->Name, "n");
}

TEST_F(ConsoleLayoutTest, BlinkingHidesTextOnlyWhileTheTimerRuns) {
    const struct {
        bool timer, phase;
        bool shown;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        layout.BlinkTimerEnabled = c.timer;
        layout.BlinkPhase = c.phase;
        layout.BlinkVisible = false;
        Lay("<BLINK>b</BLINK>c");
        EXPECT_TRUE(layout.BlinkVisible);
        bool shown = !canvas.Texts.empty() && canvas.Texts[0].Value == "b";
        EXPECT_EQ(shown, c.shown) << c.timer << c.phase;
    }
}

TEST_F(ConsoleLayoutTest, ImagesTakeTheirSizeAndAreDrawnOnTheBackground) {
    layout.Color = ui::clWhite;
    Lay("<img 3> x");
    ASSERT_EQ(canvas.Drawn.size(), 1u);
    EXPECT_EQ(canvas.Drawn[0].X, 2);
    EXPECT_EQ(canvas.Drawn[0].Y, 0);
    EXPECT_EQ(canvas.Drawn[0].Index, 3);
    EXPECT_EQ(canvas.Drawn[0].Background, ui::clWhite);
    EXPECT_EQ(line.RowHeights, std::vector<int>{16});
    EXPECT_EQ(Drawn(), (std::vector<std::string>{" @18,3", "x@21,3"}));

    canvas.Images = false;  // no image list: images take no room at all
    Lay("<img 3> x");
    EXPECT_TRUE(canvas.Drawn.empty());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{" @2,2", "x@5,2"}));
}

TEST_F(ConsoleLayoutTest, PreformattedRowsKeepTheirStart) {
    Lay("ab<BR>cd");
    EXPECT_EQ(Drawn()[1], "cd@10,17");  // the wrap indent
    Lay("<PRE>ab\r\ncd</PRE>");
    EXPECT_EQ(Drawn()[1], "cd@2,17");  // the start of the row before
}

TEST_F(ConsoleLayoutTest, TrailingBreakAddsNoRow) {
    Lay("a<BR>");
    EXPECT_EQ(line.RowHeights, std::vector<int>{15});
    Lay("a<BR><BR>b");
    EXPECT_EQ(line.RowHeights, (std::vector<int>{15, 15, 15}));
}

TEST_F(ConsoleLayoutTest, SelectionTest) {
    const Rect r{50, 20, 80, 35};
    const struct {
        Point anchor, end;
        bool selected;
    } cases[] = {
        {{10, 25}, {60, 30}, true},   // both points in the row: overlap in x
        {{60, 30}, {10, 25}, true},   // either order
        {{85, 25}, {90, 25}, false},  // right of it
        {{0, 25}, {50, 25}, true},    // left edge touched
        {{80, 25}, {100, 25}, false}, // starts at its right edge
        {{0, 10}, {0, 40}, true},     // the row lies wholly between the points
        {{60, 25}, {0, 50}, true},    // upper point in the row: selected from its x on
        {{85, 25}, {0, 50}, false},
        {{0, 5}, {50, 25}, true},     // lower point in the row: selected up to its x
        {{0, 5}, {49, 25}, false},
        {{0, 0}, {0, 10}, false},     // another row
        {{0, 40}, {0, 50}, false},
    };
    layout.SelectionDragged = true;
    for (const auto& c : cases) {
        layout.Anchor = c.anchor;
        layout.End = c.end;
        TMessageElement e;
        EXPECT_EQ(layout.IsNodeSelected(e, r), c.selected)
            << c.anchor.X << "," << c.anchor.Y << " " << c.end.X << "," << c.end.Y;
        EXPECT_EQ(e.Selected, c.selected);
        e.NoSelect = true;
        EXPECT_FALSE(layout.IsNodeSelected(e, r));
        EXPECT_FALSE(e.Selected);
    }
    layout.SelectionDragged = false;
    layout.Anchor = {0, 10};
    layout.End = {0, 40};
    TMessageElement e;
    EXPECT_FALSE(layout.IsNodeSelected(e, r));
}

TEST_F(ConsoleLayoutTest, SelectedElementsAreHighlighted) {
    layout.SelectionDragged = true;
    layout.Anchor = {0, 5};
    layout.End = {12, 5};
    Lay("a b<NOSELECT> c</NOSELECT>");
    ASSERT_EQ(canvas.Texts.size(), 5u);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(canvas.Texts[i].Brush, ui::clHighlight);
        EXPECT_EQ(canvas.Texts[i].Font.Color, layout.Color);
    }
    for (int i : {3, 4}) EXPECT_EQ(canvas.Texts[i].Brush, ui::clWindow);  // not selectable
    EXPECT_TRUE(line.Elements[1].Selected);
    EXPECT_FALSE(line.Elements[4].Selected);
}

// Lines for copying, their elements' Selected flags set by hand.
class SelectedTextTest : public ::testing::Test {
protected:
    TMessageNode* Add(const std::string& text, const std::vector<bool>& selected) {
        auto node = std::make_unique<TMessageNode>();
        TMessageNode* line = lines.Insert(std::move(node), nullptr);
        line->Elements = ParseLine(text, line, {});
        for (size_t i = 0; i < line->Elements.size() && i < selected.size(); ++i)
            line->Elements[i].Selected = selected[i];
        return line;
    }
    std::string Copy() const {
        return SelectedText(lines, [](double) { return std::string("[12:00]"); });
    }
    MessageList lines;
};

TEST_F(SelectedTextTest, LinesOldestFirstWithoutTrailingBreak) {
    Add("one", {false, true});
    Add("two", {false, true});
    Add("three", {false, true});
    EXPECT_EQ(Copy(), "one\r\ntwo\r\nthree");
}

TEST_F(SelectedTextTest, PiecesAndTheirTexts) {
    const struct {
        const char* text;
        std::vector<bool> selected;
        const char* copy;
    } cases[] = {
        {"a b", {true, true, true, true}, "[12:00] a b"},  // the time stamp with a blank
        {"a<COLUMN 100>b", {false, true, true, true}, "a\tb"},
        {"a<BR>b", {false, true, false, true}, "a\r\nb"},  // breaks cut pieces, selected or not
        {"a<BR>b<BR>", {false, true, false, false, false}, "a"},  // trailing breaks go
        {"<img 2>x", {false, true, true}, "x"},  // images give nothing
        {"a b", {false, false, false, false}, ""},
    };
    for (const auto& c : cases) {
        lines.Clear();
        Add(c.text, c.selected);
        EXPECT_EQ(Copy(), c.copy) << c.text;
    }
}

TEST_F(SelectedTextTest, UnselectedLinesAboveGiveNoEmptyLines) {
    Add("above", {false, false});
    Add("first", {false, true});
    Add("middle", {false, false});
    Add("last", {false, true});
    Add("below", {false, false});
    EXPECT_EQ(Copy(), "first\r\n\r\nlast");
}

}  // namespace
