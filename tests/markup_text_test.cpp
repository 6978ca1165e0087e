// Outside text in console mark-up stays text.
#include "base/markup_text.h"

#include <gtest/gtest.h>

namespace {

// Only & and < are replaced, so '>' stays as is and an existing entity such as &amp; is escaped
// again rather than kept.
TEST(EscapeMarkup, AmpersandAndLessThan) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"host.example.org", "host.example.org"},
        {"<img index=2>", "&lt;img index=2>"},
        {"a&amp;b", "a&amp;amp;b"},
        {"<<&&", "&lt;&lt;&amp;&amp;"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeMarkup(c.in), c.out) << c.in;
}

}  // namespace
