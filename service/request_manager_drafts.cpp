// The drafts kept for their writers: one folder per account in the app home, written by each post
// as it starts and shown only to the account that wrote them.

#include <tuple>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/user_defaults.h"
#include "platform/store/managed_object_context.h"
#include "service/pending_save.h"
#include "service/question_post_marks.h"
#include "service/request_manager.h"
#include "service/request_manager_article_post.h"
#include "service/request_manager_question_posting.h"
#include "service/store_entities.h"
#include "service/user.h"

PostDrafts& RequestManager::postDrafts() {
    if (!postDrafts_)
        postDrafts_ = std::make_unique<PostDrafts>(platform::AppFolders::documents() / "Drafts");
    return *postDrafts_;
}

std::string RequestManager::claimingAccount() {
    // Drafts the disk had no room for are written once there is.
    postDrafts().writeWaiting();
    claimDraftsOwedToTheSignIn();
    return signedInAccount();
}

void RequestManager::claimDraftsOwedToTheSignIn() {
    // What waited for a writer to sign in is the first account's that signed in after it; a sign-in
    // whose account is not known yet takes it once it is (its first compose screen or editor).
    if (!writerlessDraftsOwed_) return;
    const std::string account = signedInAccount();
    if (account.empty()) return;
    writerlessDraftsOwed_ = false;
    postDrafts().claimWriterless(account);
}

std::optional<KeptDraft<QuestionDraft>> RequestManager::keptQuestionDraft() {
    const std::string account = claimingAccount();
    if (account.empty()) return std::nullopt;
    return postDrafts().newestQuestion(account);
}

std::optional<KeptDraft<ArticleDraft>> RequestManager::keptArticleDraft() {
    const std::string account = claimingAccount();
    if (account.empty()) return std::nullopt;
    return postDrafts().newestNewArticle(account);
}

std::optional<KeptDraft<ArticleDraft>> RequestManager::keptReEditDraft(const Text& articleID) {
    const std::string account = claimingAccount();
    if (account.empty() || !articleID) return std::nullopt;
    return postDrafts().newestReEdit(account, *articleID);
}

void RequestManager::discardKeptDraft(const std::string& id) {
    const std::string account = signedInAccount();
    if (account.empty() || postDrafts().accountOf(id) != account) return;
    postDrafts().discard(id);
}

namespace {

// Keeps `draft` for its writer in place of the kept draft `shown` of that writer, when the writer is
// not the one signed in. The shown one goes only once the new one is on disk: words kept in memory
// for want of room end with the run.
template <class Draft, class Keep>
void keepForAbsentWriter(RequestManager& m, const Draft& draft, const std::string& shown, Keep keep) {
    if (draft.account.empty() || m.isSignedInAs(draft.account)) return;
    if (!m.postDrafts().isWritten(keep(draft))) return;
    if (m.postDrafts().accountOf(shown) == draft.account) m.postDrafts().discard(shown);
}

}  // namespace

void RequestManager::keepWordsLeftWithoutTheirWriter(const QuestionDraft& draft,
                                                     const std::string& shownDraftID) {
    keepForAbsentWriter(*this, draft, shownDraftID, [this](const QuestionDraft& words) {
        return postDrafts().keepQuestion(words, PostDrafts::Sending::no);
    });
}

void RequestManager::keepWordsLeftWithoutTheirWriter(const ArticleDraft& draft,
                                                     const std::string& shownDraftID) {
    keepForAbsentWriter(*this, draft, shownDraftID, [this](const ArticleDraft& words) {
        return postDrafts().keepArticle(words, PostDrafts::Sending::no);
    });
}

void RequestManager::keepArticleWrittenSignedOut(ArticleDraft draft) {
    draft.account = PostDrafts::kNoWriter;
    std::ignore = postDrafts().keepArticle(draft, PostDrafts::Sending::no);
}

RequestManager::PostsNeverStarted RequestManager::keepPostsNeverStarted() {
    PostsNeverStarted kept;
    bool changed = false;
    // Each ends as a post the server refused: its draft stays for its writer, and its own row stops
    // saying it is being sent. No later post takes it.
    auto& questions = QuestionPosting::of(*this).handedOver;
    for (const auto& post : questions) {
        if (mayTellWriter(post.draft.account)) ++kept.questions;
        QuestionPosting::ended(*this, post, false);
        if (QuestionPosting::isStored(post.row)) {
            post.row->setOtherKey1(kQuestionSendFailedMark);
            changed = true;
        }
    }
    questions.clear();
    // An article's row: a new article's goes, a re-edited one's is the article again.
    if (auto& article = ArticlePost::of(*this).handedOver) {
        postDrafts().postEnded(article->draftID, false);
        if (const auto& row = article->row; row && ArticlePost::isStored(*row) && context()) {
            if (article->draft.articleID)
                (*row)->setFrompersonID(std::nullopt);
            else
                context()->deleteObject(*row);
            changed = true;
        }
        if (mayTellWriter(article->draft.account)) kept.articles = 1;
        article.reset();
    }
    if (changed && context()) saveOrKeepPending(*context());
    return kept;
}

std::optional<std::string> RequestManager::writerOfQuestionHandedOver() const {
    if (!questionPosting_ || questionPosting_->handedOver.empty()) return std::nullopt;
    return questionPosting_->handedOver.front().draft.account;
}

std::optional<std::string> RequestManager::writerOfArticleHandedOver() const {
    if (!articlePost_ || !articlePost_->handedOver) return std::nullopt;
    return articlePost_->handedOver->draft.account;
}

ImageList RequestManager::picturesOfQuestionBeingSent(const std::shared_ptr<ListModel>& row) const {
    if (!row || !questionPosting_) return {};
    for (const auto& post : questionPosting_->posts)
        if (post.row == row) return post.draft.pictures;
    return {};
}
