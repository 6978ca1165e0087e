#pragma once
// The log console: lines of mark-up (components/console_markup.h) shown newest at the bottom,
// with time stamps, icons from an image list, colours and clickable links, a line limit, a
// scroll bar with smooth scrolling, and drag selection that copies plain text.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "components/console_layout.h"
#include "components/console_markup.h"
#include "ui/control.h"
#include "ui/date_time.h"
#include "ui/font.h"
#include "ui/timer.h"

namespace ui {
class ImageList;
}

// Posted by a paint that moved the view one smooth-scrolling step; its handler asks for the next.
constexpr UINT WM_CONSOLE_SCROLL_STEP = WM_USER + 1;

enum TConsoleOption : unsigned { coBlinking = 1, coSelection = 2, coAutoCopy = 4, coAutoOpenURLLinks = 8 };
using TConsoleOptions = unsigned;

enum TEdgeType { etNone, etClient, etStatic };

struct TLinkInformation {
    bool Active = false;
    std::string Name, Params, Hint;
};

class TRellCustomConsole;

// The console's smooth-scrolling settings.
class TScrollingData {
public:
    bool SmoothScrolling() const { return smooth_; }
    void SetSmoothScrolling(bool value) { smooth_ = value; }
    int MaxScrollSpeed() const { return maxSpeed_; }
    void SetMaxScrollSpeed(int value) { maxSpeed_ = value < 1 ? 1 : value; }
    int AccelerationRange() const { return acceleration_; }
    void SetAccelerationRange(int value) { acceleration_ = value < 0 ? 0 : value; }
    int DecelerationRange() const { return deceleration_; }
    void SetDecelerationRange(int value) { deceleration_ = value < 0 ? 0 : value; }
    bool RemoveLinesWhileScrolledUp() const { return removeScrolledUp_; }
    void SetRemoveLinesWhileScrolledUp(bool value) { removeScrolledUp_ = value; }
    void Assign(const TScrollingData& other) { *this = other; }

private:
    bool smooth_ = false;
    int maxSpeed_ = 20;
    int acceleration_ = 210;
    int deceleration_ = 210;
    bool removeScrolledUp_ = false;
};

// The fonts of links: normal, and while the mouse is over one.
class TLinkData {
public:
    TLinkData();
    ui::Font& Font() { return font_; }
    ui::Font& HoverFont() { return hoverFont_; }
    void Assign(TLinkData& other);

private:
    ui::Font font_;
    ui::Font hoverFont_;
};

using TConsoleLinkEvent = std::function<void(TRellCustomConsole& sender, const std::string& name,
                                              const std::string& params, const std::string& hint)>;
using TConsoleSelectEvent = std::function<void(TRellCustomConsole& sender, const std::string& selectedText)>;
using TConsoleTextAddedEvent = std::function<void(TRellCustomConsole& sender, int lineCount, bool scrolledUp)>;

// What a form's row gives a console beside the common values, as its Kind:
//   .Kind = ConsoleDesign{.ImageList = &ImageList1, .Limit = 500, .SmoothScrolling = true,
//                         .OnLink = ui::Bind(this, &TPellar::ConsoleLink)}
// Unset values keep the console's own. Margins, line spacing and indent are designed pixels,
// scaled like the row's place.
struct ConsoleDesign {
    ui::ImageList* ImageList = nullptr;
    std::optional<unsigned> BlinkInterval{};
    std::optional<TConsoleOptions> Options{};
    std::optional<int> LeftMargin{};
    std::optional<int> RightMargin{};
    std::optional<int> Limit{};
    std::optional<int> LineSpacing{};
    // The scrolling settings (TScrollingData).
    std::optional<bool> SmoothScrolling{};
    std::optional<int> MaxScrollSpeed{};
    std::optional<int> AccelerationRange{};
    std::optional<int> DecelerationRange{};
    std::optional<bool> RemoveLinesWhileScrolledUp{};
    std::optional<TEdgeType> Edge{};
    std::optional<bool> TimestampVisible{};
    std::optional<std::string> TimestampFormat{};
    std::optional<TIndentType> IndentType{};
    std::optional<int> IndentAmount{};
    std::optional<bool> TimestampEmptyLines{};
    TConsoleLinkEvent OnLink{};
    TConsoleSelectEvent OnSelect{};
    TConsoleTextAddedEvent OnTextAdded{};
};

class TRellCustomConsole : public ui::Control {
public:
    TRellCustomConsole();
    // The window drops WS_BORDER and always has a vertical scroll bar; args.ExStyle is replaced by
    // the edge's style.
    explicit TRellCustomConsole(const ui::ControlArgs& args);
    ~TRellCustomConsole() override;

    void MakeWindow(HWND parent, const ui::DesignedValues& design) override;
    // Takes a ConsoleDesign from the row's Kind.
    void ApplyDesign(const ui::DesignedValues& design) override;

    // Appends a line (newest, or directly newer than `after`) and returns it.
    virtual TMessageNode* Add(const std::string& text, TMessageNode* after = nullptr, bool detectURLs = false);
    template <class... Args>
    TMessageNode* AddFmt(const char* fmt, TMessageNode* after, bool detectURLs, const Args&... args) {
        return Add(Format(fmt, args...), after, detectURLs);
    }
    // Parses new text into a line in place; the line keeps its place and, unless asked, its time.
    virtual void ChangeLine(TMessageNode* line, const std::string& text, bool newTimestamp);
    template <class... Args>
    void ChangeLineFmt(TMessageNode* line, const char* fmt, bool newTimestamp, const Args&... args) {
        ChangeLine(line, Format(fmt, args...), newTimestamp);
    }
    virtual void DeleteLine(TMessageNode* line);
    void Clear();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    void ScrollTo(int position);
    void ScrollBy(int delta) { ScrollTo(CurrentScrollPos() + delta); }
    int CurrentScrollPos() const { return scrolling_.SmoothScrolling() ? scrollTarget_ : scrollPos_; }
    int ScrollPos() const { return scrollPos_; }
    int ScrollTarget() const { return scrollTarget_; }
    int MaxScroll() const { return maxScroll_; }

    const MessageList& Lines() const { return lines_; }
    // Where the last paint drew links, the most recent first.
    const std::vector<LinkRect>& LinkRects() const { return layout_.LinkRects; }
    int LineCount() const { return lines_.Count(); }

    // Properties.
    ui::ImageList* ImageList() const { return imageList_; }
    void SetImageList(ui::ImageList* images);
    unsigned BlinkInterval() const { return blinkTimer_.Interval(); }
    void SetBlinkInterval(unsigned ms) { blinkTimer_.SetInterval(ms); }
    TConsoleOptions Options() const { return options_; }
    void SetOptions(TConsoleOptions options);
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int value);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int value);
    int Limit() const { return limit_; }
    void SetLimit(int value);
    int LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(int value);
    TScrollingData& Scrolling() { return scrolling_; }
    TEdgeType Edge() const { return edge_; }
    void SetEdge(TEdgeType edge);
    TLinkInformation LinkInformation() const;
    TLinkData& Links() { return links_; }
    bool TimestampVisible() const { return timestampVisible_; }
    void SetTimestampVisible(bool value);
    const std::string& TimestampFormat() const { return timestampFormat_; }
    void SetTimestampFormat(const std::string& format);
    TIndentType IndentType() const { return indentType_; }
    void SetIndentType(TIndentType value);
    int IndentAmount() const { return indentAmount_; }
    void SetIndentAmount(int value);
    bool TimestampEmptyLines() const { return parseOptions_.TimestampEmptyLines; }
    void SetTimestampEmptyLines(bool value);
    TRellConsoleWhitespace Whitespace() const { return parseOptions_.Whitespace; }
    void SetWhitespace(TRellConsoleWhitespace value) { parseOptions_.Whitespace = value; }
    ui::Font& PreFont() { return preFont_; }
    static const char* PackageVersion() { return "1.07a"; }

    // A link was clicked (after the shell opened it, for an address the console opens itself).
    TConsoleLinkEvent OnLink;
    // A drag selected text; when set, nothing is copied to the clipboard.
    TConsoleSelectEvent OnSelect;
    // Lines were added: once per outermost EndUpdate that added any.
    TConsoleTextAddedEvent OnTextAdded;

    std::vector<TMessageElement> ParseLine(const std::string& text, TMessageNode* line) const {
        return ::ParseLine(text, line, parseOptions_);
    }
    // The time stamp text of a line time, as the console shows it (without the trailing blank).
    std::string FormatTimestamp(double time) const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(ui::Canvas& canvas) override;
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseMove(ui::ShiftState shift, int x, int y) override;
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void Click() override;
    void MouseLeave() override;
    void FontChanged() override;
    void Notification(ui::Component* component) override;

private:
    template <class T>
    static auto Arg(const T& value) {
        if constexpr (std::is_same_v<T, std::string>)
            return value.c_str();
        else
            return value;
    }
    template <class... Args>
    static std::string Format(const char* fmt, const Args&... args) {
        int n = std::snprintf(nullptr, 0, fmt, Arg(args)...);
        if (n <= 0) return std::string();
        std::string text(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(text.data(), text.size(), fmt, Arg(args)...);
        text.resize(static_cast<size_t>(n));
        return text;
    }

    class Canvas;

    void Create(const ui::ControlArgs& args);
    void ApplyConsoleDesign(const ConsoleDesign& design);
    void SyncLayout();
    void Measuring(const std::function<void()>& measure);
    void Measure(TMessageNode& line);
    void ForgetLine(TMessageNode* line);
    void FreeLine(TMessageNode* line);
    void ScrollForNewLine(int height);
    void ClampScroll();
    void PaintLines(ConsoleCanvas& canvas);
    void EnforceLimit();
    void DoTextAdded();
    void UpdateScrollBar(int rowHeight);
    void ScrollStep();
    void VScroll(int request);
    void SetHoveredLink(TMessageElement* link);
    void ClickLink(const TMessageElement& link);
    void CopySelection();
    void ClearSelectionFlags();
    void ResetAllLines();
    void BlinkTick();

    MessageList lines_;
    ConsoleLayout layout_;
    ParseOptions parseOptions_;
    int updateCount_ = 0;
    bool changed_ = false;
    int addedCount_ = 0;
    int scrollPos_ = 0;
    int scrollTarget_ = 0;
    int scrollSpeed_ = 1;
    int maxScroll_ = 0;
    TMessageElement* hovered_ = nullptr;
    std::string savedHint_;
    bool selecting_ = false;
    bool dragged_ = false;
    Point anchor_, end_;
    bool blinkPhase_ = false;
    ui::Timer blinkTimer_{500, true};

    ui::ImageList* imageList_ = nullptr;
    TConsoleOptions options_ = coBlinking | coSelection | coAutoCopy | coAutoOpenURLLinks;
    int leftMargin_ = 2;
    int rightMargin_ = 2;
    int limit_ = 500;
    int lineSpacing_ = 0;
    TScrollingData scrolling_;
    TEdgeType edge_ = etClient;
    TLinkData links_;
    bool timestampVisible_ = false;
    std::string timestampFormat_;
    TIndentType indentType_ = itHanging;
    int indentAmount_ = 10;
    ui::Font preFont_;
};

class TRellConsole : public TRellCustomConsole {
public:
    using TRellCustomConsole::TRellCustomConsole;
    TRellConsole() = default;
};
