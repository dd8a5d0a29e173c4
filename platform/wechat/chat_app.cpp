/*
 * Keeps one process-wide record of the registered app id and the requests sent, and translates
 * between callback URLs and ChatResponse values in both directions. Registration comes first:
 * until an app id is stored, send() and handleOpenURL() return false and change nothing.
 * callbackURLFor() writes what handleOpenURL() reads, so a change to the paths, parameter names or
 * encoding has to be made in both.
 */
#include "platform/wechat/chat_app.h"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"

namespace platform {
namespace {

struct State {
    std::string appId;
    std::string description;
    std::vector<ChatRequest> sent;
};

// Built on first use and kept until the program ends, so the references the accessors return stay
// valid, though later calls change what they show.
State& state() {
    static State s;
    return s;
}

// The app's installed chat app leaves this page when it isn't there.
constexpr const char* kDefaultInstallPage = "https://weixin.qq.com/";

// Each byte goes through unsigned char because std::tolower is undefined for other negative values
// than EOF.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The whole text has to be a number that fits an int: "-2" gives -2, while "", "+", "12x" and an
// overflowing value give nullopt.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus, so a leading plus is skipped first.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

// name=value pairs of a query, decoded; nullopt when a part isn't valid percent-encoding.
std::optional<std::map<std::string, std::string>> parseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        auto name = percentDecode(pair.substr(0, eq));
        // Splitting comes before decoding, so an encoded & or = stays inside its value. "a=b=c"
        // gives a the value "b=c", and a bare "a" gives it an empty one.
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        // A name given twice keeps its last value.
        out[*name] = *value;
    }
    return out;
}

std::optional<std::string> take(const std::map<std::string, std::string>& query, const char* name) {
    auto it = query.find(name);
    if (it == query.end()) return std::nullopt;
    return it->second;
}

}  // namespace

// Registering again replaces the id and description but leaves the recorded requests.
bool ChatApp::registerApp(const std::string& appId, const std::string& description) {
    if (appId.empty()) return false;
    state().appId = appId;
    state().description = description;
    return true;
}

bool ChatApp::isRegistered() {
    return !state().appId.empty();
}
const std::string& ChatApp::registeredDescription() {
    return state().description;
}

bool ChatApp::isInstalled() {
    // Only the three spellings below, case included, mean not installed; a missing or different
    // value counts as installed.
    const std::string v = Settings::shared().value("wechatInstalled").value_or("1");
    return !(v == "0" || v == "false" || v == "NO");
}

std::string ChatApp::installPageURL() {
    auto page = Settings::shared().value("wechatInstallPageURL");
    return page && !page->empty() ? *page : kDefaultInstallPage;
}

bool ChatApp::send(const ChatRequest& request) {
    if (!isRegistered() || !isInstalled()) return false;
    state().sent.push_back(request);
    return true;
}

bool ChatApp::handleOpenURL(const std::string& url, ChatAppDelegate* delegate) {
    if (!isRegistered()) return false;
    const size_t sep = url.find("://");
    if (sep == std::string::npos || !equalsIgnoringCase(std::string_view(url).substr(0, sep), state().appId))
        return false;
    std::string_view rest = std::string_view(url).substr(sep + 3);
    const size_t q = rest.find('?');
    std::string_view location = rest.substr(0, q);
    const std::string_view queryText = q == std::string_view::npos ? std::string_view() : rest.substr(q + 1);
    while (!location.empty() && location.back() == '/') location.remove_suffix(1);

    ChatResponse response;
    if (location == "pay")
        response.kind = ChatResponseKind::Pay;
    else if (location == "oauth")
        response.kind = ChatResponseKind::Auth;
    else if (location == "message")
        response.kind = ChatResponseKind::SendMessage;
    else
        return false;

    auto query = parseQuery(queryText);
    if (!query) return false;
    auto ret = take(*query, "ret");
    // A missing, empty or non-numeric ret refuses the whole URL, so the default Success can't
    // reach the delegate by accident.
    auto code = ret ? parseInt(*ret) : std::nullopt;
    if (!code) return false;
    response.errCode = static_cast<ChatAppErrorCode>(*code);
    response.errStr = take(*query, "errStr");
    if (response.kind == ChatResponseKind::Auth) {
        response.code = take(*query, "code");
        // An empty code counts as none, so the delegate need only test for presence.
        if (response.code && response.code->empty()) response.code.reset();
        response.state = take(*query, "state");
    }
    if (delegate) delegate->onResp(response);
    return true;
}

std::string ChatApp::callbackURLFor(const ChatResponse& response) {
    const std::string appId = isRegistered() ? state().appId : Settings::shared().wechatAppId();
    std::string url = appId + "://";
    switch (response.kind) {
        case ChatResponseKind::Pay:
            url += "pay/";
            break;
        case ChatResponseKind::Auth:
            url += "oauth";
            break;
        case ChatResponseKind::SendMessage:
            url += "message";
            break;
    }
    url += "?ret=" + std::to_string(static_cast<int>(response.errCode));
    if (response.kind == ChatResponseKind::Auth) {
        // Encoding keeps an & or = inside a value from being taken for a separator by
        // parseQuery().
        if (response.code) url += "&code=" + percentEncode(*response.code);
        if (response.state) url += "&state=" + percentEncode(*response.state);
    }
    if (response.errStr) url += "&errStr=" + percentEncode(*response.errStr);
    return url;
}

const std::vector<ChatRequest>& ChatApp::sentRequests() {
    return state().sent;
}

void ChatApp::clearSentRequests() {
    state().sent.clear();
}

void ChatApp::reset() {
    state() = State();
}

}  // namespace platform
