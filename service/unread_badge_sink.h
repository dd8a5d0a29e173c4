#pragma once
// Where the unread counters show. VKUnreadMessagesManager decides what each mark says; the layer that
// owns the tab bar and the messages screen (the composition root) implements this and installs it at
// launch (VKUnreadMessagesManager::setBadgeSink), so the service layer needs no view of its own.

#include <cstddef>
#include <optional>
#include <string>

class UnreadBadgeSink {
  public:
    virtual ~UnreadBadgeSink() = default;

    // The badge of tab bar item `item`: the text to show, or none to remove it. An item the bar does
    // not have: nothing.
    virtual void setTabBadge(size_t item, const std::optional<std::string>& badge) = 0;
    // The number on the app icon.
    virtual void setIconBadgeNumber(long number) = 0;
    // Shows or hides the dot with `tag` on the messages screen, taking the messages tab anew; nothing
    // changes while that screen has not built its views.
    virtual void setMessageDotHidden(int tag, bool hidden) = 0;
    // Hides the dot with `tag` in the messages tab the last setMessageDotHidden took; nothing when
    // none was taken.
    virtual void hideMessageDotOfLastTab(int tag) = 0;
    // Shows or hides the tab bar's new-question dot.
    virtual void setNewQuestionDotShown(bool shown) = 0;
};
