// The helper categories and the slider menu's toolkit: colours, counts, times, marked spans,
// validators, frame accessors, the star row, the price label and the aspect-fill thumbnail.

#include <gtest/gtest.h>

#include <cmath>

#include "common/qh_label_ctg.h"
#include "common/qh_nsstring_ctg.h"
#include "common/qh_uiview_ctg.h"
#include "common/qh_util.h"
#include "common/qh_util_ass.h"
#include "common/uiimage_stretching.h"
#include "common/uilabel_attribute_text.h"
#include "common/uiview_extension.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/text_measurer.h"

using namespace platform;

namespace {

// Channels are whole numbers from 0 to 255, while alpha stays a double. The defaulted comparison
// is exact, so expected alphas must be values a float holds without rounding, such as 0, 0.5 or 1.
struct Rgb {
    int r, g, b;
    double a;
    bool operator==(const Rgb&) const = default;
};
Rgb rgb(const Color& c) {
    // Rounds to the nearest step instead of cutting. A channel stored as a fraction, such as
    // 51/255, may come back as a hair under 51 and would be cut to 50.
    auto v = [](double x) { return static_cast<int>(std::lround(x * 255)); };
    return {v(c.r), v(c.g), v(c.b), c.a};
}

TEST(QHUtilColor, ReadsSixDigitsAfterTrimmingAndPrefixesAndGivesClearOtherwise) {
    struct Case {
        const char* text;
        Rgb expected;
    } cases[] = {
        {"#E8E8E8", {232, 232, 232, 1}}, {" 0x333333 ", {51, 51, 51, 1}},
        {"ff807a", {255, 128, 122, 1}},  {"\n#46bc62\t", {70, 188, 98, 1}},
        {"#FFF", {0, 0, 0, 0}},          {"12345", {0, 0, 0, 0}},
        {"#1234567", {0, 0, 0, 0}},      {"", {0, 0, 0, 0}},
    };
    // Three, five, seven or no digits all give the clear colour. Its alpha of 0 sets it apart from
    // a real black, whose alpha would be 1.
    for (const auto& c : cases) EXPECT_EQ(rgb(QHUtil::colorWithHexString(c.text)), c.expected) << c.text;
    EXPECT_EQ(rgb(QHUtil::colorWithHexString_alpha("#E8E8E8", 0.5f)), (Rgb{232, 232, 232, 0.5}));
}

TEST(QHUtilNumbers, CountsBecomeTextWithTenThousandsAsWan) {
    struct Case {
        int64_t count;
        const char* text;
    } cases[] = {{-5, "0"},      {0, "0"},         {1, "1"},       {9999, "9999"},      {10000, "1万"},
                 {10500, "1万"}, {12345, "1.2万"}, {20000, "2万"}, {1234567, "123.5万"}};
    // 1234567 is 123.4567 ten-thousands and becomes 123.5, so the one decimal is rounded, not cut.
    // 10500 is 1.05 and has to come out as 1.0, whose zero decimal is dropped, leaving "1万".
    // Counts below zero read as "0".
    for (const auto& c : cases) EXPECT_EQ(QHUtil::numberCountToStr(c.count), c.text) << c.count;
}

TEST(QHUtilNumbers, SecondsArePaddedToTwoDigitsAndMinutesAreNotCappedWithoutHours) {
    // 3725 is 1 × 3600 + 2 × 60 + 5. Two digits are a minimum width, not a limit: 360000 seconds
    // keep all three digits of their 100 hours. Without an hours field, the same 3725 seconds
    // carry the hour into the minutes, 62 × 60 + 5.
    EXPECT_EQ(QHUtil::secondsTimeToHHMMSS_andSeparator(3725, ":"), "01:02:05");
    EXPECT_EQ(QHUtil::secondsTimeToHHMMSS_andSeparator(0, "-"), "00-00-00");
    EXPECT_EQ(QHUtil::secondsTimeToHHMMSS_andSeparator(360000, ":"), "100:00:00");
    EXPECT_EQ(QHUtil::secondsTimeToMMSS_andSeparator(3725, ":"), "62:05");
}

TEST(QHUtilValidators, PhoneEmailAndPostCode) {
    // Each refused number breaks one thing about the accepted one: its first digit, its length of
    // eleven, or its being digits throughout.
    EXPECT_TRUE(QHUtil::validatePhoneNumber("13800000000"));
    EXPECT_FALSE(QHUtil::validatePhoneNumber("23800000000"));
    EXPECT_FALSE(QHUtil::validatePhoneNumber("1380000000"));
    EXPECT_FALSE(QHUtil::validatePhoneNumber("1380000000a"));
    EXPECT_TRUE(QHUtil::validateEmail("grower@farm.cn"));
    EXPECT_FALSE(QHUtil::validateEmail("grower.farm.cn"));
    EXPECT_TRUE(QHUtil::valiPostCode("100081"));
    EXPECT_FALSE(QHUtil::valiPostCode("10008"));
    EXPECT_FALSE(QHUtil::valiPostCode("10008x"));
    EXPECT_FALSE(QHUtil::valiPostCode("一二三"));  // six bytes, none a digit
}

TEST(QHUtilMisc, PanDirectionAndRandomText) {
    // A pan counts as horizontal when its sideways part is more than five times its vertical part:
    // 60 to 10 is 6 and passes. The sign then picks the result, 2 or 1 for x above or below zero,
    // and 3 or 4 for y above or below zero.
    EXPECT_EQ(QHUtil::calculatePanDirectionWithTranslation({60, 10}), 2);
    EXPECT_EQ(QHUtil::calculatePanDirectionWithTranslation({-60, 10}), 1);
    EXPECT_EQ(QHUtil::calculatePanDirectionWithTranslation({50, 10}), 3);  // exactly 5: vertical
    EXPECT_EQ(QHUtil::calculatePanDirectionWithTranslation({0, -10}), 4);
    // With no vertical part there is no finite ratio to compare with five, and the pan still has
    // to count as horizontal.
    EXPECT_EQ(QHUtil::calculatePanDirectionWithTranslation({10, 0}), 2);
    EXPECT_EQ(QHUtil::randomStringWithLength(0), "");
    auto text = QHUtil::randomStringWithLength(32);
    ASSERT_EQ(text.size(), 32u);
    // The text differs from run to run, so only its length and alphabet can be checked. The cast
    // is needed because isalnum is undefined for negative char values.
    for (char c : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << text;
}

TEST(QHUtilMisc, DatesAreRewrittenOrGiveEmptyText) {
    EXPECT_EQ(QHUtil::defaultSimpleDateFromString_andFormatStr("2016-03-08 09:05:00", "MM月dd日"),
              "03月08日");
    // Blank input and input that is no date both give empty text, never the input itself.
    EXPECT_EQ(QHUtil::defaultSimpleDateFromString_andFormatStr("   ", "MM月dd日"), "");
    EXPECT_EQ(QHUtil::defaultSimpleDateFromString_andFormatStr("yesterday", "MM月dd日"), "");
}

TEST(QHUtilMeasuring, TextsThatAreOnlySpacesMeasureAsEmpty) {
    // The named local lasts to the end of the test, so every measurement below is taken with it in
    // place. The sums that follow rely on equal character widths and line heights.
    ScopedTextMeasurer metric(std::make_shared<FixedMetricMeasurer>());
    Font font = Font::systemFont(12);
    EXPECT_EQ(QHUtil::countWidthOfString_WithHeight_Font("   ", 100, font), 0);
    // Holds the width of two characters, not of one. It serves again below as the wrapping width.
    float one = QHUtil::countWidthOfString_WithHeight_Font("全部", 100, font);
    EXPECT_GT(one, 0);
    EXPECT_FLOAT_EQ(QHUtil::countWidthOfString_WithHeight_Font("全部全部", 100, font), 2 * one);
    // A width of 1000 leaves one character on a single line, which gives the line height that the
    // wrapped text is counted in.
    float line = QHUtil::countHeightOfString_WithWidth_Font("全", 1000, font);
    EXPECT_GT(line, 0);
    // Four characters in the width of two wrap onto two lines.
    EXPECT_FLOAT_EQ(QHUtil::countHeightOfString_WithWidth_Font("全部全部", one, font), 2 * line);
}

TEST(QHUtilAssTest, MissingNullEmptyAndNullTextGiveTheDefault) {
    Json data = Json::parse(R"({"n":null,"e":"","t":"<null>","five":5,"space":" ","name":"玉米"})");
    // A null pointer stands for no value at all, while the next case points at a value that holds
    // JSON null. Both give the default, as does the literal text "<null>".
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(nullptr, "无"), "无");
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(&data["n"], "无"), "无");
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(&data["e"], "无"), "无");
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(&data["t"], "无"), "无");
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(&data["five"], "无"), "5");
    // A lone space counts as text here and is kept, unlike in isNotEmptyCtg, which treats spaces
    // alone as empty.
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(&data["space"], "无"), " ");
    EXPECT_EQ(QHUtilAss::jsonInfo_andDefaultStr(&data["name"], "无"), "玉米");
}

TEST(QHNSStringCtg, EmptinessAndMarkedSpans) {
    EXPECT_FALSE(NSStringQHNSStringCtg::isNotEmptyCtg(std::nullopt));
    EXPECT_FALSE(NSStringQHNSStringCtg::isNotEmptyCtg(std::string("   ")));
    EXPECT_TRUE(NSStringQHNSStringCtg::isNotEmptyCtg(std::string(" a ")));
    EXPECT_TRUE(NSStringQHNSStringCtg::isNotEmptyWithSpace(" "));
    EXPECT_FALSE(NSStringQHNSStringCtg::isNotEmptyWithSpace(""));

    struct Case {
        const char *text, *expected;
    } cases[] = {
        {"a<b>c<d>e", "ace"},
        {"a>b<c>d", "a>b<c>d"},  // the first right mark comes first: stop at once
        {"<p>玉米</p>叶斑", "玉米叶斑"},
        {"no marks", "no marks"},
        {"a<b", "a<b"},
    };
    // Spans go one after another with their marks: "a<b>c<d>e" loses "<b>", then "<d>", and leaves
    // "ace". A right mark ahead of the first left one ends the work even though a whole "<c>"
    // follows, and a left mark without a right one changes nothing.
    for (const auto& c : cases)
        EXPECT_EQ(NSStringQHNSStringCtg::stringByDeleteSignForm_andRightSign(c.text, "<", ">"), c.expected)
            << c.text;
    // Each span, marks included, turns into a single "-".
    EXPECT_EQ(NSStringQHNSStringCtg::stringByReplacingSignForm_andRightSign_andReplacingStr("a[x]b[y]c", "[",
                                                                                            "]", "-"),
              "a-b-c");
    // The space becomes %20 rather than "+", and "&" and "=" are escaped too, so the result fits
    // inside one query value. 玉 is escaped as its three UTF-8 bytes.
    EXPECT_EQ(NSStringQHNSStringCtg::QHURLEncodedString("a b&c=玉"), "a%20b%26c%3D%E7%8E%89");
}

TEST(UIViewCategories, EdgeAndCentreAccessorsKeepTheOtherValues) {
    auto parent = View::create<View>(Rect(0, 0, 320, 200));
    auto v = View::create<View>(Rect(10, 20, 100, 50));
    parent->addSubview(v);
    // Setters move the view and leave its size alone: centre 200 less half of 100 gives x 150.
    // Likewise right 300 gives x 200, and bottom 100 gives y 50.
    v->setCenterX(200);
    EXPECT_EQ(v->frame(), Rect(150, 20, 100, 50));
    UIViewQHUIViewCtg::setRight(*v, 300);
    EXPECT_EQ(v->frame(), Rect(200, 20, 100, 50));
    UIViewQHUIViewCtg::setBottom(*v, 100);
    EXPECT_EQ(v->frame(), Rect(200, 50, 100, 50));
    EXPECT_EQ(UIViewQHUIViewCtg::right(*v), 300);
    EXPECT_EQ(UIViewQHUIViewCtg::bottom(*v), 100);
    // Centring is measured against the superview, so the view must already have been added: (320 -
    // 100) / 2 is 110 and (200 - 50) / 2 is 75.
    UIViewExtension::alignHorizontal(*v);
    UIViewExtension::alignVertical(*v);
    EXPECT_EQ(v->frame(), Rect(110, 75, 100, 50));

    // Starts out null. The helper makes a view of the pointer's type, stores it here and adds it
    // to the parent.
    std::shared_ptr<Label> made;
    UIViewExtension::addSubview_propertyName(*parent, made);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->superview(), parent);
}

TEST(UIViewCategories, StarRowShowsFullHalfAndEmptyStars) {
    struct Case {
        float score;
        std::vector<std::string> stars;
    } cases[] = {
        {3.5f, {"icon_star_1", "icon_star_1", "icon_star_1", "icon_star_half", "icon_star_0"}},
        {7.f, {"icon_star_1", "icon_star_1", "icon_star_1", "icon_star_half", "icon_star_0"}},
        {10.f, {"icon_star_1", "icon_star_1", "icon_star_1", "icon_star_1", "icon_star_1"}},
        {-2.f, {"icon_star_0", "icon_star_0", "icon_star_0", "icon_star_0", "icon_star_0"}},
    };
    // A score of 7 shows the same stars as 3.5, being halved as a score out of ten, and 10 fills
    // all five. A negative score shows none.
    for (const auto& c : cases) {
        auto row = View::create<View>(Rect(0, 0, 120, 30));
        // The row begins with a child of its own. Finding exactly five subviews afterwards shows
        // that earlier children are removed, so setting a score again does not pile up stars.
        row->addSubview(View::create<View>());
        UIViewQHUIViewCtg::setAsStarView(*row, c.score);
        ASSERT_EQ(row->subviews().size(), 5u);
        std::vector<std::string> names;
        // The cast is unchecked and holds only while every child of the row is an ImageView.
        for (auto& s : row->subviews()) names.push_back(std::static_pointer_cast<ImageView>(s)->imageName());
        EXPECT_EQ(names, c.stars) << c.score;
        // A star 16 high in a row of 30 sits at y (30 - 16) / 2 = 7.
        EXPECT_EQ(row->subviews()[1]->frame(), Rect(19, 7, 16, 16));
    }
}

TEST(UILabelCategories, PriceLabelAndLineSpacedText) {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(20));
    // Prices are in hundredths of the unit shown. 999 comes to less than 10 and gives the plain
    // "no quote" text, with no attributed text set.
    UILabelQHLabelCtg::setAsAttributedPriceLableWithPriceStr(*label, 999);
    EXPECT_FALSE(label->attributedText());
    EXPECT_EQ(label->text(), "暂无报价");
    // Both ends of the range show "￥10": 1099 is 10.99, and the fraction is cut, not rounded up to
    // 11. The sign is drawn at 12 points and the digits at 20, the size set on the label.
    for (int fen : {1000, 1099}) {
        UILabelQHLabelCtg::setAsAttributedPriceLableWithPriceStr(*label, fen);
        ASSERT_TRUE(label->attributedText());
        EXPECT_EQ(label->attributedText()->string(), "￥10");
        EXPECT_EQ(label->attributedText()->attributesAt(0).font->pointSize(), 12);
        EXPECT_EQ(label->attributedText()->attributesAt(1).font->pointSize(), 20);
    }

    auto spaced =
        UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
            5, "玉米叶斑病", 14, 2, "");
    TextRange range;
    // Also fills in the stretch of text over which these attributes hold. The length passed was 2,
    // yet the stretch covers all five characters.
    auto attributes = spaced.attributesAt(0, &range);
    EXPECT_EQ(range, TextRange(0, 5));  // the whole text, whatever the length
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 5);
    EXPECT_EQ(attributes.font->pointSize(), 14);

    auto titled =
        UILabelAttributeText::addAttributedStringWith_withContentText_withLength("病害：", "叶斑", 3);
    EXPECT_EQ(titled.string(), "病害：叶斑");
    // The length of 3 covers indexes 0 to 2, the title with its colon. Index 3 is the first
    // character of the content and carries no colour of its own.
    EXPECT_EQ(titled.attributesAt(2).foregroundColor, Color::black());
    EXPECT_FALSE(titled.attributesAt(3).foregroundColor);
}

// 200 × 100: a red quarter, a green middle half and a blue quarter.
ImagePtr threeBands() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Green fills columns 50 to 149, exactly the centre square of a 200 × 100 image, so a
            // crop that is off by a column lets red or blue in.
            Rgba c = x < 50 ? Rgba{255, 0, 0, 255} : x < 150 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return Image::fromPixels(200, 100, std::move(px));
}

TEST(UIImageStretchingTest, WideSourceIsDrawnFiftyPointsLeftSoTheCentreSquareRemains) {
    // The larger of the two side ratios is the scale, so the target is always covered, and the
    // overflow is split evenly. Here the ratios are 0.5 and 1, the image stays 200 wide, and x is
    // (100 - 200) / 2 = -50. The 50 × 50 source is scaled up by 2.
    EXPECT_EQ(UIImageStretching::scaledAndCroppedDrawRect({100, 100}, {200, 100}), Rect(-50, 0, 200, 100));
    EXPECT_EQ(UIImageStretching::scaledAndCroppedDrawRect({100, 100}, {100, 400}), Rect(0, -150, 100, 400));
    EXPECT_EQ(UIImageStretching::scaledAndCroppedDrawRect({100, 100}, {50, 50}), Rect(0, 0, 100, 100));

    auto square = UIImageStretching::imageByScalingAndCroppingForSize_souceImage({100, 100}, threeBands());
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 100);
    EXPECT_EQ(square->pixelHeight(), 100);
    // Target columns 0 and 99 come from source columns 50 and 149, the outermost green ones.
    for (int x : {0, 50, 99}) EXPECT_EQ(square->pixelAt(x, 50), (Rgba{0, 255, 0, 255})) << x;

    // At the source's own size nothing is scaled or cut, so the red and blue edges stay.
    auto same = UIImageStretching::imageByScalingAndCroppingForSize_souceImage({200, 100}, threeBands());
    EXPECT_EQ(same->pixelAt(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(same->pixelAt(199, 0), (Rgba{0, 0, 255, 255}));
}

TEST(UIImageStretchingTest, NamedImageGetsCapsOfOnePointOnEachSide) {
    auto image = UIImageStretching::StretchingImage("telephoneIcon");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->capInsets(), (platform::CapInsets{1, 1, 1, 1}));
    // The caps are kept beside the pixels, which stay those of the plain named image.
    EXPECT_EQ(image->rgba(), platform::Image::named("telephoneIcon")->rgba());
}

TEST(UIImageStretchingTest, NameWithoutImageGivesNoImage) {
    EXPECT_EQ(UIImageStretching::StretchingImage("no-such-image-here"), nullptr);
}

}  // namespace
