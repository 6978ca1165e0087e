// The timer's rules, with the message loop driven by the test.
#include "ui/timer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pump.h"
#include "ui/application.h"

namespace {

using test_support::PumpFor;

TEST(Timer, FiresWhileEnabled) {
    ui::Timer timer(50, true);
    int fired = 0;
    timer.OnTimer = [&](ui::Timer&) { ++fired; };
    PumpFor(400);
    EXPECT_GE(fired, 3);
    timer.SetEnabled(false);
    int before = fired;
    PumpFor(200);
    EXPECT_EQ(fired, before);
}

TEST(Timer, IntervalZeroNeverFires) {
    ui::Timer timer(0, true);
    int fired = 0;
    timer.OnTimer = [&](ui::Timer&) { ++fired; };
    PumpFor(200);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt) {
    ui::Timer timer(300, true);
    DWORD start = GetTickCount(), firstAt = 0;
    timer.OnTimer = [&](ui::Timer& t) {
        if (!firstAt) firstAt = GetTickCount() - start;
        t.SetEnabled(false);
    };
    PumpFor(200);
    timer.SetEnabled(true);  // already enabled: the first tick stays due at about 300 ms
    PumpFor(300);
    EXPECT_GT(firstAt, 0u);
    EXPECT_LT(firstAt, 450u);
}

TEST(Timer, NewIntervalRestartsARunningTimer) {
    ui::Timer timer(300, true);
    DWORD start = GetTickCount(), firstAt = 0;
    timer.OnTimer = [&](ui::Timer& t) {
        if (!firstAt) firstAt = GetTickCount() - start;
        t.SetEnabled(false);
    };
    PumpFor(200);
    timer.SetInterval(250);  // counts again from here: due at about 450 ms
    PumpFor(450);
    EXPECT_GE(firstAt, 420u);
}

// A handler that raises must not end the process: the error is reported and the timer ticks on.
TEST(Timer, AHandlerThatRaisesIsReportedAndTheTimerGoesOn) {
    std::vector<std::string> reported;
    ui::Application::Get().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
    ui::Timer timer(20, true);
    int fired = 0;
    timer.OnTimer = [&](ui::Timer&) {
        ++fired;
        throw std::runtime_error("wrong registry type");
    };
    EXPECT_TRUE(test_support::PumpUntil([&] { return fired >= 2; }));
    timer.SetEnabled(false);
    ui::Application::Get().OnException = nullptr;
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported[0], "wrong registry type");
}

}  // namespace
