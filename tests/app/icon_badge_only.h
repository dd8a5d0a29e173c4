#pragma once
// The app icon's number as the app shows it, for screens shown without the shell (whose sink puts
// every unread mark up): a badge sink that shows the icon alone.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/application.h"
#include "service/unread_badge_sink.h"
#include "service/vk_unread_messages_manager.h"

inline void showTheIconBadge() {
    struct IconOnly : UnreadBadgeSink {
        void setTabBadge(size_t, const std::optional<std::string>&) override {}
        void setIconBadgeNumber(long number) override {
            platform::Application::shared().setApplicationIconBadgeNumber(number);
        }
        void setMessageDotHidden(int, bool) override {}
        void hideMessageDotOfLastTab(int) override {}
        void setNewQuestionDotShown(bool) override {}
    };
    VKUnreadMessagesManager::setBadgeSink(std::make_shared<IconOnly>());
}
