// URL text helpers: what the client puts on the wire and what it lets into a diagnostic line.

#include <gtest/gtest.h>

#include "platform/net/url.h"

namespace {

using platform::Parameters;
namespace url = platform::url;

// Checks the URL helpers against exact text, mostly by looping over tables that pair an input with
// its expected result and print the input when a comparison fails. EncodeCase serves the encoding,
// escaping and redacting tables: `text` goes in and `encoded` must come out. The cases share no
// state, so tests and rows can be added or reordered freely. The last test stands outside the
// unnamed namespace and its aliases, which is why it spells out platform::url.
struct EncodeCase {
    std::string text;
    std::string encoded;
};

TEST(HttpUrl, EncodesQueryComponentsKeepingOnlyUnreservedCharacters) {
    const EncodeCase cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"}, {"a b", "a%20b"},         {"&=+#?/%", "%26%3D%2B%23%3F%2F%25"},
        {"中文", "%E4%B8%AD%E6%96%87"},     {"(null)", "%28null%29"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url::encodeComponent(c.text), c.encoded) << c.text;
        // Passing false still restores "a b", because the encoder writes a space as %20 and a real
        // plus as %2B.
        EXPECT_EQ(url::decodeComponent(c.encoded, false), c.text) << c.encoded;
    }
}

TEST(HttpUrl, DecodingLeavesMalformedEscapesAndTreatsPlusByContext) {
    EXPECT_EQ(url::decodeComponent("100%", false), "100%");
    // "%zz" has no hex digits and "%4" ends too early, so both are copied through as they stand.
    EXPECT_EQ(url::decodeComponent("%zz%4", false), "%zz%4");
    EXPECT_EQ(url::decodeComponent("a+b", false), "a+b");
    EXPECT_EQ(url::decodeComponent("a+b", true), "a b");
}

TEST(HttpUrl, ParsesParametersInOrderWithRepeatsAndBareNames) {
    Parameters expected = {{"b", "2"}, {"a", "x y"}, {"b", "3"}, {"flag", ""}, {"中", "&"}};
    // Splitting comes before decoding: %26 becomes a "&" inside the last value instead of starting
    // another pair. The empty piece in "&&" yields no pair, and "flag" gets an empty value.
    EXPECT_EQ(url::parseParameters("b=2&a=x+y&&b=3&flag&%E4%B8%AD=%26"), expected);
    // Only the pairs must survive the round trip, not the query's spelling.
    EXPECT_EQ(url::parseParameters(url::encodeParameters(expected)), expected);
}

struct AppendCase {
    std::string base;
    Parameters parameters;
    std::string expected;
};

TEST(HttpUrl, AppendsQueryAfterQuestionMarkOrAmpersand) {
    const AppendCase cases[] = {
        {"http://h/a.ashx", {{"action", "list"}, {"key", "k"}}, "http://h/a.ashx?action=list&key=k"},
        {"http://h/a.ashx?action=expert", {{"CropID", "5"}}, "http://h/a.ashx?action=expert&CropID=5"},
        {"http://h/a.ashx?", {{"a", "1"}}, "http://h/a.ashx?a=1"},
        {"http://h/a.ashx?x=1&", {{"a", "1"}}, "http://h/a.ashx?x=1&a=1"},
        {"http://h/p.html#top", {{"a", "1"}}, "http://h/p.html?a=1#top"},
        {"http://h/a.ashx?x=1", {}, "http://h/a.ashx?x=1"},
    };
    // The separator depends on the base: "?" without a query, "&" after an existing one, nothing
    // when the base already ends in either. Parameters go before a fragment, so "p.html#top"
    // becomes "p.html?a=1#top".
    for (const auto& c : cases) EXPECT_EQ(url::appendQuery(c.base, c.parameters), c.expected) << c.base;
}

TEST(HttpUrl, EscapesOnlyWhatCannotStandInAUrl) {
    // The input is a whole URL, so its delimiters stay, as do the brackets of an IPv6 host. A
    // valid %20 is not escaped twice, while the lone "%" of "100%" becomes %25.
    const EncodeCase cases[] = {
        {"http://h/a.ashx?action=show&ID=1&key=(null)", "http://h/a.ashx?action=show&ID=1&key=(null)"},
        {"http://h/a b.ashx?q=中", "http://h/a%20b.ashx?q=%E4%B8%AD"},
        {"http://h/a?x=%20&y=100%", "http://h/a?x=%20&y=100%25"},
        {"http://h/a?x=\"<{|}>\"", "http://h/a?x=%22%3C%7B%7C%7D%3E%22"},
        {"http://[::1]:80/a?b=c#d", "http://[::1]:80/a?b=c#d"},
    };
    for (const auto& c : cases) EXPECT_EQ(url::escapeUnsafe(c.text), c.encoded) << c.text;
}

TEST(HttpUrl, RedactedUrlKeepsPathAndActionButNoHostOrValues) {
    // Only the value of "action" is shown, and its name is matched after decoding, so
    // "%61ction=list" keeps "list". A bare "flag" stays, but "key%3DSECRET" hides an equals sign
    // and is masked whole. "1http" starts with a digit, so it is no scheme and the text stays as a
    // path.
    const EncodeCase cases[] = {
        {"http://example.org:81/api/pub/login.ashx?action=checklogin&key=SECRET",
         "/api/pub/login.ashx?action=checklogin&key=*"},
        {"https://h/a.ashx?key=SECRET&tel=13800000000&action=list#frag", "/a.ashx?key=*&tel=*&action=list"},
        {"http://h", "/"},
        {"http://h/a?flag", "/a?flag"},
        // A "://" after the start is no scheme: everything after the first "?" is the query.
        {"?:///=abcd", "/?:///=*"},
        {"/p?u=a://b/c&key=SECRET", "/p?u=*&key=*"},
        {"http://h/p?u=a://b/c&key=SECRET", "/p?u=*&key=*"},
        {"1http://h/p?key=SECRET", "1http://h/p?key=*"},
        {"/p?key%3DSECRET", "/p?*"},
        {"/p?action=list&key=SECRET&key=SECRET2", "/p?action=list&key=*&key=*"},
        {"/p?%61ction=list&key=SECRET", "/p?%61ction=list&key=*"},
        {"/p?=SECRET&&key==SECRET", "/p?=*&key=*"},
        {"ht-tp+1.x://user:SECRET@h:8/p?key=SECRET", "/p?key=*"},
        {"/p#x?key=SECRET", "/p"},
    };
    for (const auto& c : cases) {
        std::string redacted = url::redactForLog(c.text);
        EXPECT_EQ(redacted, c.encoded) << c.text;
        // Independent of the table, this also catches an expected text that itself contains the
        // secret.
        EXPECT_EQ(redacted.find("SECRET"), std::string::npos);
    }
}

TEST(HttpUrl, ParsesHostAndPortSettings) {
    struct Case {
        std::string text;
        // nullopt means the text must be rejected; the row's port is then not compared.
        std::optional<std::string> host;
        int port;
    };
    // Without an explicit port, https gives 443 and the other accepted forms 80. IPv6 brackets are
    // removed from the host.
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", 80},
        {"127.0.0.1:8080", "127.0.0.1", 8080},
        {"http://example.org:81/path?x", "example.org", 81},
        {"https://example.org/", "example.org", 443},
        {"[::1]:9000", "::1", 9000},
        {"", std::nullopt, 0},
        {"host:0", std::nullopt, 0},
        {"host:99999", std::nullopt, 0},
        {"host:12ab", std::nullopt, 0},
        {"[::1", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        auto parsed = url::parseHostPort(c.text);
        // A mismatch ends the test here, before either optional is dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.host.has_value()) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->host, *c.host) << c.text;
        EXPECT_EQ(parsed->port, c.port) << c.text;
    }
}

// A server record's link opens only as an absolute web address with a usable host.
TEST(HttpUrl, WebAddressesNeedAnHttpSchemeAndAHost) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/pages/ad/89.html", true},
        {"HTTPS://example.cn/a?b=1#c", true},
        {"http://", false},
        {"http:///path", false},
        {"https://a b.cn/", false},
        {"http://a\\b.cn/", false},
        {"javascript:alert(1)", false},
        {"ftp://example.cn/", false},
        {"/pages/ad/89.html", false},
        {"", false},
    };
    for (const auto& [link, expected] : cases) EXPECT_EQ(url::isWebAddress(link), expected) << link;
}

}  // namespace

TEST(HttpUrl, ALeftOutParameterTakesEveryPairOfItsNameAndLeavesTheRestAsWritten) {
    // Names are compared decoded and without regard to case, so "KEY" and "k%65y" go while "keys"
    // stays. Removing the only pair takes the "?" with it; remaining pairs keep their spelling,
    // such as "%20y". Text after "#" is left alone, even when it looks like a query.
    const struct {
        const char* url;
        const char* expected;
    } cases[] = {
        {"http://h/p.html?key=abc", "http://h/p.html"},
        {"http://h/p.html?id=1&key=abc&x=%20y", "http://h/p.html?id=1&x=%20y"},
        {"http://h/p.html?KEY=a&k%65y=b&keys=c&key", "http://h/p.html?keys=c"},
        {"http://h/p.html?id=1&key=abc#frag?key=x", "http://h/p.html?id=1#frag?key=x"},
        {"http://h/p.html#key=abc", "http://h/p.html#key=abc"},
        {"http://h/p.html#a?key=abc", "http://h/p.html#a?key=abc"},
        {"http://h/p.html", "http://h/p.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::url::withoutParameter(c.url, "key"), c.expected) << c.url;
}
