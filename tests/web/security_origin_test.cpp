// Reading a frame's origin from its address, including the forms that fool naive parsers.

#include "platform/web/security_origin.h"

#include <gtest/gtest.h>

namespace {

using platform::SecurityOrigin;

// One address and the parts expected from it. The port is the one in effect, so an address that
// names none lists its scheme's default, 443 for https and 80 for http, and about:blank, which has
// no host, lists 0.
struct OriginCase {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
};

class SecurityOriginCases : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SecurityOriginCases, ReadsSchemeHostAndPort) {
    const OriginCase& c = GetParam();
    auto origin = SecurityOrigin::fromURL(c.url);
    // Stops this case when nothing was parsed, since the lines below dereference the optional.
    ASSERT_TRUE(origin.has_value()) << c.url;
    EXPECT_EQ(origin->scheme, c.scheme) << c.url;
    EXPECT_EQ(origin->host, c.host) << c.url;
    EXPECT_EQ(origin->port, c.port) << c.url;
}

// Further rules the rows pin down: scheme and host come out in lower case, IPv6 brackets are
// stripped, an empty port as in "host:/p" means the default, and blanks around the address are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SecurityOriginCases,
    ::testing::Values(OriginCase{"http://127.0.0.1:8080/v1/user.html", "http", "127.0.0.1", 8080},
                      OriginCase{"https://share.example/a?b=c#d", "https", "share.example", 443},
                      OriginCase{"http://share.example", "http", "share.example", 80},
                      OriginCase{"HTTP://Share.EXAMPLE:80/", "http", "share.example", 80},
                      // The part before "@" is user information, not the host.
                      OriginCase{"http://share.example@evil.example/x", "http", "evil.example", 80},
                      OriginCase{"http://share.example:1@evil.example:81/", "http", "evil.example", 81},
                      // A backslash ends the host of an http address, as a slash does.
                      OriginCase{"http://share.example\\@evil.example/", "http", "share.example", 80},
                      OriginCase{"https://share.example.evil.example/", "https", "share.example.evil.example",
                                 443},
                      OriginCase{"http://[::1]:9000/p", "http", "::1", 9000},
                      OriginCase{"http://host:/p", "http", "host", 80},
                      OriginCase{"  http://host/p  ", "http", "host", 80},
                      OriginCase{"about:blank", "about", "", 0}));

// Each address breaks one rule: 99999 is above the highest port, 65535, "8a" is not all digits,
// "[::1" is never closed, and a scheme may not begin with a digit.
TEST(SecurityOrigin, RefusesAddressesABrowserWouldNotLoad) {
    for (const char* url : {"", "share.example/v1", "://x", "http:share.example", "http://",
                            "http://host:99999/", "http://host:8a/", "http://[::1/", "1http://host/"})
        EXPECT_FALSE(SecurityOrigin::fromURL(url).has_value()) << url;
}

TEST(SecurityOrigin, PrintsDefaultPortsOnlyWhenTheyDiffer) {
    EXPECT_EQ(SecurityOrigin::fromURL("https://a.example/")->toString(), "https://a.example");
    EXPECT_EQ(SecurityOrigin::fromURL("http://a.example:8080/")->toString(), "http://a.example:8080");
    // The host is stored without brackets, so printing has to put them back, or the port would run
    // into the colons of the IPv6 address.
    EXPECT_EQ(SecurityOrigin::fromURL("http://[::1]:81/")->toString(), "http://[::1]:81");
}

}  // namespace
