/*
 * Fills the placeholders of a reply body with values from the request, and remembers which account
 * each login key stands for. Sign-in replies feed the map of keys; a later request's key is looked
 * up there, and the caller passes the account found to the placeholder pass. The map has no lock
 * of its own, so calls from several threads must be serialised by the caller.
 */
#include "tools/sample-server/reply_values.h"

#include <string_view>

#include "platform/foundation/json.h"

namespace sampleserver {

namespace {

constexpr std::string_view kSignInRoute = "/api/pub/login.ashx";
constexpr std::string_view kBundledKeyPrefix = "sample-login-key-";
// The markers include the JSON string's own quotes, so the whole string is replaced and a bare
// null can take its place.
constexpr std::string_view kOpen = "\"{{";
constexpr std::string_view kClose = "}}\"";
constexpr std::string_view kRequestPrefix = "request.";

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string jsonText(const std::optional<std::string>& value) {
    return value ? platform::writeJson(platform::Json(*value), false) : "null";
}

}  // namespace

void SignIns::replied(const std::string& route, const std::string& action, const std::string& body) {
    if (route != kSignInRoute || (action != "login" && action != "register")) return;
    const auto reply = platform::parseJson(body);
    if (!reply || !reply->is_object()) return;
    const auto key = platform::optionalStringMember(*reply, "datas");
    const platform::Json* uid = platform::member(*reply, "UID");
    // A reply without a usable key and UID, such as a failed sign-in, teaches nothing.
    if (!key || key->empty() || !uid || !(uid->is_string() || uid->is_number())) return;
    // A key handed out again takes the newest account.
    accounts_[*key] = platform::storedText(uid);
}

std::optional<std::string> SignIns::accountOf(const std::optional<std::string>& key) const {
    if (!key) return std::nullopt;
    // Learned keys come first, so a sign-in reply can give a bundled key another account.
    if (auto learned = accounts_.find(*key); learned != accounts_.end()) return learned->second;
    const std::string_view text = *key;
    if (text.starts_with(kBundledKeyPrefix) && isDigits(text.substr(kBundledKeyPrefix.size())))
        return std::string(text.substr(kBundledKeyPrefix.size()));
    return std::nullopt;
}

std::string withRequestValues(std::string body,
                              const std::function<std::optional<std::string>(const std::string&)>& param,
                              const std::optional<std::string>& account) {
    if (body.find(kOpen) == std::string::npos) return body;
    std::string out;
    out.reserve(body.size());
    size_t from = 0;
    for (size_t at; (at = body.find(kOpen, from)) != std::string::npos;) {
        const size_t nameFrom = at + kOpen.size();
        const size_t end = body.find(kClose, nameFrom);
        // Without a closing marker the name stays empty and falls through to the last branch.
        const std::string_view name = end == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(body).substr(nameFrom, end - nameFrom);
        out.append(body, from, at - from);
        // A quote inside a request name means the closing marker belongs to a later string, so
        // that text is not a placeholder.
        if (name == "account") {
            out += jsonText(account);
        } else if (name.starts_with(kRequestPrefix) && name.find('"') == std::string_view::npos) {
            out += jsonText(param(std::string(name.substr(kRequestPrefix.size()))));
        } else {
            // Not a placeholder: kept as it is.
            out += kOpen;
            // Steps over the opening marker only, so a placeholder further on is still found.
            from = nameFrom;
            continue;
        }
        // For "{{account}}" at 5, the name starts at 8, the closing marker at 15, and the search
        // resumes at 18. Inserted values go to out and are not searched again.
        from = end + kClose.size();
    }
    out.append(body, from, std::string::npos);
    return out;
}

}  // namespace sampleserver
