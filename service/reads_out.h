#pragma once
// Reads kept to one at a time, by kind and by login (the login key: the same account signed in again
// is another login, whose visit reads for itself). A screen that reads when it is shown (a tab
// visited), the network's return and the app's return to the front ask for what may already be on its
// way: while a read of that kind for the account signed in is out, such a visit sends none, and the
// read out answers for it (its answer reaches the same place: the stored rows, the counts, the tab's
// root screen). The hold lives in the request's handlers, so the read is out until they have run or
// been let go unrun (a failure, an end dropped at a change of sign-in), however the request ends.
//
//   auto reading = ReadsOut::shared().take(readkind::kUnreadCounts);
//   if (!reading) return;                                   // one is out: its answer serves
//   manager->read(…, [reading, …](…) { … });               // the hold goes with the handlers
//
// A read sent after a change the user made (a message marked read) asks anew whatever is out: it
// takes `hold`, never skips. Main thread only; a kill ends the requests and the registry with them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace readkind {
// The signed-in account's followed crops (userfav.ashx "ufavcrop").
inline constexpr const char* kFollowedCrops = "ufavcrop";
// The signed-in account's circles (bbs_UserCrop.ashx "list").
inline constexpr const char* kUserCircles = "bbs_UserCrop list";
// The unread counts of the messages tab (sys_message.ashx "message").
inline constexpr const char* kUnreadCounts = "sys_message";
// The unread count of the circle tab (sys_FriendNews.ashx "count").
inline constexpr const char* kUnreadGroupCount = "sys_FriendNews count";
// The wallet's information whose flags its caller keeps (myqb.ashx "info"): a tap that needs the
// wallet's state waits for it (wallet::waitForWalletState).
inline constexpr const char* kWalletState = "myqb info";
}  // namespace readkind

class ReadsOut {
  public:
    using Hold = std::shared_ptr<const void>;
    static ReadsOut& shared();

    // A read of `kind` for the account signed in now, out until the hold goes; null when one is out
    // already (the caller sends none).
    Hold take(const std::string& kind);
    // The same, whether or not one is out: for a read that must go (asked after a change).
    Hold hold(const std::string& kind);
    bool isOut(const std::string& kind) const;
    // Runs `then` from the main queue once no read of `kind` for the account signed in now is out
    // (at once, queued, when none is).
    void whenDone(const std::string& kind, std::function<void()> then);
    // Forgets every read out (a test's end): their holds then let go of nothing.
    void forgetForTesting();

  private:
    struct Out {
        // How many holds each kind has out, and what waits for the last to go.
        std::map<std::string, int> holds;
        std::map<std::string, std::vector<std::function<void()>>> waiting;
    };
    static std::string keyOf(const std::string& kind);
    std::shared_ptr<Out> out_ = std::make_shared<Out>();
};
