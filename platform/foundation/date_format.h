#pragma once
// Dates as the app handles them: double seconds since 1970-01-01 UTC, shown and read in the
// device's local time zone with phone-style patterns.
//
// Pattern letters: yyyy (year), yy (two-digit year), MM/M (month), dd/d (day), HH/H (hour 0-23),
// mm/m (minute), ss/s (second), SSS (milliseconds). Text in single quotes is literal ('' is a
// quote); any other character is literal too. A doubled letter pads to two digits when written;
// when reading, each field takes up to its width in digits (at least one) and the whole text must
// be consumed.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Now on the main loop's clock (a manual clock in tests).
double now();

std::string formatDate(double date, std::string_view pattern);
// nullopt when the text does not match the pattern or names no real date/time.
std::optional<double> parseDate(std::string_view text, std::string_view pattern);

struct DateComponents {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday ... 7 = Saturday
};

DateComponents dateComponents(double date);
// The local date of the given components (weekday ignored); nullopt when they name no real date.
std::optional<double> dateFromComponents(const DateComponents& c);
// Local midnight at the start of the date's day.
double startOfDay(double date);

}  // namespace platform
