#pragma once
// Small text rules of the article, circle and message rows: server times cut to the stored form,
// the address inputs, and the article kind by number of covers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"

// The stored form of a message time, "yyyy-MM-dd HH:mm:ss": the character at index 10 (the "T"
// between date and time) becomes a space and the text is cut to 19 characters, so fractions of
// a second go. A text shorter than 11 characters gives none.
std::optional<std::string> messageTimeText(std::string_view serverTime);

// The stored form of a circle's last activity: like messageTimeText(), but a text of 9 characters
// or fewer gives "1970-01-12T15:29:55", which sorts after every real date in a newest-first list.
std::string circleUpdateDate(std::string_view serverTime);
inline constexpr const char* kCircleDateWhenMissing = "1970-01-12T15:29:55";

// A reply value as the input of an address: its text (shown::stringOrNumberText), or "" when it is absent,
// null or of the wrong type, so that a person without a province shows the default nickname rather than
// "(null)".
std::string addressPart(const platform::Json* value);

// The text with every space and every line feed taken out (titles and abstracts of the feed).
std::string withoutSpacesAndLineFeeds(std::string_view text);

// Row kind of an article by its number of covers: 0 "arttext", 1 "artimage", 2 "artimage2",
// 3 or more "artimage3".
std::string articleKindForCovers(size_t covers);

// A reply value handed to a caller's block: a copy, or none when the reply lacks it.
inline std::optional<platform::Json> payloadOf(const platform::Json* value) {
    return value ? std::optional<platform::Json>(*value) : std::nullopt;
}
