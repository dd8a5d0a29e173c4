// The two server refreshes of the unread counters.

#include <algorithm>
#include <optional>
#include <string>

#include "platform/foundation/json.h"
#include "service/reads_out.h"
#include "service/reply_field.h"
#include "service/request_failure.h"
#include "service/request_manager.h"
#include "service/vk_unread_messages_manager.h"

namespace {

// The most a counter takes from a reply: far past any real inbox, and far enough below the top of
// int64_t that the sums, pushes and the icon's total made of the counters never overflow.
constexpr int64_t kMostUnreadCount = 1'000'000'000'000;

// The count a reply carries, bounded; none when it is absent or unreadable.
std::optional<int64_t> unreadCountOf(const platform::Json* value) {
    const auto read = replyfield::count(value);
    if (!read.has()) return std::nullopt;
    return std::min(*read, kMostUnreadCount);
}

// Sets `count` to the count the reply carries under `key`, and says whether it carried one; a count
// absent or unreadable leaves it.
bool takeCount(int64_t& count, const platform::Json& data, const char* key) {
    const auto read = unreadCountOf(platform::member(data, key));
    if (read) count = *read;
    return read.has_value();
}

}  // namespace

void VKUnreadMessagesManager::getUnReadCount() {
    if (auto reading = ReadsOut::shared().take(readkind::kUnreadCounts))
        sendUnReadCountRead(std::move(reading));
}

void VKUnreadMessagesManager::getUnReadCountAfterChange() {
    sendUnReadCountRead(ReadsOut::shared().hold(readkind::kUnreadCounts));
}

void VKUnreadMessagesManager::sendUnReadCountRead(std::shared_ptr<const void> reading) {
    std::weak_ptr<VKUnreadMessagesManager> weak = shareUnreadMessageManager();
    const uint64_t ask = ++countsAsked_;
    RequestManager::shareWithMessagesManager()->requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(
        [weak, ask, reading](const std::optional<platform::Json>& data) {
            auto self = weak.lock();
            // The service hands over only the counts of a reply that refuses nothing. A count it
            // does not carry (or carries unreadably) is not known and stays as it was, never 0.
            // A reply that carries none of them read nothing: the total kept stays, and the 消息 badge
            // shows it (a launch shows it on a new tab bar only from here).
            if (!self || !data || !data->is_object()) return;
            // Counts asked before those shown are older than them: they change nothing.
            if (ask < self->countsShownAsk_) return;
            bool any = takeCount(self->chatUnReadMessages_, *data, "chat");
            any = takeCount(self->noteUnReadMessages_, *data, "tz") || any;
            any = takeCount(self->inviteUnReadMessages_, *data, "yq") || any;
            any = takeCount(self->zanUnReadMessages_, *data, "zan") || any;
            any = takeCount(self->concernUnReadMessages_, *data, "gz") || any;
            if (!any) return self->setTabBarBadgeWithItem(kMessagesItem);
            self->countsShownAsk_ = ask;
            self->setUnReadMessageCount(self->chatUnReadMessages_ + self->noteUnReadMessages_ +
                                        self->inviteUnReadMessages_ + self->zanUnReadMessages_ +
                                        self->concernUnReadMessages_);
            self->setTabBarBadgeWithItem(kMessagesItem);
            self->validateIsShowDote();
        },
        nullptr);
}

void VKUnreadMessagesManager::getUnReadGroupCount() {
    auto reading = ReadsOut::shared().take(readkind::kUnreadGroupCount);
    if (!reading) return;
    std::weak_ptr<VKUnreadMessagesManager> weak = shareUnreadMessageManager();
    const uint64_t ask = ++groupCountAsked_;
    RequestManager::shareWithMessagesManager()
        ->requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(
            [weak, ask, reading](const std::optional<platform::Json>& reply) {
                auto self = weak.lock();
                // Only a count the server sent is the circle count: a refusal, or a reply whose
                // `datas` is absent, null or unreadable (a list, an object, "abc"), read none, and
                // the badge keeps the count it had, never 0.
                if (!self || !reply || !reply->is_object() || replyRefuses(*reply)) return;
                const auto count = unreadCountOf(platform::member(*reply, "datas"));
                if (!count || ask < self->groupCountShownAsk_) return;
                self->groupCountShownAsk_ = ask;
                self->setUnReadGroupCount(*count);
                self->setTabBarBadgeWithItem(kGroupItem);
            },
            nullptr);
}
