// The installer's rules about folder names, the installed program's folder, the version history
// and the empty tray password.
#include "installer/setup_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(WithProductFolder, AddsTheProductFolderUnlessItIsThere) {
    const struct {
        std::string chosen, dir;
    } cases[] = {
        {"D:\\Apps", "D:\\Apps\\Orvane"},
        {"D:\\Apps\\ORVANE\\", "D:\\Apps\\ORVANE"},
        {"D:\\Apps\\orvane", "D:\\Apps\\orvane"},
        {"C:\\", "C:\\Orvane"},
        {"C:\\Program Files", "C:\\Program Files\\Orvane"},
        // The word at the end counts, whatever stands before it.
        {"D:\\MyOrvane", "D:\\MyOrvane"},
        // A path shorter than the word is compared whole.
        {"vane", "vane\\Orvane"},
        {"Orvane", "Orvane"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithProductFolder(c.chosen), c.dir) << c.chosen;
}

TEST(FolderOfProgram, IsThePathWithoutItsLastItem) {
    EXPECT_EQ(FolderOfProgram("C:\\Apps\\Orvane\\Pellar20.exe"), "C:\\Apps\\Orvane");
    EXPECT_EQ(FolderOfProgram("E:\\Tools\\Orvane\\Pellar20.exe"), "E:\\Tools\\Orvane");
    EXPECT_EQ(FolderOfProgram("C:\\Pellar20.exe"), "C:");
    EXPECT_EQ(FolderOfProgram("C:Pellar20.exe"), "C:");
    EXPECT_EQ(FolderOfProgram("Pellar20.exe"), "");
}

TEST(VersionHistoryOf, IsTheReadmesLastSection) {
    const std::string history = "Version History\r\n---------------\r\n2.1.3\r\n- Change.\r\n\r\n";
    EXPECT_EQ(VersionHistoryOf("Pellar\r\n\r\nSee the Version History below.\r\n\r\n" + history), history);
    EXPECT_EQ(VersionHistoryOf(history), history);
    EXPECT_EQ(VersionHistoryOf("Pellar\r\nNo history.\r\n"), "");
}

TEST(StoresEmptyTrayPassword, OnlyForAFirstInstallAndVersionTwoZeroZero) {
    EXPECT_TRUE(StoresEmptyTrayPassword(""));
    EXPECT_TRUE(StoresEmptyTrayPassword("v2.0.0"));
    for (const char* version : {"v2.1.2", "v2.0.1", "v2.1.3", "2.0.0"}) EXPECT_FALSE(StoresEmptyTrayPassword(version)) << version;
}

}  // namespace
