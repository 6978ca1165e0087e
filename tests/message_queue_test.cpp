// Taking a kind of message out of the thread's queue: one at a time, only the window's, and never
// the quit request that a filtered peek hands out whatever the filter says.
#include <gtest/gtest.h>
#include <windows.h>

#include <tuple>
#include <vector>

#include "ui/application.h"

namespace {

// A message waiting in the queue: its window, number and wParam (a quit request's exit code).
using Waiting = std::tuple<HWND, UINT, WPARAM>;

// The messages WM_APP to WM_APP + 2 and WM_QUIT waiting now, taken out of the queue.
std::vector<Waiting> TakeWaiting() {
    std::vector<Waiting> waiting;
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_APP, WM_APP + 2, PM_REMOVE)) waiting.emplace_back(m.hwnd, m.message, m.wParam);
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) waiting.emplace_back(m.hwnd, m.message, m.wParam);
    return waiting;
}

TEST(RemovePendingMessage, TakesOneMessageAndNeverLosesAQuit) {
    // A message for a window is also one for its parent: two top-level windows.
    HWND a = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    TakeWaiting();
    const struct {
        const char* what;
        std::vector<Waiting> posted;
        HWND window;
        UINT message;
        std::vector<Waiting> left;
        bool taken;
    } cases[] = {
        {"the first of its kind for the window",
         {{a, WM_APP + 1, 1}, {a, WM_APP + 2, 2}, {a, WM_APP + 1, 3}},
         a,
         WM_APP + 1,
         {{a, WM_APP + 2, 2}, {a, WM_APP + 1, 3}},
         true},
        {"not another window's", {{b, WM_APP + 1, 0}}, a, WM_APP + 1, {{b, WM_APP + 1, 0}}, false},
        {"any window's without one",
         {{b, WM_APP + 1, 1}, {a, WM_APP + 1, 2}},
         nullptr,
         WM_APP + 1,
         {{a, WM_APP + 1, 2}},
         true},
        // A quit that comes out is posted again, with its exit code.
        {"a quit request", {{nullptr, WM_QUIT, 7}}, nullptr, WM_APP + 1, {{nullptr, WM_QUIT, 7}}, false},
        {"a quit request, to a window's peek", {{nullptr, WM_QUIT, 9}}, a, WM_APP + 1, {{nullptr, WM_QUIT, 9}}, false},
        // Messages of the kind come out before the quit, which stays for the loop that ends.
        {"a quit request behind one",
         {{a, WM_APP + 1, 1}, {nullptr, WM_QUIT, 8}},
         a,
         WM_APP + 1,
         {{nullptr, WM_QUIT, 8}},
         true},
    };
    for (const auto& c : cases) {
        for (const auto& [wnd, msg, wParam] : c.posted) {
            if (msg == WM_QUIT)
                PostQuitMessage(static_cast<int>(wParam));
            else
                PostMessageA(wnd, msg, wParam, 0);
        }
        EXPECT_EQ(ui::RemovePendingMessage(c.window, c.message), c.taken) << c.what;
        EXPECT_EQ(TakeWaiting(), c.left) << c.what;
    }
    DestroyWindow(b);
    DestroyWindow(a);
}

}  // namespace
