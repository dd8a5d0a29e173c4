#pragma once
// Private to service/: the background article post's own state and helpers, shared by the editor's
// hand-over, the post itself and the drafts kept for writers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "service/post_drafts.h"
#include "service/request_manager.h"

struct RequestManager::ArticlePost {
    using Row = std::optional<std::shared_ptr<ArticleModel>>;
    // The article handed over last: its row (unset when none was marked, null when it found no row),
    // what it sends (taken at the hand-over, covers with their paths) and its kept draft's id.
    struct Post {
        Row row;
        ArticleDraft draft;
        std::string draftID;
        // What its own uploads gave, once they are up: the entries of its form's `cover` and `photo`
        // lists. They are this post's from the tap on: no other post's upload lands in them.
        std::vector<platform::Json> coverInfo;
        std::vector<platform::Json> textInfo;
        // A new article's row as it was handed over, to write it again for its writer when the server
        // takes the article after the row went (the app left the foreground meanwhile).
        std::vector<std::optional<std::string>> rowValues;
    };
    std::optional<Post> handedOver;

    // The instance's article-post state, made on first use.
    static ArticlePost& of(RequestManager& m);
    // The article as the editor handed it over to SomeEssentialWords: a re-edit of `articleID`, or,
    // without one, a new article (whatever VKEditArticleManager says by then).
    static ArticleDraft draftOfWords(RequestManager& m, const std::optional<std::string>& articleID);
    // The article VKEditArticleManager says is being edited: its id for a re-edit, none for a new one.
    static std::optional<std::string> articleOfEditManager(RequestManager& m);
    // Hands the article over: its draft goes to disk for its account and waits for the post.
    static void handOver(RequestManager& m, Row row, const std::optional<std::string>& articleID);
    // Whether the row is still in the store (the app deletes pending rows when it leaves the foreground).
    static bool isStored(const std::shared_ptr<ArticleModel>& row);
    // Sends the draft with the given cover and picture lists; `coverField` is the photo field its row
    // gets. A post's form (`ownPost`) counts as accepted also when the acceptance comes after the
    // login it was sent under ended.
    // With `post` (its own post's form), the row the acceptance finishes is rowOfTakenPost's.
    static void postArticleForRow(RequestManager& m, Row row, const ArticleDraft& draft,
                                  const std::vector<platform::Json>& coverInfo,
                                  const std::vector<platform::Json>& textInfo, const Text& coverField,
                                  bool ownPost, BlockHandleIsSuccess block,
                                  std::shared_ptr<const Post> post = nullptr,
                                  std::function<void()> notKnown = {});
    // With `notKnown` given, a form that went out and got no answer (the server may have taken it)
    // ends there instead of in the block's NO.
    static void sendArticleForm(RequestManager& m, const platform::Parameters& form, Row row,
                                const Text& coverField, bool ownPost, BlockHandleIsSuccess block,
                                std::shared_ptr<const Post> post = nullptr,
                                std::function<void()> notKnown = {});
    // The row of a post the server took as `articleID`: its own row while stored; else, for a new
    // article whose writer is signed in and of which no row is stored (no page brought it), the row
    // written again from the values it was handed over with; else its own row (gone: nothing to finish).
    static Row rowOfTakenPost(RequestManager& m, const Post& post, const Text& articleID);
    static void finishPendingArticleRow(RequestManager& m, Row row, const Text& articleID,
                                        const Text& coverField, BlockHandleIsSuccess block);
};
