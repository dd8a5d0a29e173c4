// The Pango measurer with the installed fonts: Chinese text resolves to the CJK font and wraps to
// plausible sizes; hit testing agrees with the character boxes; the renderer's layout matches.

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <chrono>
#include <cmath>
#include <string>

#include "platform/ui/text/pango_measurer.h"
#include "platform/ui/text/pango_text.h"

namespace platform {
namespace {

const std::string kSentence = "苹果树叶子发黄，边缘有褐色斑点，请问是什么病害，应该怎么防治？";

std::string repeatedText(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TextLayoutOptions pangoOptions(double width, const Font& font = Font::systemFont(14)) {
    TextLayoutOptions o;
    o.width = width;
    o.font = font;
    return o;
}

class PangoTextTest : public testing::Test {
  protected:
    PangoMeasurer pango;
};

TEST_F(PangoTextTest, ChineseResolvesToTheCjkFontWithoutMissingGlyphs) {
    const char* names[] = {".SystemFont",        "HelveticaNeue",   "Arial",      "MicrosoftYaHei",
                           "PingFangSC-Regular", "STHeitiSC-Light", "经典宋体简", "SomeUnknownFont"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Font font = std::string(name) == ".SystemFont" ? Font::systemFont(15) : Font::named(name, 15);
        PangoLayoutPtr layout =
            makePangoLayout(AttributedString(kSentence + " ABC 123"), pangoOptions(300, font));
        EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0);

        // The first run is shaped with the family the font maps to.
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
        auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
        PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
        EXPECT_EQ(std::string(pango_font_description_get_family(used)), font.family());
        pango_font_description_free(used);
    }
}

TEST_F(PangoTextTest, LineHeightIsPlausibleAndScalesWithSize) {
    const double h14 = pango.lineHeight(Font::systemFont(14));
    EXPECT_GT(h14, 14 * 1.1);
    EXPECT_LT(h14, 14 * 1.6);
    EXPECT_NEAR(pango.lineHeight(Font::systemFont(28)), 2 * h14, 0.5);
}

TEST_F(PangoTextTest, LongChineseTextWrapsToAPlausibleHeight) {
    // Chinese characters are square: 14-point ones fit 21 to a 300-point line.
    const Font font = Font::systemFont(14);
    const double line = pango.lineHeight(font);
    const Size one = pango.boundingSize(AttributedString("中"), pangoOptions(300));
    EXPECT_NEAR(one.width, 14, 0.5);
    EXPECT_NEAR(one.height, line, 0.01);

    const Size size = pango.boundingSize(AttributedString(repeatedText("中", 200)), pangoOptions(300));
    const double lines = size.height / line;
    EXPECT_NEAR(lines, std::round(lines), 0.01);  // whole lines
    EXPECT_GE(lines, 9.5);
    EXPECT_LE(lines, 11.5);
    EXPECT_LE(size.width, 300);
    EXPECT_GT(size.width, 280);
}

TEST_F(PangoTextTest, HeightGrowsWithLengthAndWithNarrowerWidth) {
    const AttributedString shortText(kSentence);
    const AttributedString longText(repeatedText(kSentence, 6));
    EXPECT_LT(pango.boundingSize(shortText, pangoOptions(300)).height,
              pango.boundingSize(longText, pangoOptions(300)).height);
    EXPECT_GT(pango.boundingSize(longText, pangoOptions(100)).height,
              pango.boundingSize(longText, pangoOptions(300)).height);
    // Unlimited width: one line.
    EXPECT_NEAR(pango.boundingSize(longText, pangoOptions(TextLayoutOptions::kUnlimited)).height,
                pango.lineHeight(Font::systemFont(14)), 0.01);
}

TEST_F(PangoTextTest, LineSpacingAddsBelowEveryLine) {
    TextAttributes spaced;
    spaced.paragraphStyle = ParagraphStyle{5, TextAlignment::Natural, LineBreakMode::WordWrapping};
    const std::string text = repeatedText("中", 30);  // two lines at 300
    const Size plain = pango.boundingSize(AttributedString(text), pangoOptions(300));
    const Size withSpacing = pango.boundingSize(AttributedString(text, spaced), pangoOptions(300));
    EXPECT_NEAR(withSpacing.height, plain.height + 2 * 5, 0.01);
}

TEST_F(PangoTextTest, LineLimitCutsOrEllipsizes) {
    const AttributedString text(repeatedText(kSentence, 6));
    const double line = pango.lineHeight(Font::systemFont(14));
    for (LineBreakMode mode : {LineBreakMode::WordWrapping, LineBreakMode::TruncatingTail}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TextLayoutOptions o = pangoOptions(200);
        o.maximumNumberOfLines = 3;
        o.lineBreakMode = mode;
        const TextLayout layout = pango.layout(text, o);
        EXPECT_TRUE(layout.truncated);
        EXPECT_EQ(layout.lines.size(), 3u);
        EXPECT_NEAR(layout.size.height, 3 * line, 0.01);
        EXPECT_EQ(pango.boundingSize(text, o), layout.size);
        EXPECT_EQ(pango_layout_get_line_count(makePangoLayout(text, o).get()), 3);
        // Text within the limit is whole.
        const TextLayout whole = pango.layout(AttributedString(kSentence), o);
        EXPECT_FALSE(whole.truncated);
        EXPECT_EQ(whole.lines.back().range.end(), AttributedString(kSentence).length());
    }
    // Lines kept by breaks: the break ending the last kept line opens no empty line.
    TextLayoutOptions o = pangoOptions(TextLayoutOptions::kUnlimited);
    o.maximumNumberOfLines = 2;
    EXPECT_NEAR(pango.boundingSize(AttributedString("一\n二\n三"), o).height, 2 * line, 0.01);
}

// A line limit lays out only a head of the text: the lines shown must be those of the whole text,
// whatever the glyphs' widths (wide Chinese, narrow Latin that needs a longer head, words, breaks).
TEST_F(PangoTextTest, ALineLimitShowsTheLinesOfTheWholeTextFromItsHead) {
    const std::string texts[] = {repeatedText(kSentence, 60), repeatedText("il.", 2000),
                                 repeatedText("wheat rust ", 600), repeatedText("短\n", 300),
                                 repeatedText("a", 3000) + kSentence};
    for (const std::string& s : texts) {
        const AttributedString text(s);
        for (LineBreakMode mode : {LineBreakMode::WordWrapping, LineBreakMode::TruncatingTail}) {
            for (size_t limit : {1u, 4u, 20u}) {
                SCOPED_TRACE(s.substr(0, 12) + " mode " + std::to_string(static_cast<int>(mode)) + " lines " +
                             std::to_string(limit));
                TextLayoutOptions o = pangoOptions(240, Font::systemFont(15));
                o.lineBreakMode = mode;
                const TextLayout whole = pango.layout(text, o);  // no limit: every line
                ASSERT_GT(whole.lines.size(), limit);
                o.maximumNumberOfLines = limit;
                const TextLayout shown = pango.layout(text, o);
                EXPECT_TRUE(shown.truncated);
                ASSERT_EQ(shown.lines.size(), limit);
                for (size_t i = 0; i < limit; ++i) {
                    EXPECT_EQ(shown.lines[i].range.location, whole.lines[i].range.location) << "line " << i;
                    if (i + 1 < limit) {  // the last line shown ends in "…" or without its break
                        EXPECT_EQ(shown.lines[i].range.length, whole.lines[i].range.length) << "line " << i;
                    }
                    EXPECT_EQ(shown.lines[i].rect.height(), whole.lines[i].rect.height());
                }
                EXPECT_EQ(pango.boundingSize(text, o), shown.size);
            }
        }
    }
}

TEST_F(PangoTextTest, AHugeTextUnderALineLimitCostsWhatItsLinesShow) {
    // 5 MB of one paragraph: laid out whole, this takes Pango seconds; three lines of it must not.
    const AttributedString text(
        repeatedText(kSentence, 5 * 1024 * 1024 / static_cast<int>(kSentence.size())));
    TextLayoutOptions o = pangoOptions(345, Font::systemFont(15));
    o.maximumNumberOfLines = 3;
    const auto start = std::chrono::steady_clock::now();
    const TextLayout layout = pango.layout(text, o);
    const Size size = pango.boundingSize(text, o);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 3.0);
    EXPECT_TRUE(layout.truncated);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(size, layout.size);
    // The same three lines as a text of a few lines' length gives.
    const TextLayout small = pango.layout(AttributedString(repeatedText(kSentence, 6)), o);
    ASSERT_EQ(small.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(layout.lines[i].range, small.lines[i].range);
}

TEST_F(PangoTextTest, LinesCoverTheTextAndSpacesCountOnlyWhereAParagraphEnds) {
    const TextLayout layout =
        pango.layout(AttributedString("第一行\n" + repeatedText("中", 30)), pangoOptions(300));
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[0].range, TextRange(0, 4));
    EXPECT_EQ(layout.lines[1].range.location, 4u);
    EXPECT_EQ(layout.lines[2].range.end(), 34u);
    EXPECT_NEAR(layout.lines[0].rect.width(), 3 * 14, 0.5);

    // The spaces a text ends in are drawn: they count. Those where a line wraps hang: they do not.
    const double ab = pango.boundingSize(AttributedString("ab"), pangoOptions(300)).width;
    const double space = pango.boundingSize(AttributedString("a b"), pangoOptions(300)).width -
                         pango.boundingSize(AttributedString("ab"), pangoOptions(300)).width;
    EXPECT_NEAR(pango.boundingSize(AttributedString("ab   "), pangoOptions(300)).width, ab + 3 * space, 0.5);
    const TextLayout wrapped = pango.layout(AttributedString("ab cd"), pangoOptions(ab + 1));
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_NEAR(wrapped.lines[0].rect.width(), ab, 0.01);
}

TEST_F(PangoTextTest, HitTestReturnsTheTappedCharacterOnEveryLine) {
    // "😀" counts two units: indexes after it are shifted.
    const AttributedString text("a😀b" + repeatedText("中", 40));
    const TextLayout layout = pango.layout(text, pangoOptions(200, Font::systemFont(20)));
    ASSERT_GE(layout.lines.size(), 3u);
    size_t checked = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        if (i == 2) continue;  // second half of the emoji
        const std::optional<Rect> box = layout.characterRect(i);
        ASSERT_TRUE(box.has_value()) << i;
        EXPECT_EQ(layout.characterIndexAt(box->center()), i);
        ++checked;
    }
    EXPECT_EQ(checked, text.length() - 1);
    EXPECT_EQ(layout.characterIndexAt({5, layout.size.height + 1}), std::nullopt);
    EXPECT_EQ(layout.characterIndexAt({5, -1}), std::nullopt);
    // Caret just after the last character of the first line.
    const TextLine& first = layout.lines.front();
    EXPECT_EQ(layout.caretIndexAt({first.rect.maxX() + 5, first.rect.midY()}), first.range.end());
}

TEST_F(PangoTextTest, CentredTextIsHitWhereItIsDrawn) {
    TextLayoutOptions o = pangoOptions(300);
    o.alignment = TextAlignment::Center;
    const TextLayout layout = pango.layout(AttributedString("中文"), o);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.lines[0].rect.minX(), (300 - 28) / 2.0, 0.5);
    EXPECT_EQ(layout.characterIndexAt({152, 8}), 1u);
    EXPECT_EQ(layout.characterIndexAt({20, 8}), std::nullopt);
}

TEST_F(PangoTextTest, AttachmentTakesItsBoundsWidth) {
    const Font font = Font::systemFont(13);
    AttributedString title = AttributedString::withAttachment({"回复.png", nullptr, Rect(0, -3, 13, 13)});
    title.append(" 回复");
    const double textWidth = pango.boundingSize(AttributedString(" 回复"), pangoOptions(300, font)).width;
    EXPECT_NEAR(pango.boundingSize(title, pangoOptions(300, font)).width, textWidth + 13, 0.01);
    // A tall attachment on the baseline makes its line taller: its height plus the text below.
    AttributedString tall = AttributedString::withAttachment({"x", nullptr, Rect(0, 0, 10, 60)});
    tall.append("中");
    const double height = pango.boundingSize(tall, pangoOptions(300, font)).height;
    EXPECT_GT(height, 61);
    EXPECT_LT(height, 60 + pango.lineHeight(font) / 2);
}

TEST_F(PangoTextTest, RunFontsChangeTheMeasure) {
    AttributedString text("中文");
    const double regular = pango.boundingSize(text, pangoOptions(300)).width;
    TextAttributes big;
    big.font = Font::systemFont(28);
    text.addAttributes(big);
    EXPECT_NEAR(pango.boundingSize(text, pangoOptions(300)).width, 2 * regular, 0.5);
}

}  // namespace
}  // namespace platform
