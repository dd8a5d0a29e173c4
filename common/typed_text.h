#pragma once
// What the user typed into a field that posts it (a remark, a comment, a reply, a question): whether
// it holds anything to post, and what stays in the field once a post of it has gone through.

#include <string>
#include <string_view>

#include "platform/ui/text_view.h"

namespace typedtext {

// Nothing to post: empty, or only spaces and line breaks (the ideographic space and the other
// Unicode spaces too). Such a text is refused with the words of an empty one.
bool isBlank(std::string_view text);

// The field's text once `sent` (what the field held when it was posted) has gone through: the sent
// text leaves the field, from where it still stands whole (the first place), and what was typed
// before or after it stays. A field the user changed within the sent text is left as it is: nothing
// of it was sent as it reads now.
std::string leftAfterSending(std::string_view inField, std::string_view sent);

// Takes `sent` out of the field (leftAfterSending). Whether the field's text changed: the screen then
// shows its placeholder or sizes its bar for what is left.
bool takeSentTextOut(platform::TextView& field, std::string_view sent);

}  // namespace typedtext
