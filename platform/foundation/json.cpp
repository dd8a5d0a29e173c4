#include "platform/foundation/json.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>

#include "platform/foundation/files.h"
#include "platform/foundation/process_memory.h"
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

namespace {

static_assert(kJsonReadAhead >= simdjson::SIMDJSON_PADDING);

// Documents up to this size are read by one parser kept per thread, whose buffers then serve the
// next one; a larger document gets a parser of its own, so that no thread keeps buffers the size of
// the largest reply it ever read.
constexpr size_t kKeptParserBytes = 256 * 1024;
// A text this long is written into pages made present at once (see populateLargeBlock).
constexpr size_t kLargeText = 2 << 20;

// Whether `bytes` has more than `most` of the characters that come before an item ('[', '{', ',' and
// ':') outside its strings. Strings are passed over a quote at a time, so a page of long texts costs
// little more than a look at each quote.
bool hasMoreItemsThan(std::string_view bytes, size_t most) {
    if (bytes.size() <= most) return false;
    size_t items = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const char c = *at++;
        if (c == '[' || c == '{' || c == ',' || c == ':') {
            if (++items > most) return true;
        } else if (c == '"') {
            // To the quote that closes the string: the next one after an even run of backslashes.
            for (;;) {
                const auto* quote =
                    static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
                if (!quote) return false;
                const char* run = quote;
                while (run > at && run[-1] == '\\') --run;
                const bool escaped = (quote - run) % 2 == 1;
                at = quote + 1;
                if (!escaped) break;
            }
        }
    }
    return false;
}

// The slow reader, and the judge of every text the fast one refuses: nlohmann's own parser after a
// bracket count, so that nothing nested deeper than kMaxJsonDepth is ever built.
std::optional<Json> parseSlowly(std::string_view bytes) {
    if (jsonNestingDepth(bytes) > kMaxJsonDepth) return std::nullopt;
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The value nlohmann's parser gives for a document simdjson has read (and so checked in full:
// structure, UTF-8, escapes, numbers), built level by level; false when the document nests arrays
// and objects deeper than kMaxJsonDepth. `depth` counts the arrays and objects around `element`.
bool buildValue(simdjson::dom::element element, Json& out, size_t depth) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::ARRAY: {
            if (depth >= kMaxJsonDepth) return false;
            simdjson::dom::array items;
            if (element.get(items) != simdjson::SUCCESS) return false;
            out = Json::array();
            auto& array = out.get_ref<Json::array_t&>();
            array.reserve(items.size());
            for (simdjson::dom::element item : items)
                if (!buildValue(item, array.emplace_back(), depth + 1)) return false;
            return true;
        }
        case Type::OBJECT: {
            if (depth >= kMaxJsonDepth) return false;
            simdjson::dom::object fields;
            if (element.get(fields) != simdjson::SUCCESS) return false;
            out = Json::object();
            auto& object = out.get_ref<Json::object_t&>();
            for (simdjson::dom::key_value_pair field : fields) {
                // A key given twice keeps its last value, as with nlohmann's parser: buildValue
                // replaces whatever the slot held. Keys often come in order, and then the hint places
                // each one without a search.
                auto slot = object.emplace_hint(object.end(), std::piecewise_construct,
                                                std::forward_as_tuple(field.key), std::forward_as_tuple());
                if (!buildValue(field.value, slot->second, depth + 1)) return false;
            }
            return true;
        }
        case Type::STRING: {
            // Built where it stays: no text or value made to be moved and dropped.
            const std::string_view text = element.get_string().value_unsafe();
            out = Json::value_t::string;
            auto& stored = out.get_ref<std::string&>();
            if (text.size() >= kLargeText) {
                stored.reserve(text.size());
                populateLargeBlock(stored.data(), stored.capacity());
            }
            stored.assign(text);
            return true;
        }
        case Type::INT64: {
            // nlohmann's kinds: a number without a minus sign is unsigned.
            const int64_t number = element.get_int64().value_unsafe();
            if (number >= 0)
                out = static_cast<uint64_t>(number);
            else
                out = number;
            return true;
        }
        case Type::UINT64:
            out = element.get_uint64().value_unsafe();
            return true;
        case Type::DOUBLE:
            out = element.get_double().value_unsafe();
            return true;
        case Type::BOOL:
            out = element.get_bool().value_unsafe();
            return true;
        case Type::NULL_VALUE:
            out = nullptr;
            return true;
    }
    return false;
}

// Reads `bytes` with simdjson, which reads up to SIMDJSON_PADDING bytes past them: `spare` says how
// many follow the bytes in their own buffer; with fewer, the parser reads a copy with room behind it.
std::optional<Json> parseFast(std::string_view bytes, size_t spare) {
    // Refused before either parser spends anything on it.
    if (hasMoreItemsThan(bytes, kMaxJsonItems)) return std::nullopt;
    thread_local simdjson::dom::parser keptParser;
    std::unique_ptr<simdjson::dom::parser> ownParser;
    simdjson::dom::parser* parser = &keptParser;
    if (bytes.size() > kKeptParserBytes) {
        ownParser = std::make_unique<simdjson::dom::parser>();
        parser = ownParser.get();
        // The document's buffers, made here rather than by the parse: the unescaped strings fill the
        // start of its string buffer, at most as many bytes as the document has.
        if (bytes.size() >= kLargeText && parser->doc.allocate(bytes.size()) == simdjson::SUCCESS)
            populateLargeBlock(parser->doc.string_buf.get(), bytes.size());
    }
    simdjson::dom::element root;
    if (parser->parse(bytes.data(), bytes.size(), spare < simdjson::SIMDJSON_PADDING).get(root) !=
        simdjson::SUCCESS)
        // A refusal may still be JSON that nlohmann takes (an integer past 64 bits, which it reads as
        // a float; a byte-order mark): the slow reader judges.
        return parseSlowly(bytes);
    Json value;
    if (!buildValue(root, value, 0)) return std::nullopt;
    return value;
}

}  // namespace

namespace {

// Empties the arrays and objects inside `value`, then `value` itself, so that each value is freed
// with nothing inside it.
void emptyLeavesFirst(Json& value, size_t depth) {
    if (value.is_array()) {
        auto& items = value.get_ref<Json::array_t&>();
        if (depth < kMaxJsonDepth)
            for (Json& item : items)
                if (item.is_structured()) emptyLeavesFirst(item, depth + 1);
        items.clear();
    } else if (value.is_object()) {
        auto& fields = value.get_ref<Json::object_t&>();
        if (depth < kMaxJsonDepth)
            for (auto& field : fields)
                if (field.second.is_structured()) emptyLeavesFirst(field.second, depth + 1);
        fields.clear();
    }
}

}  // namespace

void releaseJson(Json& value) {
    emptyLeavesFirst(value, 0);
    value = nullptr;
}

std::optional<Json> parseJson(std::string_view bytes) {
    return parseFast(bytes, 0);
}

std::optional<Json> parseJson(const std::string& bytes) {
    return parseFast(bytes, bytes.capacity() - bytes.size());
}

std::optional<Json> parseJson(const char* bytes) {
    return parseFast(bytes, 0);
}

std::string writeJson(const Json& value, bool pretty) {
    return value.dump(pretty ? 4 : -1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

bool writeJsonFile(const std::filesystem::path& path, const Json& value, unsigned mode, bool durable) {
    return writeFileAtomically(path, writeJson(value, false), mode, durable);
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

bool storedTextIsShorterThan(const Json* value, size_t units) {
    // "(\n)" and "{\n}"; "(\n    1\n)" is the shortest text of a list that holds anything, and a
    // dictionary's is longer ("{\n    k = 1;\n}").
    constexpr size_t kEmptyCollection = 3;
    constexpr size_t kShortestFilledCollection = 9;
    if (value && value->is_structured()) {
        if (value->empty()) return kEmptyCollection < units;
        if (units <= kShortestFilledCollection) return false;
    }
    if (value && value->is_string()) return utf16Length(value->get_ref<const std::string&>()) < units;
    return utf16Length(storedText(value)) < units;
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
    for (const Json& entry : *list) {
        if (!entry.is_object()) continue;
        if (entries.size() == kMostObjectEntries) break;
        entries.emplace_back(entry);
    }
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
