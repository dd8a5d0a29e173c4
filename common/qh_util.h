#pragma once
// QHUtil: the slider menu's toolkit of class operations — text measuring, hexadecimal colours,
// validators, numbers and times, Documents files, a few image operations, the visible window and
// the notification settings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/color.h"
#include "platform/image/image.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"

namespace platform {
class TextField;
class ViewControllerBase;
class Window;
}  // namespace platform

struct QHUtil {
    // --- text measuring ---
    // Height of the text wrapped by character at `width`; a text that is not isNotEmptyCtg measures
    // as the empty text.
    static float countHeightOfString_WithWidth_Font(const std::string& text, float width,
                                                    const platform::Font& font);
    // Width of the text on one line (wrapping by word only at explicit line breaks).
    static float countWidthOfString_WithHeight_Font(const std::string& text, float height,
                                                    const platform::Font& font);
    // Height a plain text view of that width needs for the attributed text.
    static float countHeightOfAttributeString_WithWidth(const platform::AttributedString& text, float width);

    // Each field gets an empty left view of that width, always shown: a fixed left margin.
    static void adjustTextFieldLeftView_andWidth(
        const std::vector<std::shared_ptr<platform::TextField>>& fields, double width);

    // 2 right, 1 left (|x / y| above 5), else 3 down, 4 up.
    static int32_t calculatePanDirectionWithTranslation(platform::Point translation);

    // --- validators ---
    static bool validatePhoneNumber(const std::string& text);
    static bool validateEmail(const std::string& text);
    static bool valiPostCode(const std::string& text);

    // --- files and images ---
    static std::string documentPath(const std::string& fileName);
    static platform::ImagePtr getImage(const std::string& fileName);
    static platform::ImagePtr originImage_scaleToSize(const platform::ImagePtr& image, platform::Size size);
    // PNG of the image written atomically; false for no image, an empty path, no PNG data or a failed write.
    static bool writeImage_toFileAtPath(const platform::ImagePtr& image, const std::string& path);

    // The image's size at scale 1: the image drawn into its bounds inset by `param`, clipped to that
    // rectangle's ellipse, and the ellipse stroked in red, 2 points wide.
    static platform::ImagePtr circleImage_withParam(const platform::ImagePtr& image, double param);

    static std::string randomStringWithLength(int32_t length);

    // --- colours ---
    // Trimmed and upper-cased; a leading "0X" and then "#" dropped; six hexadecimal digits give the
    // colour, anything else the clear colour.
    static platform::Color colorWithHexString(std::string_view text);
    static platform::Color colorWithHexString_alpha(std::string_view text, float alpha);

    // --- numbers and times ---
    // "0" below 1; the count up to 9999; from 10000 "%.1f万" (or "%i万" when the tenths are 0).
    static std::string numberCountToStr(int64_t count);
    static std::string secondsTimeToHHMMSS_andSeparator(uint32_t seconds, const std::string& separator);
    static std::string secondsTimeToMMSS_andSeparator(uint32_t seconds, const std::string& separator);
    // The value written by a number-format pattern ("0.00", "#,##0.0", "0.0元"): prefix and suffix
    // kept, "0" a digit always shown, "#" one shown when needed, "," grouping by the digits after it,
    // fractions rounded half to even.
    static std::string decimalwithFormat_floatV(const std::string& format, float value);
    // Reads "yyyy-MM-dd HH:mm:ss" and writes it again in `format`; "" when empty or unreadable.
    static std::string defaultSimpleDateFromString_andFormatStr(const std::string& date,
                                                                const std::string& format);

    // --- text ---
    // The HTML read by the platform's importer.
    static platform::AttributedString attributedStringWithHtml(const std::string& html);

    // --- windows and notifications ---
    // The frontmost shown window with an alpha above 0 (windows have one level here); else the
    // application delegate's window.
    static std::shared_ptr<platform::Window> currentVisibleWindow();
    // That window's root controller, followed through what it presents to the last one.
    static std::shared_ptr<platform::ViewControllerBase> currentVisibleController();
    // Whether alerts are among the notification types the user allowed.
    static bool pushNotificationsEnabled();
    // Registers for badge, sound and alert notifications, then for remote notifications.
    static void resignNotify();
};
