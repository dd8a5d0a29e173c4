#pragma once
// Foundation categories: hexadecimal colours, the app's fonts, the app's folders and files, texts as
// dates, lists as sets, dates as calendar days, the quick alert and an object's address.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/color.h"
#include "platform/foundation/date_format.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text/font.h"

struct UIColorExtend {
    // Six hexadecimal digits without "#": the pairs at 0, 2 and 4 are red, green and blue. A pair
    // that is no hexadecimal number reads as 0; a text shorter than six characters gives clear.
    static platform::Color colorWithHexColorString(const std::string& text);
    static platform::Color colorWithHexColorString_alpha(const std::string& text, double alpha);
};

struct UIFontExtend {
    static platform::Font songTypefaceFontOfSize(double size);        // "经典宋体简"
    static platform::Font microsoftYaHeiFontOfSize(double size);      // "MicrosoftYaHei"
    static platform::Font boldMicrosoftYaHeiFontOfSize(double size);  // "MicrosoftYaHei-Bold"
    static platform::Font customFontNamedDroidSansFallbackWithFontOfSize(double size);  // "DroidSansFallback"
    // Every installed family and each of its font names, one a line, to the console.
    static void showAllFonts();
};

struct NSStringExtension {
    static std::string pathForDocuments();
    static std::string pathForCaches();
    static std::string pathForMainBundle();
    static std::string pathForTemp();
    // The directory of search-path number 22 (Library/PreferencePanes).
    static std::string pathForPreferences();
    // The user directory of a search-path number (5 Library, 9 Documents, 13 Caches, 14 Application
    // Support, 22 PreferencePanes); "" for a number without one in the app's home.
    static std::string pathForSystemFile(int directory);
    static std::string filePathAtDocumentsWithFileName(const std::string& name);
    static std::string filePathAtCachesWithFileName(const std::string& name);
    static std::string filePathAtMainBundleWithFileName(const std::string& name);
    static std::string filePathAtTempWithFileName(const std::string& name);
    static std::string filePathAtPreferencesWithFileName(const std::string& name);
    static std::string filePathForSystemFile_withFileName(int directory, const std::string& name);
    // The text's box in the font, laid out from the line-fragment origin within `maxSize`.
    static platform::Size sizeWithFont_andMaxSize(const std::string& text, const platform::Font& font,
                                                  platform::Size maxSize);
    static platform::Size sizeWithText_andFont_andMaxSize(const std::string& text, const platform::Font& font,
                                                          platform::Size maxSize);
};

struct NSStringExtend {
    // The date that many seconds after 1970 (the text read as a number; 0 when it is none).
    static double date(const std::string& text);
};

struct NSStringFile {
    static std::string documentFolder();
    static std::string cachesFolder();
    // "<folder>/<sub>", made with its parents unless it is a folder already; "" when it cannot be made.
    static std::string createSubFolder(const std::string& folder, const std::string& sub);
};

struct NSArrayExtend {
    // The elements joined by ","; "" for none.
    static std::string string(const std::vector<std::string>& array);
    // Whether both hold the same distinct elements, in any order.
    static bool compareIgnoreObjectOrderWithArray(const std::vector<std::string>& array,
                                                  const std::vector<std::string>& other);
    // The elements the other holds, in this order; none when the other is absent or this is empty.
    static std::optional<std::vector<std::string>> arrayForIntersectionWithOtherArray(
        const std::vector<std::string>& array, const std::optional<std::vector<std::string>>& other);
    // This without the other's elements; this itself when the other is absent.
    static std::vector<std::string> arrayForMinusWithOtherArray(
        const std::vector<std::string>& array, const std::optional<std::vector<std::string>>& other);
};

// Calendar units of NSDateExtend::dateComponents_fromDate_toDate.
enum CalendarUnit : unsigned {
    CalendarUnitYear = 1 << 0,
    CalendarUnitMonth = 1 << 1,
    CalendarUnitDay = 1 << 2,
    CalendarUnitHour = 1 << 3,
    CalendarUnitMinute = 1 << 4,
    CalendarUnitSecond = 1 << 5,
};

struct NSDateExtend {
    // Seconds since 1970 as "%.0f".
    static std::string timestamp(double date);
    static platform::DateComponents components(double date);
    // The start of the date's day.
    static double ymdDate(double date);
    static bool isThisYear(double date);
    static bool isToday(double date);
    static bool isYesToday(double date);
    // Year and month are the current ones and the date's day plus `value` is today's day.
    static bool calWithValue(double date, int value);
    // The asked units between the two dates, the larger units first; the rest of each unit goes to
    // the next asked one. Negative when `to` is before `from`. Units not asked stay 0.
    static platform::DateComponents dateComponents_fromDate_toDate(unsigned units, double from, double to);
};

struct UIAlertViewQuick {
    // An alert with the title, message, delegate, cancel button and the first of `otherButtonTitles`,
    // shown over the key window.
    static std::shared_ptr<platform::AlertView>
    showWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        std::optional<std::string> title, std::optional<std::string> message,
        std::weak_ptr<platform::AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
        const std::vector<std::string>& otherButtonTitles);
};

struct NSObjectExtend {
    // The object's address as "%p".
    static std::string address(const void* object);
};
