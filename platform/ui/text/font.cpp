/*
 * Turns a requested font name into an installed family plus a weight, without checking what is
 * actually installed. The name is cut at its first dash: the front part is looked up in a fixed
 * table to choose the family, the rest is searched for weight words. The two results are
 * independent, so an unknown family still keeps its weight. Line height is left to the shared text
 * measurer.
 */
#include "platform/ui/text/font.h"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/ui/text/text_measurer.h"

namespace platform {

namespace {

enum class Kind { Sans, Serif, Monospace };

struct FamilyName {
    std::string_view name;
    Kind kind;
};

// Family part of the names the app and its nibs use (the text before "-").
constexpr std::array<FamilyName, 22> kFamilies{{
    {"HelveticaNeue", Kind::Sans}, {"Helvetica", Kind::Sans},      {"Arial", Kind::Sans},
    {"ArialMT", Kind::Sans},       {"PingFangSC", Kind::Sans},     {"PingFangTC", Kind::Sans},
    {"PingFang SC", Kind::Sans},   {"STHeitiSC", Kind::Sans},      {"STHeitiTC", Kind::Sans},
    {"Heiti SC", Kind::Sans},      {"MicrosoftYaHei", Kind::Sans}, {"DroidSansFallback", Kind::Sans},
    {"Verdana", Kind::Sans},       {"Avenir", Kind::Sans},         {"Marion", Kind::Serif},
    {"经典宋体简", Kind::Serif},   {"STSongti", Kind::Serif},      {"TimesNewRomanPS", Kind::Serif},
    {"Georgia", Kind::Serif},      {"Courier", Kind::Monospace},   {"CourierNewPS", Kind::Monospace},
    {"Menlo", Kind::Monospace},
}};

// Matches the whole name, case included, so "arial" is not found. The result points into the
// constant table and stays valid; null means unknown.
const FamilyName* findFamily(std::string_view family) {
    for (const auto& f : kFamilies)
        if (f.name == family) return &f;
    return nullptr;
}

bool containsWord(std::string_view s, std::string_view word) {
    return s.find(word) != std::string_view::npos;
}

// Weight from a style suffix such as "BoldMT", "Medium", "Light", "UltraLight", "CondensedBold".
FontWeight weightFromStyle(std::string_view style) {
    // Order matters, as these are substring tests: "UltraLight" also contains "Light", and
    // "SemiBold" contains "Bold", so the longer words must be tested first.
    if (containsWord(style, "UltraLight") || containsWord(style, "Ultralight")) return FontWeight::UltraLight;
    if (containsWord(style, "Thin")) return FontWeight::Thin;
    if (containsWord(style, "Light")) return FontWeight::Light;
    if (containsWord(style, "Medium")) return FontWeight::Medium;
    if (containsWord(style, "Semibold") || containsWord(style, "SemiBold") || containsWord(style, "DemiBold"))
        return FontWeight::Semibold;
    if (containsWord(style, "Heavy") || containsWord(style, "Black")) return FontWeight::Heavy;
    if (containsWord(style, "Bold")) return FontWeight::Bold;
    // An empty style, from a name without a dash, also ends here.
    return FontWeight::Regular;
}

const char* installedFamily(Kind kind) {
    switch (kind) {
        case Kind::Serif:
            return Font::kSerifFamily;
        case Kind::Monospace:
            return Font::kMonospaceFamily;
        case Kind::Sans:
            break;
    }
    return Font::kSansFamily;
}

std::pair<std::string_view, std::string_view> splitName(std::string_view name) {
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos) return {name, {}};
    return {name.substr(0, dash), name.substr(dash + 1)};
}

}  // namespace

// The weight is stored apart from the name, so passing a bold system font's name() to named()
// gives Regular.
Font Font::systemFont(double size, FontWeight weight) {
    return Font(kSystemFontName, kSansFamily, size, weight);
}

// "Arial-BoldMT" splits into "Arial" and "BoldMT", giving the sans family at Bold.
Font Font::named(std::string_view name, double size) {
    auto [family, style] = splitName(name);
    const FamilyName* known = findFamily(family);
    const Kind kind = known ? known->kind : Kind::Sans;
    return Font(std::string(name), installedFamily(kind), size, weightFromStyle(style));
}

bool Font::isKnownName(std::string_view name) {
    return findFamily(splitName(name).first) != nullptr;
}

// Family and weight are copied, not resolved again from the name.
Font Font::withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
}

double Font::lineHeight() const {
    return TextMeasurer::shared().lineHeight(*this);
}

std::string toString(const Font& font) {
    char size[32];
    // "%g" drops trailing zeros: 17.0 prints as "17", 12.5 as "12.5". The weight is not printed.
    std::snprintf(size, sizeof size, "%g", font.pointSize());
    return font.name() + " " + size;
}

}  // namespace platform
