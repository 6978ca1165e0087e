// The long and short forms of paths, with a stand-in file system, and lists of paths.
#include "components/path_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The long names of a small file system, by the path as written.
std::string LongNameOf(const std::string& path) {
    static const std::map<std::string, std::string> names = {
        {"C:\\PROGRA~1", "Program Files"},
        {"C:\\PROGRA~1\\ORVANE", "Orvane"},
        {"C:\\Program Files", "Program Files"},
        {"\\PROGRA~1", "Program Files"},
        {"C:\\A", "A"},
        {"D:\\B", "B"},
    };
    auto found = names.find(path);
    return found == names.end() ? "" : found->second;
}

TEST(ConvertPathItems, RenamesEveryItemByThePathUpToIt) {
    const struct {
        std::string path, converted;
    } cases[] = {
        {"C:\\PROGRA~1\\ORVANE", "C:\\Program Files\\Orvane"},
        // The last item is missing: it comes back empty.
        {"C:\\PROGRA~1\\NOSUCH", "C:\\Program Files\\"},
        {"C:\\Program Files\\", "C:\\Program Files\\"},
        // No drive: the part before the first backslash is empty and stays so.
        {"\\PROGRA~1", "\\Program Files"},
        // Without a backslash nothing is looked up.
        {"PROGRA~1", "PROGRA~1"},
        {"", ""},
        // A drive root.
        {"C:\\", "C:\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertPathItems(c.path, LongNameOf), c.converted) << c.path;
}

TEST(ConvertPathItems, LooksItemsUpFromTheLastToTheFirst) {
    std::vector<std::string> asked;
    ConvertPathItems("C:\\A\\B\\C", [&](const std::string& path) {
        asked.push_back(path);
        return std::string("x");
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"C:\\A\\B\\C", "C:\\A\\B", "C:\\A"}));
}

TEST(ConvertPathList, JoinsConvertedItemsWithOneSeparatorBetweenNonEmptyOnes) {
    const auto convert = [](const std::string& path) { return ConvertPathItems(path, LongNameOf); };
    const struct {
        std::string text, converted;
    } cases[] = {
        {"C:\\A;D:\\B", "C:\\A;D:\\B"},
        {"C:\\A;;D:\\B", "C:\\A;D:\\B"},
        {";C:\\A;", "C:\\A"},
        {"C:\\PROGRA~1\\ORVANE;D:\\B", "C:\\Program Files\\Orvane;D:\\B"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertPathList(c.text, convert), c.converted) << c.text;
}

}  // namespace
