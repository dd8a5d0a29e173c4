/*
 * Turns server times, address inputs and feed texts from replies into the strings that rows hold.
 * Both time functions cut by position without checking the date itself, but only messageTimeText()
 * recognises a Unix time first.
 */
#include "service/row_text.h"

#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "service/reply_field.h"
#include "service/shown_value.h"

std::optional<std::string> messageTimeText(std::string_view serverTime) {
    // A Unix time is kept in the form of the server's others, so the rows read it alike.
    if (!serverTime.empty() && serverTime.find_first_not_of("0123456789") == std::string_view::npos) {
        // Digits never reach the cutting below, even when they give no date: "1463037611000" is
        // long enough to pass and would come out as "1463037611 00".
        const auto date = replyfield::time(serverTime);
        if (!date.has()) return std::nullopt;
        return platform::formatDate(*date, "yyyy-MM-dd HH:mm:ss");
    }
    // Eleven characters are the least that have one at index 10 to replace.
    if (platform::utf16Length(serverTime) < 11) return std::nullopt;
    return platform::utf16Truncate(platform::utf16ReplaceAt(serverTime, 10, " "), 19);
}

std::string circleUpdateDate(std::string_view serverTime) {
    if (platform::utf16Length(serverTime) <= 9) return kCircleDateWhenMissing;
    return platform::utf16Truncate(platform::utf16ReplaceAt(serverTime, 10, " "), 19);
}

std::string addressPart(const platform::Json* value) {
    return shown::stringOrNumberText(value);
}

std::string withoutSpacesAndLineFeeds(std::string_view text) {
    // Tabs and carriage returns stay.
    return platform::replaceAll(platform::replaceAll(text, " ", ""), "\n", "");
}

std::string articleKindForCovers(size_t covers) {
    switch (covers) {
        case 0:
            return "arttext";
        case 1:
            return "artimage";
        case 2:
            return "artimage2";
        default:
            return "artimage3";
    }
}
