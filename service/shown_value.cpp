#include "service/shown_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/text.h"

namespace shown {

namespace {

int64_t notBelowZero(int64_t n) {
    return std::max<int64_t>(n, 0);
}

// The whole part of a number, within the range of a count.
int64_t wholePart(double d) {
    if (!std::isfinite(d) || d <= 0) return 0;
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(std::floor(d));
}

std::string writeCount(int64_t n, std::optional<int64_t> cap) {
    if (cap && n > *cap) return std::to_string(*cap) + "+";
    return std::to_string(n);
}

}  // namespace

bool isMissing(const std::optional<std::string>& stored) {
    return !stored || *stored == "(null)" || *stored == "<null>";
}

int64_t count(const std::optional<std::string>& stored) {
    if (isMissing(stored)) return 0;
    return notBelowZero(platform::integerValue(*stored));
}

int64_t count(const platform::Json* value) {
    if (!value) return 0;
    if (value->is_number_integer()) return notBelowZero(value->get<int64_t>());
    if (value->is_number_unsigned())
        return static_cast<int64_t>(
            std::min<uint64_t>(value->get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    if (value->is_number_float()) return wholePart(value->get<double>());
    if (value->is_string()) return notBelowZero(platform::integerValue(value->get_ref<const std::string&>()));
    return 0;
}

std::string countText(const std::optional<std::string>& stored, std::optional<int64_t> cap) {
    return writeCount(count(stored), cap);
}

std::string countText(const platform::Json* value, std::optional<int64_t> cap) {
    return writeCount(count(value), cap);
}

std::string text(const std::optional<std::string>& stored, std::string_view fallback) {
    if (isMissing(stored)) return std::string(fallback);
    return *stored;
}

std::string text(const platform::Json* value, std::string_view fallback) {
    if (value && (value->is_string() || value->is_number())) return platform::describe(*value);
    return std::string(fallback);
}

}  // namespace shown
