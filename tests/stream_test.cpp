// The memory stream that receives reply bodies.
#include "base/stream.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStream, WritesReadsAndSeeks) {
    MemoryStream s;
    EXPECT_EQ(s.Write("hello", 5), 5u);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 5);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, sizeof(buf)), 0u);  // at the end
    EXPECT_EQ(s.Seek(1, Stream::Origin::Beginning), 1);
    // The position is 1 here, so the two bytes replace "el" and the size stays 5.
    EXPECT_EQ(s.Write("EL", 2), 2u);  // overwrites in place
    EXPECT_EQ(s.Data(), "hELlo");
    // Counted back from the size, 5 - 2 = 3, which leaves "lo" for the read.
    EXPECT_EQ(s.Seek(-2, Stream::Origin::End), 3);
    EXPECT_EQ(s.Read(buf, sizeof(buf)), 2u);
    EXPECT_EQ(std::string(buf, 2), "lo");
    // The read left the position at 5, and 5 - 100 would fall below the start.
    EXPECT_EQ(s.Seek(-100, Stream::Origin::Current), 0);  // clamped
    // Past the end, the position stops at the size, 5.
    EXPECT_EQ(s.Seek(100, Stream::Origin::Beginning), 5);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

}  // namespace
