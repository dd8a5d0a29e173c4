#pragma once
// Fonts by the names the app asks for, resolved to the fonts installed here. Every sans-serif name
// (system, Helvetica, Arial, PingFang, Heiti, YaHei, …) resolves to the CJK sans font, which covers
// Latin as well, so Chinese and Latin text share one face; song and serif names go to the CJK serif,
// courier and menlo to the CJK monospace. A name nobody mapped still gives a font: the CJK sans, at
// the weight its suffix names ("-Bold", "-Light", …).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FontWeight {
    Thin = 100,
    UltraLight = 200,
    Light = 300,
    Regular = 400,
    Medium = 500,
    Semibold = 600,
    Bold = 700,
    Heavy = 800,
};

class Font {
  public:
    static constexpr const char* kSystemFontName = ".SystemFont";
    static constexpr const char* kSansFamily = "Noto Sans CJK SC";
    static constexpr const char* kSerifFamily = "Noto Serif CJK SC";
    static constexpr const char* kMonospaceFamily = "Noto Sans Mono CJK SC";

    // The system font at 17 points, a label's default.
    Font() : Font(systemFont(17)) {}

    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::Bold); }
    // "HelveticaNeue", "Arial-BoldMT", "PingFangSC-Medium", "MicrosoftYaHei", "STHeitiSC-Light", …
    static Font named(std::string_view name, double size);
    // Whether `name` is one of the names the mapping knows (others fall back to the CJK sans).
    static bool isKnownName(std::string_view name);

    // The name asked for (kSystemFontName for the system font).
    const std::string& name() const { return name_; }
    // The installed family it resolves to.
    const std::string& family() const { return family_; }
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isBold() const { return weight_ >= FontWeight::Semibold; }
    Font withSize(double size) const;

    // Height of one line of this font as the shared text measurer lays it out.
    double lineHeight() const;

    // Every installed family with the names of its faces ("<family> <face>"), families in name order.
    struct FamilyFaces {
        std::string family;
        std::vector<std::string> fontNames;
    };
    static std::vector<FamilyFaces> installedFamilies();

    bool operator==(const Font&) const = default;

  private:
    Font(std::string name, std::string family, double size, FontWeight weight)
        : name_(std::move(name)), family_(std::move(family)), size_(size), weight_(weight) {}

    std::string name_;
    std::string family_;
    double size_ = 17;
    FontWeight weight_ = FontWeight::Regular;
};

std::string toString(const Font& font);

}  // namespace platform
