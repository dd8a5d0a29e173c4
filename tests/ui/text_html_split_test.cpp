// A whole import split into parts (splitHtmlImport): where the parts end, which pictures each keeps
// and at what index, the attributes across a cut, and the import's truncation on every part.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/text/html_import.h"

using platform::AttributedString;
using platform::HtmlImage;
using platform::HtmlImport;
using platform::HtmlPartLimits;
using platform::TextAttributes;

namespace {

// Runs hand-built imports through splitHtmlImport and checks the parts one by one, then appends
// them again and compares the result with the original, which covers the attributes too. A second
// test names the expected link at chosen characters on both sides of each cut. Positions and
// limits count UTF-16 units, and a picture's index is the place of its attachment character in the
// text.
const std::string kPicture = AttributedString::kAttachmentCharacter;

TextAttributes linked(const std::string& address) {
    TextAttributes attributes;
    attributes.link = address;
    return attributes;
}

// A text of plain and linked pieces, in order.
AttributedString pieces(const std::vector<std::pair<std::string, std::string>>& textAndLink) {
    AttributedString text;
    // An empty second member means no link: the attribute stays unset, which differs from a link
    // holding an empty string.
    for (const auto& [piece, link] : textAndLink)
        text.append(piece, link.empty() ? TextAttributes{} : linked(link));
    return text;
}

HtmlImage picture(const std::string& source, size_t index) {
    HtmlImage image;
    image.source = source;
    image.index = index;
    return image;
}

// Pictures are reduced to pairs, which compare with == and print readably when a check fails.
struct ExpectedPart {
    std::string text;
    std::vector<std::pair<std::string, size_t>> images;  // source, index in the part
};

TEST(HtmlSplit, PartsEndAfterLineBreaksWithinTheLimitsAndKeepTheirOwnPictures) {
    // A part prefers to end after a break: 8 units would reach into "fghij", so it ends after
    // "abc\nde\n", 7 units. With no break in reach the line itself is cut, "abcdefgh\n" at 3 units
    // giving "abc", "def", "gh\n". In "a😀" a limit of 2 would fall inside the pair, so the part
    // ends after "a".
    const struct {
        const char* what;
        AttributedString text;
        // Indexes here count from the start of the whole text. In the picture case the parts start
        // at 0, 4 and 7, so indexes 1, 4 and 7 become 1, 0 and 0.
        std::vector<HtmlImage> images;
        bool truncated;
        HtmlPartLimits limits;
        // Empty text expects one empty part, not an empty list.
        std::vector<ExpectedPart> parts;
    } cases[] = {
        {"empty text", AttributedString(), {}, false, {}, {{"", {}}}},
        {"within the limits", AttributedString("番茄\n黄瓜\n"), {}, false, {}, {{"番茄\n黄瓜\n", {}}}},
        {"by lines",
         AttributedString("a\nb\nc\nd\ne"),
         {},
         true,
         {.maxUnits = 100, .maxLines = 2},
         {{"a\nb\n", {}}, {"c\nd\n", {}}, {"e", {}}}},
        {"the last break at the end makes no empty part",
         AttributedString("a\nb\n"),
         {},
         false,
         {.maxUnits = 100, .maxLines = 2},
         {{"a\nb\n", {}}}},
        {"by units, after the last break",
         AttributedString("abc\nde\nfghij\nk"),
         {},
         false,
         {.maxUnits = 8, .maxLines = 100},
         {{"abc\nde\n", {}}, {"fghij\nk", {}}}},
        {"a line longer than a part is cut",
         AttributedString("abcdefgh\nij"),
         {},
         false,
         {.maxUnits = 3, .maxLines = 100},
         {{"abc", {}}, {"def", {}}, {"gh\n", {}}, {"ij", {}}}},
        {"a surrogate pair stays whole",
         AttributedString("a😀b😀"),
         {},
         false,
         {.maxUnits = 2, .maxLines = 100},
         {{"a", {}}, {"😀", {}}, {"b", {}}, {"😀", {}}}},
        {"pictures counted from their part's start",
         AttributedString("x" + kPicture + "y\n" + kPicture + "z\n" + kPicture),
         {picture("http://p/1.png", 1), picture("http://p/2.png", 4), picture("http://p/3.png", 7)},
         true,
         {.maxUnits = 100, .maxLines = 1},
         {{"x" + kPicture + "y\n", {{"http://p/1.png", 1}}},
          {kPicture + "z\n", {{"http://p/2.png", 0}}},
          {kPicture, {{"http://p/3.png", 0}}}}},
        {"links across a cut",
         pieces({{"看", ""}, {"这\n篇", "http://a/1"}, {"文\n章", ""}}),
         {},
         false,
         {.maxUnits = 100, .maxLines = 1},
         {{"看这\n", {}}, {"篇文\n", {}}, {"章", {}}}},
    };
    for (const auto& c : cases) {
        // Filled in directly, without parsing any HTML, so a failure here lies in the split and
        // not in the import.
        HtmlImport whole;
        whole.text = c.text;
        whole.images = c.images;
        whole.truncated = c.truncated;
        const std::vector<HtmlImport> parts = platform::splitHtmlImport(whole, c.limits);
        // The loop indexes the expected parts by i, so the counts must agree first.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.what;
        AttributedString joined;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].text.string(), c.parts[i].text) << c.what << ", part " << i;
            std::vector<std::pair<std::string, size_t>> images;
            for (const auto& image : parts[i].images) images.emplace_back(image.source, image.index);
            EXPECT_EQ(images, c.parts[i].images) << c.what << ", part " << i;
            // The flag describes the whole import, so even the first of several parts carries it.
            EXPECT_EQ(parts[i].truncated, c.truncated) << c.what << ", part " << i;
            joined.append(parts[i].text);
        }
        // The parts together are the whole text with its attributes.
        EXPECT_TRUE(joined == whole.text) << c.what;
    }
}

TEST(HtmlSplit, EachPartOfALinkedTextKeepsTheLinksOfItsCharacters) {
    HtmlImport whole;
    whole.text = pieces({{"看", ""}, {"这\n篇", "http://a/1"}, {"文\n章", ""}});
    const auto parts = platform::splitHtmlImport(whole, {.maxUnits = 100, .maxLines = 1});
    ASSERT_EQ(parts.size(), 3u);
    // The link covers units 1 to 3 of the whole text, 这, the break and 篇. The first part holds
    // units 0 to 2, so 篇 becomes index 0 of the second part and must still be linked there, while
    // 文 after it is not.
    const struct {
        size_t part, index;
        std::optional<std::string> link;
    } cases[] = {
        {0, 0, std::nullopt}, {0, 1, "http://a/1"}, {0, 2, "http://a/1"},
        {1, 0, "http://a/1"}, {1, 1, std::nullopt}, {2, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parts[c.part].text.attributesAt(c.index).link, c.link)
            << "part " << c.part << " at " << c.index;
}

}  // namespace
