// Font names the app asks for resolve to installed families and to the weight their suffix names.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/text/font.h"

namespace platform {
namespace {

TEST(FontTest, NamesMapToInstalledFamiliesAndWeights) {
    struct Case {
        const char* name;
        const char* family;
        FontWeight weight;
        // An unknown name still gives a usable font. It falls back to the sans family and keeps
        // the weight of its suffix, so "NoSuchFont-Heavy" is Heavy; this flag is the way to tell
        // the fallback from a real match.
        bool known;
    };
    // The weight is found inside longer suffixes as well: "BoldMT" and "CondensedBold" both give
    // Bold. A name without a suffix is Regular.
    const Case cases[] = {
        {"HelveticaNeue", Font::kSansFamily, FontWeight::Regular, true},
        {"HelveticaNeue-UltraLight", Font::kSansFamily, FontWeight::UltraLight, true},
        {"HelveticaNeue-CondensedBold", Font::kSansFamily, FontWeight::Bold, true},
        {"Helvetica-Light", Font::kSansFamily, FontWeight::Light, true},
        {"Arial", Font::kSansFamily, FontWeight::Regular, true},
        {"Arial-BoldMT", Font::kSansFamily, FontWeight::Bold, true},
        {"MicrosoftYaHei", Font::kSansFamily, FontWeight::Regular, true},
        {"MicrosoftYaHei-Bold", Font::kSansFamily, FontWeight::Bold, true},
        {"PingFangSC-Medium", Font::kSansFamily, FontWeight::Medium, true},
        {"PingFangSC-Semibold", Font::kSansFamily, FontWeight::Semibold, true},
        {"STHeitiSC-Light", Font::kSansFamily, FontWeight::Light, true},
        {"DroidSansFallback", Font::kSansFamily, FontWeight::Regular, true},
        {"Marion", Font::kSerifFamily, FontWeight::Regular, true},
        {"经典宋体简", Font::kSerifFamily, FontWeight::Regular, true},
        {"Courier-Bold", Font::kMonospaceFamily, FontWeight::Bold, true},
        {"NoSuchFont-Heavy", Font::kSansFamily, FontWeight::Heavy, false},
        {"", Font::kSansFamily, FontWeight::Regular, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Font font = Font::named(c.name, 15);
        // The font keeps the name it was asked for, even where that name stands for a family
        // called something else.
        EXPECT_EQ(font.name(), c.name);
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.pointSize(), 15);
        EXPECT_EQ(Font::isKnownName(c.name), c.known);
    }
}

TEST(FontTest, SystemFontsAndSizeChanges) {
    // A font made without arguments is the 17-point system font.
    EXPECT_EQ(Font(), Font::systemFont(17));
    EXPECT_TRUE(Font::boldSystemFont(12).isBold());
    EXPECT_FALSE(Font::systemFont(12).isBold());
    // Changing the size gives a new font that keeps the weight taken from the name.
    const Font bigger = Font::named("PingFangSC-Medium", 12).withSize(20);
    EXPECT_EQ(bigger.pointSize(), 20);
    EXPECT_EQ(bigger.weight(), FontWeight::Medium);
    // The size takes part in equality, so fonts that differ in nothing else are unequal.
    EXPECT_NE(bigger, Font::named("PingFangSC-Medium", 12));
}

TEST(FontTest, InstalledFamiliesListTheCjkFamiliesWithTheirFaces) {
    auto families = Font::installedFamilies();
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const auto& a, const auto& b) { return a.family < b.family; }));
    // Both families must be installed on the machine that runs this.
    for (const char* wanted : {Font::kSansFamily, Font::kSerifFamily}) {
        auto it =
            std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.family == wanted; });
        // The lines below dereference the iterator, so a missing family has to stop the test here.
        ASSERT_NE(it, families.end()) << wanted;
        ASSERT_FALSE(it->fontNames.empty()) << wanted;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that each face name begin with its family and a space.
        for (const auto& name : it->fontNames)
            EXPECT_EQ(name.rfind(std::string(wanted) + " ", 0), 0u) << name;
    }
}

}  // namespace
}  // namespace platform
