// The send-queue chunk: its counts, its limits and its one-way filling.
#include "net/buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the unread bytes through PeekData, which sets len. A null pointer is turned into an empty
// string rather than read with the -1 left in len.
std::string Unread(const TBuffer& b) {
    int len = -1;
    const char* data = b.PeekData(len);
    return data ? std::string(data, len) : std::string();
}

// Holds after any mix of Append, Consume and Resize: 0 ≤ ReadCount ≤ WriteCount ≤ Size.
void ExpectInvariant(const TBuffer& b) {
    EXPECT_LE(0, b.ReadCount());
    EXPECT_LE(b.ReadCount(), b.WriteCount());
    EXPECT_LE(b.WriteCount(), b.Size());
}

// Any size of zero or below falls back to 1514, the same size the default constructor gives.
TEST(Buffer, SizeZeroOrNegativeGivesTheDefault) {
    for (int size : {0, -1, -5000}) EXPECT_EQ(TBuffer(size).Size(), 1514) << size;
    EXPECT_EQ(TBuffer().Size(), 1514);
    EXPECT_EQ(TBuffer(1460).Size(), 1460);
}

TEST(Buffer, AppendCopiesWhatFitsThenRefuses) {
    TBuffer b(1460);
    std::string data(2000, 'x');
    // Append returns how many bytes it copied. 2000 bytes offered to a 1460-byte chunk gives 1460,
    // after which the full chunk takes 0.
    EXPECT_EQ(b.Append(data.data(), 2000), 1460);
    EXPECT_EQ(b.Append(data.data(), 2000), 0);
    EXPECT_EQ(b.Append(data.data(), 0), 0);
    EXPECT_EQ(b.Append(data.data(), -3), 0);
    EXPECT_EQ(b.WriteCount(), 1460);
    ExpectInvariant(b);
}

TEST(Buffer, PeekOnEmptyGivesNothing) {
    TBuffer b(8);
    int len = 99;
    EXPECT_EQ(b.PeekData(len), nullptr);
    EXPECT_EQ(len, 0);
}

TEST(Buffer, ConsumeTakesOnlyWhatIsUnreadAndResetsWhenEmpty) {
    TBuffer b(8);
    b.Append("abcdefgh", 8);
    EXPECT_EQ(b.Consume(3), 3);
    EXPECT_EQ(Unread(b), "defgh");
    // Full and partly read: nothing more fits until every byte is taken.
    EXPECT_EQ(b.Append("z", 1), 0);
    // Only the 5 unread bytes are taken. Emptying the chunk resets both counts to 0, so all 8
    // bytes fit again.
    EXPECT_EQ(b.Consume(100), 5);
    EXPECT_EQ(b.ReadCount(), 0);
    EXPECT_EQ(b.WriteCount(), 0);
    EXPECT_EQ(b.Consume(1), 0);
    EXPECT_EQ(b.Append("12345678", 8), 8);
    EXPECT_EQ(Unread(b), "12345678");
    ExpectInvariant(b);
}

TEST(Buffer, PartlyReadChunkStillTakesBytesAtItsEnd) {
    TBuffer b(8);
    b.Append("abcd", 4);
    b.Consume(2);
    // After 4 written and 2 read, only the 4 bytes past the write count are free. The 2 read bytes
    // at the front are not reused, so 6 offered gives 4.
    EXPECT_EQ(b.Append("efghij", 6), 4);
    EXPECT_EQ(Unread(b), "cdefgh");
    ExpectInvariant(b);
}

TEST(Buffer, ResizeKeepsTheBytesAndNeverDropsAny) {
    TBuffer b(4);
    b.Append("abcd", 4);
    b.Consume(1);
    b.Resize(10);
    EXPECT_EQ(b.Size(), 10);
    EXPECT_EQ(Unread(b), "bcd");
    EXPECT_EQ(b.Append("efg", 3), 3);
    EXPECT_EQ(Unread(b), "bcdefg");
    b.Resize(2);  // smaller than what it holds: the held bytes stay
    EXPECT_EQ(Unread(b), "bcdefg");
    // The invariant passing here shows that the shrink left the size at or above the write count.
    ExpectInvariant(b);
    // Resize treats 0 as the constructor does and gives 1514, still keeping the held bytes.
    b.Resize(0);
    EXPECT_EQ(b.Size(), 1514);
    EXPECT_EQ(Unread(b), "bcdefg");
}

}  // namespace
