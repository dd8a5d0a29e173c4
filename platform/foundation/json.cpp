#include "platform/foundation/json.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/text.h"

namespace platform {

std::optional<Json> parseJson(std::string_view bytes) {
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

std::string describe(const Json* value) {
    return value ? describe(*value) : "(null)";
}

std::string storedText(const Json& obj, std::string_view key) {
    return describe(member(obj, key));
}

const Json* member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json* member(const Json* obj, std::string_view key) {
    return obj ? member(*obj, key) : nullptr;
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

int64_t intMember(const Json& obj, std::string_view key, int64_t fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) return static_cast<int64_t>(d);
    }
    return fallback;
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
