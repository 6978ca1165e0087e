// The registry wrapper against the Wine prefix's registry.
#include "ui/registry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::string_literals;

namespace {

// Every test works below this key of HKEY_CURRENT_USER, and SetUp and TearDown delete it, so
// values left by an earlier run that stopped midway cannot make an existence check pass.
const char kKey[] = "Software\\Halvorn\\RegistryWrapperTest";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Registry(HKEY_CURRENT_USER).DeleteKey(kKey); }
    void TearDown() override { ui::Registry(HKEY_CURRENT_USER).DeleteKey(kKey); }
    // The wrapper under test: OpenKey moves its current key, which the tests read back through
    // CurrentPath.
    ui::Registry reg_{HKEY_CURRENT_USER};
};

// A path without a leading backslash opens below the current key, and one with it opens from the
// root: from kKey, "Tasks" gives kKey\Tasks, and "\\" plus kKey returns to kKey.
TEST_F(RegistryTest, RelativeAndAbsolutePaths) {
    ASSERT_TRUE(reg_.OpenKey(kKey, true));
    EXPECT_EQ(reg_.CurrentPath(), kKey);
    ASSERT_TRUE(reg_.OpenKey("Tasks", true));  // below the current key
    EXPECT_EQ(reg_.CurrentPath(), std::string(kKey) + "\\Tasks");
    ASSERT_TRUE(reg_.OpenKey("\\"s + kKey, false));  // from the root again
    EXPECT_EQ(reg_.CurrentPath(), kKey);
    EXPECT_TRUE(reg_.KeyExists("Tasks"));
    // With create set to false, a missing subkey is not made, so the open returns false.
    EXPECT_FALSE(reg_.OpenKey("Missing", false));
    EXPECT_EQ(reg_.CurrentPath(), kKey);  // a failed open keeps the key
}

// The binary value holds zero bytes, so it is built with the s suffix; a plain char pointer would
// end at its first "\0".
TEST_F(RegistryTest, TypedValuesRoundTrip) {
    ASSERT_TRUE(reg_.OpenKey(kKey, true));
    reg_.WriteString("S", "text");
    reg_.WriteInteger("I", -5);
    reg_.WriteBool("B", true);
    reg_.WriteBinaryData("Bin", "\0\1\2"s);
    EXPECT_EQ(reg_.ReadString("S"), "text");
    EXPECT_EQ(reg_.ReadInteger("I"), -5);
    EXPECT_TRUE(reg_.ReadBool("B"));
    EXPECT_EQ(reg_.ReadBinaryData("Bin"), "\0\1\2"s);
    EXPECT_EQ(reg_.DataType("Bin"), static_cast<DWORD>(REG_BINARY));
    // A missing string reads as empty, but integer reads throw RegistryError, as does a read of a
    // value of the other type, in both directions.
    EXPECT_EQ(reg_.ReadString("Missing"), "");
    EXPECT_THROW(reg_.ReadInteger("Missing"), ui::RegistryError);
    EXPECT_THROW(reg_.ReadInteger("S"), ui::RegistryError);
    EXPECT_THROW(reg_.ReadString("I"), ui::RegistryError);
}

TEST_F(RegistryTest, RenameDeleteAndEnumerate) {
    ASSERT_TRUE(reg_.OpenKey(kKey, true));
    reg_.WriteInteger("EnableThing", 1);
    // The data moves to the new name and the old name no longer exists.
    reg_.RenameValue("EnableThing", "OldEnableThing");
    EXPECT_FALSE(reg_.ValueExists("EnableThing"));
    EXPECT_EQ(reg_.ReadInteger("OldEnableThing"), 1);
    EXPECT_TRUE(reg_.DeleteValue("OldEnableThing"));
    // DeleteValue reports whether there was a value, so the second delete returns false.
    EXPECT_FALSE(reg_.DeleteValue("OldEnableThing"));

    // "Tasks\\0" is relative to kKey, while "1" is reached through the full path, so both end up
    // side by side under Tasks.
    ASSERT_TRUE(reg_.OpenKey("Tasks\\0", true));
    ASSERT_TRUE(reg_.OpenKey("\\"s + kKey + "\\Tasks\\1", true));
    ASSERT_TRUE(reg_.OpenKey("\\"s + kKey + "\\Tasks", false));
    auto names = reg_.GetKeyNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
    reg_.CloseKey();
    // After CloseKey, the path from the root names Tasks, and the delete also removes its subkeys
    // 0 and 1.
    EXPECT_TRUE(reg_.DeleteKey(std::string(kKey) + "\\Tasks"));  // with its subkeys
    EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "\\Tasks"));
}

}  // namespace
