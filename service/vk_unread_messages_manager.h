#pragma once
// The app's unread counters. Three totals live in the user defaults (messages, circle, ask-expert);
// the per-kind counts of the messages tab (chats, notices, invitations, likes, follows) and the
// paging flags of the five message lists live in memory and start afresh at each launch and at each
// change of sign-in (forgetAccount, run when RequestManager::saveUid announces one). The
// counters show as the badges of the tab bar items (1 问专家, 2 消息, 3 圈子), the app icon's badge,
// the tab bar's new-question dot and the five dots of the messages screen (view tags 50 to 54),
// through the badge sink the app installs (service/unread_badge_sink.h).

#include <cstdint>
#include <memory>

#include "platform/foundation/notification_center.h"

class UnreadBadgeSink;

class VKUnreadMessagesManager {
  public:
    // The tab bar items whose badges the counters drive.
    static constexpr size_t kMessagesItem = 2;
    static constexpr size_t kGroupItem = 3;

    static std::shared_ptr<VKUnreadMessagesManager> shareUnreadMessageManager();
    static void resetSharedForTesting();
    // Where the marks show: the composition root installs its sink at launch. Without one the badges
    // and dots are not shown; the counters still change.
    static void setBadgeSink(std::shared_ptr<UnreadBadgeSink> sink);
    static std::shared_ptr<UnreadBadgeSink> badgeSink();

    // --- totals, read from and written to the user defaults at once (a missing key reads 0) ---
    // A total never goes below 0: a lower value is stored, and read, as 0. Setting the messages or
    // the circle total sets the app icon's badge to their sum: the icon is never moved on its own,
    // so it cannot drift from the counts (pushes, server count replies, lists read, 圈子 opened).
    int64_t unReadMessageCount() const;
    void setUnReadMessageCount(int64_t count);
    int64_t unReadGroupCount() const;
    void setUnReadGroupCount(int64_t count);
    int64_t unReadEmergencyCount() const;
    void setUnReadEmergencyCount(int64_t count);

    // Every counter of the messages and circle tabs to 0 (the five kind counts, both totals and
    // unReadCount), their two badges removed, the icon badge 0 and the five dots hidden. The
    // ask-expert total and badge, the new-question dot and the list flags stay.
    void cleanUnReadMessage();
    // A change of sign-in: what was counted and loaded for the sign-in that ended goes. It cleans the
    // unread marks as cleanUnReadMessage does, and every list flag (can reload more, reloaded new)
    // goes back to NO, so that each list is loaded for the next sign-in as on a first launch. The
    // ask-expert total and the new-question dot are not the sign-in's and stay.
    void forgetAccount();

    // --- server refresh (both replies come on the main thread; a failed request changes nothing) ---
    // The five kind counts from the server's `data` (chat, tz, yq, zan, gz; numbers or digit texts, a
    // missing one 0), the messages total as their sum, the messages badge and the five dots. One read
    // at a time (a visit of the messages tab, the app's return to the front): while one is out for
    // the account none is sent, and the read out answers (ReadsOut).
    void getUnReadCount();
    // The same read sent whatever is out: after a change the user made to the counts (a message
    // marked read), so that the counts come from after it.
    void getUnReadCountAfterChange();
    // The circle total from the reply's `datas` and the circle badge; one read at a time, as
    // getUnReadCount.
    void getUnReadGroupCount();

    // --- marks ---
    // The badge of one tab bar item from its total: item 1 the ask-expert total, item 2 the messages
    // total, any other the circle total. A count of 1 or more shows it ("120"); 0 or less removes it.
    void setTabBarBadgeWithItem(size_t item);
    // Shows / hides the dot with `tag` on the messages screen; nothing changes while that screen has
    // not built its views.
    void showMessageBadgeWithTag(int tag);
    void hiddenMessageBadgeWithTag(int tag);
    // Shows or hides the tab bar's new-question dot. Leaves isShowNewQuestionDote as it is.
    void isShowDote(bool show);
    // Hides the dot of every kind whose count is below 1, then shows the others (chat, notices,
    // invitations, likes, follows).
    void validateIsShowDote();

    // --- per-kind counts ---
    int64_t chatUnReadMessages() const { return chatUnReadMessages_; }
    void setChatUnReadMessages(int64_t v) { chatUnReadMessages_ = v; }
    int64_t noteUnReadMessages() const { return noteUnReadMessages_; }
    void setNoteUnReadMessages(int64_t v) { noteUnReadMessages_ = v; }
    int64_t inviteUnReadMessages() const { return inviteUnReadMessages_; }
    void setInviteUnReadMessages(int64_t v) { inviteUnReadMessages_ = v; }
    int64_t zanUnReadMessages() const { return zanUnReadMessages_; }
    void setZanUnReadMessages(int64_t v) { zanUnReadMessages_ = v; }
    int64_t concernUnReadMessages() const { return concernUnReadMessages_; }
    void setConcernUnReadMessages(int64_t v) { concernUnReadMessages_ = v; }
    int64_t unReadCount() const { return unReadCount_; }
    void setUnReadCount(int64_t v) { unReadCount_ = v; }

    // --- flags ---
    bool isShowNewQuestionDote() const { return isShowNewQuestionDote_; }
    void setIsShowNewQuestionDote(bool v) { isShowNewQuestionDote_ = v; }
    // Another page may be loaded for message list 1 to 5.
    bool firstTableCanReloadMore() const { return firstTableCanReloadMore_; }
    void setFirstTableCanReloadMore(bool v) { firstTableCanReloadMore_ = v; }
    bool secondTbleCanReloadMore() const { return secondTbleCanReloadMore_; }
    void setSecondTbleCanReloadMore(bool v) { secondTbleCanReloadMore_ = v; }
    bool thirdTableCanReloadMore() const { return thirdTableCanReloadMore_; }
    void setThirdTableCanReloadMore(bool v) { thirdTableCanReloadMore_ = v; }
    bool fouthTableCanReloadMore() const { return fouthTableCanReloadMore_; }
    void setFouthTableCanReloadMore(bool v) { fouthTableCanReloadMore_ = v; }
    bool fifthTableCanReloadMore() const { return fifthTableCanReloadMore_; }
    void setFifthTableCanReloadMore(bool v) { fifthTableCanReloadMore_ = v; }
    // The messages screen has rebuilt the stored results of list 1 to 5.
    bool firstTableCanReloadNew() const { return firstTableCanReloadNew_; }
    void setFirstTableCanReloadNew(bool v) { firstTableCanReloadNew_ = v; }
    bool secondTbleCanReloadNew() const { return secondTbleCanReloadNew_; }
    void setSecondTbleCanReloadNew(bool v) { secondTbleCanReloadNew_ = v; }
    bool thirdTableCanReloadNew() const { return thirdTableCanReloadNew_; }
    void setThirdTableCanReloadNew(bool v) { thirdTableCanReloadNew_ = v; }
    bool fouthTableCanReloadNew() const { return fouthTableCanReloadNew_; }
    void setFouthTableCanReloadNew(bool v) { fouthTableCanReloadNew_ = v; }
    bool fifthTableCanReloadNew() const { return fifthTableCanReloadNew_; }
    void setFifthTableCanReloadNew(bool v) { fifthTableCanReloadNew_ = v; }

    // The icon badge from the totals held now: the messages total plus the circle total.
    void showIconBadge();

  private:
    VKUnreadMessagesManager() = default;

    int64_t chatUnReadMessages_ = 0;
    int64_t noteUnReadMessages_ = 0;
    int64_t inviteUnReadMessages_ = 0;
    int64_t zanUnReadMessages_ = 0;
    int64_t concernUnReadMessages_ = 0;
    bool isShowNewQuestionDote_ = false;
    bool firstTableCanReloadMore_ = false;
    bool secondTbleCanReloadMore_ = false;
    bool thirdTableCanReloadMore_ = false;
    bool fouthTableCanReloadMore_ = false;
    bool fifthTableCanReloadMore_ = false;
    bool firstTableCanReloadNew_ = false;
    bool secondTbleCanReloadNew_ = false;
    bool thirdTableCanReloadNew_ = false;
    bool fouthTableCanReloadNew_ = false;
    bool fifthTableCanReloadNew_ = false;
    int64_t unReadCount_ = 0;
    // The counts read are numbered as they are asked: a reply asked before the one whose counts show
    // changes nothing, whatever order the replies come in.
    void sendUnReadCountRead(std::shared_ptr<const void> reading);
    uint64_t countsAsked_ = 0;
    uint64_t countsShownAsk_ = 0;
    uint64_t groupCountAsked_ = 0;
    uint64_t groupCountShownAsk_ = 0;
    platform::ObserverToken signInObserver_;
};
