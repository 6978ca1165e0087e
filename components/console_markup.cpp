/*
 * Keeps the console's lines in a doubly linked list and turns one line of mark-up into that line's
 * chain of elements. The list links lines by their Older and Newer pointers and holds them as raw
 * pointers, giving ownership back through Remove. ParseLine runs a single-use LineParser over the
 * text once. Each whitespace run, entity, tag or word becomes elements stamped with the current
 * blink and no-select depth. MakeURLLinks runs afterwards and rewrites matching text elements into
 * link triples before any layout points at them.
 */
#include "components/console_markup.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/ascii_text.h"

// ---- line list ----

TMessageNode* MessageList::Insert(std::unique_ptr<TMessageNode> line, TMessageNode* after) {
    // The list owns the node as a raw pointer from here on; only Remove hands it back to a
    // unique_ptr.
    TMessageNode* node = line.release();
    // With no `after`, the node becomes the newest; on an empty list it is also the oldest.
    if (!after) {
        node->Older = newest_;
        node->Newer = nullptr;
        if (newest_) newest_->Newer = node;
        newest_ = node;
        if (!oldest_) oldest_ = node;
    } else {
        // Spliced in just newer than `after`; oldest_ cannot change, and newest_ moves only when
        // `after` was the newest.
        node->Older = after;
        node->Newer = after->Newer;
        if (after->Newer)
            after->Newer->Older = node;
        else
            newest_ = node;
        after->Newer = node;
    }
    ++count_;
    return node;
}

// Fixes both neighbours, or the list's end pointers where there are none, then returns ownership;
// dropping the result deletes the line.
std::unique_ptr<TMessageNode> MessageList::Remove(TMessageNode* line) {
    if (line->Older)
        line->Older->Newer = line->Newer;
    else
        oldest_ = line->Newer;
    if (line->Newer)
        line->Newer->Older = line->Older;
    else
        newest_ = line->Older;
    // A returned line keeps no pointers into the list.
    line->Older = line->Newer = nullptr;
    --count_;
    return std::unique_ptr<TMessageNode>(line);
}

// Each removed line is dropped at once and so freed; count_ ends at 0.
void MessageList::Clear() {
    while (oldest_) Remove(oldest_);
}

// ---- small text helpers ----

namespace {


// Only these four count, for collapsing, word ends and tokens alike.
bool IsWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Signed decimal ("+5", "-5"); nothing for anything else, overflow included.
std::optional<int> ReadDecimal(std::string_view s) {
    // Empty text and a lone sign fail at the size check below, since no digit follows.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        // Stopping at 2^31 keeps the long long from overflowing and still lets "-2147483648"
        // through; "2147483648" passes here but fails after the sign is applied.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

// The fallback stands in for empty, signless-digit, non-numeric and out-of-range text alike.
int IntegerOr(std::string_view s, int fallback) { return ReadDecimal(s).value_or(fallback); }

// A tag's attributes: keys without regard to case, a later key replaces an earlier one, an empty
// value removes the key, an absent key reads as empty.
class Attributes {
public:
    // Keys match without regard to case, and a replaced value keeps the first key's spelling.
    void Set(std::string key, std::string value) {
        auto it = Find(key);
        if (value.empty()) {
            if (it != items_.end()) items_.erase(it);
        } else if (it != items_.end()) {
            it->second = std::move(value);
        } else {
            items_.emplace_back(std::move(key), std::move(value));
        }
    }
    bool Has(std::string_view key) const { return Find(key) != items_.end(); }
    std::string Get(std::string_view key) const {
        auto it = Find(key);
        return it == items_.end() ? std::string() : it->second;
    }

private:
    using Items = std::vector<std::pair<std::string, std::string>>;
    Items::const_iterator Find(std::string_view key) const {
        return std::find_if(items_.begin(), items_.end(), [&](const auto& kv) { return SameText(kv.first, key); });
    }
    Items::iterator Find(std::string_view key) {
        return std::find_if(items_.begin(), items_.end(), [&](const auto& kv) { return SameText(kv.first, key); });
    }
    Items items_;
};

// A token without '=' is stored under this key, so of several bare words only the last is kept.
const char kDefaultKey[] = "$$default$$";

// Bytes are compared unsigned, so only codes 0 to 32 are stripped and bytes of 128 or more stay.
std::string_view TrimControl(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// Splits the attribute text into tokens at whitespace outside quotes; quotes stay in the token.
std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsWhitespace(text[i])) ++i;
        if (i == text.size()) break;
        std::string token;
        char quote = 0;
        // Inside quotes, whitespace does not end the token, and an unclosed quote runs to the end
        // of the text; `name="a b" x` gives `name="a b"` and `x`.
        for (; i < text.size() && (quote || !IsWhitespace(text[i])); ++i) {
            char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            }
            token += c;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

Attributes ParseAttributes(std::string_view text) {
    Attributes attributes;
    for (const std::string& token : Tokens(text)) {
        // Split at the first '=', so a value may itself hold '='.
        size_t eq = token.find('=');
        if (eq == std::string::npos) {
            attributes.Set(kDefaultKey, token);
            continue;
        }
        std::string value = token.substr(eq + 1);
        // Only a matching pair of quotes is stripped: `'a'` gives a, `'a"` stays as it is. `""`
        // leaves an empty value, which removes the key.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        attributes.Set(token.substr(0, eq), std::move(value));
    }
    return attributes;
}

// The parser of one line: the counters and the chain being built.
class LineParser {
public:
    LineParser(TMessageNode* line, const ParseOptions& options) : line_(line), options_(options) {}

    std::vector<TMessageElement> Parse(std::string_view text);

private:
    TMessageElement& NewElement(NodeKind kind);
    void AddText(std::string_view text);
    size_t ReadEntity(std::string_view text, size_t i);
    size_t ReadTag(std::string_view text, size_t i);
    size_t ReadWord(std::string_view text, size_t i);
    void Whitespace(char c);
    void Tag(std::string_view name, bool closing, const Attributes& attributes);
    void LinkStart(const Attributes& attributes);
    void FontPush(const Attributes& attributes);

    // options_ is a reference, valid only while ParseLine's call lasts.
    TMessageNode* line_;
    const ParseOptions& options_;
    std::vector<TMessageElement> chain_;
    int preDepth_ = 0;
    int blinkDepth_ = 0;
    int noSelectDepth_ = 0;
    bool inWhitespace_ = false;
};

std::vector<TMessageElement> LineParser::Parse(std::string_view text) {
    // Every non-empty line starts with a timestamp element; an empty one gets it only when the
    // options ask for it.
    if (!text.empty() || options_.TimestampEmptyLines) NewElement(nkTimestamp);
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (IsWhitespace(c)) {
            Whitespace(c);
            ++i;
            continue;
        }
        // Any tag, entity or word ends a whitespace run. With collapsing, "a <B> b" gives text,
        // space, style-on, space, text.
        inWhitespace_ = false;
        if (c == '&')
            i = ReadEntity(text, i);
        else if (c == '<')
            i = ReadTag(text, i);
        else
            i = ReadWord(text, i);
    }
    // The chain is moved out, so a LineParser parses once.
    return std::move(chain_);
}

// The returned reference lives only until the next emplace_back, so callers fill it at once. Row
// -1 marks it as not yet placed.
TMessageElement& LineParser::NewElement(NodeKind kind) {
    TMessageElement& e = chain_.emplace_back();
    e.Line = line_;
    e.Kind = kind;
    e.Blink = blinkDepth_ > 0;
    e.NoSelect = noSelectDepth_ > 0;
    e.Row = -1;
    return e;
}

void LineParser::AddText(std::string_view text) {
    // Neighbouring text with the same blink state joins one element, so "a&amp;b" is the single
    // text "a&b".
    if (!chain_.empty() && chain_.back().Kind == nkText && chain_.back().Blink == (blinkDepth_ > 0)) {
        chain_.back().Text += text;
        return;
    }
    NewElement(nkText).Text = text;
}

// Collapsing gives one space element per run. Otherwise each tab or space gives a space and '\r' a
// break, while '\n' gives nothing, so "a\r\nb" is text, break, text.
void LineParser::Whitespace(char c) {
    bool collapse = options_.Whitespace == cwsCollapse ||
                    (options_.Whitespace == cwsCollapseOutsidePRE && preDepth_ == 0);
    if (collapse) {
        if (!inWhitespace_) NewElement(nkSpace);
        inWhitespace_ = true;
        return;
    }
    if (c == '\t' || c == ' ')
        NewElement(nkSpace);
    else if (c == '\r')
        NewElement(nkBreak);
}

// It is called only on a character that is not a delimiter, so at least one character is consumed.
size_t LineParser::ReadWord(std::string_view text, size_t i) {
    size_t end = i;
    while (end < text.size() && !IsWhitespace(text[end]) && text[end] != '&' && text[end] != '<') ++end;
    AddText(text.substr(i, end - i));
    return end;
}

size_t LineParser::ReadEntity(std::string_view text, size_t i) {
    // The entity reaches the next ';' anywhere later in the line, spaces included; without one it
    // takes the rest of the line.
    size_t semicolon = text.find(';', i);
    size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
    std::string_view entity = text.substr(i, end - i);
    if (entity == "&lt")
        AddText("<");
    else if (entity == "&gt")
        AddText(">");
    else if (entity == "&nbsp")
        AddText(" ");
    else if (entity == "&amp")
        AddText("&");
    else
        AddText(entity);
    // The semicolon is consumed but never added, so an unknown "&copy;" shows as "&copy".
    return semicolon == std::string_view::npos ? end : end + 1;
}

size_t LineParser::ReadTag(std::string_view text, size_t i) {
    // With no '>', the rest of the line is the tag's body.
    size_t close = text.find('>', i);
    size_t end = close == std::string_view::npos ? text.size() : close;
    std::string body(text.substr(i + 1, end - i - 1));
    size_t next = close == std::string_view::npos ? end : end + 1;
    // Tabs and line breaks become spaces, so the name ends at the first of any of them.
    for (char& c : body)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    // "<>" adds nothing.
    if (body.empty()) return next;
    bool closing = body[0] == '/';
    std::string_view rest(body);
    if (closing) rest.remove_prefix(1);
    size_t space = rest.find(' ');
    Attributes attributes;
    std::string_view name = rest;
    if (space != std::string_view::npos) {
        name = rest.substr(0, space);
        attributes = ParseAttributes(TrimControl(rest.substr(space + 1)));
    }
    Tag(name, closing, attributes);
    return next;
}

void LineParser::Tag(std::string_view name, bool closing, const Attributes& a) {
    // A bare value wins over the named key: `<COLOR red>` and `<COLOR name=red>` both read "red".
    auto defaultOr = [&](const char* key) { return a.Has(kDefaultKey) ? a.Get(kDefaultKey) : a.Get(key); };
    if (SameText(name, "PRE")) {
        if (!closing) {
            // Only the outermost PRE adds on and off elements, and a closing tag with no open one
            // is ignored.
            if (++preDepth_ == 1) NewElement(nkPreOn);
        } else if (preDepth_ > 0) {
            if (--preDepth_ == 0) NewElement(nkPreOff);
        }
    } else if (SameText(name, "B") || SameText(name, "I") || SameText(name, "U")) {
        ui::FontStyles style = SameText(name, "B") ? ui::fsBold : SameText(name, "I") ? ui::fsItalic : ui::fsUnderline;
        NewElement(closing ? nkStyleOff : nkStyleOn).Styles = style;
    } else if (SameText(name, "COLOR")) {
        if (closing) {
            NewElement(nkFontPop);
        } else {
            NewElement(nkFontPush).TextColor = ParseColorValue(defaultOr("Name"));
        }
    } else if (SameText(name, "INDENT")) {
        NewElement(closing ? nkIndentOff : nkIndentOn);
    } else if (SameText(name, "BR")) {
        NewElement(nkBreak);
    } else if (SameText(name, "A")) {
        if (closing)
            NewElement(nkLinkEnd);
        else
            LinkStart(a);
    } else if (SameText(name, "FONT")) {
        if (closing)
            NewElement(nkFontPop);
        else
            FontPush(a);
    } else if (SameText(name, "IMG")) {
        if (!closing) NewElement(nkImage).Number = IntegerOr(defaultOr("index"), 0);
    } else if (SameText(name, "HR")) {
        // A missing or unreadable width gives 100, and `<HR 150>` is clamped to 100. HR, COLUMN
        // and BR add their element even as closing tags.
        NewElement(nkRule).Number = std::clamp(IntegerOr(defaultOr("width"), 100), 0, 100);
    } else if (SameText(name, "COLUMN")) {
        NewElement(nkColumn).Number = IntegerOr(defaultOr("spot"), 0);
    } else if (SameText(name, "NOSELECT")) {
        // These depths add no elements; they only mark the elements made while they are above 0.
        if (!closing)
            ++noSelectDepth_;
        else if (noSelectDepth_ > 0)
            --noSelectDepth_;
    } else if (SameText(name, "BLINK")) {
        if (!closing)
            ++blinkDepth_;
        else if (blinkDepth_ > 0)
            --blinkDepth_;
    }
    // Any other name is not ours: ignored, with its attributes.
}

void LineParser::LinkStart(const Attributes& a) {
    TMessageElement& e = NewElement(nkLinkStart);
    // A bare value names the link and makes it of URL type. Otherwise it is of URL type only when
    // type is "URL" in any case.
    if (a.Has(kDefaultKey)) {
        e.Name = a.Get(kDefaultKey);
        e.NotURL = false;
        return;
    }
    e.Name = a.Get("name");
    e.Params = a.Get("params");
    e.Hint = a.Get("hint");
    e.NotURL = !SameText(a.Get("type"), "URL");
}

void LineParser::FontPush(const Attributes& a) {
    TMessageElement& e = NewElement(nkFontPush);
    if (a.Has("name")) {
        e.HasFace = true;
        e.Face = a.Get("name");
    } else if (a.Has(kDefaultKey)) {
        e.HasFace = true;
        e.Face = a.Get(kDefaultKey);
    }
    // The first key present in this order gives the colour; the others are ignored.
    for (const char* key : {"foregroundcolor", "color", "foreground"}) {
        if (a.Has(key)) {
            e.TextColor = ParseColorValue(a.Get(key));
            break;
        }
    }
    for (const char* key : {"backgroundcolor", "background"}) {
        if (a.Has(key)) {
            e.BackColor = ParseColorValue(a.Get(key));
            break;
        }
    }
    if (a.Has("size")) {
        std::string size = a.Get("size");
        // size is never empty here, since an empty value is never stored. "+2" adds 2 points and
        // "12" sets 12, while unreadable text gives 0, which keeps the size.
        if (size[0] == '+' || size[0] == '-')
            e.RelativeSize = IntegerOr(size, 0);
        else
            e.Size = IntegerOr(size, 0);
    }
}

// For position 0, position - 1 wraps to the largest size_t, so the result is empty.
std::string Copy(std::string_view s, size_t position, size_t count) {
    // Position counts from 1; what lies beyond the end is simply absent.
    if (position - 1 >= s.size()) return {};
    return std::string(s.substr(position - 1, count));
}

}  // namespace

std::vector<TMessageElement> ParseLine(std::string_view text, TMessageNode* line, const ParseOptions& options) {
    return LineParser(line, options).Parse(text);
}

ui::Color ParseColorValue(std::string_view value) {
    std::string text(value);
    // "#RRGGBB" is the web's order; the colour reader's hexadecimal "$BBGGRR" puts blue first.
    if (!text.empty() && text[0] == '#') text = "$" + Copy(value, 6, 2) + Copy(value, 4, 2) + Copy(value, 2, 2);
    // Text the colour reader rejects keeps the current colour.
    return ui::StringToColor(text).value_or(kKeepColor);
}

int DetectURLKind(const TMessageElement& element) {
    if (StartsWithText(element.Text, "http://")) return 1;
    if (StartsWithText(element.Text, "mailto:")) return 2;
    if (StartsWithText(element.Text, "news://")) return 3;
    return 0;
}

bool IsOpenableURL(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://", "mailto:", "news:"})
        if (StartsWithText(address, scheme)) return true;
    return false;
}

void MakeURLLinks(TMessageNode& line) {
    // The original text element is reused as is, or stays behind as three new elements: link
    // start, text and link end.
    std::vector<TMessageElement> chain;
    chain.reserve(line.Elements.size());
    for (TMessageElement& e : line.Elements) {
        int kind = e.Kind == nkText ? DetectURLKind(e) : 0;
        if (kind == 0) {
            chain.push_back(std::move(e));
            continue;
        }
        // Derived elements take the blink and no-select state of the text they replace, and have
        // no measured size.
        auto derived = [&](NodeKind k) {
            TMessageElement n;
            n.Line = &line;
            n.Kind = k;
            n.Blink = e.Blink;
            n.NoSelect = e.NoSelect;
            return n;
        };
        TMessageElement start = derived(nkLinkStart);
        start.Name = "URL";
        start.Params = e.Text;
        start.NotURL = false;
        if (kind == 1)
            start.Hint = "Open " + e.Text + " in default browser";
        else if (kind == 2)
            start.Hint = "Send email to " + e.Text + " via default mail client";
        else
            start.Hint = "Read news from " + e.Text + " in default news client";
        TMessageElement text = derived(nkText);
        // A mail link shows the address without its 7-character "mailto:"; Params keeps the full
        // text.
        text.Text = kind == 2 ? e.Text.substr(7) : e.Text;
        chain.push_back(std::move(start));
        chain.push_back(std::move(text));
        chain.push_back(derived(nkLinkEnd));
    }
    // The whole chain is replaced, so this must run before the layout keeps pointers to elements.
    line.Elements = std::move(chain);
}
