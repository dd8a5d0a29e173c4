#include "service/stored_text.h"

#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"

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
    for (const auto& word : kAddressWords) address = platform::replaceAll(address, word, "");
    return address;
}

std::string shortAddressOrDefault(std::string_view province, std::string_view city, bool withSpace,
                                  size_t minUnits) {
    std::string address = shortAddress(province, city, withSpace);
    if (platform::utf16Length(address) < minUnits) return kDefaultNickName;
    return address;
}
