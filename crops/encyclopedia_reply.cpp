/*
 * Fetches JSON and turns the outcome of a request into a single callback: a usable reply goes to
 * onReply, anything else to onFailure if there is one.
 */
#include "crops/encyclopedia_reply.h"

#include "platform/net/http_client.h"

using namespace platform;

namespace encyclopedia {

void getJson(const std::string& url, const Parameters& params, std::function<void(const Json& reply)> onReply,
             std::function<void(const RequestFailure& failure)> onFailure) {
    // onFailure is copied into the first handler, not moved, because the second handler needs it
    // too.
    HttpClient::shared().get(
        url, params,
        [onReply = std::move(onReply), onFailure](const HttpResponse& response) {
            auto reply = parseJson(response.body);
            if (!reply) {
                if (onFailure) onFailure(RequestFailure::noReply());
            } else if (auto refused = refusalIn(*reply)) {
                if (onFailure) onFailure(*refused);
            } else {
                // Called without a check, so onReply must hold a function.
                onReply(*reply);
            }
        },
        [onFailure](const Error&) {
            if (onFailure) onFailure(RequestFailure::noReply());
        });
}

std::optional<std::string> decodedValueOf(const Json& object, std::string_view key) {
    auto text = platform::optionalText(object, key);
    if (!text) return text;
    return percentDecode(*text).value_or(*text);
}

}  // namespace encyclopedia
