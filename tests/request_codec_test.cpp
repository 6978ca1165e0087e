// Escaping, XOR, scrambling, base64 and reply codes: the exact bytes the update server expects.
#include "engine/request_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/base64.h"

using namespace std::string_literals;

namespace {

struct EscapeCase {
    std::string in, out;
};

TEST(EscapeUrlChars, EscapesEachSpecialCharacterOnce) {
    const EscapeCase cases[] = {
        {"100%~", "100%25%7E"},  // the "%" of a later escape is not escaped again
        {"~!@#$^&*()+`=[]", "%7E%21%40%23%24%5E%26%2A%28%29%2B%60%3D%5B%5D"},
        {"a b/c?d:e,f", "a b/c?d:e,f"},  // blank, slash, question mark, colon and comma stay
        {"%25", "%2525"},
        {"", ""},
        {"plain", "plain"},
        {"\xe9t\xe9", "\xe9t\xe9"},  // bytes above 127 pass unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeUrlChars(c.in), c.out) << c.in;
}

TEST(XorWithKey, RepeatsTheKeyAndKeepsZeroBytes) {
    EXPECT_EQ(XorWithKey("abc", "k"), "\x0a\x09\x08"s);
    // Equal text and key give zero bytes, which must survive as part of the text.
    EXPECT_EQ(XorWithKey("kk", "k"), "\0\0"s);
    std::string key(kDefaultRequestKey);
    ASSERT_EQ(key.size(), 47u);
    std::string text(key.size() + 3, 'x');
    std::string out = XorWithKey(text, key);
    ASSERT_EQ(out.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(out[i], static_cast<char>('x' ^ key[i % 47])) << i;
    // The 48th character uses the key's first one again.
    EXPECT_EQ(out[47], static_cast<char>('x' ^ key[0]));
}

std::string Unscramble(const std::string& scrambled) {
    size_t at = scrambled.find("request=");
    std::string bytes;
    EXPECT_TRUE(DecodeBase64(scrambled.substr(at + 8), bytes));
    std::string query = XorWithKey(bytes, kDefaultRequestKey);
    std::reverse(query.begin(), query.end());
    return query;
}

struct ScrambleCase {
    std::string url, scrambled;
};

TEST(ScrambleRequest, MatchesTheServersReading) {
    // Expected values computed independently of this code.
    const ScrambleCase cases[] = {
        {"http://127.0.0.1:8245/pellarupdate.php?username=ann&pass=p%26w&h[]=home.example.org",
         "http://127.0.0.1:8245/pellarupdate.php?request="
         "Uzk4XAAYH0AMDSdHCTwcX1lvEz5oLVV0HCBSQEI+RlEkOiZEN1VMBTc9HTk="},
        {"abc", "request=Vyk2"},                                     // no "?": the whole URL is scrambled
        {"http://h/x.php?a=1?b=2", "http://h/x.php?request=BnY1TVRJDg=="},  // a second "?" is scrambled
        {"http://h/x.php?", "http://h/x.php?request="},
    };
    for (const auto& c : cases) {
        std::string out = ScrambleRequest(c.url, kDefaultRequestKey);
        EXPECT_EQ(out, c.scrambled) << c.url;
    }
}

TEST(ScrambleRequest, ReversedQueryStartsWithTheHostName) {
    std::string out = ScrambleRequest("http://s/pellarupdate.php?username=u&pass=p&h[]=abc.org", kDefaultRequestKey);
    EXPECT_EQ(out.rfind("http://s/pellarupdate.php?request=", 0), 0u);
    EXPECT_EQ(Unscramble(out), "username=u&pass=p&h[]=abc.org");
    // The XOR of a reversed query can hold zero bytes; they must reach the base64 text.
    std::string withZero = ScrambleRequest("x?"s + kDefaultRequestKey[1] + kDefaultRequestKey[0], kDefaultRequestKey);
    EXPECT_EQ(withZero, "x?request=AAA=");
}

struct Base64Case {
    std::string bytes, text;
};

TEST(Base64, EncodesAndDecodesInOnePiece) {
    const Base64Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"\0\xff\xfe"s, "AP/+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeBase64Safe(c.bytes), c.text);
        EXPECT_EQ(DecodeBase64Safe(c.text), c.bytes);
    }
    // Long input: no line breaks, length 4 * ceil(n / 3).
    for (size_t n : {57u, 58u, 76u, 1000u}) {
        std::string text = EncodeBase64Safe(std::string(n, 'a'));
        EXPECT_EQ(text.size(), 4 * ((n + 2) / 3));
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(DecodeBase64Safe(text), std::string(n, 'a'));
    }
}

TEST(Base64, DecodingSkipsLineBreaksAndFailsSafely) {
    EXPECT_EQ(DecodeBase64Safe("Zm9v\r\nYg=="), "foob");
    EXPECT_EQ(DecodeBase64Safe("Zm9vY"), "");  // a lone sixth of a byte group is no text
    EXPECT_EQ(DecodeBase64Safe("Zg"), "f");     // missing padding is tolerated
}

struct ReplyCase {
    std::string reply;
    int code;
};

TEST(ParseReplyCode, ReadsAtMostTwoDigitsAfterTheSeparator) {
    const ReplyCase cases[] = {
        {"host.example.org:1", 1},
        {"host.example.org: 7", 7},
        {"host.example.org:99", 99},
        {"host.example.org:123", 12},
        {"host.example.org:", -1},
        {"host.example.org:a1", -1},
        {"host.example.org=5", 5},
        {"a=b:3", 3},                 // ":" wins even after an "="
        {"  name:2\r\n", 2},          // trimmed at both ends
        {"no separator", -1},
        {"", -1},
        {"name:\xb2", -1},            // only ASCII digits count
        {"name:-1", -1},
        {"name:1 ", 1},
        {"name: ", -1},
        {"\x01\x02name:04\x7f", 4},   // DEL is not trimmed but lies after the two digits
        {"name:\t3", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseReplyCode(c.reply), c.code) << c.reply;
}

}  // namespace
