// The tray icon against a real notification area: run inside a Wine desktop
// (tray_desktop.sh), it shows an icon of our own drawing, finds it on the screen, answers a real
// double click with the menu's default item and pops the menu up on a real right click. At each
// stage it leaves a marker file for the script, which takes a screenshot and answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "components/icon_file.h"
#include "components/tray_icon.h"
#include "pump.h"
#include "ui/application.h"
#include "ui/timer.h"

namespace {

const uint32_t kGreen = 0xFF2E8B57;  // the disc's colour, looked for on the screen

// A green disc with a white upward arrow: "address sent up".
IconPicture DrawPicture(int size) {
    IconPicture p{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, 0)};
    double c = (size - 1) / 2.0, r = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x - c, dy = y - c;
            if (std::sqrt(dx * dx + dy * dy) > r) continue;
            double u = static_cast<double>(y) / size, v = std::fabs(dx) / size;
            bool head = u > 0.18 && u < 0.5 && v < (u - 0.18) * 1.0;
            bool shaft = u >= 0.45 && u < 0.82 && v < 0.09;
            p.Pixels[static_cast<size_t>(y) * size + x] = head || shaft ? 0xFFFFFFFF : kGreen;
        }
    }
    return p;
}

using test_support::PumpUntil;

// The script's folder, from a Unix path in the environment.
std::string MarkerPath(const char* name) {
    const char* dir = std::getenv("PELLAR_TRAY_MARKERS");
    if (!dir) return {};
    std::string path = std::string("Z:") + dir + "/" + name;
    for (char& ch : path)
        if (ch == '/') ch = '\\';
    return path;
}

// Tells the script a stage is reached and waits for its answer (when run by the script).
void Stage(const char* reached, const char* answer) {
    std::string mark = MarkerPath(reached);
    if (mark.empty()) return;
    CloseHandle(CreateFileA(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string reply = MarkerPath(answer);
    PumpUntil([&] { return GetFileAttributesA(reply.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000);
}

// Where our picture shows in the notification area, found by its colour.
bool FindIcon(POINT& at) {
    HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    if (!taskbar) return false;
    RECT r;
    GetWindowRect(taskbar, &r);
    HDC screen = GetDC(nullptr);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.right - 1; x >= r.left && !found; --x)
            if (GetPixel(screen, x, y) == RGB(0x2E, 0x8B, 0x57)) {
                at = {x - 3, y + 3};  // inside the disc
                found = true;
            }
    ReleaseDC(nullptr, screen);
    return found;
}

void Mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

TEST(TrayDesktop, TheIconShowsAndAnswersTheMouse) {
    ASSERT_NE(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "run inside a Wine desktop";
    TTrayIcon tray;
    ui::PopupMenu menu;
    bool shown = false;
    menu.Add("&Show", [&](ui::MenuItem&) { shown = true; }).Default = true;
    menu.Add("&Hide");
    menu.Add("-");
    menu.Add("E&xit");
    tray.SetPopupMenu(&menu);
    std::vector<std::string> events;
    tray.OnMouseDown = [&](TTrayIcon&, ui::MouseButton b, ui::ShiftState, int, int) {
        events.push_back(b == ui::MouseButton::Left ? "down L" : "down R");
    };
    tray.OnMouseUp = [&](TTrayIcon&, ui::MouseButton b, ui::ShiftState, int, int) {
        events.push_back(b == ui::MouseButton::Left ? "up L" : "up R");
    };
    tray.OnDblClick = [&](TTrayIcon&) { events.push_back("dblclick without default"); };
    TIcon icon;
    std::string image = EncodeIconFile({DrawPicture(16), DrawPicture(32)});
    MemoryStream s;
    s.Write(image.data(), image.size());
    s.Seek(0, Stream::Origin::Beginning);
    icon.LoadFromStream(s);
    tray.SetHint("Orvane Pellar v2.1.3");
    tray.SetIcon(icon);
    ASSERT_TRUE(tray.InTray());

    POINT at{};
    ASSERT_TRUE(PumpUntil([&] { return FindIcon(at); }, 10000)) << "the icon never showed";
    Stage("tray_shown", "tray_shot_taken");

    SetCursorPos(at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == at.x && now.y == at.y;
    }));
    for (int i = 0; i < 2; ++i) {
        Mouse(MOUSEEVENTF_LEFTDOWN);
        Mouse(MOUSEEVENTF_LEFTUP);
    }
    EXPECT_TRUE(PumpUntil([&] { return shown; }, 5000)) << "the double click did not run the default item";
    // Its last release comes after the default item: the double click is over when it is in.
    EXPECT_TRUE(PumpUntil([&] { return std::count(events.begin(), events.end(), "up L") == 2; }, 5000));
    EXPECT_EQ(std::count(events.begin(), events.end(), "down L"), 2);

    // A right click shows the menu where the mouse is; the script photographs it.
    bool sawMenu = false;
    ui::Timer watcher(200, true);
    watcher.OnTimer = [&](ui::Timer&) {
        HWND m = FindWindowA("#32768", nullptr);
        if (!m || !IsWindowVisible(m) || sawMenu) return;
        sawMenu = true;
        Stage("menu_shown", "menu_shot_taken");
        EndMenu();
    };
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(PumpUntil([&] { return sawMenu; }, 5000)) << "no menu on a right click";
    watcher.SetEnabled(false);
    EXPECT_EQ(menu.PopupComponent, &tray);
}

}  // namespace
