#pragma once
// What the two encyclopedia topic loaders share: the GET of a topic list with its JSON reply, and
// the reading of one value of a reply element.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/encoding.h"
#include "platform/foundation/json.h"
#include "service/request_failure.h"

namespace encyclopedia {

// GET `url` with `params` in the query through the shared HTTP client, no login key. `onReply` gets
// the parsed reply on the main thread; a transport failure, an HTTP error and a body that is not
// JSON go to `onFailure` (when given) instead as no reply, and a refusal (replyRefuses) as the
// refusal.
void getJson(const std::string& url, const platform::Parameters& params,
             std::function<void(const platform::Json& reply)> onReply,
             std::function<void(const RequestFailure& failure)> onFailure = {});

// getJson for a loader that keeps only its latest load: `counter` numbers the request, and the reply
// or the failure reaches `onReply(loader, reply)` / `onFailure(loader, failure)` only while the loader lives
// and `loader.generation()` is still that number, so the reply of a load replaced since is dropped.
template <class Loader, class OnReply, class OnFailure>
void getLatestJson(Loader& loader, unsigned& counter, const std::string& url,
                   const platform::Parameters& params, OnReply onReply, OnFailure onFailure) {
    const unsigned generation = ++counter;
    std::weak_ptr<Loader> weak = loader.weak_from_this();
    auto latest = [weak, generation]() -> std::shared_ptr<Loader> {
        auto self = weak.lock();
        return self && self->generation() == generation ? self : nullptr;
    };
    getJson(
        url, params,
        [latest, onReply = std::move(onReply)](const platform::Json& reply) {
            if (auto self = latest()) onReply(*self, reply);
        },
        [latest, onFailure = std::move(onFailure)](const RequestFailure& failure) {
            if (auto self = latest()) onFailure(*self, failure);
        });
}

// The text of `object[key]` as the reply has it (platform::optionalText: unset when the element is no
// object, lacks the key or holds null there), percent-decoded; a text that does not decode stays as
// it came.
std::optional<std::string> decodedValueOf(const platform::Json& object, std::string_view key);

}  // namespace encyclopedia
