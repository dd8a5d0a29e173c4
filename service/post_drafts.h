#pragma once
// What a user wrote for a post, as the post owns it from the moment it is handed over, and the
// drafts kept on disk for each account (Documents/Drafts/<account>/). A post writes its draft when it
// starts and removes it once the server took it, so a refused post, or one that a kill cut off,
// leaves its draft for the account that wrote it, and for no other. A draft whose writer is not
// known (the text of a pending row of an older store, found while nobody is signed in) waits under
// kNoWriter until an account claims it. A draft the disk has no room for is never dropped: it is
// kept in memory for the run, shown to its writer as a kept one, and written at the first chance
// with room (platform::WritesAwaitingRoom: a write that succeeded, the app to the front, a retry). Main
// thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/image/image.h"
#include "service/posting_types.h"

struct QuestionDraft {
    std::string account;  // the writer's user id
    std::string text;
    ImageList pictures;
    std::optional<std::string> cropID;
};

// A cover as its editor slot had it: the picture, and the path its upload gave, together.
struct ArticleCover {
    platform::ImagePtr image;
    std::optional<std::string> path;
};

struct ArticleDraft {
    std::string account;
    std::optional<std::string> articleID;  // a re-edit: the article's id; a new article: none
    std::string title;
    std::string text;             // the body's plain text
    std::string placeHolderText;  // the body with its numbered picture marks, as sent
    std::vector<ArticleCover> covers;
    PictureList bodyPictures;
    // Where each body picture stands in `text`, in UTF-16 units (empty: each picture character of
    // the text is the next picture, as drafts kept before had it).
    std::vector<size_t> bodyPictureAt;
};

template <typename Draft>
struct KeptDraft {
    std::string id;
    Draft draft;
};

class PostDrafts {
  public:
    // The account of a draft whose writer is not known yet.
    static constexpr const char* kNoWriter = "";

    explicit PostDrafts(std::filesystem::path folder);
    ~PostDrafts();
    PostDrafts(const PostDrafts&) = delete;
    PostDrafts& operator=(const PostDrafts&) = delete;

    // A post starts: its draft goes to disk (marked as being sent) and stays out of every compose
    // screen until the post ends. Returns the draft's id, never empty: a draft that could not be
    // written (no room) waits in memory under its id until a later call writes it (isWritten). With
    // `Sending::no` the draft is kept at once, as a post that ended refused would leave it.
    enum class Sending { yes, no };
    std::string keepQuestion(const QuestionDraft& draft, Sending sending = Sending::yes);
    std::string keepArticle(const ArticleDraft& draft, Sending sending = Sending::yes);
    // The post ended: sent, its draft goes; refused, it stays as a kept draft of its account.
    void postEnded(const std::string& id, bool sent);
    // The post's form is about to leave for the server: from now on the server may take it, so a run
    // that ends before its answer leaves the next launch not knowing whether it was posted.
    void formLeaving(const std::string& id);
    // The user sent or left the kept draft a screen showed.
    void discard(const std::string& id);
    // The account a draft was kept for; none when there is no such draft.
    std::optional<std::string> accountOf(const std::string& id) const;
    // Whether the draft is on disk, so that it outlives the run.
    bool isWritten(const std::string& id) const;
    // Writes the drafts waiting in memory, as far as there is room. Every call that changes drafts
    // tries it first, and the drafts waiting are in the queue of writes awaiting room
    // (platform::WritesAwaitingRoom), made at its first chance with room.
    void writeWaiting();

    // The newest kept draft of the account that no post of this run is sending.
    std::optional<KeptDraft<QuestionDraft>> newestQuestion(const std::string& account) const;
    // The newest kept new article (the editor opened to write one offers it). A kept article belongs
    // to its account and to its article, none for a new one: a re-edit is never offered as a new
    // article, nor a new article as a re-edit.
    std::optional<KeptDraft<ArticleDraft>> newestNewArticle(const std::string& account) const;
    // The newest kept re-edit of that article (the editor opened on the article shows it).
    std::optional<KeptDraft<ArticleDraft>> newestReEdit(const std::string& account,
                                                        const std::string& articleID) const;
    // Whether the account keeps a question draft of that text.
    bool hasQuestion(const std::string& account, const std::string& text) const;

    // The drafts without a known writer become the account's (from then on shown only to it).
    void claimWriterless(const std::string& account);

    // At launch: the drafts that an earlier run was still sending become kept drafts, re-edits
    // included. Returns how many of them `account` wrote, by kind.
    struct Counts {
        size_t questions = 0;
        size_t articles = 0;  // new articles
        size_t reEdits = 0;   // re-edits of sent articles
    };
    // Those whose form never left (not posted), and, in `notKnown`, those whose form had left (the
    // server may have taken them).
    struct TakenBack : Counts {
        Counts notKnown;
        // The texts of the questions (of any account) whose form had left, by writer.
        std::vector<std::pair<std::string, std::string>> questionsOut;
    };
    TakenBack takeBackEarlierRun(const std::string& account);

    // The folder of an account's drafts (its name is the id when that is a plain word, else a digest).
    std::filesystem::path accountFolder(const std::string& account) const;

  private:
    // A draft the disk had no room for: what its file and pictures would hold.
    struct Unwritten {
        std::string id;  // kUnwrittenPrefix and a number: never a file's id
        std::string account;
        char kind = 0;
        platform::Json fields;
        std::vector<platform::ImagePtr> pictures;
        bool sending = false;
        // The number its file will have, taken when it began to wait: a draft kept after it numbers
        // after it, whichever of them the disk takes first, so the newest stays the newest.
        uint64_t number = 0;
    };
    // The draft numbers the account uses: its files' and those its drafts waiting in memory took.
    std::vector<uint64_t> usedNumbers(const std::string& account) const;
    // Writes a draft's pictures and file, under `number` when given (a draft that waited) or a new
    // one; the id, or empty with nothing of it left on disk.
    std::string writeFiles(const std::string& account, char kind, const platform::Json& fields, bool sending,
                           const std::vector<platform::ImagePtr>& pictures,
                           std::optional<uint64_t> number = std::nullopt);
    // The id a draft has now: one written since it waited in memory has its file's.
    std::string current(const std::string& id) const;
    const Unwritten* unwritten(const std::string& id) const;
    // Puts the drafts waiting in memory in the queue of writes awaiting room, or takes them out.
    void awaitRoom();
    std::string write(const std::string& account, char kind, platform::Json fields, Sending sending,
                      const std::vector<platform::ImagePtr>& pictures);
    std::vector<std::filesystem::path> draftFiles(const std::string& account, char kind) const;
    // The newest of the account's drafts of `kind` not being sent that `wanted` accepts, made by `make`.
    template <class Draft, class Wanted, class Make>
    std::optional<KeptDraft<Draft>> newestKept(const std::string& account, char kind, Wanted wanted,
                                               Make make) const;
    std::filesystem::path fileOf(const std::string& id) const;

    std::filesystem::path folder_;
    std::set<std::string> sending_;                 // ids of the posts of this run that are still out
    std::vector<Unwritten> unwritten_;              // oldest first
    std::map<std::string, std::string> writtenAs_;  // an id from memory → its file's id
    uint64_t unwrittenCount_ = 0;
};
