#pragma once
// Replies the server did not take, kept for the question they were written to and the account that
// wrote them, until that question's reply bar takes them back. A reply's answer can come after its
// screen has gone (the user left the question): the text then waits here, and the next screen of
// the same question shows it in its bar. Kept in memory for the run; another account never sees it.
// Main thread only.
//
//   UnsentReplies::shared().keep(writerID, questionID, {text, toUserID, toUserName});
//   if (auto reply = UnsentReplies::shared().take(userID, questionID)) … reply->text …

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

class UnsentReplies {
  public:
    using Text = std::optional<std::string>;
    struct Reply {
        std::string text;
        // The answerer it went to; both empty for a reply to the question.
        std::string toUserID, toUserName;
    };

    static UnsentReplies& shared();

    void keep(const Text& writerID, const Text& questionID, Reply reply);
    // The oldest reply kept for the writer and the question, which leaves the list; none when there
    // is none.
    std::optional<Reply> take(const Text& writerID, const Text& questionID);
    // Forgets every reply (tests).
    void clear() { kept_.clear(); }

  private:
    using Key = std::pair<std::string, std::string>;
    static Key keyOf(const Text& writerID, const Text& questionID);
    std::map<Key, std::deque<Reply>> kept_;
};
