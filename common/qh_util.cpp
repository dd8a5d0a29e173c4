/*
 * Gathers independent static helpers; the random engine is the one thing kept between calls.
 * Unusable input is mostly answered with a neutral value, such as empty text, a null image, the
 * clear colour or false, so callers test the result and expect no error. Several helpers build on
 * others here: the plain colour call is the alpha one at full opacity, and the visible controller
 * is found from the visible window.
 */
#include "common/qh_util.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

#include "common/app_links.h"
#include "common/qh_nsstring_ctg.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/files.h"
#include "platform/foundation/regex.h"
#include "platform/foundation/text.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/text/html_import.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

using platform::Font;
using platform::TextLayoutOptions;

float QHUtil::countHeightOfString_WithWidth_Font(const std::string& text, float width, const Font& font) {
    std::string measured = NSStringQHNSStringCtg::isNotEmptyCtg(text) ? text : std::string();
    TextLayoutOptions options;
    options.width = width;
    options.font = font;
    options.lineBreakMode = platform::LineBreakMode::CharWrapping;
    return static_cast<float>(
        platform::Label::shownTextSize(platform::AttributedString(measured), options).height);
}

float QHUtil::countWidthOfString_WithHeight_Font(const std::string& text, float height, const Font& font) {
    std::string measured = NSStringQHNSStringCtg::isNotEmptyCtg(text) ? text : std::string();
    TextLayoutOptions options;
    options.font = font;
    options.lineBreakMode = platform::LineBreakMode::WordWrapping;
    return static_cast<float>(
        platform::Label::shownTextSize(platform::AttributedString(measured), options).width);
}

float QHUtil::countHeightOfAttributeString_WithWidth(const platform::AttributedString& text, float width) {
    TextLayoutOptions options;
    options.width = width;
    return static_cast<float>(platform::Label::shownTextSize(text, options).height);
}

void QHUtil::adjustTextFieldLeftView_andWidth(const std::vector<std::shared_ptr<platform::TextField>>& fields,
                                              double width) {
    for (const auto& field : fields) {
        if (!field) continue;
        // One new view per field, since a view can have only one parent. Height 0 is enough, as
        // only the width makes the margin.
        field->setLeftView(platform::View::create(platform::Rect(0, 0, width, 0)));
        field->setLeftViewMode(platform::TextFieldViewMode::Always);
    }
}

int32_t QHUtil::calculatePanDirectionWithTranslation(platform::Point t) {
    // x / y with y 0 is infinite (or NaN for 0 / 0, which is not above 5: vertical).
    double ratio = std::fabs(t.x / t.y);
    // The sideways move must be more than five times the vertical one: (12, 2) gives 6 and counts
    // as right, (10, 2) gives exactly 5 and counts as down. No movement at all ends as 4.
    if (ratio > 5) return t.x > 0 ? 2 : 1;
    return t.y > 0 ? 3 : 4;
}

bool QHUtil::validatePhoneNumber(const std::string& text) {
    if (platform::utf16Length(text) != 11) return false;
    return platform::regexMatchesWhole(text, "^1\\d{10}$", {.caseInsensitive = true});
}

bool QHUtil::validateEmail(const std::string& text) {
    return platform::regexMatchesAnywhere(text, "^\\w*@\\w*\\.\\w*$", {.caseInsensitive = true});
}

bool QHUtil::valiPostCode(const std::string& text) {
    // Counting bytes is enough, because the loop accepts ASCII digits alone, one byte each.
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
    // Width and height are rounded separately and taken as asked, with no correction for the
    // image's proportions.
    return image->scaledTo(static_cast<int>(std::lround(size.width)),
                           static_cast<int>(std::lround(size.height)));
}

bool QHUtil::writeImage_toFileAtPath(const platform::ImagePtr& image, const std::string& path) {
    if (!image || path.empty()) return false;
    // Encoding comes before writing, so an image that yields no PNG data leaves a file already at
    // the path untouched.
    std::string png = image->encodePNG();
    if (png.empty()) return false;
    return platform::writeFileAtomically(path, png);
}

platform::ImagePtr QHUtil::circleImage_withParam(const platform::ImagePtr& image, double param) {
    if (!image) return nullptr;
    const int w = static_cast<int>(std::lround(image->width())),
              h = static_cast<int>(std::lround(image->height()));
    if (w <= 0 || h <= 0) return nullptr;
    // The image's pixels for its size in points (scale 1), then the inset rectangle's ellipse.
    auto drawn = image->scaledTo(std::max(1, static_cast<int>(std::lround(w - 2 * param))),
                                 std::max(1, static_cast<int>(std::lround(h - 2 * param))));
    // For a 100 by 100 image and `param` 10, the picture is scaled to 80 by 80, the centre is (50,
    // 50) and both radii are 40. The red ring then covers radii 39 to 41.
    const double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - param, ry = h / 2.0 - param;
    constexpr double kHalfStroke = 1;  // the 2-point red line is centred on the ellipse
    auto inside = [&](double x, double y, double grow) {
        double a = rx + grow, b = ry + grow;
        // A radius of 0 or less, from a large inset, encloses nothing; leaving here also avoids a
        // division by zero.
        if (a <= 0 || b <= 0) return false;
        double dx = (x - cx) / a, dy = (y - cy) / b;
        return dx * dx + dy * dy <= 1;
    };
    // Four bytes per pixel, all zero at first: what lies outside the ring stays transparent.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels are tested at their centres, which keeps the shape symmetrical.
            double px = x + 0.5, py = y + 0.5;
            platform::Rgba p{};
            // The ring is tested before the picture, because its inner half also lies within the
            // ellipse and would otherwise show the image.
            if (inside(px, py, kHalfStroke) && !inside(px, py, -kHalfStroke)) {
                p = {255, 0, 0, 255};
            } else if (inside(px, py, 0)) {
                // Shifts from output to scaled-picture coordinates; the clamp keeps the index in
                // range whatever the rounding did.
                int sx = std::clamp(static_cast<int>(px - param), 0, drawn->pixelWidth() - 1);
                int sy = std::clamp(static_cast<int>(py - param), 0, drawn->pixelHeight() - 1);
                p = drawn->pixelAt(sx, sy);
            }
            uint8_t* at = &out[(static_cast<size_t>(y) * w + x) * 4];
            at[0] = p.r, at[1] = p.g, at[2] = p.b, at[3] = p.a;
        }
    }
    return platform::Image::fromPixels(w, h, std::move(out), 1.0);
}

std::string QHUtil::randomStringWithLength(int32_t length) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Each thread has its own engine, seeded on first use, so calls need no lock.
    static thread_local std::mt19937 engine{std::random_device{}()};
    // Both bounds are inclusive, hence the - 1. A length of 0 or less gives an empty text.
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    std::string out;
    for (int32_t i = 0; i < length; ++i) out += kLetters[pick(engine)];
    return out;
}

platform::Color QHUtil::colorWithHexString(std::string_view text) {
    return colorWithHexString_alpha(text, 1);
}

platform::Color QHUtil::colorWithHexString_alpha(std::string_view text, float alpha) {
    // Upper-casing comes first so that "0x" is also caught by the "0X" test below. "0xff807a",
    // "#ff807a" and "ff807a" all end as "FF807A".
    std::string s = platform::toUpperAscii(platform::trim(text));
    if (s.size() < 6) return platform::Color::clear();
    if (platform::hasPrefix(s, "0X")) s.erase(0, 2);
    if (platform::hasPrefix(s, "#")) s.erase(0, 1);
    if (s.size() != 6) return platform::Color::clear();
    // The platform reads the six digits; only the alpha is ours.
    return platform::colorFromHex(s, false).withAlpha(alpha);
}

std::string QHUtil::numberCountToStr(int64_t count) {
    if (count < 1) return "0";
    if (count <= 9999) return platform::formatString("%li", {static_cast<long>(count)});
    float x = static_cast<float>(count) / 10000.0f;
    // 12345 gives 1.2345 and shows "1.2万"; 10500 has a fraction of only 0.05 and shows "1万". One
    // decimal is rounded, so 19999 shows "2.0万".
    float fraction = x - std::floor(x);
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

std::string QHUtil::secondsTimeToHHMMSS_andSeparator(uint32_t seconds, const std::string& separator) {
    // 3725 seconds leave 1 hour and 125 seconds, giving "01:02:05" with ":". Hours are not capped:
    // 360000 gives "100:00:00".
    uint32_t hours = seconds / 3600;
    uint32_t rest = seconds % 3600;
    return twoDigits(hours) + separator + twoDigits(rest / 60) + separator + twoDigits(rest % 60);
}

std::string QHUtil::secondsTimeToMMSS_andSeparator(uint32_t seconds, const std::string& separator) {
    // Minutes do not roll over into hours: 3725 gives "62:05".
    return twoDigits(seconds / 60) + separator + twoDigits(seconds % 60);
}

std::string QHUtil::defaultSimpleDateFromString_andFormatStr(const std::string& date,
                                                             const std::string& format) {
    if (!NSStringQHNSStringCtg::isNotEmptyCtg(date)) return "";
    auto parsed = platform::parseDate(date, "yyyy-MM-dd HH:mm:ss");
    if (!parsed) return "";
    return platform::formatDate(*parsed, format);
}

namespace {

// "digits" + 1 in the last place, carrying to the left (a new leading "1" when all were 9).
void incrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached when every digit was 9: "99" has become "00" and now grows to "100". The caller must
    // allow for the extra digit.
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string QHUtil::decimalwithFormat_floatV(const std::string& format, float value) {
    static constexpr std::string_view kPatternChars = "#0,.";
    // Everything between the first and last pattern character is taken as the pattern. "#,##0.00元"
    // has the suffix "元", at least one integer digit, exactly two decimals and groups of three, so
    // 1234.5 becomes "1,234.50元".
    size_t first = format.find_first_of(kPatternChars), last = format.find_last_of(kPatternChars);
    if (first == std::string::npos) return format;
    std::string prefix = format.substr(0, first), suffix = format.substr(last + 1);
    std::string core = format.substr(first, last - first + 1);
    size_t dot = core.find('.');
    std::string intPattern = core.substr(0, dot);
    std::string fracPattern = dot == std::string::npos ? "" : core.substr(dot + 1);
    size_t minInt = std::count(intPattern.begin(), intPattern.end(), '0');
    size_t minFrac = std::count(fracPattern.begin(), fracPattern.end(), '0');
    size_t maxFrac = minFrac + std::count(fracPattern.begin(), fracPattern.end(), '#');
    size_t comma = intPattern.rfind(',');
    size_t grouping = comma == std::string::npos ? 0 : intPattern.size() - comma - 1;

    // Infinity and NaN have no digits for the steps below to work on, so they leave here.
    if (!std::isfinite(value)) return prefix + (std::isnan(value) ? "NaN" : value > 0 ? "+∞" : "-∞") + suffix;
    // The float's shortest decimal form, as the number it stands for is shown.
    char buffer[64];
    // The value stays a float, so 0.1f is written "0.1" and not with the long tail it has as a
    // double. The sign is dropped here and settled at the end.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string decimal = ec == std::errc() ? std::string(buffer, end) : "0";
    size_t point = decimal.find('.');
    std::string intDigits = decimal.substr(0, point);
    std::string fracDigits = point == std::string::npos ? "" : decimal.substr(point + 1);

    if (fracDigits.size() > maxFrac) {  // round half to even at maxFrac places
        std::string kept = intDigits + fracDigits.substr(0, maxFrac);
        char next = fracDigits[maxFrac];
        bool restNonZero = fracDigits.find_first_not_of('0', maxFrac + 1) != std::string::npos;
        // At one decimal, 0.25 keeps the even 2 and gives 0.2, while 0.35 has an odd 3 and goes up
        // to 0.4. Any non-zero digit after the 5 forces rounding up.
        bool up = next > '5' || (next == '5' && (restNonZero || (kept.back() - '0') % 2 == 1));
        if (up) incrementDigits(kept);
        // Split from the right, since a carry can lengthen the integer part: 9.96 at one decimal
        // goes from "99" to "100", read as 10.0.
        size_t intLength = kept.size() - maxFrac;
        intDigits = kept.substr(0, intLength);
        fracDigits = kept.substr(intLength);
    }
    while (fracDigits.size() > minFrac && fracDigits.back() == '0') fracDigits.pop_back();
    while (fracDigits.size() < minFrac) fracDigits += '0';
    // Drops leading zeros, even a lone "0"; the pattern's minimum then puts back what it needs. So
    // 0.5 is "0.5" under "0.0" but ".5" under "#.0".
    intDigits.erase(0, std::min(intDigits.find_first_not_of('0'), intDigits.size()));
    while (intDigits.size() < minInt) intDigits.insert(intDigits.begin(), '0');
    // Under "#.#" a zero would otherwise leave no digits at all.
    if (intDigits.empty() && fracDigits.empty()) intDigits = "0";
    // Commas go in from the right, after padding, so padded zeros are grouped too. The test for 0
    // matters: a step of 0 would never end the loop.
    if (grouping > 0)
        for (size_t i = intDigits.size(); i > grouping; i -= grouping) intDigits.insert(i - grouping, ",");

    // The minus needs a non-zero digit left after rounding: -0.001 under "0.00" shows "0.00".
    bool negative = value < 0 && (intDigits.find_first_not_of("0,") != std::string::npos ||
                                  fracDigits.find_first_not_of('0') != std::string::npos);
    std::string number = fracDigits.empty() ? intDigits : intDigits + "." + fracDigits;
    // The minus stands before the prefix: -5 under "¥0.00" gives "-¥5.00".
    return (negative ? "-" : "") + prefix + number + suffix;
}

platform::AttributedString QHUtil::attributedStringWithHtml(const std::string& html) {
    return platform::importHTML(html).text;
}

std::shared_ptr<platform::Window> QHUtil::currentVisibleWindow() {
    auto windows = platform::Application::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto& window = *it;
        if (window && !window->isHidden() && window->alpha() > 0) return window;
    }
    // This fallback is returned without the visibility checks above.
    return AppLinks::window();
}

std::shared_ptr<platform::ViewControllerBase> QHUtil::currentVisibleController() {
    auto window = currentVisibleWindow();
    if (!window) return nullptr;
    auto controller = window->rootViewController();
    // Follows presentation only and does not look inside containers, so a navigation or tab
    // controller is returned itself, not the page it shows.
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

bool QHUtil::pushNotificationsEnabled() {
    // Permission for badges or sounds alone does not count.
    return (platform::PushNotifications::shared().enabledTypes() & platform::UserNotificationTypeAlert) != 0;
}

void QHUtil::resignNotify() {
    auto& push = platform::PushNotifications::shared();
    push.registerUserNotificationSettings(platform::UserNotificationTypeBadge |
                                          platform::UserNotificationTypeSound |
                                          platform::UserNotificationTypeAlert);
    push.registerForRemoteNotifications();
}
