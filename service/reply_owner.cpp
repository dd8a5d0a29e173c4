#include "service/reply_owner.h"

#include <algorithm>

namespace {

constexpr std::string_view kLoginKeyName = "key";

// The address with its query's login key set to `key`, or left out with its separator when `key`
// is empty. Every other parameter, and a fragment, stay as they were.
std::string addressUnderKey(const std::string& url, const std::optional<std::string>& key) {
    const size_t query = url.find('?');
    if (query == std::string::npos) return url;
    const size_t fragment = url.find('#', query);
    const size_t end = fragment == std::string::npos ? url.size() : fragment;
    std::string kept;
    size_t start = query + 1;
    while (start <= end) {
        size_t next = url.find('&', start);
        if (next == std::string::npos || next > end) next = end;
        const std::string_view item(url.data() + start, next - start);
        start = next + 1;
        const bool isKey = item.substr(0, item.find('=')) == kLoginKeyName;
        if (isKey && !key) continue;
        if (!kept.empty()) kept += '&';
        if (isKey)
            kept += std::string(kLoginKeyName) + "=" + platform::url::encodeComponent(*key);
        else
            kept += item;
    }
    std::string out = url.substr(0, query);
    if (!kept.empty()) out += "?" + kept;
    if (fragment != std::string::npos) out += url.substr(fragment);
    return out;
}

bool isLoginKeyItem(std::string_view item) {
    const size_t equals = item.find('=');
    return equals != std::string_view::npos && item.substr(0, equals) == kLoginKeyName &&
           equals + 1 < item.size();
}

}  // namespace

bool SentRequest::carriesLoginKey() const {
    for (const auto& [name, value] : params)
        if (name == kLoginKeyName && !value.empty()) return true;
    const size_t query = url.find('?');
    if (query == std::string::npos) return false;
    const std::string_view items(url.data() + query + 1, url.find('#', query) == std::string::npos
                                                             ? url.size() - query - 1
                                                             : url.find('#', query) - query - 1);
    size_t start = 0;
    while (start <= items.size()) {
        size_t next = items.find('&', start);
        if (next == std::string_view::npos) next = items.size();
        if (isLoginKeyItem(items.substr(start, next - start))) return true;
        start = next + 1;
    }
    return false;
}

SentRequest SentRequest::underKey(const std::optional<std::string>& key) const {
    SentRequest again = *this;
    again.url = addressUnderKey(url, key);
    auto& list = again.params;
    if (key) {
        for (auto& [name, value] : list)
            if (name == kLoginKeyName) value = *key;
    } else {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const auto& entry) { return entry.first == kLoginKeyName; }),
                   list.end());
    }
    return again;
}

void SentRequest::send(platform::HttpClient& client, platform::HttpSuccess ok,
                       platform::HttpFailure fail) const {
    switch (method) {
        case Method::get:
            client.get(url, params, std::move(ok), std::move(fail));
            break;
        case Method::postForm:
            client.postForm(url, params, std::move(ok), std::move(fail));
            break;
        case Method::postMultipart:
            client.postMultipart(url, params, files, std::move(ok), std::move(fail));
            break;
    }
}
