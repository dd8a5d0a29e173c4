#include "platform/foundation/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/foundation/text.h"

namespace platform {

size_t jsonNestingDepth(std::string_view bytes) {
    size_t depth = 0;
    size_t deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<Json> parseJson(std::string_view bytes) {
    if (jsonNestingDepth(bytes) > kMaxJsonDepth) return std::nullopt;
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string writeJson(const Json& value, bool pretty) {
    return value.dump(pretty ? 4 : -1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

namespace {

// Inside a collection the phone quotes a string unless it is a plain word.
std::string quotedIfNeeded(const std::string& s) {
    bool plain = !s.empty();
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':')) {
            plain = false;
            break;
        }
    }
    if (plain) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void describeInto(const Json& value, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    const std::string inner(static_cast<size_t>(depth + 1) * 4, ' ');
    auto nested = [&](const Json& v) {
        if (v.is_string()) {
            out += quotedIfNeeded(v.get_ref<const std::string&>());
        } else {
            describeInto(v, depth + 1, out);
        }
    };
    if (value.is_array()) {
        out += "(\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += inner;
            nested(value[i]);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += indent + ")";
    } else if (value.is_object()) {
        out += "{\n";
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += inner + quotedIfNeeded(it.key()) + " = ";
            nested(it.value());
            out += ";\n";
        }
        out += indent + "}";
    } else {
        out += describe(value);
    }
}

}  // namespace

std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case Json::value_t::number_float:
            return numberText(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        case Json::value_t::null:
            return "<null>";
        case Json::value_t::array:
        case Json::value_t::object: {
            std::string out;
            describeInto(value, 0, out);
            return out;
        }
        default:
            return "(null)";  // discarded / binary: nothing a reply can hold
    }
}

std::string storedText(const Json* value) {
    return value ? describe(*value) : "(null)";
}

std::string storedText(const Json& obj, std::string_view key) {
    return storedText(member(obj, key));
}

std::string shownText(const Json* value) {
    return optionalText(value).value_or(std::string());
}

std::string shownText(const Json& obj, std::string_view key) {
    return shownText(member(obj, key));
}

std::optional<std::string> optionalText(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    return describe(*value);
}

std::optional<std::string> optionalText(const Json& obj, std::string_view key) {
    return optionalText(member(obj, key));
}

const Json* member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json* member(const Json* obj, std::string_view key) {
    return obj ? member(*obj, key) : nullptr;
}

std::vector<std::reference_wrapper<const Json>> objectEntries(const Json* list) {
    std::vector<std::reference_wrapper<const Json>> entries;
    if (!list || !list->is_array()) return entries;
    for (const Json& entry : *list)
        if (entry.is_object()) entries.emplace_back(entry);
    return entries;
}

std::vector<std::reference_wrapper<const Json>> objectEntries(const Json& list) {
    return objectEntries(&list);
}

std::vector<std::reference_wrapper<const Json>> objectEntries(const std::optional<Json>& list) {
    return objectEntries(list ? &*list : nullptr);
}

const Json* memberPath(const Json& obj, std::initializer_list<std::string_view> keys) {
    const Json* current = &obj;
    for (auto key : keys) {
        current = member(current, key);
        if (!current) return nullptr;
    }
    return current;
}

const Json* element(const Json& arr, size_t index) {
    if (!arr.is_array() || index >= arr.size()) return nullptr;
    return &arr[index];
}

const Json* element(const Json* arr, size_t index) {
    return arr ? element(*arr, index) : nullptr;
}

std::string stringMember(const Json& obj, std::string_view key, std::string fallback) {
    const Json* v = member(obj, key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

std::optional<std::string> optionalStringMember(const Json& obj, std::string_view key) {
    const Json* v = member(obj, key);
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

std::optional<int64_t> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        // -2^63 is exact as a double and fits; 2^63 is the first value past the top.
        constexpr double kLow = -9223372036854775808.0;
        constexpr double kHigh = 9223372036854775808.0;
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d < kLow || d >= kHigh) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<int64_t> integerOf(const Json* value) {
    return value ? integerOf(*value) : std::nullopt;
}

int64_t intMember(const Json& obj, std::string_view key, int64_t fallback) {
    return integerOf(member(obj, key)).value_or(fallback);
}

double doubleMember(const Json& obj, std::string_view key, double fallback) {
    const Json* v = member(obj, key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool boolMember(const Json& obj, std::string_view key, bool fallback) {
    const Json* v = member(obj, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

bool hasArray(const Json& obj, std::string_view key) {
    const Json* v = member(obj, key);
    return v && v->is_array();
}

bool hasObject(const Json& obj, std::string_view key) {
    const Json* v = member(obj, key);
    return v && v->is_object();
}

}  // namespace platform
