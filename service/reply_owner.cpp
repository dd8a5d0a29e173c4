#include "service/reply_owner.h"

#include <algorithm>

#include "service/request_manager.h"

namespace {

constexpr std::string_view kLoginKeyName = RequestManager::kKeyParameter;

// An address cut at its query: what comes before the "?", the query's items in order, and the
// fragment ("#…", or empty).
struct AddressQuery {
    std::string_view before;
    std::vector<std::string_view> items;
    std::string_view fragment;
};

AddressQuery queryOf(std::string_view url) {
    const size_t query = url.find('?');
    if (query == std::string_view::npos) return {url, {}, {}};
    const size_t fragment = std::min(url.find('#', query), url.size());
    AddressQuery out{url.substr(0, query), {}, url.substr(fragment)};
    const std::string_view items = url.substr(query + 1, fragment - query - 1);
    for (size_t start = 0; start <= items.size();) {
        const size_t next = std::min(items.find('&', start), items.size());
        out.items.push_back(items.substr(start, next - start));
        start = next + 1;
    }
    return out;
}

bool isLoginKeyItem(std::string_view item) {
    return item.substr(0, item.find('=')) == kLoginKeyName;
}

// The address with its query's login key set to `key`, or left out with its separator when `key`
// is empty. Every other parameter, and a fragment, stay as they were.
std::string addressUnderKey(const std::string& url, const std::optional<std::string>& key) {
    if (url.find('?') == std::string::npos) return url;
    const AddressQuery address = queryOf(url);
    std::string kept;
    for (const std::string_view item : address.items) {
        const bool isKey = isLoginKeyItem(item);
        if (isKey && !key) continue;
        if (!kept.empty()) kept += '&';
        if (isKey)
            kept += std::string(kLoginKeyName) + "=" + platform::url::encodeComponent(*key);
        else
            kept += item;
    }
    std::string out(address.before);
    if (!kept.empty()) out += "?" + kept;
    out += address.fragment;
    return out;
}

}  // namespace

bool SentRequest::carriesLoginKey() const {
    for (const auto& [name, value] : params)
        if (name == kLoginKeyName && !value.empty()) return true;
    for (const std::string_view item : queryOf(url).items)
        if (isLoginKeyItem(item) && item.size() > kLoginKeyName.size() + 1) return true;
    return false;
}

SentRequest SentRequest::underKey(const std::optional<std::string>& key) const {
    SentRequest again = *this;
    again.url = addressUnderKey(url, key);
    auto& list = again.params;
    if (key) {
        for (auto& [name, value] : list)
            if (name == kLoginKeyName) value = *key;
        // Sent signed out, it went without a key: the key joins its parameters (the query of a GET,
        // the form of a POST), where a signed-in request lists it.
        if (!again.carriesLoginKey()) list.emplace_back(kLoginKeyName, *key);
    } else {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const auto& entry) { return entry.first == kLoginKeyName; }),
                   list.end());
    }
    return again;
}

std::shared_ptr<platform::HttpRequestHandle> SentRequest::send(platform::HttpClient& client,
                                                               platform::HttpSuccess ok,
                                                               platform::HttpFailure fail) const {
    switch (method) {
        case Method::get:
            return client.get(url, params, std::move(ok), std::move(fail));
        case Method::getThatActs:
            return client.getThatActs(url, params, std::move(ok), std::move(fail));
        case Method::postForm:
            return client.postForm(url, params, std::move(ok), std::move(fail));
        case Method::postMultipart:
            return client.postMultipart(url, params, files, std::move(ok), std::move(fail));
    }
    return nullptr;
}
