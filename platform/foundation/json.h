#pragma once
// JSON on nlohmann::json, with helpers that never throw on a reply of an unexpected shape, and the
// phone's "%@" text of a value (the form in which reply values are stored).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects that parseJson() accepts. Copying, writing, describing
// and destroying a value recurse once per level, so a reply nested deeper than this is refused
// before any of them can run out of stack.
inline constexpr size_t kMaxJsonDepth = 256;

// The most items (values and member names) parseJson builds from one text. What reading a text costs
// grows with its items: a slot of the parser's tape, a value of the tree, a list or dictionary of its
// own, up to some 70 bytes each for `[{"a":[]},…]`, far more than the item's own bytes. A list page of
// 2,000 questions has about 105,000; the items of a text at this bound cost at most about 40 MB to
// read, whatever their shape. Counted before anything is read: one item for each '[', '{', ',' and
// ':' outside the text's strings (every value but the outermost, and every member name, follows one).
inline constexpr size_t kMaxJsonItems = 500'000;

// Bytes a JSON text may have behind it, inside its string's capacity, for parseJson to read it where
// it lies: the parser reads ahead in blocks of this size (what it finds there does not matter).
inline constexpr size_t kJsonReadAhead = 64;

// Reads raw bytes as JSON; a bare string or number at the top level is accepted. Anything that is
// not JSON (invalid UTF-8 and numbers out of a double's range included), that nests arrays and
// objects deeper than kMaxJsonDepth, or that holds more than kMaxJsonItems items, gives nullopt.
// Within those bounds the value and what is refused are those of nlohmann's parser; simdjson reads
// the text, and a text it refuses goes to nlohmann's parser.
// Bytes in a string whose capacity leaves kJsonReadAhead bytes after them are read in place;
// other bytes are copied first.
std::optional<Json> parseJson(std::string_view bytes);
std::optional<Json> parseJson(const std::string& bytes);
std::optional<Json> parseJson(const char* bytes);
// Destroys what `value` holds and leaves it null, freeing a large tree (a list page's reply) leaf
// first: nlohmann's own destructor first moves every value of a tree into a list of its own, which
// costs about as much again as freeing it. A value nested deeper than kMaxJsonDepth is left to that
// destructor below that depth.
void releaseJson(Json& value);
// How deep the arrays and objects of a JSON text nest (brackets inside strings do not count); text
// that is not JSON still gets a figure.
size_t jsonNestingDepth(std::string_view bytes);

// UTF-8 text of a value: indented by four spaces when pretty, compact otherwise; non-ASCII text is
// written as is. Invalid UTF-8 inside strings is replaced, never thrown.
std::string writeJson(const Json& value, bool pretty = true);
// The one writer of every JSON file the app keeps (drafts, kept replies, the defaults): compact
// writeJson text, written whole through writeFileAtomically. What the user typed never makes it
// throw (bad bytes are replaced); false when the disk did not take the file.
[[nodiscard]] bool writeJsonFile(const std::filesystem::path& path, const Json& value, unsigned mode,
                                 bool durable = true);

// The "%@" text of a value: a string as is, an integer in decimal digits, a float in its shortest
// form (1.5 -> "1.5", 12.0 -> "12"), true/false "1"/"0", null "<null>". Arrays and objects get the
// phone's multi-line description: "(\n    1,\n    2\n)" and "{\n    key = value;\n}".
std::string describe(const Json& value);

// A reply value read as text, one of three ways:
// - as stored: describe() of the value, "(null)" when it is absent (nullptr, obj no object or without
//   the member) and "<null>" when it is JSON null: the form kept in store rows and records;
// - as shown: the same text, but empty when the value is absent or JSON null: the form a screen shows
//   or sends on;
// - as optional: the same text, but no value at all when the value is absent or JSON null: the form
//   of a model field that tells "not sent" from "sent empty".
std::string storedText(const Json* value);
std::string storedText(const Json& obj, std::string_view key);
std::string shownText(const Json* value);
std::string shownText(const Json& obj, std::string_view key);
std::optional<std::string> optionalText(const Json* value);
std::optional<std::string> optionalText(const Json& obj, std::string_view key);
// Whether storedText(value) has fewer than `units` UTF-16 units, told without writing a long text
// out: a string is counted where it lies, and a list or dictionary that holds anything describes
// itself in at least 9 units.
bool storedTextIsShorterThan(const Json* value, size_t units);

// --- safe access: a missing member or a wrong type gives null / the fallback, never an exception ---

// obj[key] when obj is an object holding key, else nullptr.
const Json* member(const Json& obj, std::string_view key);
const Json* member(const Json* obj, std::string_view key);
// obj[k1][k2]...: nullptr as soon as a step is not an object or lacks its key.
const Json* memberPath(const Json& obj, std::initializer_list<std::string_view> keys);
// The entries of a list that are objects, in order. A list that comes from outside may hold entries
// of any kind; one that is no object (null, a number, a text, a list) describes no record, so every
// reader of a list of records takes its entries through this and a junk entry makes no row and is not
// counted. Empty when `list` is null or no list.
//
// At most kMostObjectEntries: the objects after them are left out. So a list costs its reader no more
// than that many records, whatever the sender put in it (a few kilobytes of compressed reply unpack to
// a megabyte of "{}," that would otherwise be 350,000 rows).
//
//   for (const Json& item : platform::objectEntries(reply.datas())) rows.push_back(rowOf(item));
inline constexpr size_t kMostObjectEntries = 5000;
std::vector<std::reference_wrapper<const Json>> objectEntries(const Json* list);
std::vector<std::reference_wrapper<const Json>> objectEntries(const Json& list);
std::vector<std::reference_wrapper<const Json>> objectEntries(const std::optional<Json>& list);
// arr[index] when arr is an array longer than index, else nullptr.
const Json* element(const Json& arr, size_t index);
const Json* element(const Json* arr, size_t index);

// The integer a number holds: an integer kind as it is (every digit kept), a float cut toward zero.
// nullopt for anything else and for a number outside the range of int64_t (1e30, 2^64 - 1, NaN):
// the caller takes its failure path instead of a conversion with no defined result.
std::optional<int64_t> integerOf(const Json& value);
std::optional<int64_t> integerOf(const Json* value);

// Typed getters. The member must have the type asked for; numbers are read across integer and
// float kinds, nothing else is converted (use storedText for the text form of any value).
// intMember gives the fallback for a number outside the range of int64_t.
std::string stringMember(const Json& obj, std::string_view key, std::string fallback = "");
std::optional<std::string> optionalStringMember(const Json& obj, std::string_view key);
int64_t intMember(const Json& obj, std::string_view key, int64_t fallback = 0);
double doubleMember(const Json& obj, std::string_view key, double fallback = 0);
bool boolMember(const Json& obj, std::string_view key, bool fallback = false);

// True when obj[key] exists and is an array / an object.
bool hasArray(const Json& obj, std::string_view key);
bool hasObject(const Json& obj, std::string_view key);

}  // namespace platform
