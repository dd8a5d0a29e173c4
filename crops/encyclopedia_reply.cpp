#include "crops/encyclopedia_reply.h"

#include "platform/net/http_client.h"

using namespace platform;

namespace encyclopedia {

void getJson(const std::string& url, const Parameters& params,
             std::function<void(const Json& reply)> onReply) {
    HttpClient::shared().get(
        url, params,
        [onReply = std::move(onReply)](const HttpResponse& response) {
            if (auto reply = parseJson(response.body)) onReply(*reply);
        },
        [](const Error&) {});
}

std::optional<std::string> valueOf(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value || value->is_null()) return std::nullopt;
    return describe(*value);
}

std::optional<std::string> decodedValueOf(const Json& object, std::string_view key) {
    auto text = valueOf(object, key);
    if (!text) return text;
    return percentDecode(*text).value_or(*text);
}

}  // namespace encyclopedia
