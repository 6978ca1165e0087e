// Arbitrary bytes as console mark-up: parsing, link detection, layout and drawing at a width the
// input picks, and copying a selection, must neither crash nor hang nor overflow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/console_layout.h"
#include "components/console_markup.h"
#include "console_test_canvas.h"

// Splits the input into settings and text. data[0] picks the whitespace mode (modulo 3) and, by
// single bits, empty-line time stamps (4), URL detection (8), an image list (16), a visible time
// stamp (32) and the blink phase (64). data[1] gives the client width (0 to 510, in steps of 2)
// and the indent type (modulo 3). The rest is the line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With fewer than two bytes there are no settings to read.
    if (size < 2) return 0;
    ParseOptions options;
    options.Whitespace = static_cast<TRellConsoleWhitespace>(data[0] % 3);
    options.TimestampEmptyLines = (data[0] & 4) != 0;
    const bool detect = (data[0] & 8) != 0;
    const int width = data[1] * 2;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    MessageList lines;
    auto node = std::make_unique<TMessageNode>();
    TMessageNode* line = lines.Insert(std::move(node), nullptr);
    line->Elements = ParseLine(text, line, options);
    if (detect) MakeURLLinks(*line);

    FixedCanvas canvas;
    canvas.Images = (data[0] & 16) != 0;
    ConsoleLayout layout;
    layout.Canvas = &canvas;
    layout.ClientWidth = width;
    layout.ClientHeight = 200;
    layout.TimestampVisible = (data[0] & 32) != 0;
    layout.IndentType = static_cast<TIndentType>(data[1] % 3);
    layout.FormatTimestamp = [](double) { return std::string("[12:00]"); };
    layout.SelectionDragged = true;
    layout.Anchor = {0, 0};
    // The selection runs from the top-left corner to (width, 100), so the selection test marks
    // elements and SelectedText has something to copy.
    layout.End = {width, 100};
    // With the timer on, BlinkPhase decides whether blinking text is hidden, so both drawing paths
    // are reached.
    layout.BlinkTimerEnabled = true;
    layout.BlinkPhase = (data[0] & 64) != 0;
    // The measuring pass sets line->Height. The drawing pass then puts the line's bottom at 150,
    // so a line taller than 150 starts at a negative y.
    layout.LayoutLine(*line, 0, false);
    layout.LayoutLine(*line, 150 - line->Height, true);
    (void)SelectedText(lines, layout.FormatTimestamp);
    return 0;
}
