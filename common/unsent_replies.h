#pragma once
// Replies the server did not take, kept for the item they were written to (a question, an article)
// and the account that wrote them, until that item's reply bar of that account takes them back. A
// reply's answer can come after its screen has gone (the user left, or signed out and another
// account signed in): the text then waits here, and the writer's next bar of the same item shows
// it. Kept in memory for the run; another account never sees it. Main thread only.
//
//   UnsentReplies::shared().keep(UnsentReplies::To::question, writerID, questionID, {text, …});
//   if (auto reply = UnsentReplies::shared().take(UnsentReplies::To::question, userID, questionID)) …

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>

class UnsentReplies {
  public:
    using Text = std::optional<std::string>;
    // Which kind of item the reply was written to: a question, an article (a comment), a sponsored
    // article (a remark).
    enum class To { question, article, remark };
    struct Reply {
        std::string text;
        // The answerer it went to; both empty for a reply to the item itself.
        std::string toUserID, toUserName;
    };

    static UnsentReplies& shared();

    void keep(To to, const Text& writerID, const Text& itemID, Reply reply);
    // The oldest reply kept for the writer and the item, which leaves the list; none when there is
    // none.
    std::optional<Reply> take(To to, const Text& writerID, const Text& itemID);
    // Forgets every reply (tests).
    void clear() { kept_.clear(); }

  private:
    using Key = std::tuple<To, std::string, std::string>;
    static Key keyOf(To to, const Text& writerID, const Text& itemID);
    std::map<Key, std::deque<Reply>> kept_;
};
