// Restricted HTML import: what each allowed element does, and hostile bodies where nothing runs,
// loads or stalls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text/html_import.h"

using platform::HtmlImage;
using platform::HtmlImportOptions;
using platform::importHTML;
using platform::Size;

namespace {

// Some bodies repeat a piece 300,000 times; reserving first makes that one allocation instead of
// many.
std::string repeated(std::string_view piece, size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

// A std::string, so that + can join it to literals. Each imported picture takes up one of these
// characters in the text.
const std::string kAttachment = platform::AttributedString::kAttachmentCharacter;

TEST(HtmlImport, TextBreaksParagraphsFontSizesAndPictures) {
    const auto imported = importHTML(
        "<p>  玉米  <b>叶斑</b>\n病 </p><p>第二段<br>新行</p>"
        "<font size=\"5\">大</font><font size=\"-2\">小</font><font size=9>顶</font>"
        "<img src=\"https://a.cn/1.jpg\" width=\"200\" height=\"100\"><img src='http://a.cn/2.png'>",
        {.baseFont = platform::Font::systemFont(16)});
    // Runs of white space, source line breaks included, shrink to one space and vanish at the
    // edges of a paragraph. The line breaks in the result come from the closing p tags and from
    // br.
    EXPECT_EQ(imported.text.string(), "玉米 叶斑 病\n第二段\n新行\n大小顶" + kAttachment + kAttachment);
    EXPECT_FALSE(imported.truncated);

    auto sizeAt = [&](std::string_view piece) {
        // find returns bytes while attributes are looked up by UTF-16 unit, so the offset is
        // converted first; with Chinese text the two differ from the first character on.
        const size_t byte = imported.text.string().find(piece);
        return imported.text.attributesAt(imported.text.utf16Index(byte)).font->pointSize();
    };
    EXPECT_EQ(sizeAt("玉米"), 16);
    EXPECT_EQ(sizeAt("大"), 24);  // size 5
    EXPECT_EQ(sizeAt("小"), 10);  // size 3 - 2 = 1
    EXPECT_EQ(sizeAt("顶"), 48);  // clamped to 7

    ASSERT_EQ(imported.images.size(), 2u);
    EXPECT_EQ(imported.images[0].source, "https://a.cn/1.jpg");
    // A picture's index counts UTF-16 units and points at its own attachment character, so it
    // needs no conversion, and whoever loads the picture can find its place again.
    const auto first = imported.text.attributesAt(imported.images[0].index);
    ASSERT_TRUE(first.attachment);
    EXPECT_EQ(first.attachment->imageName, "https://a.cn/1.jpg");
    EXPECT_EQ(first.attachment->bounds.size, (Size{200, 100}));
    // No size given: no room until the picture arrives.
    EXPECT_EQ(imported.text.attributesAt(imported.images[1].index).attachment->bounds.size, (Size{0, 0}));
}

TEST(HtmlImport, PictureSizeRules) {
    const HtmlImportOptions fit{.maxImageWidth = 300};
    const Size picture{600, 400};
    // The shape is 3 to 2. A missing side follows from it, so a height of 50 gives a width of 50 ×
    // 600 / 400 = 75. Two given sides stand even if they distort the picture, as with 120 by 30.
    // Whatever is wider than 300 shrinks as a whole: 900 by 90 becomes 300 by 30.
    const struct {
        std::optional<double> width, height;
        Size picture;
        Size expected;
    } cases[] = {
        {std::nullopt, std::nullopt, picture, {300, 200}},  // own size, fitted to the width
        {100, std::nullopt, picture, {100, 100 * 400 / 600.0}},
        {std::nullopt, 50, picture, {75, 50}},
        {120, 30, picture, {120, 30}},
        {900, 90, picture, {300, 30}},
        {std::nullopt, std::nullopt, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        HtmlImage image{"https://a.cn/x.jpg", 0, c.width, c.height};
        EXPECT_EQ(platform::htmlImageSize(image, c.picture, fit), c.expected)
            << c.width.value_or(-1) << " x " << c.height.value_or(-1);
    }
}

// Hostile bodies: no markup gives behaviour, no address but http(s) is kept, caps hold.
TEST(HtmlImport, HostileBodies) {
    // Script, noscript, style, template and svg lose their contents along with their tags. A
    // picture whose address is refused, whether relative, without a host or of another scheme,
    // leaves no attachment character either, which is why the second case expects just "a" and a
    // line break.
    const struct {
        const char* what;
        std::string html;
        std::string text;  // expected text ("" to skip the check)
        size_t images;
        bool truncated;
    } cases[] = {
        {"script", "a<script>document.write('x')</script>b<noscript>n</noscript>", "ab", 0, false},
        {"event attributes", "<p onclick=\"steal()\">a</p><img src=\"x\" onerror=\"steal()\">", "a\n", 0,
         false},
        {"style sheets",
         "<style>p{font-size:90px}</style><link rel=stylesheet href=http://e/s.css>"
         "<p style=\"font-size:90px\">a</p>",
         "a\n", 0, false},
        {"file and data pictures",
         "<img src=\"file:///etc/passwd\"><img src=\"data:image/png;base64,AAAA\">"
         "<img src=\"javascript:alert(1)\"><img src=\"//a.cn/p.jpg\"><img src=\"https://\">",
         "", 0, false},
        {"template and svg",
         "<template><img src=https://a.cn/t.jpg></template><svg><script>x</script></svg>c", "c", 0, false},
        {"1 MB of nesting", repeated("<div><font size=7>", 60000) + "deep", "", 0, true},
        {"10,000 pictures", repeated("<img src=https://a.cn/p.jpg>", 10000), "", 100, true},
    };
    for (const auto& c : cases) {
        const auto imported = importHTML(c.html);
        if (!c.text.empty()) {
            EXPECT_EQ(imported.text.string(), c.text) << c.what;
        }
        EXPECT_EQ(imported.images.size(), c.images) << c.what;
        EXPECT_EQ(imported.truncated, c.truncated) << c.what;
        // Plain http pictures are kept as well, but this table has none, so https is the one
        // prefix that can turn up.
        for (const auto& image : imported.images) EXPECT_TRUE(image.source.starts_with("https://")) << c.what;
    }
}

// What an import that is sent back whole must refuse: text, pictures or line breaks that may be
// missing. Formatting tags past their cap keep their text (a sloppy body of unclosed <font> tags) and
// leave nothing of the content out.
TEST(HtmlImport, ContentLeftOutIsToldApartFromFormattingLeftOut) {
    const struct {
        const char* what;
        std::string html;
        // Lifts the cut at the size cap and nothing else: 900 kB of plain text then comes through
        // whole, while 300,000 paragraphs still run into another cap.
        bool wholeInput;
        // The wider of the two flags: it is set when anything was left out, even mere formatting.
        bool truncated;
        // Set when content may be missing. Twenty nested font tags do not set it, as their text
        // survives, but 200 nested divs do, because a div also makes line breaks.
        bool contentLeftOut;
    } cases[] = {
        {"100 pictures", repeated("<img src=https://a.cn/p.jpg>", 100), false, false, false},
        {"101 pictures", repeated("<img src=https://a.cn/p.jpg>", 101), false, true, true},
        {"20 unclosed font tags", repeated("<font size=4>农", 20) + "<p>末尾</p>", false, true, false},
        {"200 nested divs", repeated("<div>", 200) + "<p>末</p><p>尾</p>", false, true, true},
        {"300,000 paragraphs", repeated("<p>农</p>", 300000), true, true, true},
        {"900 kB cut at the size cap", repeated("农", 300000), false, true, true},
        {"900 kB read whole", repeated("农", 300000), true, false, false},
    };
    for (const auto& c : cases) {
        HtmlImportOptions options;
        options.wholeInput = c.wholeInput;
        const auto imported = importHTML(c.html, options);
        EXPECT_EQ(imported.truncated, c.truncated) << c.what;
        EXPECT_EQ(imported.contentLeftOut, c.contentLeftOut) << c.what;
    }
    // Past the cap on font tags the characters are still all there, and the paragraph after them
    // still gets its line breaks before and after.
    const auto sloppy = importHTML(repeated("<font size=4>农", 20) + "<p>末尾</p>");
    EXPECT_EQ(sloppy.text.string(), repeated("农", 20) + "\n末尾\n");
}

TEST(HtmlImport, ABodyBeyondTheSizeCapIsCutNotDropped) {
    const std::string body = repeated("农", 300000);  // 900 kB
    const auto imported = importHTML(body);
    EXPECT_TRUE(imported.truncated);
    // The limits are loose on purpose of not fixing the cap's exact value. Each character is one
    // unit but three bytes, so an uncut body would measure exactly 300,000.
    EXPECT_GT(imported.text.length(), 100000u);
    EXPECT_LT(imported.text.length(), 300000u);
}

}  // namespace
