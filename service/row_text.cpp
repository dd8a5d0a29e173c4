#include "service/row_text.h"

#include "platform/foundation/text.h"
#include "service/shown_value.h"

std::optional<std::string> messageTimeText(std::string_view serverTime) {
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
