// The drafts kept for their writers: one folder per account in the app home, written by each post
// as it starts and shown only to the account that wrote them.

#include "platform/foundation/app_folders.h"
#include "service/request_manager.h"
#include "service/request_manager_question_posting.h"
#include "service/user.h"

PostDrafts& RequestManager::postDrafts() {
    if (!postDrafts_)
        postDrafts_ = std::make_unique<PostDrafts>(platform::AppFolders::documents() / "Drafts");
    return *postDrafts_;
}

std::string RequestManager::draftAccount() const {
    return signedInAccount().value_or("");
}

std::string RequestManager::claimingAccount() {
    const std::string account = draftAccount();
    // What waited for a writer to sign in is the first signed-in account's.
    if (!account.empty()) postDrafts().claimWriterless(account);
    return account;
}

std::optional<KeptDraft<QuestionDraft>> RequestManager::keptQuestionDraft() {
    const std::string account = claimingAccount();
    if (account.empty()) return std::nullopt;
    return postDrafts().newestQuestion(account);
}

std::optional<KeptDraft<ArticleDraft>> RequestManager::keptArticleDraft() {
    const std::string account = claimingAccount();
    if (account.empty()) return std::nullopt;
    return postDrafts().newestArticle(account);
}

std::optional<KeptDraft<ArticleDraft>> RequestManager::keptReEditDraft(const Text& articleID) {
    const std::string account = claimingAccount();
    if (account.empty() || !articleID) return std::nullopt;
    return postDrafts().newestReEdit(account, *articleID);
}

void RequestManager::discardKeptDraft(const std::string& id) {
    postDrafts().discard(id);
}

ImageList RequestManager::picturesOfQuestionBeingSent(const std::shared_ptr<ListModel>& row) const {
    if (!row || !questionPosting_) return {};
    for (const auto& post : questionPosting_->posts)
        if (post.row == row) return post.draft.pictures;
    return {};
}
