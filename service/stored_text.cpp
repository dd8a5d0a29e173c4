#include "service/stored_text.h"

#include <bitset>

#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object.h"
#include "service/reply_field.h"

const std::vector<std::string> kAddressWords = {
    "自治区", "回族",   "壮族",     "维吾尔", "朝鲜族", "哈尼族", "彝族",   "土家族", "苗族",
    "藏族",   "羌族",   "布依族",   "侗族",   "傣族",   "白族",   "景颇族", "傈僳族", "蒙古族",
    "地区",   "自治县", "柯尔克孜", "哈萨克", "香港",   "澳门",   "台湾",
};

std::string storedTextField(const platform::Json* value) {
    if (value && (value->is_boolean() || value->is_structured())) return std::string();
    return storedText(value);
}

std::string storedTextField(const platform::Json& obj, std::string_view key) {
    return storedTextField(platform::member(obj, key));
}

bool serverFlagIs(const platform::Json* value, std::string_view flag) {
    if (!value || value->is_null() || value->is_structured()) return false;
    return storedText(value) == flag;
}

std::string storedFlagText(const platform::Json* value) {
    const auto read = replyfield::flag(value);
    if (read.has()) return *read ? "1" : "0";
    return storedText(value);
}

std::string storedFlagText(const platform::Json& obj, std::string_view key) {
    return storedFlagText(platform::member(obj, key));
}

bool serverFlagIs(const platform::Json& obj, std::string_view key, std::string_view flag) {
    return serverFlagIs(platform::member(obj, key), flag);
}

void setStoredTextField(platform::ManagedObject& row, std::string_view key, const platform::Json* value) {
    if (value && value->is_string())
        row.setValue_forKey(std::string_view(value->get_ref<const std::string&>()), key);
    else
        row.setValue_forKey(std::string_view(storedTextField(value)), key);
}

void setStoredTextField(platform::ManagedObject& row, std::string_view key, const platform::Json& obj,
                        std::string_view member) {
    setStoredTextField(row, key, platform::member(obj, member));
}

std::string_view nickNameOrDefault(std::string_view name) {
    return name.empty() ? std::string_view(kDefaultNickName) : name;
}

std::string_view storedTextView(const platform::Json* value, std::string& scratch) {
    if (value && value->is_string()) return value->get_ref<const std::string&>();
    scratch = storedText(value);
    return scratch;
}

namespace {

// The path of a picture as a reply names it; null when it names none.
const std::string* picturePath(const platform::Json* path) {
    if (!path || !path->is_string() || path->get_ref<const std::string&>().empty()) return nullptr;
    return &path->get_ref<const std::string&>();
}

// The address of the picture at `relative` under the static resource address `base`.
std::string pictureAddressUnder(const std::string& base, const std::string& relative) {
    std::string address;
    address.reserve(base.size() + relative.size());
    address.append(base).append(relative);
    return address;
}

}  // namespace

std::string pictureAddress(const platform::Json* path) {
    const std::string* relative = picturePath(path);
    if (!relative) return std::string();
    return pictureAddressUnder(platform::Settings::shared().staticResourceAddress(), *relative);
}

std::string pictureAddress(const platform::Json& obj, std::string_view key) {
    return pictureAddress(platform::member(obj, key));
}

std::vector<std::string> pictureAddresses(const platform::Json* records, std::string_view key) {
    std::vector<std::string> addresses;
    if (!records || !records->is_array() || records->empty()) return addresses;
    // One setting read for the whole list.
    const std::string base = platform::Settings::shared().staticResourceAddress();
    for (const platform::Json& record : platform::objectEntries(records))
        if (const std::string* relative = picturePath(platform::member(record, key)))
            addresses.push_back(pictureAddressUnder(base, *relative));
    return addresses;
}

std::string pictureField(const std::vector<std::string>& paths, std::string_view prefix) {
    std::string field;
    for (const auto& path : paths) {
        field.append(prefix);
        field.append(path);
        field.push_back('*');
    }
    return field;
}

std::vector<std::string> pictureAddresses(std::string_view field) {
    std::vector<std::string> pieces = platform::split(field, "*");
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

namespace {

// The character number carried by the three bytes at `p`, read as a three-byte UTF-8 sequence.
unsigned threeByteCode(const char* p) {
    const auto byte = [p](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])); };
    return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}

bool startsThreeByteSequence(char c) {
    return (static_cast<unsigned char>(c) & 0xF0) == 0xE0;
}

// Whether `text` may hold one of kAddressWords: whether the first character of a word occurs in it.
// Most addresses hold none, and one pass over their bytes says so, where looking for each word in
// turn reads them 25 times.
bool mayHoldAddressWord(std::string_view text) {
    struct FirstCharacters {
        std::bitset<1 << 16> codes;
        bool unknown = false;  // a word does not start with a three-byte character: look for each
    };
    static const FirstCharacters first = [] {
        FirstCharacters f;
        for (const auto& word : kAddressWords) {
            if (word.size() >= 3 && startsThreeByteSequence(word[0]))
                f.codes.set(threeByteCode(word.data()));
            else
                f.unknown = true;
        }
        return f;
    }();
    if (first.unknown) return true;
    for (size_t i = 0; i + 3 <= text.size(); ++i)
        if (startsThreeByteSequence(text[i]) && first.codes.test(threeByteCode(text.data() + i))) return true;
    return false;
}

}  // namespace

std::string shortAddress(std::string_view province, std::string_view city, bool withSpace) {
    // The province, then the city (after a space) with every occurrence of the province taken out.
    std::string address;
    address.reserve(province.size() + 1 + city.size());
    address.append(province);
    if (withSpace) address.push_back(' ');
    address.append(city);
    const std::string_view rest = std::string_view(address).substr(province.size());
    if (!province.empty() && rest.find(province) != std::string_view::npos) {
        std::string cut = platform::replaceAll(rest, province, "");
        address.resize(province.size());
        address.append(cut);
    }
    if (!mayHoldAddressWord(address)) return address;
    // Only a word found makes a new text.
    for (const auto& word : kAddressWords)
        if (address.find(word) != std::string::npos) address = platform::replaceAll(address, word, "");
    return address;
}

std::string shortAddressOrDefault(std::string_view province, std::string_view city, bool withSpace,
                                  size_t minUnits) {
    std::string address = shortAddress(province, city, withSpace);
    if (platform::utf16Length(address) < minUnits) return kDefaultNickName;
    return address;
}
