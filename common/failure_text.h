#pragma once
// What the app says when a request the user waits on fails: "网络异常！" while the network is down,
// "网络失去连接" when no reply came (a failed transfer, an HTTP error status or a body that is no JSON
// object), and for a refusal the server's `message`, or the screen's own short text ("评论失败") when it
// sent none.
//
//   manager->postReplay(text, ok, [weak](const RequestFailure& failure) {
//       if (auto self = weak.lock()) toastFailure(failure, "评论失败", self->view());
//   });

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "service/data_service.h"
#include "service/request_failure.h"

namespace platform {
class View;
}

namespace failuretext {
inline constexpr const char* kOffline = "网络异常！";
inline constexpr const char* kNoReply = "网络失去连接";
// A post (a question, an article, a comment, a reply) whose request went out and got no answer.
inline constexpr const char* kPostNotKnown = "未收到回应，可能已发出，请先在列表中查看";
// An own article the server says is gone (deleted on another phone), when it gave no reason.
inline constexpr const char* kArticleGone = "文章已被删除";
// A like or a vote whose request went out and got no answer: the server, which toggles, may have
// taken it. The mark stays as it was, and the item's next load reads it again.
inline constexpr const char* kLikeNotKnown = "未收到回应，点赞结果暂未确认";
inline constexpr const char* kVoteNotKnown = "未收到回应，投票结果暂未确认";
}  // namespace failuretext

// The text for the failure; the network's state is read now.
std::string failureText(const RequestFailure& failure, const std::string& refusedText);

// The failure's text as an error toast on the view (the key window when none).
void toastFailure(const RequestFailure& failure, const std::string& refusedText,
                  std::shared_ptr<platform::View> view);

// A post's failure as an error toast: one whose request went out and got no answer may have been
// taken, and is said as not known (failuretext::kPostNotKnown), never as failed; a refusal, or one
// that never left, as toastFailure says it.
std::string postFailureText(const RequestFailure& failure, const std::string& refusedText);
// The same rule for any act that may have been taken: one whose request went out and got no answer
// says `notKnown`; any other failure as failureText says it.
std::string notKnownFailureText(const RequestFailure& failure, const std::string& refusedText,
                                const std::string& notKnown);
void toastPostFailure(const RequestFailure& failure, const std::string& refusedText,
                      std::shared_ptr<platform::View> view);

// A list load of the second request path: its failure, or none when a list came (an empty one
// too). Offline it fails, whatever the data layer answered; a refusal is one, with the server's
// reason, and so is a reply that the models read as no list (without a message: they keep none).
std::optional<RequestFailure> listLoadFailure(const DataService::Result& result,
                                              const std::optional<platform::Error>& error);

// The data layer answers a load sent offline twice, at once: a block wrapped so that only the first
// answer counts. Main thread only.
template <class F>
auto firstAnswerOnly(F block) {
    return [answered = std::make_shared<bool>(false), block = std::move(block)](auto&&... args) mutable {
        if (*answered) return;
        *answered = true;
        block(std::forward<decltype(args)>(args)...);
    };
}
