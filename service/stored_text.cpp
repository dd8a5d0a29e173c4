#include "service/stored_text.h"

#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object.h"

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

std::string nickNameOrDefault(std::string_view name) {
    return name.empty() ? std::string(kDefaultNickName) : std::string(name);
}

std::string pictureAddress(const platform::Json* path) {
    if (!path || !path->is_string() || path->get_ref<const std::string&>().empty()) return std::string();
    return platform::Settings::shared().staticResourceAddress() + path->get<std::string>();
}

std::string pictureAddress(const platform::Json& obj, std::string_view key) {
    return pictureAddress(platform::member(obj, key));
}

std::vector<std::string> pictureAddresses(const platform::Json* records, std::string_view key) {
    std::vector<std::string> addresses;
    for (const platform::Json& record : platform::objectEntries(records))
        if (std::string address = pictureAddress(record, key); !address.empty())
            addresses.push_back(std::move(address));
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

std::string shortAddress(std::string_view province, std::string_view city, bool withSpace) {
    std::string rest = withSpace ? " " + std::string(city) : std::string(city);
    rest = platform::replaceAll(rest, province, "");
    std::string address = std::string(province) + rest;
    // Most addresses hold none of the words: only a word found makes a new text.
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
