// The end of the program: a Terminate from a timer while modal forms, a message box and a popup
// menu are open ends every loop from the innermost out and then the run; afterwards nothing more
// shows. In a process of its own, since the end cannot be undone.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/popup_menu.h"
#include "ui/timer.h"
#include "user_input.h"

namespace {

using test_support::Script;

struct Search {
    const char* className;
    HWND found;
};

BOOL CALLBACK FindShown(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<Search*>(p);
    char className[16];
    GetClassNameA(hwnd, className, sizeof className);
    if (IsWindowVisible(hwnd) && lstrcmpA(className, search->className) == 0) search->found = hwnd;
    return TRUE;
}

// A window of the system's class on the screen, of this thread.
HWND Shown(const char* className) {
    Search search{className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindShown, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ShownMessageBox() { return Shown("#32770"); }
HWND ShownMenu() { return Shown("#32768"); }

ui::FormDesign Design(const char* className, int left) {
    return {.ClassName = className, .Caption = className, .Left = left, .Top = left, .Width = 300, .Height = 200};
}

TEST(ApplicationEnd, TerminateFromATimerEndsEveryLoopFromTheInnermostOut) {
    ui::Application& application = ui::Application::Get();
    ui::Form main(nullptr, Design("TTestMain", 20));
    application.SetMainForm(&main);
    main.Show();

    // Closing the main form tells the program to end, and leaves the window as it is.
    main.Close();
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(main.Visible());
    ASSERT_FALSE(application.Terminated());

    ui::Form first(&main, Design("TTestFirst", 60)), second(&first, Design("TTestSecond", 100));
    std::vector<std::string> log;
    int firstResult = -1, secondResult = -1, answer = -1;
    ui::PopupMenu menu;
    bool chosen = false;
    menu.Add("E&xit", [&](ui::MenuItem&) { chosen = true; });
    ui::Timer terminator(10, false);
    terminator.OnTimer = [&](ui::Timer& timer) {
        timer.SetEnabled(false);
        log.push_back("terminate");
        application.Terminate();
    };
    Script script(
        {
            {nullptr,
             [&] {
                 firstResult = first.ShowModal();
                 log.push_back("first ended");
             }},
            {[&] { return first.Visible(); },
             [&] {
                 secondResult = second.ShowModal();
                 log.push_back("second ended");
             }},
            {[&] { return second.Visible(); },
             [&] {
                 answer = application.ShowMessageBox("Sure?", "Orvane Pellar", MB_YESNO | MB_ICONQUESTION);
                 log.push_back("box ended");
             }},
            {[&] { return ShownMessageBox() != nullptr; },
             [&] {
                 menu.Popup(10, 10);
                 log.push_back("menu ended");
             }},
            {[&] { return ShownMenu() != nullptr; }, [&] { terminator.SetEnabled(true); }},
        },
        [&] { application.Terminate(); });
    application.Run();
    log.push_back("run ended");

    EXPECT_EQ(log, (std::vector<std::string>{"terminate", "menu ended", "box ended", "second ended", "first ended",
                                             "run ended"}));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(secondResult, ui::mrCancel);
    EXPECT_EQ(firstResult, ui::mrCancel);
    EXPECT_FALSE(first.Visible());
    EXPECT_FALSE(second.Visible());
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_EQ(ShownMessageBox(), nullptr);
    EXPECT_EQ(ShownMenu(), nullptr);

    // Once ended, a modal form or a message box returns at once without showing.
    ui::Form late(&main, Design("TTestLate", 140));
    int shows = 0;
    late.OnShow = [&](ui::Form&) { ++shows; };
    EXPECT_EQ(late.ShowModal(), ui::mrCancel);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(application.ShowMessageBox("Still there?", "Orvane Pellar", MB_OK), 0);
    application.SetMainForm(nullptr);
}

}  // namespace
