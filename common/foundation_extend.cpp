/*
 * Gives the app small helpers for hex colours, named fonts, folder paths, text measuring, string
 * lists, dates, alerts and printed addresses. They keep no state between calls, so they can be
 * called in any order. The path helpers that take a file name share one join, which passes an
 * unknown folder on as an empty string. Dates are doubles counted in seconds, and the calendar
 * questions go through the platform's date components. Bad input mostly comes back as a plain
 * value, such as a clear colour, 0 or an empty string, so callers have to check for that value
 * where it matters.
 */
#include "common/foundation_extend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/text.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::DateComponents;
using platform::Font;
using platform::Size;

// --- UIColor(Extend) ---

Color UIColorExtend::colorWithHexColorString(const std::string& text) {
    return colorWithHexColorString_alpha(text, 1);
}

Color UIColorExtend::colorWithHexColorString_alpha(const std::string& text, double alpha) {
    // Fewer than six characters give a clear colour, whatever the alpha. The check also keeps the
    // three pairs below inside the text.
    if (text.size() < 6) return Color::clear();
    auto pair = [&](size_t at) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
        // Both characters have to be hex digits, or the channel becomes 0: "FF8000" gives 255,
        // 128, 0, while "FFG000" gives 255, 0, 0. The end test catches pairs such as "8G", where
        // parsing stops after one digit.
        return ec == std::errc() && end == text.data() + at + 2 ? static_cast<int>(value) : 0;
    };
    return Color::rgb255(pair(0), pair(2), pair(4), alpha);
}

// --- UIFont(Extend) ---

Font UIFontExtend::songTypefaceFontOfSize(double size) {
    return Font::named("经典宋体简", size);
}
Font UIFontExtend::microsoftYaHeiFontOfSize(double size) {
    return Font::named("MicrosoftYaHei", size);
}
Font UIFontExtend::boldMicrosoftYaHeiFontOfSize(double size) {
    return Font::named("MicrosoftYaHei-Bold", size);
}
Font UIFontExtend::customFontNamedDroidSansFallbackWithFontOfSize(double size) {
    return Font::named("DroidSansFallback", size);
}

void UIFontExtend::showAllFonts() {
    for (const auto& family : Font::installedFamilies()) {
        platform::consoleLog(family.family);
        for (const auto& name : family.fontNames) platform::consoleLog(name);
    }
}

// --- NSString(Extension) ---

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    // An unknown folder stays an empty result. Joining it anyway would give a bare file name,
    // which would be taken relative to the working directory.
    if (folder.empty()) return "";
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string NSStringExtension::pathForDocuments() {
    return platform::AppFolders::documents().string();
}
std::string NSStringExtension::pathForCaches() {
    return platform::AppFolders::caches().string();
}
std::string NSStringExtension::pathForMainBundle() {
    return platform::AppFolders::resources().string();
}
std::string NSStringExtension::pathForTemp() {
    return platform::AppFolders::tmp().string();
}
std::string NSStringExtension::pathForPreferences() {
    return pathForSystemFile(22);
}

// Maps a folder number to a path without checking that the folder exists. A number not listed
// gives an empty string, which filePathForSystemFile_withFileName hands on unchanged.
// pathForPreferences relies on case 22.
std::string NSStringExtension::pathForSystemFile(int directory) {
    auto library = platform::AppFolders::library();
    switch (directory) {
        case 5:
            return library.string();
        case 9:
            return pathForDocuments();
        case 13:
            return pathForCaches();
        case 14:
            return (library / "Application Support").string();
        case 22:
            return (library / "PreferencePanes").string();
        default:
            return "";
    }
}

std::string NSStringExtension::filePathAtDocumentsWithFileName(const std::string& name) {
    return joined(pathForDocuments(), name);
}
std::string NSStringExtension::filePathAtCachesWithFileName(const std::string& name) {
    return joined(pathForCaches(), name);
}
std::string NSStringExtension::filePathAtMainBundleWithFileName(const std::string& name) {
    return joined(pathForMainBundle(), name);
}
std::string NSStringExtension::filePathAtTempWithFileName(const std::string& name) {
    return joined(pathForTemp(), name);
}
std::string NSStringExtension::filePathAtPreferencesWithFileName(const std::string& name) {
    return joined(pathForPreferences(), name);
}
std::string NSStringExtension::filePathForSystemFile_withFileName(int directory, const std::string& name) {
    return joined(pathForSystemFile(directory), name);
}

Size NSStringExtension::sizeWithFont_andMaxSize(const std::string& text, const Font& font, Size maxSize) {
    return sizeWithText_andFont_andMaxSize(text, font, maxSize);
}

Size NSStringExtension::sizeWithText_andFont_andMaxSize(const std::string& text, const Font& font,
                                                        Size maxSize) {
    platform::TextLayoutOptions options;
    options.font = font;
    options.width = maxSize.width;
    Size size = platform::Label::shownTextSize(platform::AttributedString(text), options);
    // Only the width steers the wrapping; the height is cut afterwards. Text that wraps to a
    // height of 60 under a maximum of 40 is reported as 40, so a result equal to the maximum can
    // mean that some text does not fit.
    return Size(size.width, std::min(size.height, maxSize.height));
}

// --- NSString(Extend), NSString(File) ---

double NSStringExtend::date(const std::string& text) {
    std::string trimmed = platform::trim(text);
    char* end = nullptr;
    double seconds = std::strtod(trimmed.c_str(), &end);
    // Reads the number the text starts with: "12.5" gives 12.5 and "12abc" gives 12. Text without
    // a leading number, and values such as "inf" or "nan", give 0, so 0 can also mean that nothing
    // was readable.
    return end == trimmed.c_str() || !std::isfinite(seconds) ? 0 : seconds;
}

std::string NSStringFile::documentFolder() {
    return NSStringExtension::pathForDocuments();
}
std::string NSStringFile::cachesFolder() {
    return NSStringExtension::pathForCaches();
}

std::string NSStringFile::createSubFolder(const std::string& folder, const std::string& sub) {
    std::string path = folder + "/" + sub;
    // Passing an error code picks the overloads that report failure through it instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return path;
    std::filesystem::create_directories(path, ec);
    // The folder is looked up again instead of trusting the return value of create_directories,
    // which is also false when the folder already exists. An empty string means that no folder is
    // there, for example because a plain file has that name.
    return std::filesystem::is_directory(path, ec) ? path : "";
}

// --- NSArray(Extend) ---

std::string NSArrayExtend::string(const std::vector<std::string>& array) {
    std::string out;
    // The comma goes before each element but the first, so an empty list gives an empty string.
    // Commas inside elements are not escaped.
    for (size_t i = 0; i < array.size(); ++i) out += (i ? "," : "") + array[i];
    return out;
}

bool NSArrayExtend::compareIgnoreObjectOrderWithArray(const std::vector<std::string>& array,
                                                      const std::vector<std::string>& other) {
    // Comparing as sets ignores repeats as well as order: {a, a, b} equals {b, a}.
    return std::set<std::string>(array.begin(), array.end()) ==
           std::set<std::string>(other.begin(), other.end());
}

std::optional<std::vector<std::string>> NSArrayExtend::arrayForIntersectionWithOtherArray(
    const std::vector<std::string>& array, const std::optional<std::vector<std::string>>& other) {
    // No result and an empty result differ: a missing other list or an empty own list gives
    // nullopt, while two lists with nothing in common give an empty vector.
    if (!other || array.empty()) return std::nullopt;
    std::set<std::string> held(other->begin(), other->end());
    std::vector<std::string> out;
    // Walks the own list, so its order and its repeats survive: {a, b, a} with {a} gives {a, a}.
    for (const auto& e : array)
        if (held.count(e)) out.push_back(e);
    return out;
}

std::vector<std::string> NSArrayExtend::arrayForMinusWithOtherArray(
    const std::vector<std::string>& array, const std::optional<std::vector<std::string>>& other) {
    // A missing other list takes nothing away. Otherwise each copy of a listed element goes: {a,
    // b, a} minus {a} leaves {b}.
    if (!other) return array;
    std::set<std::string> removed(other->begin(), other->end());
    std::vector<std::string> out;
    for (const auto& e : array)
        if (!removed.count(e)) out.push_back(e);
    return out;
}

// --- NSDate(Extend) ---

std::string NSDateExtend::timestamp(double date) {
    // No decimals are printed, so the fraction is rounded, not cut: 12.7 becomes "13".
    return platform::formatString("%.0f", {date});
}

DateComponents NSDateExtend::components(double date) {
    return platform::dateComponents(date);
}

double NSDateExtend::ymdDate(double date) {
    // Writing the date as a day and reading it back drops the time of day. If the text cannot be
    // read back, the platform's start of the day stands in.
    auto day = platform::parseDate(platform::formatDate(date, "yyyy-MM-dd"), "yyyy-MM-dd");
    return day ? *day : platform::startOfDay(date);
}

bool NSDateExtend::isThisYear(double date) {
    return platform::dateComponents(date).year == platform::dateComponents(platform::now()).year;
}

bool NSDateExtend::calWithValue(double date, int value) {
    DateComponents d = platform::dateComponents(date), today = platform::dateComponents(platform::now());
    return d.year == today.year && d.month == today.month && d.day + value == today.day;
}

bool NSDateExtend::isToday(double date) {
    return calWithValue(date, 0);
}
bool NSDateExtend::isYesToday(double date) {
    return calWithValue(date, 1);
}

namespace {

// The date `months` calendar months after `date` (the day kept, or the month's last when it is shorter).
double addMonths(double date, int months) {
    DateComponents c = platform::dateComponents(date);
    // Counts months from year 0 with January as 0, so that a carry into the next year falls out of
    // the division: November 2023 plus 3 is 2023 * 12 + 10 + 3 = 24289, which gives year 2024 and
    // remainder 1, February.
    int total = c.year * 12 + (c.month - 1) + months;
    c.year = total / 12;
    c.month = total % 12 + 1;
    // Tries the day itself, then earlier ones: January 31 plus one month fails for 31 and 30, then
    // lands on 29 or 28. Days below 28 skip the loop and are used as they are.
    for (int day = c.day; day >= 28; --day) {
        c.day = day;
        if (auto d = platform::dateFromComponents(c)) return *d;
    }
    c.day = std::min(c.day, 28);
    return platform::dateFromComponents(c).value_or(date);
}

}  // namespace

DateComponents NSDateExtend::dateComponents_fromDate_toDate(unsigned units, double from, double to) {
    DateComponents out;
    out.weekday = 0;
    // A reversed pair is counted from the earlier date and then negated. The swapped call has its
    // dates in order, so it goes no deeper than one level.
    if (to < from) {
        DateComponents back = dateComponents_fromDate_toDate(units, to, from);
        return {-back.year, -back.month, -back.day, -back.hour, -back.minute, -back.second, 0};
    }
    double cursor = from;
    // Finds how many whole steps fit before `to`, then moves the cursor past them, so the next
    // unit counts only what is left. Each try starts at the unmoved cursor; adding month by month
    // would let a day shortened by February stay shortened.
    auto wholeMonths = [&](int step) {
        int n = 0;
        while (addMonths(cursor, (n + 1) * step) <= to) ++n;
        cursor = addMonths(cursor, n * step);
        return n;
    };
    // Larger units have to go first. A unit that was not asked for leaves its share to the smaller
    // ones: 14 months give 1 year and 2 months, or 14 months when only months are wanted.
    if (units & CalendarUnitYear) out.year = wholeMonths(12);
    if (units & CalendarUnitMonth) out.month = wholeMonths(1);
    auto rest = static_cast<long long>(std::floor(to - cursor));
    auto take = [&](CalendarUnit unit, long long seconds) {
        if (!(units & unit)) return 0;
        // Takes the whole units and leaves the remainder for the next call: 93784 seconds give 1
        // day, 2 hours, 3 minutes and 4 seconds. Without hours, the 7384 seconds left after the
        // day would give 123 minutes.
        long long n = rest / seconds;
        rest -= n * seconds;
        return static_cast<int>(n);
    };
    out.day = take(CalendarUnitDay, 86400);
    out.hour = take(CalendarUnitHour, 3600);
    out.minute = take(CalendarUnitMinute, 60);
    out.second = take(CalendarUnitSecond, 1);
    return out;
}

// --- UIAlertView(Quick) ---

std::shared_ptr<platform::AlertView>
UIAlertViewQuick::showWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
    std::optional<std::string> title, std::optional<std::string> message,
    std::weak_ptr<platform::AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
    const std::vector<std::string>& otherButtonTitles) {
    auto alert = platform::View::create<platform::AlertView>(std::move(title), std::move(message));
    alert->setDelegate(std::move(delegate));
    // The alert is told which index the cancel button got. Without a cancel title no button is
    // added for it and the alert's cancel index is left alone.
    if (cancelButtonTitle) alert->setCancelButtonIndex(alert->addButtonWithTitle(*cancelButtonTitle));
    if (!otherButtonTitles.empty()) alert->addButtonWithTitle(otherButtonTitles.front());
    alert->show();
    return alert;
}

// --- NSObject(Extend) ---

std::string NSObjectExtend::address(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}
