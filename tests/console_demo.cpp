// Shows the log console with representative log lines: icons of its own drawing, colours, links,
// wrapping and time stamps. With "--shot <file>" it points the mouse at a link, writes <file>
// once the new lines have slid in and the link's tooltip shows (the test script then takes its
// screenshot), and ends when the script answers with <file>.taken.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "components/console.h"
#include "ui/application.h"
#include "ui/control.h"
#include "ui/image_list.h"
#include "test_form.h"

namespace {

// Pictures of our own, 16 x 16 on a magenta (transparent) ground.
enum Icon { kBusy, kUnchecked, kFailed, kUpdated, kWarning, kNews };

void DrawIcon(HDC dc, Icon icon) {
    RECT all{0, 0, 16, 16};
    HBRUSH ground = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, ground);
    DeleteObject(ground);
    auto pen = [&](COLORREF c, int w) { return SelectObject(dc, CreatePen(PS_SOLID, w, c)); };
    auto brush = [&](COLORREF c) { return SelectObject(dc, CreateSolidBrush(c)); };
    auto done = [&](HGDIOBJ oldPen, HGDIOBJ oldBrush) {
        DeleteObject(SelectObject(dc, oldPen));
        DeleteObject(SelectObject(dc, oldBrush));
    };
    switch (icon) {
    case kBusy: {  // blue disc with a white clock hand
        HGDIOBJ p = pen(RGB(0, 0, 128), 1), b = brush(RGB(40, 90, 220));
        Ellipse(dc, 1, 1, 15, 15);
        done(p, b);
        p = pen(RGB(255, 255, 255), 2);
        b = brush(RGB(255, 255, 255));
        MoveToEx(dc, 8, 4, nullptr);
        LineTo(dc, 8, 8);
        LineTo(dc, 11, 10);
        done(p, b);
        break;
    }
    case kUnchecked: {  // grey ring
        HGDIOBJ p = pen(RGB(128, 128, 128), 2), b = brush(RGB(230, 230, 230));
        Ellipse(dc, 2, 2, 14, 14);
        done(p, b);
        break;
    }
    case kFailed: {  // red disc with a white cross
        HGDIOBJ p = pen(RGB(128, 0, 0), 1), b = brush(RGB(210, 30, 30));
        Ellipse(dc, 1, 1, 15, 15);
        done(p, b);
        p = pen(RGB(255, 255, 255), 2);
        b = brush(RGB(255, 255, 255));
        MoveToEx(dc, 5, 5, nullptr);
        LineTo(dc, 11, 11);
        MoveToEx(dc, 11, 5, nullptr);
        LineTo(dc, 5, 11);
        done(p, b);
        break;
    }
    case kUpdated: {  // green tick
        HGDIOBJ p = pen(RGB(0, 140, 0), 3), b = brush(RGB(0, 140, 0));
        MoveToEx(dc, 2, 8, nullptr);
        LineTo(dc, 6, 12);
        LineTo(dc, 14, 3);
        done(p, b);
        break;
    }
    case kWarning: {  // yellow triangle with a black bar
        HGDIOBJ p = pen(RGB(120, 90, 0), 1), b = brush(RGB(250, 210, 0));
        POINT tri[] = {{8, 1}, {15, 14}, {1, 14}};
        Polygon(dc, tri, 3);
        done(p, b);
        p = pen(RGB(0, 0, 0), 2);
        b = brush(RGB(0, 0, 0));
        MoveToEx(dc, 8, 5, nullptr);
        LineTo(dc, 8, 10);
        MoveToEx(dc, 8, 12, nullptr);
        LineTo(dc, 8, 13);
        done(p, b);
        break;
    }
    case kNews: {  // white sheet with grey lines
        HGDIOBJ p = pen(RGB(80, 80, 80), 1), b = brush(RGB(255, 255, 255));
        Rectangle(dc, 3, 1, 13, 15);
        done(p, b);
        p = pen(RGB(120, 120, 200), 1);
        b = brush(RGB(0, 0, 0));
        for (int y = 4; y <= 11; y += 2) {
            MoveToEx(dc, 5, y, nullptr);
            LineTo(dc, 11, y);
        }
        done(p, b);
        break;
    }
    }
}

void FillImages(ui::ImageList& images) {
    HDC screen = GetDC(nullptr);
    for (Icon icon : {kBusy, kUnchecked, kFailed, kUpdated, kWarning, kNews}) {
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = SelectObject(dc, bmp);
        DrawIcon(dc, icon);
        SelectObject(dc, old);
        DeleteDC(dc);
        images.AddMasked(bmp, ui::clFuchsia);
        DeleteObject(bmp);
    }
    ReleaseDC(nullptr, screen);
}

const char* const kLines[] = {
    "***Logging started.***",
    "<img index=0> Checking for current IP address...",
    "<img index=3> Current IP address found, using <font color=clGreen>127.0.0.1</font> for updates.",
    "<img index=3> <b>home.dyn.example</b>: DNS update successful.",
    "<img index=1> office.dyn.example: IP address is current, no update needed.",
    "<img index=2> <font color=clRed>Update server unavailable</font>, will retry in 60 seconds. This line is "
    "long on purpose so that it wraps under the hanging indent of the console.",
    "<img index=4> Your account has no hosts, click <a name=\"refreshhosts\" hint=\"Click here to refresh the host "
    "list\">here</a> to refresh the host list.",
    "<img index=5> <i>News:</i> <font color=#0000C0>scheduled maintenance</font> &amp; new <u>features</u> &lt;read&gt;",
    "<hr 60>",
    "<b>Bold</b>, <i>italic</i>, <u>underlined</u> and <font color=clPurple size=+2>larger purple</font> text.",
};

BOOL CALLBACK NoteVisibleTooltip(HWND window, LPARAM found) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window)) *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// A tooltip of this program shows on the screen.
bool TooltipShows() {
    bool shows = false;
    EnumThreadWindows(GetCurrentThreadId(), NoteVisibleTooltip, reinterpret_cast<LPARAM>(&shows));
    return shows;
}

// The mouse rests on the link "here": hover font, hand cursor and the link's tooltip.
bool PointAtTheLink(TRellConsole& console) {
    for (const auto& r : console.LinkRects()) {
        if (r.Link->Name != "refreshhosts") continue;
        POINT pt{(r.Bounds.Left + r.Bounds.Right) / 2, (r.Bounds.Top + r.Bounds.Bottom) / 2};
        ClientToScreen(console.Handle(), &pt);
        SetCursorPos(pt.x, pt.y);
        return test_support::PumpUntil([&] { return console.LinkInformation().Active && TooltipShows(); });
    }
    return false;
}

// Tells the script that the window is ready and waits until it has taken its screenshot.
void Pose(TRellConsole& console, const std::string& shot) {
    if (!test_support::PumpUntil([&] { return console.ScrollPos() == 0; }) || !PointAtTheLink(console)) return;
    if (FILE* f = std::fopen(shot.c_str(), "w")) {
        std::fputs("ready\n", f);
        std::fclose(f);
    }
    const std::string taken = shot + ".taken";
    test_support::PumpUntil([&] { return GetFileAttributesA(taken.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

}  // namespace

int main(int argc, char** argv) {
    const char* shot = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shot") == 0) shot = argv[i + 1];

    TestForm form("Console demo", 420, 330);
    form.OnMessage = [](UINT msg) {
        if (msg == WM_CLOSE) ui::Application::Get().Terminate();
    };
    ui::ImageList images(16, 16);
    FillImages(images);
    RECT client;
    GetClientRect(form.Handle(), &client);
    ui::ControlArgs args;
    args.Place(form.Handle(), 8, 8, client.right - 16, client.bottom - 16);
    TRellConsole console(args);
    console.SetImageList(&images);
    console.SetOptions(coBlinking | coSelection | coAutoCopy);
    console.Scrolling().SetSmoothScrolling(true);
    console.SetTimestampVisible(true);
    console.SetTimestampFormat("[ddd hh:nn] ");
    console.SetIndentType(itHanging);
    console.SetIndentAmount(10);
    console.SetHint("Log");

    console.BeginUpdate();
    for (const char* line : kLines) console.Add(line);
    console.Add("See http://127.0.0.1:8245/help or mailto:support@127.0.0.1 for help.", nullptr, true);
    console.EndUpdate();

    if (shot)
        Pose(console, shot);
    else
        ui::Application::Get().Run();
    return 0;
}
