#include "service/server_time.h"

#include "platform/foundation/date_format.h"

namespace {

// "yyyy-MM-ddTHH:mm:ss": the part before any fraction.
constexpr size_t kServerSecondsLength = 19;
constexpr size_t kSeparatorIndex = 10;

bool isServerTimeDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `rest` is a fraction of a second: a point and at least one digit.
bool isSecondFraction(std::string_view rest) {
    if (rest.size() < 2 || rest[0] != '.') return false;
    for (char c : rest.substr(1))
        if (!isServerTimeDigit(c)) return false;
    return true;
}

}  // namespace

std::optional<double> serverTimeDate(std::string_view text) {
    if (text.size() < kServerSecondsLength) return std::nullopt;
    const std::string_view rest = text.substr(kServerSecondsLength);
    if (!rest.empty() && !isSecondFraction(rest)) return std::nullopt;
    // Digits and dashes before the separator, so byte 10 is the character at index 10.
    std::string seconds(text.substr(0, kServerSecondsLength));
    for (size_t i = 0; i < kSeparatorIndex; ++i)
        if (static_cast<unsigned char>(seconds[i]) >= 0x80) return std::nullopt;
    seconds[kSeparatorIndex] = ' ';
    // Read to the second, as the rows always read them; the fraction only has to be well formed.
    return platform::parseDate(seconds, "yyyy-MM-dd HH:mm:ss");
}

std::string serverTimeWithoutFraction(std::string_view text) {
    if (text.size() > kServerSecondsLength && isSecondFraction(text.substr(kServerSecondsLength)) &&
        serverTimeDate(text))
        return std::string(text.substr(0, kServerSecondsLength));
    return std::string(text);
}
