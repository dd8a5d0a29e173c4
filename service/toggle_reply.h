#pragma once
// What the server says a toggle left. A like of an article or of a comment, and a vote on an answer,
// go as one request that the server toggles: what it did is what it says, never the opposite of what
// the phone showed (another phone of the same account may have liked or voted meanwhile). This is the
// one place that reads it from a reply the server took: the record's own flag ("iszancai") when the
// reply carries the record of the item toggled under `datas` (recordOfItemAsked: a record that names
// another item says nothing of this toggle), else its message (`message`, or `messge`): "取消点赞成功"
// (off), "点赞成功" (on). A reply that says neither (a bare "操作成功") says nothing, and its caller
// keeps the turn it asked for.

#include <optional>
#include <string_view>

class ServiceReply;

namespace togglereply {

// A like of the item `likedID` the server left on (true) or off; none when the reply does not say.
std::optional<bool> likeLeft(const ServiceReply& reply, std::string_view likedID);

// The vote the server left on the answer `answerID`: 0 none, 1 for, 2 against; none when the reply
// does not say. A message that takes a vote back ("取消…") leaves none; one that names 赞同 or 反对
// leaves that vote.
std::optional<int> voteLeft(const ServiceReply& reply, std::string_view answerID);

}  // namespace togglereply
