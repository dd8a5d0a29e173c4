#pragma once
// Times as the server writes them: a date, one separator character at index 10 (the "T", or the
// space of a time stored with one) and a time, "2016-05-12T07:20:11"; newer replies add a fraction
// of a second, "2016-05-12T07:20:11.357". Every screen that shows a server time reads it here.

#include <optional>
#include <string>
#include <string_view>

// The date of such a text in the device's time zone, to the second (a fraction is read past, not
// counted); none for a text of any other form.
std::optional<double> serverTimeDate(std::string_view text);

// The text without its fraction of a second ("2016-05-12T07:20:11"); any other text as it is.
std::string serverTimeWithoutFraction(std::string_view text);
