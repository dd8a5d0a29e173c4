// The one rule every advertisement opener asks before it opens a link.

#include "common/advertisement_link.h"

#include <gtest/gtest.h>

namespace {

// Length and form are judged separately here: a link must reach its row's minimum and also be an
// absolute http or https address, scheme in either case, with a host and no whitespace.
TEST(AdvertisementLinkTest, OnlyAPageAddressOfTheShortestLengthOrMoreOpens) {
    struct Case {
        const char* link;
        size_t shortest;
        bool opens;
    };
    const Case cases[] = {
        {"http://a.cn", 11, true},
        {"http://a.c", 11, false},  // 10 characters
        {"http://a.c", 4, true},
        {"HTTPS://example.com/ad?id=3", 11, true},
        {"javascript:alert(1)//xx", 11, false},
        {"JAVASCRIPT:alert(1)//xx", 4, false},
        {"file:///etc/passwd", 4, false},
        {"yzt://open?page=wallet", 4, false},
        {"ftp://example.com/ad.html", 4, false},
        {"/pages/ad/detail.html?id=88", 4, false},
        {"//example.com/ad.html", 4, false},
        {"http://", 4, false},
        {"http://example.com/a d.html", 4, false},
        {"http://example.com/ad.html\n", 4, false},
        {" http://example.com/ad.html", 4, false},
        {"", 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(adlink::opens(c.link, c.shortest), c.opens) << c.link;
}

}  // namespace
