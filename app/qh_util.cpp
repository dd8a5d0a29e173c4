/*
 * Collects independent helpers for measuring text, checking input, handling image files and
 * formatting colours, counts, durations and dates. They keep no common state; only the random text
 * helper holds something between calls, one engine per thread. Input that cannot be used mostly
 * yields a plain fallback, such as false, a null image, an empty text or a clear colour, so
 * callers should test for it.
 */
#include "app/qh_util.h"

#include <cmath>
#include <random>

#include "app/qh_nsstring_ctg.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/files.h"
#include "platform/foundation/regex.h"
#include "platform/foundation/text.h"
#include "platform/ui/text/text_measurer.h"

using platform::Font;
using platform::TextLayoutOptions;
using platform::TextMeasurer;

// Text that isNotEmptyCtg rejects is measured as an empty string. Lines break at any character
// here, so the height can differ from that of a label that wraps by words.
float QHUtil::countHeightOfString_WithWidth_Font(const std::string& text, float width, const Font& font) {
    std::string measured = NSStringQHNSStringCtg::isNotEmptyCtg(text) ? text : std::string();
    TextLayoutOptions options;
    options.width = width;
    options.font = font;
    options.lineBreakMode = platform::LineBreakMode::CharWrapping;
    return static_cast<float>(TextMeasurer::shared().boundingSize(platform::AttributedString(measured), options).height);
}

float QHUtil::countWidthOfString_WithHeight_Font(const std::string& text, float height, const Font& font) {
    std::string measured = NSStringQHNSStringCtg::isNotEmptyCtg(text) ? text : std::string();
    TextLayoutOptions options;
    options.font = font;
    options.lineBreakMode = platform::LineBreakMode::WordWrapping;
    return static_cast<float>(TextMeasurer::shared().boundingSize(platform::AttributedString(measured), options).width);
}

// No font is set here, unlike in the plain text versions above.
float QHUtil::countHeightOfAttributeString_WithWidth(const platform::AttributedString& text, float width) {
    TextLayoutOptions options;
    options.width = width;
    return static_cast<float>(TextMeasurer::shared().boundingSize(text, options).height);
}

// A movement counts as horizontal only when x is more than five times y: (60, 10) gives 2, while
// (40, 10) gives 3. No movement at all gives 4.
int32_t QHUtil::calculatePanDirectionWithTranslation(platform::Point t) {
    // x / y with y 0 is infinite (or NaN for 0 / 0, which is not above 5: vertical).
    double ratio = std::fabs(t.x / t.y);
    if (ratio > 5) return t.x > 0 ? 2 : 1;
    return t.y > 0 ? 3 : 4;
}

// Accepts a 1 followed by ten digits and nothing else, so a number with spaces or a country prefix
// fails.
bool QHUtil::validatePhoneNumber(const std::string& text) {
    if (platform::utf16Length(text) != 11) return false;
    return platform::regexMatchesWhole(text, "^1\\d{10}$", {.caseInsensitive = true});
}

bool QHUtil::validateEmail(const std::string& text) {
    return platform::regexMatchesAnywhere(text, "^\\w*@\\w*\\.\\w*$", {.caseInsensitive = true});
}

bool QHUtil::valiPostCode(const std::string& text) {
    // Counts bytes, which equals characters here because the loop lets only ASCII digits through.
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string QHUtil::documentPath(const std::string& fileName) {
    return (platform::AppFolders::documents() / fileName).string();
}

platform::ImagePtr QHUtil::getImage(const std::string& fileName) {
    return platform::Image::readFile(documentPath(fileName));
}

platform::ImagePtr QHUtil::originImage_scaleToSize(const platform::ImagePtr& image, platform::Size size) {
    if (!image) return nullptr;
    // Sizes are rounded to the nearest whole number, so 10.5 becomes 11.
    return image->scaledTo(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
}

bool QHUtil::writeImage_toFileAtPath(const platform::ImagePtr& image, const std::string& path) {
    if (!image || path.empty()) return false;
    std::string png = image->encodePNG();
    if (png.empty()) return false;
    // Reached only with a non-empty encoding, so a failed one does not replace an existing file.
    return platform::writeFileAtomically(path, png);
}

std::string QHUtil::randomStringWithLength(int32_t length) {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 engine{std::random_device{}()};
    // Both bounds are inclusive, hence the minus one; without it the pick could run past the last
    // letter. A length of zero or less gives an empty text.
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    std::string out;
    for (int32_t i = 0; i < length; ++i) out += kLetters[pick(engine)];
    return out;
}

platform::Color QHUtil::colorWithHexString(std::string_view text) { return colorWithHexString_alpha(text, 1); }

platform::Color QHUtil::colorWithHexString_alpha(std::string_view text, float alpha) {
    std::string s = platform::toUpperAscii(platform::trim(text));
    if (s.size() < 6) return platform::Color::clear();
    if (platform::hasPrefix(s, "0X")) s.erase(0, 2);
    if (platform::hasPrefix(s, "#")) s.erase(0, 1);
    // The length is tested again because the prefix counted before: "0x1234" passes the first test
    // but leaves only four digits. "#FF8800" and "0xFF8800" both leave six.
    if (s.size() != 6) return platform::Color::clear();
    // The platform reads the six digits; only the alpha is ours.
    return platform::colorFromHex(s, false).withAlpha(alpha);
}

std::string QHUtil::numberCountToStr(int64_t count) {
    if (count < 1) return "0";
    if (count <= 9999) return platform::formatString("%li", {static_cast<long>(count)});
    float x = static_cast<float>(count) / 10000.0f;
    float fraction = x - std::floor(x);
    // A small remainder is dropped: 15000 gives "1.5万", but 10500 gives "1万".
    if (fraction > 0.1f) return platform::formatString("%.1f万", {x});
    return platform::formatString("%i万", {static_cast<int>(count / 10000)});
}

namespace {

// "%i" of the value, with a leading "0" when it has one digit.
std::string twoDigits(uint32_t value) {
    std::string text = platform::formatString("%i", {value});
    return text.size() == 1 ? "0" + text : text;
}

}  // namespace

// With ":" as separator 3725 gives "01:02:05". Hours are not wrapped at 24, so they may need three
// digits.
std::string QHUtil::secondsTimeToHHMMSS_andSeparator(uint32_t seconds, const std::string& separator) {
    uint32_t hours = seconds / 3600;
    uint32_t rest = seconds % 3600;
    return twoDigits(hours) + separator + twoDigits(rest / 60) + separator + twoDigits(rest % 60);
}

// Minutes run on past 59: 3725 gives "62:05" with ":" as separator.
std::string QHUtil::secondsTimeToMMSS_andSeparator(uint32_t seconds, const std::string& separator) {
    return twoDigits(seconds / 60) + separator + twoDigits(seconds % 60);
}

std::string QHUtil::defaultSimpleDateFromString_andFormatStr(const std::string& date, const std::string& format) {
    if (!NSStringQHNSStringCtg::isNotEmptyCtg(date)) return "";
    // The input must follow this one pattern; the caller's format applies only to the result.
    auto parsed = platform::parseDate(date, "yyyy-MM-dd HH:mm:ss");
    if (!parsed) return "";
    return platform::formatDate(*parsed, format);
}
