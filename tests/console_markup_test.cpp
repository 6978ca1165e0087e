// The console's mark-up language: what each line parses into.
#include "components/console_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A compact picture of a chain: one token per element.
std::string Describe(const TMessageElement& e) {
    // Turns an element into a single token. Only the fields that matter for its kind appear, and a
    // kind outside the switch falls through to "?".
    switch (e.Kind) {
    case nkText:
        return "'" + e.Text + "'";
    case nkStyleOn:
    case nkStyleOff: {
        std::string s = e.Kind == nkStyleOn ? "+" : "-";
        if (e.Styles & ui::fsBold) s += "b";
        if (e.Styles & ui::fsItalic) s += "i";
        if (e.Styles & ui::fsUnderline) s += "u";
        return s;
    }
    case nkIndentOn:
        return "indent";
    case nkIndentOff:
        return "/indent";
    case nkBreak:
        return "br";
    case nkLinkStart:
        // "|url" is added only when NotURL is false. In the tests a bare quoted value or type=url
        // gives it, while a named link or type=file does not.
        return "a(" + e.Name + "|" + e.Params + "|" + e.Hint + (e.NotURL ? "" : "|url") + ")";
    case nkLinkEnd:
        return "/a";
    case nkSpace:
        return "_";
    case nkImage:
        return "img" + std::to_string(e.Number);
    case nkColumn:
        return "col" + std::to_string(e.Number);
    case nkRule:
        return "hr" + std::to_string(e.Number);
    case nkFontPush: {
        std::string s = "font(";
        if (e.HasFace) s += "face=" + e.Face + ";";
        // A zero Size or RelativeSize and kKeepColor colours mean the attribute was not given, so
        // they are left out.
        if (e.Size) s += "size=" + std::to_string(e.Size) + ";";
        if (e.RelativeSize) s += "rel=" + std::to_string(e.RelativeSize) + ";";
        if (e.TextColor != kKeepColor) s += "fg=" + std::to_string(e.TextColor) + ";";
        if (e.BackColor != kKeepColor) s += "bg=" + std::to_string(e.BackColor) + ";";
        return s + ")";
    }
    case nkFontPop:
        return "/font";
    case nkTimestamp:
        return "ts";
    case nkPreOn:
        return "pre";
    case nkPreOff:
        return "/pre";
    }
    return "?";
}

std::string Describe(const std::vector<TMessageElement>& chain) {
    std::string s;
    // Tokens are joined by single blanks, so an empty chain gives "".
    for (const auto& e : chain) s += (s.empty() ? "" : " ") + Describe(e);
    return s;
}

// Parses into a throwaway line node. By default whitespace collapses outside PRE and empty lines
// get no time stamp.
std::string Parse(const std::string& text, TRellConsoleWhitespace ws = cwsCollapseOutsidePRE, bool tsEmpty = false) {
    TMessageNode line;
    ParseOptions options;
    options.Whitespace = ws;
    options.TimestampEmptyLines = tsEmpty;
    return Describe(ParseLine(text, &line, options));
}

struct Case {
    const char* text;
    const char* chain;
};

void Check(const std::vector<Case>& cases, TRellConsoleWhitespace ws = cwsCollapseOutsidePRE) {
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text, ws), c.chain) << "text: " << c.text;
}

// Every non-empty line starts with a time stamp element, even one made only of tags. An empty line
// gets one only when TimestampEmptyLines is set.
TEST(ConsoleMarkup, TimestampAndEmptyLines) {
    EXPECT_EQ(Parse(""), "");
    EXPECT_EQ(Parse("", cwsCollapseOutsidePRE, true), "ts");
    EXPECT_EQ(Parse("x"), "ts 'x'");
    EXPECT_EQ(Parse("<img 2>"), "ts img2");  // a line of tags only still has its time stamp
}

TEST(ConsoleMarkup, WhitespaceModes) {
    // By default any run of blanks, TABs or CR LF becomes one space element. Inside PRE each blank
    // is its own space and CR LF a break. PRE nests: only the outermost opening and closing make
    // elements, and text on both sides of an inner tag joins, as in 'xy'.
    Check({
        {"a  \t b", "ts 'a' _ 'b'"},
        {" a ", "ts _ 'a' _"},  // leading and trailing runs are not trimmed
        {"a <B> b", "ts 'a' _ +b _ 'b'"},
        {"x\r\ny", "ts 'x' _ 'y'"},
        {"<PRE>a  b</PRE> c  d", "ts pre 'a' _ _ 'b' /pre _ 'c' _ 'd'"},
        {"<PRE><PRE>x</PRE>y</PRE>", "ts pre 'xy' /pre"},  // y is still inside
        {"<PRE>x\r\ny\tz</PRE>", "ts pre 'x' br 'y' _ 'z' /pre"},
        {"</PRE>a  b", "ts 'a' _ 'b'"},  // a closing PRE without an opening one does nothing
    });
    // Kept: every TAB and space is a space, CR a break, LF nothing (so the words around it join).
    Check({{"a  \t b", "ts 'a' _ _ _ _ 'b'"}, {"x\r\ny", "ts 'x' br 'y'"}, {"a\n\nb", "ts 'ab'"}}, cwsLeave);
    // cwsCollapse collapses even inside PRE: two blanks give one space.
    Check({{"<PRE>a  b</PRE>", "ts pre 'a' _ 'b' /pre"}}, cwsCollapse);
}

TEST(ConsoleMarkup, EntitiesAndWords) {
    // &lt;, &gt;, &amp; and &nbsp; are decoded, and a decoded piece joins the text around it. An
    // unknown name keeps its "&" and loses its ";". A "&" with no ";" after it takes the rest of
    // the line as text. The end of the line also ends an entity, so "&lt" still gives "<".
    Check({
        {"1 &lt; 2 &amp;&amp; 3 &gt; 2", "ts '1' _ '<' _ '2' _ '&&' _ '3' _ '>' _ '2'"},
        {"R&amp;D", "ts 'R&D'"},  // text split by an entity stays one element
        {"&foo;bar", "ts '&foobar'"},
        {"&copy;", "ts '&copy'"},
        {"a & b <B>c", "ts 'a' _ '& b <B>c'"},  // a lone "&" takes the rest of the line as text
        {"&LT;", "ts '&LT'"},                   // entity names are case-sensitive
        {"a&nbsp;b", "ts 'a b'"},               // a plain space character, not a space element
        {"&lt", "ts '<'"},
        {"x\x01y", "ts 'x\x01y'"},  // control characters are word characters
    });
}

TEST(ConsoleMarkup, TagSyntax) {
    // A tag name ends at a blank or TAB. An unknown or empty name is dropped with all its
    // attributes. A tag with no ">" runs to the end of the line. Closing BR and closing INDENT
    // still make their elements.
    Check({
        {"< B>x", "ts 'x'"},  // a blank after "<" leaves an empty, unknown name
        {"<>x", "ts 'x'"},
        {"x<", "ts 'x'"},
        {"</>x", "ts 'x'"},
        {"<b>x</B>", "ts +b 'x' -b"},
        {"<i>x</i><u>y</u>", "ts +i 'x' -i +u 'y' -u"},
        {"<BLINKY>x", "ts 'x'"},            // unknown tags vanish with their attributes
        {"<b\tx=1>x", "ts +b 'x'"},         // TAB separates the name too
        {"<img index=\"a>b\">", "ts img0 'b\">'"},  // ">" ends a tag even inside quotes
        {"<b", "ts +b"},                    // a tag without ">" runs to the end
        {"</INDENT><INDENT>x</INDENT>", "ts /indent indent 'x' /indent"},
        {"a<BR>b</BR>", "ts 'a' br 'b' br"},
    });
}

TEST(ConsoleMarkup, NumbersOfImagesRulesAndColumns) {
    // An image number is read from a bare value or from index=. The last bare value wins and beats
    // a named one, and an unreadable or out-of-range number gives 0. Rule widths are clamped to
    // 0..100 (150 gives 100, -3 gives 0) and default to 100. Column stops keep negative values.
    Check({
        {"<img 5>", "ts img5"},
        {"<IMG index=5>", "ts img5"},
        {"<img INDEX='5'>", "ts img5"},
        {"<IMG>", "ts img0"},
        {"</IMG>", "ts"},
        {"<img 3 4>", "ts img4"},        // the last bare value wins
        {"<img index=+5>", "ts img5"},
        {"<img index=x>", "ts img0"},
        {"<img index=99999999999>", "ts img0"},  // out of range: the default
        {"<img 7 index=2>", "ts img7"},  // a bare value comes before the named one
        {"<HR 150>", "ts hr100"},
        {"<HR -3>", "ts hr0"},
        {"<HR width=x>", "ts hr100"},
        {"<HR>", "ts hr100"},
        {"</HR>", "ts hr100"},
        {"</HR 40>", "ts hr40"},
        {"<COLUMN 100>", "ts col100"},
        {"<column spot=-4>", "ts col-4"},
        {"</COLUMN>", "ts col0"},
    });
}

TEST(ConsoleMarkup, Links) {
    // A link reads name, params and hint. An empty value counts as absent, and a later attribute
    // of the same name replaces the earlier one. A value with an unclosed quote runs to the end of
    // the line and keeps the quote.
    Check({
        {"<a name=\"refreshhosts\" hint=\"Click here to refresh the host list\">here</a>",
         "ts a(refreshhosts||Click here to refresh the host list) 'here' /a"},
        {"<a \"x y\">t</a>", "ts a(\"x y\"|||url) 't' /a"},  // bare quoted value keeps its quotes
        {"<a name='my link' type=url>t</a>", "ts a(my link|||url) 't' /a"},
        {"<a name=n params=p type=file>", "ts a(n|p|)"},
        {"<a name=\"\" hint=h>", "ts a(||h)"},  // an empty value counts as absent
        {"<a NAME=first name=second>", "ts a(second||)"},
        {"<a name=\"unbalanced hint=x>", "ts a(\"unbalanced hint=x||)"},  // runs to the end, keeps its quote
        {"</a>", "ts /a"},
    });
}

TEST(ConsoleMarkup, FontsAndColours) {
    const std::string red = std::to_string(ui::clRed), blue = std::to_string(ui::clBlue),
                      green = std::to_string(ui::clGreen);
    // A signed size is relative, an unsigned one absolute, and an unreadable one is dropped. Of
    // color, foreground and foregroundcolor the last one wins. A bare value is the face unless
    // name= follows. COLOR is a font push that sets only the foreground.
    Check({
        {"<FONT size=+2>", "ts font(rel=2;)"},
        {"<FONT size=-2>", "ts font(rel=-2;)"},
        {"<FONT size=12>", "ts font(size=12;)"},
        {"<FONT size=big>", "ts font()"},
        {"<FONT color=#FF0000>", ("ts font(fg=" + red + ";)").c_str()},
        {"<FONT color=clGreen>", ("ts font(fg=" + green + ";)").c_str()},
        {"<font color=clGreen foreground=clRed foregroundcolor=clBlue>", ("ts font(fg=" + blue + ";)").c_str()},
        {"<font background=clRed backgroundcolor=clBlue>", ("ts font(bg=" + blue + ";)").c_str()},
        {"<font Arial>", "ts font(face=Arial;)"},
        {"<font Arial name=Courier>", "ts font(face=Courier;)"},
        {"<COLOR clBlue>blue</COLOR>", ("ts font(fg=" + blue + ";) 'blue' /font").c_str()},
        {"<color name=clRed>", ("ts font(fg=" + red + ";)").c_str()},
        // An unreadable colour keeps the colour: nothing raised, the push still pairs with its pop.
        {"<COLOR>x</COLOR>", "ts font() 'x' /font"},
        {"<font color=nonsense>x", "ts font() 'x'"},
        {"<font color=#>x", "ts font() 'x'"},
        {"</font></color>", "ts /font /font"},
    });
}

// Worked example: "#abc" reads its hex digits in pairs as red "ab" and green "c", with blue 0. Red
// sits in the low byte, giving 0xcab. "#12345678" uses three pairs and drops "78". "$" takes the
// raw number and plain digits are decimal. Anything unreadable gives kKeepColor.
TEST(ConsoleMarkup, ColourValues) {
    const struct {
        const char* value;
        ui::Color color;
    } cases[] = {
        {"#FF0000", ui::clRed},
        {"#00ff00", ui::clLime},
        {"#0000FF", ui::clBlue},
        {"#abc", 0xcab},  // short values take what is there: "$cab"
        {"#12345678", 0x563412},
        {"clWindowText", ui::clWindowText},
        {"$0000FF", ui::clRed},
        {"255", 255},
        {"", kKeepColor},
        {"#", kKeepColor},
        {"#GGHHII", kKeepColor},
        {"red", kKeepColor},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColorValue(c.value), c.color) << c.value;
}

TEST(ConsoleMarkup, BlinkAndNoSelectFlags) {
    TMessageNode line;
    auto chain = ParseLine("a<BLINK><a name=x>b</a></BLINK>c<NOSELECT>d</NOSELECT>e</BLINK></NOSELECT>f", &line, {});
    // The BLINK and NOSELECT tags make no elements. They only set flags on the elements between
    // them, and a link inside BLINK blinks too.
    ASSERT_EQ(Describe(chain), "ts 'a' a(x||) 'b' /a 'cdef'");
    EXPECT_FALSE(chain[1].Blink);
    EXPECT_TRUE(chain[2].Blink);  // a link inside BLINK blinks with its text
    EXPECT_TRUE(chain[3].Blink);
    EXPECT_TRUE(chain[4].Blink);
    EXPECT_FALSE(chain[5].Blink);
    // "d", "e" and "f" joined the element of "c", which is selectable; the counters never go
    // negative, so the extra closings make nothing.
    EXPECT_FALSE(chain[5].NoSelect);

    // NOSELECT marks both the space and the word after it. Every element points back at its line,
    // with Row -1 before layout.
    chain = ParseLine("a<NOSELECT> b", &line, {});
    ASSERT_EQ(Describe(chain), "ts 'a' _ 'b'");
    EXPECT_TRUE(chain[2].NoSelect);
    EXPECT_TRUE(chain[3].NoSelect);
    for (const auto& e : chain) {
        EXPECT_EQ(e.Line, &line);
        EXPECT_EQ(e.Row, -1);
    }
}

TEST(ConsoleMarkup, NothingCarriesToTheNextLine) {
    TMessageNode line;
    // PRE, BLINK and NOSELECT left open here must not affect the next ParseLine call: each call
    // starts over.
    ParseLine("<PRE><BLINK><NOSELECT>", &line, {});
    auto chain = ParseLine("a  b", &line, {});
    EXPECT_EQ(Describe(chain), "ts 'a' _ 'b'");
    EXPECT_FALSE(chain[1].Blink);
    EXPECT_FALSE(chain[1].NoSelect);
}

// Also checks that the elements MakeURLLinks inserts point back at the line.
std::string Links(const std::string& text) {
    TMessageNode line;
    line.Elements = ParseLine(text, &line, {});
    MakeURLLinks(line);
    for (const auto& e : line.Elements) EXPECT_EQ(e.Line, &line);
    return Describe(line.Elements);
}

TEST(ConsoleMarkup, AutomaticLinks) {
    const Case cases[] = {
        {"see http://127.0.0.1/a?x=1&amp;y=2 now",
         "ts 'see' _ a(URL|http://127.0.0.1/a?x=1&y=2|Open http://127.0.0.1/a?x=1&y=2 in default browser|url) "
         "'http://127.0.0.1/a?x=1&y=2' /a _ 'now'"},
        {"mailto:support@127.0.0.1",
         "ts a(URL|mailto:support@127.0.0.1|Send email to mailto:support@127.0.0.1 via default mail client|url) "
         "'support@127.0.0.1' /a"},
        {"news://127.0.0.1/group",
         "ts a(URL|news://127.0.0.1/group|Read news from news://127.0.0.1/group in default news client|url) "
         "'news://127.0.0.1/group' /a"},
        {"HTTP://X", "ts a(URL|HTTP://X|Open HTTP://X in default browser|url) 'HTTP://X' /a"},
        {"https://127.0.0.1/", "ts 'https://127.0.0.1/'"},  // not detected
        {"xhttp://a", "ts 'xhttp://a'"},
        {"http://a<b>bold", "ts a(URL|http://a|Open http://a in default browser|url) 'http://a' /a +b 'bold'"},
        {"http:/", "ts 'http:/'"},
    };
    for (const auto& c : cases) EXPECT_EQ(Links(c.text), c.chain) << c.text;

    // The inserted start and end elements take the blink and no-select flags of the word they
    // wrap.
    TMessageNode line;
    line.Elements = ParseLine("<BLINK><NOSELECT>http://a", &line, {});
    MakeURLLinks(line);
    ASSERT_EQ(line.Elements.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(line.Elements[i].Blink);
        EXPECT_TRUE(line.Elements[i].NoSelect);
    }
}

TEST(ConsoleMarkup, DetectURLKind) {
    const struct {
        const char* text;
        int kind;
    } cases[] = {{"http://x", 1}, {"Mailto:x", 2}, {"NEWS://x", 3}, {"https://x", 0}, {"ftp://x", 0}, {"", 0}};
    for (const auto& c : cases) {
        TMessageElement e;
        e.Text = c.text;
        EXPECT_EQ(DetectURLKind(e), c.kind) << c.text;
    }
}

TEST(ConsoleMarkup, OnlyWebMailAndNewsAddressesOpen) {
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1/", true},   {"HTTPS://127.0.0.1/", true}, {"mailto:a@127.0.0.1", true},
        {"news:group", true},          {"news://127.0.0.1/g", true}, {"file:///c:/x.exe", false},
        {"c:\\windows\\x.exe", false}, {"cmd.exe", false},           {"javascript:x", false},
        {"", false},                   {" http://x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableURL(c.address), c.opens) << c.address;
}

TEST(ConsoleMarkup, LineListOrder) {
    MessageList list;
    auto make = [](double t) {
        auto n = std::make_unique<TMessageNode>();
        n->Time = t;
        return n;
    };
    // Insert with nullptr makes the node the newest. Insert with another node places it directly
    // newer than that node. Each call returns the node now held by the list.
    TMessageNode* a = list.Insert(make(1), nullptr);
    TMessageNode* c = list.Insert(make(3), nullptr);
    TMessageNode* b = list.Insert(make(2), a);  // directly newer than a
    TMessageNode* d = list.Insert(make(4), c);  // newer than the newest: the new newest
    EXPECT_EQ(list.Count(), 4);
    std::vector<double> fromTop;
    for (TMessageNode* n = list.Oldest(); n; n = n->Newer) fromTop.push_back(n->Time);
    EXPECT_EQ(fromTop, (std::vector<double>{1, 2, 3, 4}));
    std::vector<double> fromBottom;
    for (TMessageNode* n = list.Newest(); n; n = n->Older) fromBottom.push_back(n->Time);
    EXPECT_EQ(fromBottom, (std::vector<double>{4, 3, 2, 1}));
    // Removing both ends moves Newest and Oldest inward and clears the links that pointed at the
    // removed nodes.
    list.Remove(d);
    list.Remove(a);
    EXPECT_EQ(list.Newest(), c);
    EXPECT_EQ(list.Oldest(), b);
    EXPECT_EQ(b->Older, nullptr);
    EXPECT_EQ(c->Newer, nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Newest(), nullptr);
    EXPECT_EQ(list.Oldest(), nullptr);
}

}  // namespace
