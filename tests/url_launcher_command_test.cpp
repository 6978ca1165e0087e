// The browser command line built from the registry's open command for ".htm" files.
#include "components/url_launcher_command.h"

#include <gtest/gtest.h>

namespace {

TEST(BrowserCommandLine, CutsAtThePlaceholderAndAppendsTheAddress) {
    const struct {
        const char* command;
        const char* url;
        const char* expected;
    } cases[] = {
        // A quoted placeholder goes with its quotes; the blank before it stays, so two blanks.
        {R"("C:\Web\browse.exe" "%1")", "http://a.example/", R"("C:\Web\browse.exe"  http://a.example/)"},
        {R"(C:\web.exe %1)", "http://a.example/", R"(C:\web.exe  http://a.example/)"},
        // Arguments behind the placeholder go as well.
        {R"(web.exe -new "%1" -nohome)", "http://a/", R"(web.exe -new  http://a/)"},
        {R"(web.exe %1 -nohome)", "http://a/", R"(web.exe  http://a/)"},
        // No placeholder: the whole command, a blank, the address.
        {R"(web.exe -nohome)", "http://a/", R"(web.exe -nohome http://a/)"},
        // The quoted placeholder wins over an earlier bare one.
        {R"(web.exe -u %1 "%1")", "http://a/", R"(web.exe -u %1  http://a/)"},
        // Quoted only on one side counts as bare.
        {R"(web.exe "%1)", "http://a/", R"(web.exe " http://a/)"},
        // The search is exact: neither %L nor % 1 is the placeholder.
        {R"(web.exe %L)", "http://a/", R"(web.exe %L http://a/)"},
        {R"(web.exe "% 1")", "http://a/", R"(web.exe "% 1" http://a/)"},
        {R"(web.exe "%1")", "", R"(web.exe  )"},
        {"", "http://a/", " http://a/"},
        {R"(web.exe "%1")", "mailto:support@a.example", R"(web.exe  mailto:support@a.example)"},
        // Backslashes are plain unless the address needs quotes.
        {R"(web.exe %1)", R"(file:\\server\share\)", R"(web.exe  file:\\server\share\)"},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserCommandLine(c.command, c.url), c.expected) << c.command << " | " << c.url;
}

TEST(BrowserCommandLine, AnAddressWithBlanksOrQuotesStaysOneArgument) {
    const struct {
        const char* url;
        const char* appended;
    } cases[] = {
        {"http://a/x y", R"("http://a/x y")"},
        {"http://a/x\ty", "\"http://a/x\ty\""},
        {R"(http://a/?q="v")", R"("http://a/?q=\"v\"")"},
        // Without quoting, this address would end the argument and add its own: -x.
        {R"(http://a/" -x ")", R"("http://a/\" -x \"")"},
        // Backslashes before a quote, and at the end inside the quotes, are doubled.
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(a b\)", R"("a b\\")"},
        {R"(a\b c)", R"("a\b c")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserCommandLine(R"(web.exe "%1")", c.url), std::string("web.exe  ") + c.appended) << c.url;
}

TEST(UrlShowCommand, MapsEverySettingToItsShowCommand) {
    const int expected[] = {0, 3, 6, 9, 5, 10, 3, 2, 7, 8, 4, 1};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(UrlShowCommandValue(static_cast<TUrlShowCmd>(i)), expected[i]) << i;
    for (int i : {12, 13, 100, 255}) EXPECT_EQ(UrlShowCommandValue(static_cast<TUrlShowCmd>(i)), 1) << i;
}

}  // namespace
