// A GoogleTest program whose one test passes, and which then ends as its argument says, for the
// test of the desktop wrapper: "clean" (status 0), "crash" (an access violation in a static
// object's destructor, after the report is written and main has returned) or "status" (main
// returns 3 after a green report).
#include <gtest/gtest.h>

#include <cstring>

namespace {

bool gCrashAtExit = false;

struct CrashesAtExit {
    ~CrashesAtExit() {
        if (!gCrashAtExit) return;
        // Pointer and pointee volatile: the compiler can neither see that the pointer is null nor
        // drop the write, so it stays a real access violation at every optimisation level.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
} gCrashesAtExit;

TEST(EndProbe, Passes) { EXPECT_EQ(1 + 1, 2); }

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* end = argc > 1 ? argv[1] : "clean";
    int result = RUN_ALL_TESTS();
    gCrashAtExit = std::strcmp(end, "crash") == 0;
    return std::strcmp(end, "status") == 0 ? 3 : result;
}
