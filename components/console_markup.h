#pragma once
// The log console's mark-up language and line model, Windows-free: every console line is parsed
// into a chain of elements (words, spaces, style and font switches, links, images, rules, column
// stops, indents, breaks) that the layout measures and draws. Nothing a server or a user sends can
// make the parser fail: unknown tags are ignored, unknown entities stay text, an unreadable colour
// keeps the colour.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/color.h"
#include "ui/font.h"

enum NodeKind : std::uint8_t {
    nkText = 0,
    nkStyleOn = 1,
    nkStyleOff = 2,
    nkIndentOn = 3,
    nkIndentOff = 4,
    nkBreak = 5,
    nkLinkStart = 6,
    nkLinkEnd = 7,
    nkSpace = 8,
    nkImage = 9,
    nkColumn = 10,
    nkRule = 11,
    nkFontPush = 12,
    nkFontPop = 13,
    nkTimestamp = 14,
    nkPreOn = 15,
    nkPreOff = 16,
};

enum TRellConsoleWhitespace { cwsCollapse, cwsCollapseOutsidePRE, cwsLeave };

// A font push's colour that leaves the current one as it is.
constexpr ui::Color kKeepColor = ui::clNone;  // 0x1FFFFFFF

struct TMessageNode;

struct TMessageElement {
    TMessageNode* Line = nullptr;
    bool Blink = false;
    bool Selected = false;  // set by the selection test while a selection is dragged
    bool NoSelect = false;
    int Row = -1;     // row of the line where the layout placed it
    int Width = 0;    // measured size; 0 = not measured yet
    int Height = 0;
    NodeKind Kind = nkText;
    ui::FontStyles Styles = 0;  // nkStyleOn, nkStyleOff

    // Payload by kind.
    std::string Text;                // nkText
    std::string Name, Params, Hint;  // nkLinkStart; empty = absent
    bool NotURL = false;             // nkLinkStart: false = a link of type URL
    int Number = 0;                  // nkImage: index; nkColumn: spot (x); nkRule: percent
    bool HasFace = false;            // nkFontPush: Face is given
    std::string Face;
    int Size = 0;                    // nkFontPush: absolute size in points, 0 = keep
    int RelativeSize = 0;            // nkFontPush: points to add, 0 = keep
    ui::Color TextColor = kKeepColor;
    ui::Color BackColor = kKeepColor;
};

// One console line. Elements are made once (parse, then URL detection) and never moved
// afterwards, so the layout may keep pointers to them until the line is freed.
struct TMessageNode {
    double Time = 0;  // days since 30 December 1899, local time
    std::vector<TMessageElement> Elements;
    int LaidOutWidth = 0;  // usable width of the last layout; 0 = never
    int Height = 0;        // sum of RowHeights; 0 = lay out again
    TMessageNode* Older = nullptr;
    TMessageNode* Newer = nullptr;
    std::vector<int> RowHeights;
};

// The console's lines, newest first, doubly linked. Owns its lines.
class MessageList {
public:
    MessageList() = default;
    ~MessageList() { Clear(); }
    MessageList(const MessageList&) = delete;
    MessageList& operator=(const MessageList&) = delete;

    TMessageNode* Newest() const { return newest_; }
    TMessageNode* Oldest() const { return oldest_; }
    int Count() const { return count_; }

    // Links in a new line: the newest one when `after` is none, else directly newer than `after`.
    TMessageNode* Insert(std::unique_ptr<TMessageNode> line, TMessageNode* after);
    // Unlinks a line and hands it back.
    std::unique_ptr<TMessageNode> Remove(TMessageNode* line);
    void Clear();

private:
    TMessageNode* newest_ = nullptr;
    TMessageNode* oldest_ = nullptr;
    int count_ = 0;
};

struct ParseOptions {
    bool TimestampEmptyLines = false;
    TRellConsoleWhitespace Whitespace = cwsCollapseOutsidePRE;
};

// Parses one line of mark-up into a new element chain whose elements belong to `line`.
std::vector<TMessageElement> ParseLine(std::string_view text, TMessageNode* line, const ParseOptions& options);

// Turns every text element that starts with "http://", "mailto:" or "news://" into a link.
void MakeURLLinks(TMessageNode& line);

// 1 for "http://", 2 for "mailto:", 3 for "news://" (any case), 0 otherwise.
int DetectURLKind(const TMessageElement& element);

// Whether the console may hand a link's address to the shell: http, https, mailto and news
// addresses only, never a program or a file.
bool IsOpenableURL(std::string_view address);

// A colour attribute: "#RRGGBB", a colour identifier or an integer; kKeepColor when unreadable.
ui::Color ParseColorValue(std::string_view value);
