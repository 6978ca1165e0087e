// The timer's rules, with the message loop driven by the test. What must not happen is shown by
// a sentinel timer that comes due after it would have.
#include "ui/timer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pump.h"
#include "ui/application.h"

namespace {

using test_support::PumpUntil;

// Waits until a fresh timer of `interval` ms has fired `ticks` times.
void WaitForSentinel(unsigned interval, int ticks) {
    ui::Timer sentinel(interval, true);
    int fired = 0;
    sentinel.OnTimer = [&](ui::Timer&) { ++fired; };
    ASSERT_TRUE(PumpUntil([&] { return fired >= ticks; }));
}

TEST(Timer, FiresWhileEnabled) {
    ui::Timer timer(50, true);
    int fired = 0;
    timer.OnTimer = [&](ui::Timer&) { ++fired; };
    EXPECT_TRUE(PumpUntil([&] { return fired >= 3; }));
    timer.SetEnabled(false);
    const int before = fired;
    WaitForSentinel(50, 3);  // three of its intervals
    EXPECT_EQ(fired, before);
}

TEST(Timer, IntervalZeroNeverFires) {
    ui::Timer timer(0, true);
    int fired = 0;
    timer.OnTimer = [&](ui::Timer&) { ++fired; };
    WaitForSentinel(20, 5);
    EXPECT_EQ(fired, 0);
}

// Starts `timer` (whose handler writes "timer"), lets `changeAfter` ms pass, applies `change`
// and starts a sentinel of `sentinelInterval` ms then; returns the order in which the two fired.
std::vector<std::string> FirstTicks(ui::Timer& timer, unsigned changeAfter, const std::function<void()>& change,
                                    unsigned sentinelInterval) {
    std::vector<std::string> order;
    timer.OnTimer = [&](ui::Timer& t) {
        order.push_back("timer");
        t.SetEnabled(false);
    };
    timer.SetEnabled(true);
    WaitForSentinel(changeAfter, 1);
    change();
    ui::Timer sentinel(sentinelInterval, true);
    sentinel.OnTimer = [&](ui::Timer& s) {
        order.push_back("sentinel");
        s.SetEnabled(false);
    };
    EXPECT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    return order;
}

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt) {
    // Due at 1000 ms; enabled again at 500 ms, it stays due before the sentinel (at 1250 ms),
    // where a restart (due at 1500 ms) would come after it.
    ui::Timer timer(1000, false);
    auto order = FirstTicks(timer, 500, [&] { timer.SetEnabled(true); }, 750);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "sentinel"}));
}

TEST(Timer, NewIntervalRestartsARunningTimer) {
    // Due at 1000 ms; given 800 ms at 500 ms, it is due at 1300 ms: after the sentinel (at
    // 1150 ms), where keeping the old start would have it due at 1000 ms at the latest.
    ui::Timer timer(1000, false);
    auto order = FirstTicks(timer, 500, [&] { timer.SetInterval(800); }, 650);
    EXPECT_EQ(order, (std::vector<std::string>{"sentinel", "timer"}));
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
    EXPECT_TRUE(PumpUntil([&] { return fired >= 2; }));
    timer.SetEnabled(false);
    ui::Application::Get().OnException = nullptr;
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported[0], "wrong registry type");
}

}  // namespace
