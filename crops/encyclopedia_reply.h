#pragma once
// What the two encyclopedia topic loaders share: the GET of a topic list with its JSON reply, and
// the reading of one value of a reply element.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/encoding.h"
#include "platform/foundation/json.h"

namespace encyclopedia {

// GET `url` with `params` in the query through the shared HTTP client, no login key. `onReply` gets
// the parsed reply on the main thread; a transport failure, an HTTP error and a body that is not
// JSON go to `onFailure` (when given) instead.
void getJson(const std::string& url, const platform::Parameters& params,
             std::function<void(const platform::Json& reply)> onReply, std::function<void()> onFailure = {});

// The text of `object[key]` as the reply has it (platform::optionalText: unset when the element is no
// object, lacks the key or holds null there), percent-decoded; a text that does not decode stays as
// it came.
std::optional<std::string> decodedValueOf(const platform::Json& object, std::string_view key);

}  // namespace encyclopedia
