#pragma once
// Screenshots of a test's windows, taken by the test's wrapper script (tests/screenshots.sh) from
// the X screen, so they show what a user would see. Run without the wrapper, nothing is taken.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "pump.h"
#include "ui/unique_handle.h"

namespace test_support {

// Waits until the screen shows the window as it painted itself, asks for a picture of it as
// "<name>.png" in the wrapper's folder and waits until it is written. False when no picture came.
inline bool ScreenShot(HWND window, const std::string& name) {
    const char* folder = std::getenv("PELLAR_SHOTS");
    if (!folder) return true;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r;
    GetWindowRect(window, &r);
    // The window's own pixels against the screen's at a few points: equal once the picture
    // reached the screen.
    HDC own = GetWindowDC(window), screen = GetDC(nullptr);
    auto settled = [&] {
        for (int i = 1; i <= 4; ++i) {
            int x = (r.right - r.left) * i / 5, y = (r.bottom - r.top) * i / 5;
            if (GetPixel(own, x, y) != GetPixel(screen, r.left + x, r.top + y)) return false;
        }
        return true;
    };
    PumpUntil(settled, 10000);
    ReleaseDC(window, own);
    ReleaseDC(nullptr, screen);

    std::string base = std::string("Z:") + folder + "/" + name;
    for (char& ch : base)
        if (ch == '/') ch = '\\';
    const std::string picture = base + ".png", request = base + ".want";
    DeleteFileA(picture.c_str());
    std::string geometry = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                           std::to_string(r.left) + "+" + std::to_string(r.top);
    // Written aside and renamed, so the script never reads half a request.
    const std::string part = request + ".part";
    {
        ui::UniqueFile file(CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.Get(), geometry.data(), static_cast<DWORD>(geometry.size()), &written, nullptr))
            return false;
    }
    if (!MoveFileExA(part.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    return PumpUntil([&] { return GetFileAttributesA(picture.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
}

}  // namespace test_support
