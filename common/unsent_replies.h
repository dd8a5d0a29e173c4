#pragma once
// Replies the server did not take, kept for the item they were written to (a question, an article)
// and the account that wrote them, until that item's reply bar of that account takes them back. A
// reply's answer can come after its screen has gone (the user left, or signed out and another
// account signed in): the text then waits here, and the writer's next bar of the same item shows
// it. Kept on disk (Documents/UnsentReplies.json, the app's own), so that a kill before the writer's
// next bar throws none of it away (a list the disk had no room for is written at the first chance
// with room); another account never sees it. Main thread only.
//
// Each send keeps its own text: a bar numbers its send at the tap (newSend), the send's end keeps
// the text under that number, and the bar that sent it takes back that text and no other
// (takeSent), so two sends of one item out at once, both refused, keep both texts. A writer is the
// signed-in account (RequestManager::signedInAccount); nothing is kept for, nor taken by, "" (no
// account named): a signed-out bar never shows a kept text.
//
//   const auto send = UnsentReplies::shared().newSend();
//   UnsentReplies::shared().keep(UnsentReplies::To::question, writer, questionID, send, {text, …});
//   if (auto reply = UnsentReplies::shared().takeSent(send, writer)) …        // the bar that sent it
//   if (auto reply = UnsentReplies::shared().take(UnsentReplies::To::question, writer, questionID)) …

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class UnsentReplies {
  public:
    using Text = std::optional<std::string>;
    // Which kind of item the reply was written to: a question, an article (a comment), a sponsored
    // article (a remark), an article to reprint (the reprint's words).
    enum class To { question, article, remark, reprint };
    struct Reply {
        std::string text;
        // The answerer it went to; both empty for a reply to the item itself.
        std::string toUserID, toUserName;
    };
    // One send of a reply, numbered when it is tapped; never 0.
    using Send = uint64_t;

    // The file that keeps the replies across a kill, asked each time (the app home may move); none:
    // kept in memory only.
    using FileOf = std::function<std::filesystem::path()>;
    explicit UnsentReplies(FileOf file = {});
    ~UnsentReplies();
    UnsentReplies(const UnsentReplies&) = delete;
    UnsentReplies& operator=(const UnsentReplies&) = delete;

    // The app's: kept in Documents.
    static UnsentReplies& shared();

    Send newSend() { return ++lastSend_; }
    // Keeps what `send` did not get through for its writer and item; nothing for no writer ("").
    void keep(To to, const std::string& writer, const Text& itemID, Send send, Reply reply);
    // The oldest reply kept for the writer and the item, which leaves the list; none when there is
    // none, and none for no writer ("").
    std::optional<Reply> take(To to, const std::string& writer, const Text& itemID);
    // The reply `send` kept, which leaves the list: only while it is still kept and only for its own
    // writer; none else (another bar took it, it was never kept, or `writer` is not its writer).
    std::optional<Reply> takeSent(Send send, const std::string& writer);
    // Forgets every reply, on disk too (tests).
    void clear();
    // A new launch (the runner's relaunch, as a kill and a new process are): what memory holds goes,
    // and the replies are read again from the file.
    void forgetForNextLaunch();

  private:
    using Key = std::tuple<To, std::string, std::string>;
    struct Kept {
        Send send;
        Reply reply;
    };
    static Key keyOf(To to, const std::string& writer, const Text& itemID);
    // Reads the file once per launch and per app home.
    void load();
    // Writes what is kept to the file (removes it when nothing is); a list the disk has no room for
    // waits for room (platform::WritesAwaitingRoom).
    void save();
    // One write of the list; false when the disk had no room.
    bool writeFile() const;
    FileOf file_;
    bool loaded_ = false;
    uint64_t loadedForHome_ = 0;
    // Each key's replies in the order they were kept.
    std::map<Key, std::vector<Kept>> kept_;
    Send lastSend_ = 0;
};
