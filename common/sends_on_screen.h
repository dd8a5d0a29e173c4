#pragma once
// What a screen shows of its replies still out (a remark's text left in its field, a question reply's
// local row and the count with it) belongs to the account that sent them. At each change of sign-in
// that puts another account in front, a screen lets go of every send of a writer no longer signed in:
// `withdraw` takes what the send shows off the screen, once, and the send is forgotten here. What the
// send owes its writer is not the screen's: its end still keeps a refused text for that writer
// (UnsentReplies, settled by the request path whoever is signed in), so it is given back once, in the
// writer's own next bar. A change to nobody withdraws nothing: the writer may sign in again, and the
// send's end, handed on while nobody is signed in, settles the screen itself.
//
// Words typed and never sent are their writer's too: the account that was last in front of the
// screen. A screen names each place such words stay (a bar, a compose screen's text and photos) with
// `typedIn`; at a change that puts another account in front, after the sends are withdrawn, each
// is handed that writer once: it keeps the words for the writer where the screen has a kept-draft
// owner (UnsentReplies for a reply bar or the reprint screen, PostDrafts for a compose screen or the
// article editor; a bare field keeps nothing) and empties the place, so the next account can send
// none of them. A change to nobody hands nothing off. A screen that goes while its writer is not
// signed in, or that the app takes off its stack, hands its typed words to their writer the same
// way (leaving). Main thread only.
//
//   sends_.out(send, writer, [weak, typed] { … takes `typed` out of the field … });   // at the tap
//   sends_.ended(send);                                                              // at its end
//   sends_.typedIn([weak](const std::string& writer) { … keeps the field's words for writer, empties it … });

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/unsent_replies.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"

class SendsOnScreen {
  public:
    using Send = UnsentReplies::Send;
    // `signedInAccount` says who is in front: by default the service's signed-in account ("" for
    // nobody).
    explicit SendsOnScreen(std::function<std::string()> signedInAccount = {});
    SendsOnScreen(const SendsOnScreen&) = delete;
    SendsOnScreen& operator=(const SendsOnScreen&) = delete;

    // `send` went out for `writer` and shows on the screen until it ends or is withdrawn; `withdraw`
    // takes it off the screen.
    void out(Send send, const std::string& writer, std::function<void()> withdraw);
    // Its end came: whether it still showed here (false once withdrawn, or never shown).
    bool ended(Send send);
    // Whether `send` still shows here.
    bool shows(Send send) const { return out_.count(send) != 0; }

    // A place on the screen where the account in front types: `handOff(writer)` runs at each change
    // that puts an account other than `writer`, the account that was in front before, in front.
    void typedIn(std::function<void(const std::string& writer)> handOff);
    // The account in front took the screen off its stack: what was typed there went with it, so no
    // later change hands any of it off (a change while the screen still slides away keeps nothing
    // its writer let go of).
    void left() { typedIn_.clear(); }
    // The screen leaves its stack (its willMoveToParentViewController(nullptr)). From the top by its
    // writer signed in (返回, a swipe): left(). Taken off from beneath another screen (a 发布 that
    // goes back to the tab's root, a screen leaving where it stands), or left in any way while its
    // writer is not the one signed in (a key check signed them out, and 返回 is the way to sign in
    // again): the words typed there are handed to their writer once, as at a change of account, and
    // kept for them.
    void leaving(const platform::ViewControllerBase& screen);
    // The account whose words the screen's places hold: the last account in front of it ("" while
    // none has been).
    const std::string& writer() const { return writer_; }

    // The announced change of sign-in: every send whose writer is not the account now in front is
    // withdrawn, then the typed words of the account in front before are handed off, unless nobody
    // is in front.
    void signInChanged();

  private:
    struct Out {
        std::string writer;
        std::function<void()> withdraw;
    };
    std::function<std::string()> signedInAccount_;
    std::map<Send, Out> out_;
    std::vector<std::function<void(const std::string&)>> typedIn_;
    std::string writer_;
    platform::ObserverToken observer_;
};
