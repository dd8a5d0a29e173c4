// How the unread counters show: tab badges, the icon badge, the new-question dot and the dots of
// the messages screen, each reported to the installed badge sink.

#include <string>

#include "service/installed_hook.h"
#include "service/unread_badge_sink.h"
#include "service/vk_unread_messages_manager.h"

namespace {

// Tab bar item of the emergency total.
constexpr size_t kEmergencyItem = 1;
// Dots of the messages screen: chats, notices, invitations, likes, follows.
constexpr int kFirstDotTag = 50;
constexpr int kLastDotTag = 54;

InstalledHook<std::shared_ptr<UnreadBadgeSink>>& installedSink() {
    static InstalledHook<std::shared_ptr<UnreadBadgeSink>> sink;
    return sink;
}

}  // namespace

void VKUnreadMessagesManager::setBadgeSink(std::shared_ptr<UnreadBadgeSink> sink) {
    installedSink().install(std::move(sink));
}

std::shared_ptr<UnreadBadgeSink> VKUnreadMessagesManager::badgeSink() {
    return installedSink().get();
}

void VKUnreadMessagesManager::cleanUnReadMessage() {
    chatUnReadMessages_ = 0;
    inviteUnReadMessages_ = 0;
    noteUnReadMessages_ = 0;
    concernUnReadMessages_ = 0;
    zanUnReadMessages_ = 0;
    setUnReadMessageCount(0);
    setUnReadGroupCount(0);
    unReadCount_ = 0;
    setTabBarBadgeWithItem(kMessagesItem);
    setTabBarBadgeWithItem(kGroupItem);
    auto sink = badgeSink();
    if (!sink) return;
    // Only through the messages tab that the last dot operation took.
    for (int tag = kFirstDotTag; tag <= kLastDotTag; ++tag) sink->hideMessageDotOfLastTab(tag);
}

void VKUnreadMessagesManager::setTabBarBadgeWithItem(size_t item) {
    auto sink = badgeSink();
    if (!sink) return;
    int64_t count = item == kEmergencyItem  ? unReadEmergencyCount()
                    : item == kMessagesItem ? unReadMessageCount()
                                            : unReadGroupCount();
    sink->setTabBadge(item, count >= 1 ? std::optional<std::string>(std::to_string(count)) : std::nullopt);
}

void VKUnreadMessagesManager::showMessageBadgeWithTag(int tag) {
    if (auto sink = badgeSink()) sink->setMessageDotHidden(tag, false);
}

void VKUnreadMessagesManager::hiddenMessageBadgeWithTag(int tag) {
    if (auto sink = badgeSink()) sink->setMessageDotHidden(tag, true);
}

void VKUnreadMessagesManager::isShowDote(bool show) {
    if (auto sink = badgeSink()) sink->setNewQuestionDotShown(show);
}

void VKUnreadMessagesManager::validateIsShowDote() {
    const int64_t counts[] = {chatUnReadMessages_, noteUnReadMessages_, inviteUnReadMessages_,
                              zanUnReadMessages_, concernUnReadMessages_};
    for (int i = 0; i < 5; ++i)
        if (counts[i] < 1) hiddenMessageBadgeWithTag(kFirstDotTag + i);
    for (int i = 0; i < 5; ++i)
        if (counts[i] >= 1) showMessageBadgeWithTag(kFirstDotTag + i);
}
