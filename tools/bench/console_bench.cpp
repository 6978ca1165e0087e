// How fast the log console takes and paints lines, beside a RichEdit control fed the same text.
// Both sit visible side by side at the size the main window gives its console, each with a limit of
// 500 lines; every line is added and painted before the next one comes. The console gets the
// program's own kinds of log lines (icons, links, colours, wrapping, time stamps); the RichEdit the
// same lines as the console shows them in plain text, its first line deleted once it holds 500.
// Usage: console_bench.exe [line count] [--pose <marker file>]   (10000 lines by default)
// Prints "lines=<n> console_us=<microseconds per line> richedit_us=<microseconds per line>
// console_kept=<lines> richedit_kept=<lines>". With --pose the two controls stay on the screen after the measurement:
// the marker file is written, and the program ends once <marker file>.taken exists (the script
// takes its screenshot in between).
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "client/resources/picture_ids.h"
#include "components/console.h"
#include "engine/reply_table.h"
#include "test_form.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "ui/system_library.h"
#include "ui/unique_handle.h"

namespace {

// The console's place in the main window: 361 x 120 with a client edge.
constexpr int kWidth = 361, kHeight = 120, kLimit = 500;

// One round of what the log shows over a day: an address check, a batch and its replies, the
// account, schedule, alternate-port, news and service lines with their links, a coloured path and
// lines long enough to wrap.
std::vector<std::string> LogRound(int round) {
    const std::string address = "192.0.2." + std::to_string(round % 250 + 1);
    std::vector<std::string> lines = {
        "Checking Remote IP Address.",
        "Current IP address found, using " + address + " for updates.",
        "Updating all checked hosts",
        "Updating group: office",
        ReplyTextFor(11, "office", 60).Line,
        ReplyTextFor(1, "home.example.org", 60).Line,
        ReplyTextFor(0, "nas.example.org", 60).Line,
        ReplyTextFor(2, "ghost.example.org", 60).Line,
        ReplyTextFor(3, "home.example.org", 60).Line,
        ReplyTextFor(6, "pc1.example.org", 60).Line,
        ReplyTextFor(7, "pc2.example.org", 60).Line,
        ReplyTextFor(-1, "spare.example.org", 60).Line,
        ReplyTextFor(12, "cellar", 60).Line,
        "<img index=18> Access not allowed at this time due to scheduling, will retry at the top of the hour.  To "
        "change scheduling options, click <a name=schedulingoptions hint=\"Click here to edit your scheduling "
        "options.\">here</a>.",
        "Once you have finished editing your hosts, click <a name=\"refreshhosts\" hint=\"Click here to refresh your "
        "hosts list, to retrieve your latest hosts list.\">here</a> to refresh the above list.",
        "Alternate port option set.  Attempting to refresh hosts using port 80.  If this still does not work and you "
        "are connected to the internet, you may want to contact <a name=\"email support\" hint=\"Click here to "
        "e-mail Orvane Support Services\">support@example.org</a> for more help.",
        "<a name=\"viewnews\" hint=\"Click here to view latest news\"><img index=17></a> News retrieved, new news to "
        "view.  Click <a name=\"viewnews\" hint=\"Click here to view our latest news\">here</a> to view it.",
        "SERVICE: Started sucessfully.  Service will log to <font color=clGreen>C:\\Program Files\\Orvane "
        "Pellar\\Service.log</font> and will not process updates while graphical version is running.",
    };
    return lines;
}

std::vector<std::string> MarkedUpLines(int count) {
    std::vector<std::string> lines;
    for (int round = 0; static_cast<int>(lines.size()) < count; ++round)
        for (std::string& line : LogRound(round)) lines.push_back(std::move(line));
    lines.resize(count);
    return lines;
}

// The text that the console shows of a line: its time stamp, words and blanks.
std::string PlainText(TRellConsole& console, const std::string& markup) {
    std::string text = console.FormatTimestamp(ui::Now());
    for (const TMessageElement& e : console.ParseLine(markup, nullptr)) {
        if (e.Kind == nkText) text += e.Text;
        if (e.Kind == nkSpace) text += ' ';
    }
    return text;
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The client's row and log pictures, from the resources linked in.
void LoadPictures(ui::ImageList& images) {
    ui::UniqueGdiObject strip(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_LIST_IMAGES), IMAGE_BITMAP,
                                         0, 0, LR_CREATEDIBSECTION));
    if (strip) images.AddMasked(static_cast<HBITMAP>(strip.Get()), ui::clFuchsia);
}

// As the main window sets its console up (double buffered, as the window turns it on).
void SetUpConsole(TRellConsole& console, ui::ImageList& images) {
    console.DoubleBuffered = true;
    console.SetImageList(&images);
    console.SetBlinkInterval(500);
    console.SetOptions(coBlinking | coSelection | coAutoCopy);
    console.SetLeftMargin(2);
    console.SetRightMargin(2);
    console.SetLimit(kLimit);
    console.SetLineSpacing(0);
    // The RichEdit has no smooth scrolling, and a slide that is still moving when the next line
    // comes is not a finished paint: both show each new line at once.
    console.Scrolling().SetSmoothScrolling(false);
    console.SetEdge(etClient);
    console.SetTimestampVisible(true);
    console.SetTimestampFormat("[ddd hh:nn] ");
    console.SetIndentType(itHanging);
    console.SetIndentAmount(10);
    console.SetTimestampEmptyLines(false);
}

// Appends a paragraph at the end, shows it and paints; the oldest paragraph goes once there are
// more than the limit. The control stores a line break in its own way: its length is read once,
// after the first break went in; the text's length is kept here, not asked for each time.
class RichEditLog {
public:
    explicit RichEditLog(HWND edit) : edit_(edit) {}

    void Add(const std::string& text) {
        const bool first = lengths_.empty();
        Select(length_, length_);
        const std::string paragraph = (first ? "" : "\r\n") + text;
        SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(paragraph.c_str()));
        if (!first && breakLength_ < 0) breakLength_ = Length() - length_ - static_cast<LONG>(text.size());
        length_ += (first ? 0 : breakLength_) + static_cast<LONG>(text.size());
        lengths_.push_back(static_cast<LONG>(text.size()));
        if (static_cast<int>(lengths_.size()) > kLimit) DeleteFirst();
        SendMessageA(edit_, EM_SCROLLCARET, 0, 0);
        UpdateWindow(edit_);
    }

private:
    LONG Length() const {
        GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
        return static_cast<LONG>(SendMessageA(edit_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
    }

    void Select(LONG from, LONG to) {
        CHARRANGE range{from, to};
        SendMessageA(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    // The first paragraph with the break that follows it; the caret goes back to the end.
    void DeleteFirst() {
        const LONG gone = lengths_.front() + breakLength_;
        lengths_.pop_front();
        Select(0, gone);
        SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
        length_ -= gone;
        Select(length_, length_);
    }

    HWND edit_;
    std::deque<LONG> lengths_;
    LONG length_ = 0;
    LONG breakLength_ = -1;
};

// The two controls take the lines in turns, a block each, so that a change of the machine's load
// during the run weighs on both alike. Answers the seconds each spent.
constexpr size_t kBlock = 100;

std::pair<double, double> TimeBoth(TRellConsole& console, const std::vector<std::string>& marked, HWND edit,
                                   const std::vector<std::string>& plain) {
    RichEditLog log(edit);
    LARGE_INTEGER start, end;
    double consoleSeconds = 0, richEditSeconds = 0;
    for (size_t from = 0; from < marked.size(); from += kBlock) {
        const size_t to = std::min(marked.size(), from + kBlock);
        QueryPerformanceCounter(&start);
        for (size_t i = from; i < to; ++i) {
            console.Add(marked[i]);
            UpdateWindow(console.Handle());
        }
        QueryPerformanceCounter(&end);
        consoleSeconds += Seconds(start, end);
        QueryPerformanceCounter(&start);
        for (size_t i = from; i < to; ++i) log.Add(plain[i]);
        QueryPerformanceCounter(&end);
        richEditSeconds += Seconds(start, end);
    }
    return {consoleSeconds, richEditSeconds};
}

// The lines that the RichEdit holds: its paragraphs, whatever its line breaks are stored as.
int Paragraphs(HWND edit) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    if (text.empty()) return 0;
    int breaks = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++breaks;
    return breaks + 1;
}

// Leaves the measured controls on the screen until the script has taken its screenshot.
void Pose(const std::string& marker) {
    if (FILE* f = std::fopen(marker.c_str(), "w")) {
        std::fputs("ready\n", f);
        std::fclose(f);
    }
    const std::string taken = marker + ".taken";
    test_support::PumpUntil([&] { return GetFileAttributesA(taken.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000);
}

}  // namespace

int main(int argc, char** argv) {
    int count = 10000;
    std::string marker;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--pose" && i + 1 < argc)
            marker = argv[++i];
        else
            count = std::atoi(argv[i]);
    }
    if (count <= 0) {
        std::fprintf(stderr, "usage: console_bench [line count] [--pose <marker file>]\n");
        return 2;
    }
    ui::UniqueModule richEdit(ui::LoadSystemLibrary("riched20.dll"));
    if (!richEdit) {
        std::fprintf(stderr, "console_bench: riched20.dll was not loaded\n");
        return 1;
    }
    TestForm form("Console benchmark", 2 * kWidth + 60, kHeight + 60);
    ui::ImageList images(16, 16);
    LoadPictures(images);

    ui::ControlArgs args;
    args.Place(form.Handle(), 8, 8, kWidth, kHeight);
    TRellConsole console(args);
    SetUpConsole(console, images);

    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "RichEdit20A", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                kWidth + 24, 8, kWidth, kHeight, form.Handle(), nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    if (!edit) {
        std::fprintf(stderr, "console_bench: no RichEdit control\n");
        return 1;
    }
    ui::FontHandle font(console.Font().Data());
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    SendMessageA(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    test_support::PumpFor(0);

    const std::vector<std::string> marked = MarkedUpLines(count);
    std::vector<std::string> plain;
    plain.reserve(marked.size());
    for (const std::string& line : marked) plain.push_back(PlainText(console, line));

    const auto [consoleSeconds, richEditSeconds] = TimeBoth(console, marked, edit, plain);
    std::printf("lines=%d console_us=%.1f richedit_us=%.1f console_kept=%d richedit_kept=%d\n", count,
                consoleSeconds * 1e6 / count, richEditSeconds * 1e6 / count, console.LineCount(), Paragraphs(edit));
    std::fflush(stdout);
    if (!marker.empty()) Pose(marker);
    DestroyWindow(edit);
    return 0;
}
