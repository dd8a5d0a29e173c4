// The two server refreshes of the unread counters.

#include <string>

#include "platform/foundation/json.h"
#include "platform/foundation/text.h"
#include "service/reads_out.h"
#include "service/request_failure.h"
#include "service/request_manager.h"
#include "service/vk_unread_messages_manager.h"

namespace {

// A number, or a text read for its leading digits; anything else (or nothing) is 0.
int64_t integerOf(const platform::Json* value) {
    if (!value) return 0;
    if (value->is_number()) return static_cast<int64_t>(value->get<double>());
    if (value->is_string()) return platform::integerValue(value->get<std::string>());
    return 0;
}

int64_t memberInteger(const platform::Json& dic, const char* key) {
    auto it = dic.find(key);
    return it == dic.end() ? 0 : integerOf(&*it);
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
            if (!self || !data || !data->is_object()) return;
            // Counts asked before those shown are older than them: they change nothing.
            if (ask < self->countsShownAsk_) return;
            self->countsShownAsk_ = ask;
            self->chatUnReadMessages_ = memberInteger(*data, "chat");
            self->noteUnReadMessages_ = memberInteger(*data, "tz");
            self->inviteUnReadMessages_ = memberInteger(*data, "yq");
            self->zanUnReadMessages_ = memberInteger(*data, "zan");
            self->concernUnReadMessages_ = memberInteger(*data, "gz");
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
                // `datas` is absent, null, a list or an object, read none, and the badge keeps the
                // count it had, never 0.
                if (!self || !reply || !reply->is_object() || replyRefuses(*reply)) return;
                const platform::Json* datas = platform::member(*reply, "datas");
                if (!datas || !(datas->is_number() || datas->is_string())) return;
                if (ask < self->groupCountShownAsk_) return;
                self->groupCountShownAsk_ = ask;
                self->setUnReadGroupCount(integerOf(datas));
                self->setTabBarBadgeWithItem(kGroupItem);
            },
            nullptr);
}
