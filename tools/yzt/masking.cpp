/*
 * Hides login keys and passwords in text meant for display. Parameters and URL queries are judged
 * by name, and the values found there are remembered, so that later plain text containing them is
 * masked as well. Masking therefore depends on order: a value is recognised in free text only
 * after it was seen under a telling name.
 */
#include "tools/yzt/masking.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "platform/net/url.h"

namespace yzt {

namespace {

std::string lowerCase(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Shorter values are not remembered, since replacing "12" everywhere would garble ordinary text.
// Under a secret name they are still masked.
constexpr size_t kShortestSecret = 3;

}  // namespace

std::optional<std::string> Masker::markFor(const std::string& name) {
    // The login key, and the names the app's requests give passwords, trade passwords and codes.
    static const std::set<std::string> keys = {"key", "loginkey", "userkey"};
    static const std::set<std::string> secrets = {"pwd",     "pwdto",    "zfpwd",   "password", "passwd",
                                                  "paypwd",  "tradepwd", "code",    "telcode",  "ckcode",
                                                  "smscode", "vcode",    "authcode"};
    const std::string lower = lowerCase(name);
    if (keys.count(lower)) return "<key>";
    if (secrets.count(lower)) return "<secret>";
    return std::nullopt;
}

void Masker::remember(const std::string& value, const std::string& mark) {
    if (value.size() >= kShortestSecret) secrets_[value] = mark;
}

std::string Masker::parameter(const std::string& name, const std::string& value) {
    // A key sent as "(null)" or empty (what a signed-out request must not send) hides nothing, and
    // showing it lets a script tell such a request from one with a key.
    if (value.empty() || value == "(null)") return value;
    if (auto mark = markFor(name)) {
        remember(value, *mark);
        return *mark;
    }
    return text(value);
}

std::string Masker::text(const std::string& input) const {
    if (secrets_.empty()) return input;
    // Longest values first, so a secret inside a longer one does not split it.
    std::vector<std::pair<std::string, std::string>> order(secrets_.begin(), secrets_.end());
    // If "abc" and "abcdef" are both remembered, replacing "abc" first would leave "def" showing.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string out = input;
    for (const auto& [value, mark] : order) {
        // The search resumes after the inserted mark. Otherwise a remembered value of "key" would
        // be found again inside "<key>" without end.
        for (size_t at = out.find(value); at != std::string::npos; at = out.find(value, at + mark.size()))
            out.replace(at, value.size(), mark);
    }
    return out;
}

std::string Masker::url(const std::string& address) {
    const size_t question = address.find('?');
    if (question == std::string::npos) return text(address);
    const size_t hash = address.find('#', question);
    const std::string query =
        address.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
    std::string out = address.substr(0, question + 1);
    size_t start = 0;
    // The <= lets an empty last piece through, so "a=1&" keeps its trailing ampersand and the loop
    // still ends.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) {
            if (auto mark = markFor(pair.substr(0, eq))) {
                // Both spellings are remembered, as sent and decoded: "abc%20d" also masks "abc d"
                // in later text.
                remember(pair.substr(eq + 1), *mark);
                remember(platform::url::decodeComponent(pair.substr(eq + 1), true), *mark);
                out += pair.substr(0, eq + 1) + *mark;
            } else {
                out += pair;
            }
        } else {
            out += pair;
        }
        if (end < query.size()) out += '&';
        start = end + 1;
    }
    if (hash != std::string::npos) out += address.substr(hash);
    // The final pass catches remembered values in the path, the fragment and harmlessly named
    // parameters.
    return text(out);
}

}  // namespace yzt
