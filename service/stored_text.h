#pragma once
// How reply values become the text kept in store rows and records, and the small text rules every
// row writer shares: the default nickname, picture fields joined by "*", short addresses.

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"

namespace platform {
class ManagedObject;
}

// The name shown for a person without a usable name or address.
inline constexpr const char* kDefaultNickName = "岚禾网友";

// A reply value as stored text (platform/foundation/json.h): a string unchanged, a number in decimal
// digits, true/false "1"/"0", JSON null "<null>", an absent value "(null)". Every row and record
// writer goes through it, so a reply of an unexpected shape still stores a well-defined text.
using platform::storedText;

// A reply value where a row keeps a text it shows (a message, a question's text, a name): as
// storedText(), but a value that holds no text (true/false, a list, an object) is kept as the empty
// text, never as its description. Absent and null keep their stored forms "(null)" and "<null>".
std::string storedTextField(const platform::Json* value);
std::string storedTextField(const platform::Json& obj, std::string_view key);
// Sets the text attribute `key` of `row` to storedTextField(value), a string of the reply copied
// straight into the row: a long text (a question, an answer, a message) is copied once, not twice.
void setStoredTextField(platform::ManagedObject& row, std::string_view key, const platform::Json* value);
void setStoredTextField(platform::ManagedObject& row, std::string_view key, const platform::Json& obj,
                        std::string_view member);

// Whether a server flag ("1" yes, "0" no, "-1" an item of the user's own) has the value `flag`, the
// flag read as text or number alike: 0, 0.0 and "0" are the same flag (true/false count as "1"/"0",
// as stored text has them). A flag that is absent, null, a list or an object has no value. The texts
// "true" and "false" are no value here: a payment's outcome reads only what it has always read.
bool serverFlagIs(const platform::Json* value, std::string_view flag);
bool serverFlagIs(const platform::Json& obj, std::string_view key, std::string_view flag);
// A flag as a row keeps it: "1" or "0" for a flag the reader reads (so a row tests it as text, "1",
// whether it came as 1, "1", true or 1.0), else its stored text as it came ("-1", "(null)", "<null>"),
// which reads as neither.
std::string storedFlagText(const platform::Json* value);
std::string storedFlagText(const platform::Json& obj, std::string_view key);

// The person's name, or the default nickname when the name is empty: a view of `name` or of the
// default, for a row's setter to copy (a long name is copied once, into the row).
std::string_view nickNameOrDefault(std::string_view name);
// storedText() of a reply value as a view: of the reply's own string when it is one (no copy, however
// long), else of `scratch`, which then holds the stored form of the value.
std::string_view storedTextView(const platform::Json* value, std::string& scratch);

// The address of a picture the server names by its path (`HeadImage`, `PhotoPath`, `cover`): the
// static-resource address followed by the path. Empty when the reply names no picture (the path is
// absent, JSON null, an empty text or no text at all), so that a row without a picture keeps its
// placeholder and asks for nothing, never for "…/(null)" or the bare static-resource address.
std::string pictureAddress(const platform::Json* path);
std::string pictureAddress(const platform::Json& obj, std::string_view key);
// The addresses of the pictures of a list of picture records (`photo`, `cover`: objects with the
// path under `key`), in order; an entry that is no object or names no picture is left out.
std::vector<std::string> pictureAddresses(const platform::Json* records, std::string_view key);

// Picture addresses kept in one field: each address followed by "*" (so a non-empty field ends
// with "*"); an empty list gives an empty field. `prefix` (the static-resource address) goes in front
// of each path.
std::string pictureField(const std::vector<std::string>& paths, std::string_view prefix = {});
// The addresses of such a field, in order (the empty piece after the last "*" is dropped).
std::vector<std::string> pictureAddresses(std::string_view field);

// The short address of where a person lives, made from a province and a city:
// the city (with a space in front when `withSpace`), every occurrence of the province removed from it,
// the province put in front, then every occurrence of each word of kAddressWords removed, in order.
// Examples: 广西壮族自治区 + 南宁市 -> "广西 南宁市"; 北京市 + 北京市 -> "北京市 ".
std::string shortAddress(std::string_view province, std::string_view city, bool withSpace = true);
// shortAddress(), replaced by the default nickname when it has fewer than `minUnits` UTF-16 units.
// Rows use a minimum of 3; operations that only replace an empty result use 1.
std::string shortAddressOrDefault(std::string_view province, std::string_view city, bool withSpace = true,
                                  size_t minUnits = 3);

// The words taken out of an address, in the order they are removed.
extern const std::vector<std::string> kAddressWords;
