#pragma once
// The marks that `otherKey1` of a ListModel row carries for the user's own question while it is
// being sent. The question list shows such a row among the pinned ones; a tap on a row still being
// sent gets "问题正在发送，请稍候", and a row whose post failed can be shown as failed.

// The question is being sent (uploads and form under way).
inline constexpr const char* kQuestionSendingMark = "-1";
// The post failed: an upload or the form was refused, or no reply came. The draft is kept.
inline constexpr const char* kQuestionSendFailedMark = "-2";
