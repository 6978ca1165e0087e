/*
 * Implements a scrolling message console. Add parses text into a timestamped line, inserts it into
 * lines_, measures it on the screen's device context and moves the scroll state so that the view
 * either holds still or slides the new line in. Paint walks the lines from newest to oldest,
 * bottom up, through layout_, which also records the link rectangles that mouse moves hit-test for
 * hovering and clicking. BeginUpdate and EndUpdate batch changes: only the outermost EndUpdate
 * repaints and reports added lines. The scroll position counts pixels up from the newest line, and
 * smooth scrolling nears scrollTarget_ by one step per paint.
 */
#include "components/console.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ui/cursors.h"
#include "ui/designed.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "ui/unique_handle.h"

namespace {

// Both Create and SetEdge turn the edge kind into an extended window style with this; any other
// kind gets no edge.
DWORD EdgeStyle(TEdgeType edge) {
    switch (edge) {
    case etClient:
        return WS_EX_CLIENTEDGE;
    case etStatic:
        return WS_EX_STATICEDGE;
    default:
        return 0;
    }
}

// ChangeLine and DeleteLine call this before BeginUpdate, so a null line throws without leaving
// the update count raised.
void RequireLine(const TMessageNode* line) {
    if (!line) throw std::invalid_argument("Assertion failed: a console line is required");
}

// The copy includes the terminating NUL. Once SetClipboardData succeeds the clipboard owns the
// memory, so it is freed here only on failure. If the clipboard cannot be opened, the text is
// dropped silently.
void PutOnClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        if (void* p = GlobalLock(memory)) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

}  // namespace

// The layout's canvas over a device context and the console's image list.
class TRellCustomConsole::Canvas : public ConsoleCanvas {
public:
    // Each text call copies the layout's current Font into the device canvas first, so the font
    // the layout set last is the one that measures or draws.
    Canvas(ui::Canvas& canvas, ui::ImageList* images) : c_(canvas), images_(images) {}

    int TextWidth(std::string_view text) override {
        c_.Font.Assign(Font);
        return c_.TextWidth(text);
    }
    int TextHeight(std::string_view text) override {
        c_.Font.Assign(Font);
        return c_.TextHeight(text);
    }
    void FillRect(const Rect& r) override {
        c_.BrushColor = BrushColor;
        c_.FillRect(RECT{r.Left, r.Top, r.Right, r.Bottom});
    }
    void TextRect(const Rect& r, int x, int y, std::string_view text) override {
        c_.Font.Assign(Font);
        c_.BrushColor = BrushColor;
        c_.TextRect(RECT{r.Left, r.Top, r.Right, r.Bottom}, x, y, text);
    }
    // Rules are drawn one pixel wide in the current font's colour.
    void HorizontalLine(int x1, int x2, int y) override {
        c_.PenColor = Font.Color;
        c_.PenWidth = 1;
        c_.MoveTo(x1, y);
        c_.LineTo(x2, y);
    }
    // Without an image list the image sizes read 0 and drawing does nothing.
    bool HasImages() const override { return images_ != nullptr; }
    int ImageWidth() const override { return images_ ? images_->Width() : 0; }
    int ImageHeight() const override { return images_ ? images_->Height() : 0; }
    void SetImageBkColor(ui::Color color) override {
        if (images_) images_->SetBkColor(color);
    }
    void DrawImage(int x, int y, int index) override {
        if (images_) images_->Draw(c_.Handle(), x, y, index);
    }

private:
    ui::Canvas& c_;
    ui::ImageList* images_;
};

// ---- sub-objects ----

TLinkData::TLinkData() {
    // Links are blue; a hovered link is also underlined.
    font_.SetColor(ui::clBlue);
    hoverFont_.SetColor(ui::clBlue);
    hoverFont_.SetStyle(ui::fsUnderline);
}

void TLinkData::Assign(TLinkData& other) {
    font_.Assign(other.font_);
    hoverFont_.Assign(other.hoverFont_);
}

// ---- life cycle ----

TRellCustomConsole::TRellCustomConsole() {
    SetColor(ui::clWindow);
    // Layout formats timestamps through the console, and a change to any of the three fonts drops
    // every laid-out line and repaints.
    layout_.FormatTimestamp = [this](double time) { return FormatTimestamp(time); };
    auto relayout = [this] {
        ResetAllLines();
        Repaint();
    };
    links_.Font().OnChange = relayout;
    links_.HoverFont().OnChange = relayout;
    preFont_.OnChange = relayout;
    blinkTimer_.OnTimer = [this](ui::Timer&) { BlinkTick(); };
}

TRellCustomConsole::TRellCustomConsole(const ui::ControlArgs& args) : TRellCustomConsole() { Create(args); }

void TRellCustomConsole::MakeWindow(HWND parent, const ui::DesignedValues& design) {
    Create(ui::RowArgs(parent, design, {185, 89}, false, 0));
}

void TRellCustomConsole::Create(const ui::ControlArgs& args) {
    ui::ControlArgs a = args;
    // A vertical scroll bar is always added and the plain border is removed; the edge comes from
    // edge_ as an extended style instead.
    a.Style = (a.Style & ~WS_BORDER) | WS_VSCROLL;
    a.ExStyle = EdgeStyle(edge_);
    CreateHandle("TRellConsole", a);
}

void TRellCustomConsole::ApplyDesign(const ui::DesignedValues& design) {
    ui::Control::ApplyDesign(design);
    // Console settings are applied only when the design carries a ConsoleDesign.
    if (const auto* own = ui::KindDesign<ConsoleDesign>(design)) ApplyConsoleDesign(*own);
}

// Only the fields that are set are applied. Margins, line spacing and indent are scaled for the
// screen before they are stored.
void TRellCustomConsole::ApplyConsoleDesign(const ConsoleDesign& d) {
    if (d.ImageList) SetImageList(d.ImageList);
    if (d.BlinkInterval) SetBlinkInterval(*d.BlinkInterval);
    if (d.Options) SetOptions(*d.Options);
    if (d.LeftMargin) SetLeftMargin(ui::Scaled(*d.LeftMargin));
    if (d.RightMargin) SetRightMargin(ui::Scaled(*d.RightMargin));
    if (d.Limit) SetLimit(*d.Limit);
    if (d.LineSpacing) SetLineSpacing(ui::Scaled(*d.LineSpacing));
    if (d.SmoothScrolling) scrolling_.SetSmoothScrolling(*d.SmoothScrolling);
    if (d.MaxScrollSpeed) scrolling_.SetMaxScrollSpeed(*d.MaxScrollSpeed);
    if (d.AccelerationRange) scrolling_.SetAccelerationRange(*d.AccelerationRange);
    if (d.DecelerationRange) scrolling_.SetDecelerationRange(*d.DecelerationRange);
    if (d.RemoveLinesWhileScrolledUp) scrolling_.SetRemoveLinesWhileScrolledUp(*d.RemoveLinesWhileScrolledUp);
    if (d.Edge) SetEdge(*d.Edge);
    if (d.TimestampVisible) SetTimestampVisible(*d.TimestampVisible);
    if (d.TimestampFormat) SetTimestampFormat(*d.TimestampFormat);
    if (d.IndentType) SetIndentType(*d.IndentType);
    if (d.IndentAmount) SetIndentAmount(ui::Scaled(*d.IndentAmount));
    if (d.TimestampEmptyLines) SetTimestampEmptyLines(*d.TimestampEmptyLines);
    if (d.OnLink) OnLink = d.OnLink;
    if (d.OnSelect) OnSelect = d.OnSelect;
    if (d.OnTextAdded) OnTextAdded = d.OnTextAdded;
}

TRellCustomConsole::~TRellCustomConsole() {
    // Going away: nothing is painted and no event fires while the lines are freed.
    updateCount_ = 1;
    OnLink = nullptr;
    OnSelect = nullptr;
    OnTextAdded = nullptr;
    // The hovered link and the link rectangles point into line elements, so they are dropped
    // before the lines are freed.
    hovered_ = nullptr;
    layout_.ClearLinkRects();
    lines_.Clear();
}

// ---- lines ----

TMessageNode* TRellCustomConsole::Add(const std::string& text, TMessageNode* after, bool detectURLs) {
    // Every path through here pairs BeginUpdate with one EndUpdate, so the count stays balanced
    // when parsing or layout throws; the exception is rethrown.
    BeginUpdate();
    TMessageNode* line = nullptr;
    try {
        auto node = std::make_unique<TMessageNode>();
        node->Time = ui::Now();
        node->Elements = ParseLine(text, node.get());
        // lines_ now owns the node; the returned pointer stays valid until the line is removed.
        line = lines_.Insert(std::move(node), after);
        changed_ = true;
        if (detectURLs) MakeURLLinks(*line);
        // The line is measured before scrolling, because ScrollForNewLine needs its Height.
        Measure(*line);
        ScrollForNewLine(line->Height + lineSpacing_);
        EnforceLimit();
        // The count is reported as a total by the outermost EndUpdate, through DoTextAdded.
        ++addedCount_;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return line;
}

// Scrolled up, the view keeps showing the same lines; at the bottom the new line slides in from
// below, by at most what the view can scroll.
void TRellCustomConsole::ScrollForNewLine(int height) {
    if (scrollPos_ > 0) {
        // Example: with position and target both at 50, a line of height 20 moves both to 70 and
        // raises maxScroll_ by 20, so the same lines stay in view. A target that is still
        // animating keeps its value.
        if (scrollTarget_ == scrollPos_) scrollTarget_ += height;
        scrollPos_ += height;
        maxScroll_ += height;
    } else if (scrolling_.SmoothScrolling()) {
        // At the bottom the view starts shifted up by the new line's height, and ScrollStep then
        // brings it down to 0.
        scrollPos_ = height;
        scrollTarget_ = 0;
    }
    scrollPos_ = std::min(scrollPos_, maxScroll_);
    scrollTarget_ = std::min(scrollTarget_, maxScroll_);
}

void TRellCustomConsole::ChangeLine(TMessageNode* line, const std::string& text, bool newTimestamp) {
    RequireLine(line);
    BeginUpdate();
    try {
        // The old elements are about to be replaced, so their link rectangles and any hover on
        // them must go first.
        ForgetLine(line);
        line->Elements = ParseLine(text, line);
        // Zeroing Height and LaidOutWidth makes the line look unmeasured, so it is laid out again.
        line->Height = 0;
        line->LaidOutWidth = 0;
        if (newTimestamp) line->Time = ui::Now();
        changed_ = true;
        Measure(*line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TRellCustomConsole::DeleteLine(TMessageNode* line) {
    RequireLine(line);
    BeginUpdate();
    FreeLine(line);
    changed_ = true;
    EndUpdate();
}

void TRellCustomConsole::Clear() {
    BeginUpdate();
    layout_.ClearLinkRects();
    // changed_ is set only when a line existed, so clearing an empty console does not repaint.
    while (TMessageNode* line = lines_.Oldest()) {
        FreeLine(line);
        changed_ = true;
    }
    EndUpdate();
}

void TRellCustomConsole::EndUpdate() {
    // An unmatched EndUpdate cannot push the count below zero. changed_ is cleared by Paint, not
    // here.
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ != 0 || !changed_) return;
    Repaint();
    DoTextAdded();
}

void TRellCustomConsole::DoTextAdded() {
    // The count is zeroed before the handler runs, so lines the handler adds start a fresh count.
    // The last argument says whether the view is scrolled up.
    if (addedCount_ <= 0) return;
    int count = addedCount_;
    addedCount_ = 0;
    if (OnTextAdded) OnTextAdded(*this, count, CurrentScrollPos() > 0);
}

// A line that goes away, or whose elements do, takes its link rectangles and a hovered link
// on it along: no later mouse move may reach a freed element.
void TRellCustomConsole::ForgetLine(TMessageNode* line) {
    auto& rects = layout_.LinkRects;
    rects.erase(std::remove_if(rects.begin(), rects.end(), [&](const LinkRect& r) { return r.Link->Line == line; }),
                rects.end());
    if (hovered_ && hovered_->Line == line) {
        hovered_ = nullptr;
        // Hover ends just as SetHoveredLink ends it: default cursor and the saved hint.
        SetCursor(nullptr);
        SetHint(savedHint_);
    }
}

void TRellCustomConsole::FreeLine(TMessageNode* line) {
    ForgetLine(line);
    lines_.Remove(line);
}

void TRellCustomConsole::EnforceLimit() {
    // While the view is scrolled up and RemoveLinesWhileScrolledUp is off, lines build up past the
    // limit until a later call trims them. A limit of 0 keeps every line.
    if (CurrentScrollPos() > 0 && !scrolling_.RemoveLinesWhileScrolledUp()) return;
    while (limit_ > 0 && lines_.Count() > limit_) {
        TMessageNode* oldest = lines_.Oldest();
        // Example: with limit 100 and 102 lines, the two oldest are freed and maxScroll_ drops by
        // their heights.
        maxScroll_ = std::max(0, maxScroll_ - oldest->Height);
        FreeLine(oldest);
    }
}

// ---- layout and painting ----

std::string TRellCustomConsole::FormatTimestamp(double time) const {
    return ui::FormatDateTime(timestampFormat_, time, ui::LocaleFormatSettings());
}

void TRellCustomConsole::SyncLayout() {
    // The layout keeps its own copy of everything it needs, refreshed before each measure and
    // paint.
    layout_.Font = Font().Data();
    layout_.PreFont = preFont_.Data();
    layout_.LinkFont = links_.Font().Data();
    layout_.LinkHoverFont = links_.HoverFont().Data();
    layout_.Color = Color();
    layout_.LeftMargin = leftMargin_;
    layout_.RightMargin = rightMargin_;
    layout_.ClientWidth = ClientWidth();
    layout_.ClientHeight = ClientHeight();
    layout_.IndentType = indentType_;
    layout_.IndentAmount = indentAmount_;
    layout_.TimestampVisible = timestampVisible_;
    layout_.HoveredLink = hovered_;
    layout_.SelectionDragged = selecting_ && dragged_;
    layout_.Anchor = anchor_;
    layout_.End = end_;
    layout_.BlinkTimerEnabled = blinkTimer_.Enabled();
    layout_.BlinkPhase = blinkPhase_;
}

// Measuring needs the console's fonts, not its window: the screen's device context measures
// alike. The canvas goes first, so the context is given back with what the canvas saved put back.
void TRellCustomConsole::Measuring(const std::function<void()>& measure) {
    ui::UniqueScreenDc dc(GetDC(nullptr));
    ui::Canvas device(dc.Get());
    Canvas canvas(device, imageList_);
    // layout_.Canvas points at a local object, so it is reset as soon as measuring ends.
    layout_.Canvas = &canvas;
    SyncLayout();
    measure();
    layout_.Canvas = nullptr;
}

void TRellCustomConsole::Measure(TMessageNode& line) {
    // The line is laid out at y 0 without drawing, which sets its Height and LaidOutWidth.
    Measuring([&] { layout_.LayoutLine(line, 0, false); });
}

void TRellCustomConsole::ClampScroll() {
    scrollPos_ = std::clamp(scrollPos_, 0, maxScroll_);
    scrollTarget_ = std::clamp(scrollTarget_, 0, maxScroll_);
}

void TRellCustomConsole::Paint(ui::Canvas& device) {
    Canvas canvas(device, imageList_);
    layout_.Canvas = &canvas;
    SyncLayout();
    ClampScroll();
    PaintLines(canvas);
    // Once the paint is done, EndUpdate does not repaint again until something new changes.
    changed_ = false;
    // The scroll range is rebuilt here because the line heights were just measured.
    UpdateScrollBar(layout_.DefaultRowHeight());
    layout_.Canvas = nullptr;
    if (!lines_.Newest()) {
        hovered_ = nullptr;
        SetCursor(nullptr);
    }
    ScrollStep();  // smooth scrolling moves one step per paint
}

// Every line is measured where needed and visited; only those overlapping the client area are
// drawn. The position counts pixels scrolled up from the newest line.
void TRellCustomConsole::PaintLines(ConsoleCanvas& canvas) {
    const int width = layout_.ClientWidth, height = layout_.ClientHeight;
    int bottom = height + scrollPos_;
    layout_.BlinkVisible = false;
    layout_.ClearLinkRects();
    const int usable = layout_.Usable();
    canvas.BrushColor = Color();
    for (TMessageNode* line = lines_.Newest(); line; line = line->Older) {
        // A line is laid out again when it was never measured or when the usable width has changed
        // since.
        if (line->Height == 0 || line->LaidOutWidth != usable) layout_.LayoutLine(*line, 0, false);
        bottom -= line->Height;
        // A line is drawn only when its top is above the client bottom and its bottom is below 0.
        if (bottom < height && bottom > -line->Height) layout_.LayoutLine(*line, bottom, true);
        if (lineSpacing_ > 0) {
            // The spacing band sits above each line, the oldest included.
            bottom -= lineSpacing_;
            canvas.BrushColor = Color();
            canvas.FillRect({0, bottom, width, bottom + lineSpacing_});
        }
    }
    // The space above the oldest line.
    if (bottom > 0) {
        canvas.BrushColor = Color();
        canvas.FillRect({0, 0, width, bottom});
    }
}

void TRellCustomConsole::UpdateScrollBar(int rowHeight) {
    // The view goes up until the oldest line's first row sits at the bottom.
    int total = 0;
    for (const TMessageNode* line = lines_.Newest(); line; line = line->Older) total += line->Height + lineSpacing_;
    maxScroll_ = std::max(0, total - rowHeight);
    ClampScroll();
    // The thumb sits at the bottom when the newest line is shown.
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // When GetScrollInfo fails, maxScroll_ is still updated but the bar is left as it is.
    if (!GetScrollInfo(Handle(), SB_VERT, &si)) return;
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = maxScroll_;
    // The bar counts down from the top while the position counts up from the newest line, so the
    // value is inverted.
    si.nPos = maxScroll_ - CurrentScrollPos();
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void TRellCustomConsole::ScrollStep() {
    if (!scrolling_.SmoothScrolling() || scrollTarget_ == scrollPos_) {
        // When there is nothing to animate, the speed falls back to 1 for the next scroll.
        scrollSpeed_ = 1;
        return;
    }
    int rest;
    if (scrollPos_ < scrollTarget_) {
        scrollPos_ += scrollSpeed_;
        if (scrollPos_ >= scrollTarget_) {
            scrollPos_ = scrollTarget_;
            scrollSpeed_ = 1;
            // A rest of -1 marks arrival and skips the speed change below.
            rest = -1;
        } else {
            rest = scrollTarget_ - scrollPos_;
        }
    } else {
        scrollPos_ -= scrollSpeed_;
        if (scrollPos_ <= scrollTarget_) {
            scrollPos_ = scrollTarget_;
            scrollSpeed_ = 1;
            rest = -1;
        } else {
            rest = scrollPos_ - scrollTarget_;
        }
    }
    if (rest >= 0) {
        // Example: with DecelerationRange 20, a rest of 15 and speed 4, the speed drops to 3. A
        // rest of at least AccelerationRange jumps to MaxScrollSpeed; in between the speed rises
        // by 1.
        if (rest <= scrolling_.DecelerationRange()) {
            if (scrollSpeed_ > 1) --scrollSpeed_;
        } else if (scrollSpeed_ < scrolling_.MaxScrollSpeed()) {
            if (rest >= scrolling_.AccelerationRange())
                scrollSpeed_ = scrolling_.MaxScrollSpeed();
            else
                ++scrollSpeed_;
        }
    }
    // The posted message makes WndProc invalidate, Paint calls ScrollStep again, and the loop ends
    // once the target is reached because nothing is posted then.
    PostMessageA(Handle(), WM_CONSOLE_SCROLL_STEP, 0, 0);
}

// ---- scrolling ----

void TRellCustomConsole::ScrollTo(int position) {
    if (scrolling_.SmoothScrolling()) {
        // The request is compared before it is clamped. With smooth scrolling only the target
        // moves, at full speed when it is far away; otherwise the position jumps straight there.
        if (position == scrollTarget_) return;
        scrollTarget_ = std::clamp(position, 0, maxScroll_);
        if (std::abs(scrollTarget_ - scrollPos_) >= scrolling_.AccelerationRange())
            scrollSpeed_ = scrolling_.MaxScrollSpeed();
    } else {
        if (position == scrollPos_) return;
        scrollPos_ = std::clamp(position, 0, maxScroll_);
    }
    Repaint();
}

void TRellCustomConsole::VScroll(int request) {
    int rowHeight = 0;
    // The row height is measured on the screen's context, because scroll requests arrive outside
    // painting.
    Measuring([&] { rowHeight = layout_.DefaultRowHeight(); });
    auto clamp = [this](int v) { return std::clamp(v, 0, maxScroll_); };
    auto trackPos = [this] {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_VERT, &si);
        return si.nTrackPos;
    };
    switch (request) {
    case SB_LINEUP:
        // Line up raises the position, because the position counts up from the newest line.
        ScrollTo(clamp(scrollPos_ + rowHeight));
        break;
    case SB_LINEDOWN:
        ScrollTo(clamp(scrollPos_ - rowHeight));
        break;
    case SB_PAGEUP:
        ScrollTo(clamp(scrollPos_ + ClientHeight()));
        break;
    case SB_PAGEDOWN:
        ScrollTo(clamp(scrollPos_ - ClientHeight()));
        break;
    case SB_THUMBPOSITION:
        ScrollTo(clamp(maxScroll_ - trackPos()));
        break;
    case SB_THUMBTRACK:
        // Thumb dragging sets both position and target, so the view follows the thumb without
        // animating.
        scrollPos_ = scrollTarget_ = clamp(maxScroll_ - trackPos());
        Repaint();
        break;
    case SB_TOP:
        ScrollTo(maxScroll_);
        break;
    case SB_BOTTOM:
        ScrollTo(0);
        break;
    default:
        break;
    }
}

LRESULT TRellCustomConsole::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // Paint covers every pixel
    case WM_VSCROLL:
        VScroll(LOWORD(wParam));
        return 0;
    case WM_CONSOLE_SCROLL_STEP:
        Invalidate();
        return 0;
    default:
        return Control::WndProc(msg, wParam, lParam);
    }
}

// ---- mouse ----

void TRellCustomConsole::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    Control::MouseDown(button, shift, x, y);
    // Only the left button with coSelection on starts a selection; the anchor and the end both
    // start at the press point.
    if (button != ui::MouseButton::Left || !(options_ & coSelection)) return;
    selecting_ = true;
    dragged_ = false;
    anchor_ = end_ = {x, y};
    Repaint();
}

void TRellCustomConsole::MouseMove(ui::ShiftState shift, int x, int y) {
    Control::MouseMove(shift, x, y);
    if (selecting_) {
        // Until the mouse moves 5 pixels on either axis it is not a drag, so a plain click on a
        // link still counts as a click.
        if (!dragged_ && std::abs(x - anchor_.X) < 5 && std::abs(y - anchor_.Y) < 5) return;
        dragged_ = true;
        end_ = {x, y};
        Repaint();
        return;
    }
    TMessageElement* link = nullptr;
    // The first rectangle that holds the point wins.
    for (const LinkRect& r : layout_.LinkRects) {
        if (r.Bounds.Contains({x, y})) {
            link = r.Link;
            break;
        }
    }
    if (link != hovered_) SetHoveredLink(link);
}

void TRellCustomConsole::Click() {
    Control::Click();
    // A finished drag is not a link click.
    if (selecting_ && dragged_) return;
    if (hovered_) ClickLink(*hovered_);
}

void TRellCustomConsole::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    Control::MouseUp(button, shift, x, y);
    if (button != ui::MouseButton::Left || !selecting_) return;
    selecting_ = false;
    const bool dragged = dragged_;
    dragged_ = false;
    // Copied before the repaint, which clears the highlight and with it the elements' flags.
    if (dragged) CopySelection();
    Repaint();
}

void TRellCustomConsole::MouseLeave() {
    if (hovered_) SetHoveredLink(nullptr);
}

void TRellCustomConsole::SetHoveredLink(TMessageElement* link) {
    if (hovered_) {
        SetCursor(nullptr);
        SetHint(savedHint_);
        // Both the old and the new line are reset so they lay out again, with the hover font off
        // and on respectively.
        ConsoleLayout::ResetLine(*hovered_->Line);
    }
    hovered_ = link;
    if (link) {
        ConsoleLayout::ResetLine(*link->Line);
        SetCursor(ui::HandCursor());
        // The control's own hint is saved before a link's hint replaces it, to be restored when
        // the hover ends.
        savedHint_ = Hint();
        if (!link->Hint.empty()) SetHint(link->Hint);
    }
    Repaint();
}

TLinkInformation TRellCustomConsole::LinkInformation() const {
    TLinkInformation info;
    // With no hovered link the result keeps its defaults and is not Active.
    if (!hovered_) return info;
    info.Active = true;
    info.Name = hovered_->Name;
    info.Params = hovered_->Params;
    info.Hint = hovered_->Hint;
    return info;
}

void TRellCustomConsole::ClickLink(const TMessageElement& link) {
    // Copies: the handler may change or delete the line.
    const std::string name = link.Name, params = link.Params, hint = link.Hint;
    // The URL opens only with coAutoOpenURLLinks set, the element not marked NotURL and the
    // parameters openable; the root window owns the shell call.
    if ((options_ & coAutoOpenURLLinks) && !link.NotURL && IsOpenableURL(params)) {
        // Failure to open is silent; the event still fires.
        ShellExecuteA(GetAncestor(Handle(), GA_ROOT), "OPEN", params.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    if (OnLink) OnLink(*this, name, params, hint);
}

void TRellCustomConsole::CopySelection() {
    std::string text = SelectedText(lines_, [this](double time) { return FormatTimestamp(time); });
    if (text.empty()) return;
    // An OnSelect handler takes the place of the clipboard copy.
    if (OnSelect) {
        OnSelect(*this, text);
        return;
    }
    if (options_ & coAutoCopy) PutOnClipboard(Handle(), text);
}

void TRellCustomConsole::ClearSelectionFlags() {
    for (TMessageNode* line = lines_.Newest(); line; line = line->Older)
        for (TMessageElement& e : line->Elements) e.Selected = false;
}

void TRellCustomConsole::BlinkTick() {
    // The phase flips on every tick, but a repaint happens only if the last paint drew a blinking
    // element. The hand cursor is set again while a link is hovered.
    blinkPhase_ = !blinkPhase_;
    if (layout_.BlinkVisible) Repaint();
    if (hovered_) SetCursor(ui::HandCursor());
}

// ---- properties ----

void TRellCustomConsole::ResetAllLines() {
    // Each line drops its layout and is laid out again when it is next measured or painted.
    for (TMessageNode* line = lines_.Newest(); line; line = line->Older) ConsoleLayout::ResetLine(*line);
}

void TRellCustomConsole::FontChanged() {
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetImageList(ui::ImageList* images) {
    if (images == imageList_) return;
    // The free notification lets Notification clear the pointer when the list is destroyed.
    if (imageList_) imageList_->RemoveFreeNotification(this);
    imageList_ = images;
    if (imageList_) imageList_->FreeNotification(this);
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::Notification(ui::Component* component) {
    if (component != imageList_) return;
    imageList_ = nullptr;
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetOptions(TConsoleOptions options) {
    options_ = options;
    // The timer runs only with coBlinking. Turning selection off during a drag ends the drag and
    // clears the elements' selection flags.
    blinkTimer_.SetEnabled((options & coBlinking) != 0);
    if (!(options & coSelection) && selecting_) {
        selecting_ = false;
        dragged_ = false;
        ClearSelectionFlags();
    }
    Repaint();
}

void TRellCustomConsole::SetLeftMargin(int value) {
    // Margins are kept between 0 and 30 pixels.
    leftMargin_ = std::clamp(value, 0, 30);
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetRightMargin(int value) {
    rightMargin_ = std::clamp(value, 0, 30);
    Repaint();
}

void TRellCustomConsole::SetLimit(int value) {
    // A negative limit becomes 0, which keeps every line; the new limit takes effect at once.
    limit_ = std::max(0, value);
    EnforceLimit();
}

void TRellCustomConsole::SetLineSpacing(int value) {
    lineSpacing_ = std::max(0, value);
    Repaint();
}

void TRellCustomConsole::SetEdge(TEdgeType edge) {
    edge_ = edge;
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(EdgeStyle(edge)));
    // SWP_FRAMECHANGED makes Windows recompute the frame, so the new edge style shows.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TRellCustomConsole::SetTimestampVisible(bool value) {
    timestampVisible_ = value;
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetTimestampFormat(const std::string& format) {
    timestampFormat_ = format;
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetIndentType(TIndentType value) {
    indentType_ = value;
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetIndentAmount(int value) {
    indentAmount_ = value;
    ResetAllLines();
    Repaint();
}

void TRellCustomConsole::SetTimestampEmptyLines(bool value) {
    parseOptions_.TimestampEmptyLines = value;
    Repaint();
}
