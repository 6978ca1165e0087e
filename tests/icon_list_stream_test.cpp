// The byte layout of an icon list in a stream, and what a damaged stream does.
#include "components/icon_list_stream.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Entries = std::vector<std::optional<std::string>>;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// Reads what the stream holds; the entries delivered before an error are kept.
Entries ReadAll(MemoryStream& stream, bool* failed = nullptr) {
    Entries entries;
    try {
        ReadIconListData(stream, [&](const std::string* image) {
            entries.push_back(image ? std::optional<std::string>(*image) : std::nullopt);
        });
        if (failed) *failed = false;
    } catch (const EStreamReadError&) {
        if (!failed) throw;
        *failed = true;
    }
    return entries;
}

MemoryStream StreamOf(const std::string& data) {
    MemoryStream s;
    s.Write(data.data(), data.size());
    s.Seek(0, Stream::Origin::Beginning);
    return s;
}

TEST(IconListStream, WritesCountThenSizedImages) {
    const struct {
        std::vector<std::string> images;
        std::string bytes;
    } cases[] = {
        {{}, Bytes({0, 0, 0, 0})},
        {{""}, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
        {{"abc", "", "z"}, Bytes({3, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 1, 0, 0, 0, 'z'})},
    };
    for (const auto& c : cases) {
        MemoryStream s;
        WriteIconListData(s, c.images);
        EXPECT_EQ(s.Data(), c.bytes);
    }
}

TEST(IconListStream, ReadsBackWhatWasWritten) {
    MemoryStream s;
    std::string big(70000, '\x5A');
    big[0] = '\0';  // images are bytes, not text
    WriteIconListData(s, {"first", "", big});
    s.Write("tail", 4);
    s.Seek(0, Stream::Origin::Beginning);
    Entries read = ReadAll(s);
    EXPECT_EQ(read, (Entries{"first", std::nullopt, big}));
    // The list ends where its data ends: what follows in the stream is not consumed.
    EXPECT_EQ(s.Position(), s.Size() - 4);
}

TEST(IconListStream, NoEntriesForACountBelowOne) {
    for (std::string data : {Bytes({0, 0, 0, 0}), Bytes({0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0, 0, 0, 0x80})}) {
        MemoryStream s = StreamOf(data);
        EXPECT_TRUE(ReadAll(s).empty());
    }
}

TEST(IconListStream, NegativeSizeIsAnEntryWithoutPicture) {
    MemoryStream s = StreamOf(Bytes({2, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(ReadAll(s), (Entries{std::nullopt, std::nullopt}));
}

TEST(IconListStream, ShortStreamsRaiseAfterTheWholeEntries) {
    const struct {
        const char* what;
        std::string data;
        Entries before;
    } cases[] = {
        {"no count", "", {}},
        {"count cut", Bytes({1, 0}), {}},
        {"entry missing", Bytes({2, 0, 0, 0, 0, 0, 0, 0}), {std::nullopt}},
        {"size cut", Bytes({1, 0, 0, 0, 5, 0}), {}},
        {"image cut", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 'a', 4, 0, 0, 0, 'b', 'c'}), {"a"}},
        // A damaged size that would ask for 2 GB; it must fail without reserving it.
        {"huge size", Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}), {}},
        // A huge count ends at the stream's end, not after two billion empty entries.
        {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), {std::nullopt}},
    };
    for (const auto& c : cases) {
        MemoryStream s = StreamOf(c.data);
        bool failed = false;
        Entries read = ReadAll(s, &failed);
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(read, c.before) << c.what;
    }
}

}  // namespace
