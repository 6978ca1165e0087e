// File dialog filters from the framework's "|" form to the system's NUL-separated one.
#include "ui/file_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(FileFilter, PairsBecomeNulSeparatedWithADoubleEnd) {
    const struct {
        const char* filter;
        std::string expected;
    } cases[] = {
        {"Programs (*.exe)|*.exe|All Files (*.*)|*.*", "Programs (*.exe)\0*.exe\0All Files (*.*)\0*.*\0\0"s},
        {"Sounds|*.wav;*.mid", "Sounds\0*.wav;*.mid\0\0"s},
        {"", ""},
        {"Programs", ""},                                // a description without patterns
        {"Programs|*.exe|All Files", "Programs\0*.exe\0\0"s},
        {"|*.exe", "\0*.exe\0\0"s},                      // an empty description stays a pair
    };
    for (const auto& c : cases) EXPECT_EQ(ui::SystemFileFilter(c.filter), c.expected) << c.filter;
}

}  // namespace
