// Cutting ";"-separated lists, shortening texts with "..." to a width, fitting button captions
// and finding a caption's accelerator.
#include "components/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character 10 pixels wide.
int TenEach(std::string_view text) { return static_cast<int>(text.size()) * 10; }

// Positions are 1-based: reading goes on while pos is at most the text's length, so it stops once
// pos has passed the end.
std::vector<std::string> AllItems(const std::string& text, const std::string& delimiters, std::size_t& pos) {
    std::vector<std::string> items;
    while (pos <= text.size()) items.push_back(NextDelimitedItem(text, pos, delimiters));
    return items;
}

// Each case starts at 1 and must end at length + 1; for "A;" reading "A" also steps over the final
// ";" to 3, so no empty item follows.
TEST(NextDelimitedItem, YieldsEveryItemAndEndsOnePastTheText) {
    const struct {
        std::string text, delimiters;
        std::vector<std::string> items;
    } cases[] = {
        {"A;;B", ";", {"A", "", "B"}},    {"C:\\A;D:\\B", ";", {"C:\\A", "D:\\B"}},
        {";A", ";", {"", "A"}},           {"A;", ";", {"A"}},  // the position passes the end after the last separator
        {"A,B;C", ";,", {"A", "B", "C"}}, {"no separator", ";", {"no separator"}},
    };
    for (const auto& c : cases) {
        std::size_t pos = 1;
        EXPECT_EQ(AllItems(c.text, c.delimiters, pos), c.items) << c.text;
        EXPECT_EQ(pos, c.text.size() + 1) << c.text;
    }
}

// Position 3 in "AB;CD;E" is the first ";": the empty item before it is given and pos moves to 4;
// "CD" ends on the ";" at 6, so pos becomes 7.
TEST(NextDelimitedItem, StartsFromAnyPositionAndGivesNothingPastTheEnd) {
    std::size_t pos = 3;
    EXPECT_EQ(NextDelimitedItem("AB;CD;E", pos, ";"), "");  // starting on a separator
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(NextDelimitedItem("AB;CD;E", pos, ";"), "CD");
    EXPECT_EQ(pos, 7u);
    pos = 9;
    EXPECT_EQ(NextDelimitedItem("AB", pos, ";"), "");
    EXPECT_EQ(pos, 9u);
    pos = 0;  // before the first character: the first item
    EXPECT_EQ(NextDelimitedItem("AB;C", pos, ";"), "AB");
    EXPECT_EQ(pos, 4u);
}

// Each character is 10 wide and a width equal to the limit fits; for "Hello world" at 90, "Hello
// wor..." (120) is tried first, then one fewer at a time down to "Hello ..." (90). A text that
// never fits still gives "...".
TEST(ShortenText, DropsTwoCharactersFirstThenOneAtATime) {
    const struct {
        std::string text;
        int maxWidth;
        std::string result;
    } cases[] = {
        {"Hello", 50, "Hello"},  // fits as it is
        {"Hello", 60, "Hello"},
        {"Hello", 49, "H..."},  // "Hel..." and "He..." are still too wide
        {"Hello world", 90, "Hello ..."},
        {"Hello", 0, "..."},  // nothing fits: every length tried, "..." is what is left
        {"Hi", 15, "..."},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenText(c.text, c.maxWidth, TenEach), c.result) << c.text << " " << c.maxWidth;
}

TEST(ShortenText, TriesEveryLengthBeforeGivingUp) {
    std::vector<std::string> tried;
    auto recording = [&tried](std::string_view t) {
        tried.emplace_back(t);
        return 100;
    };
    // The width always exceeds the limit, so every length is tried: the whole text, then two
    // characters fewer, then one at a time down to "...", which is returned though it does not fit
    // either.
    EXPECT_EQ(ShortenText("abcd", 10, recording), "...");
    EXPECT_EQ(tried, (std::vector<std::string>{"abcd", "ab...", "a...", "..."}));
}

// Lines split at "\r\n", "\n" or "\r" come back joined with "\r\n"; "Long line" at 50 shortens
// down to "Lo..." (50), and the empty line after a final line break is dropped.
TEST(FitCaption, ShortensEachLineAndDropsTrailingBlanks) {
    const struct {
        std::string caption;
        int maxWidth;
        bool wordWrap;
        std::string result;
    } cases[] = {
        {"Line one\r\nLine two  \r\n", 1000, false, "Line one\r\nLine two"},
        {"Long line\nab", 50, false, "Lo...\r\nab"},
        {"Long line\rab", 50, false, "Lo...\r\nab"},
        {"Trailing   ", 1000, false, "Trailing"},
        {"Long line\nab  ", 50, true, "Long line\nab  "},  // a wrapping caption stays as it is
        {"", 50, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitCaption(c.caption, c.maxWidth, c.wordWrap, TenEach), c.result) << c.caption;
}

// The cap holds whether or not the caption wraps, and even where all 3000 pixels fit: the text is
// cut, with no "...".
TEST(FitCaption, KeepsAtMost255Characters) {
    EXPECT_EQ(FitCaption(std::string(300, 'x'), 100000, true, TenEach), std::string(255, 'x'));
    EXPECT_EQ(FitCaption(std::string(300, 'x'), 100000, false, TenEach), std::string(255, 'x'));
}

// "&&" stands for a literal ampersand and marks nothing; a final "&" has no character to mark; the
// marked character keeps its case.
TEST(AcceleratorChar, IsTheCharacterAfterASingleAmpersand) {
    const struct {
        const char* caption;
        char accelerator;
    } cases[] = {
        {"&Help", 'H'}, {"O&ptions", 'p'}, {"Save && &Quit", 'Q'}, {"A&&B", '\0'}, {"End&", '\0'}, {"", '\0'},
    };
    for (const auto& c : cases) EXPECT_EQ(AcceleratorChar(c.caption), c.accelerator) << c.caption;
}

}  // namespace
