// The background post of an article written in the editor: its row while it is being sent, the
// picture uploads, the form with the cover and picture lists, and the row once the server took it.

#include "service/request_manager_article_post.h"

#include <algorithm>

#include "platform/foundation/console.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/item_rows.h"
#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/stored_text.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"

namespace {

// "【图片k】": where the k-th body picture (from 1) stands in the text sent as `contentsEdit`.
std::string picturePlaceholder(size_t k) {
    return "【图片" + std::to_string(k) + "】";
}

// A picture entry of the `cover` and `photo` lists.
platform::Json pictureEntry(const std::string& path, const std::string& flag) {
    return platform::Json{{"PhotoPath", path}, {"flag", flag}};
}

// The posting time in the server's form: "yyyy-MM-ddTHH:mm:ss".
std::string postingTime(const User& user) {
    return platform::utf16ReplaceAt(user.postQuestionTime(), 10, "T");
}

size_t draftCoverCount(const SomeEssentialWords& words) {
    return words.articleCoverImageArr() ? words.articleCoverImageArr()->size() : 0;
}

}  // namespace

RequestManager::ArticlePost& RequestManager::ArticlePost::of(RequestManager& m) {
    if (!m.articlePost_) m.articlePost_ = std::make_shared<ArticlePost>();
    return *m.articlePost_;
}

bool RequestManager::ArticlePost::isStored(const std::shared_ptr<ArticleModel>& row) {
    return row && !row->isDeleted() && row->managedObjectContext();
}

std::optional<std::string> RequestManager::ArticlePost::articleOfEditManager(RequestManager& m) {
    if (!m.editManager()->isReEditArticle()) return std::nullopt;
    return m.editManager()->articleID().value_or("");
}

ArticleDraft RequestManager::ArticlePost::draftOfWords(RequestManager& m,
                                                       const std::optional<std::string>& articleID) {
    const SomeEssentialWords& words = *m.words();
    ArticleDraft draft;
    draft.account = m.signedInAccount();
    draft.articleID = articleID;
    draft.title = words.articleTitle().value_or("");
    draft.text = words.articleText().value_or("");
    draft.placeHolderText = words.articlePleaceHolderText().value_or("");
    // The editor writes both cover lists from its slots at once, in slot order.
    const ImageList images = words.articleCoverImageArr().value_or(ImageList{});
    const PictureList& uploads = words.articleUpLoadImageArr();
    for (size_t i = 0; i < std::max(images.size(), uploads.size()); ++i) {
        ArticleCover cover{i < images.size() ? images[i] : nullptr, std::nullopt};
        if (i < uploads.size()) {
            if (const auto* path = std::get_if<std::string>(&uploads[i]))
                cover.path = *path;
            else
                cover.image = std::get<platform::ImagePtr>(uploads[i]);
        }
        draft.covers.push_back(std::move(cover));
    }
    draft.bodyPictures = words.articleTextImageArr().value_or(PictureList{});
    draft.bodyPictureAt = words.articleTextImageLocations();
    return draft;
}

void RequestManager::ArticlePost::handOver(RequestManager& m, Row row,
                                           const std::optional<std::string>& articleID) {
    Post post{std::move(row), draftOfWords(m, articleID), {}, {}, {}, {}};
    if (post.row && *post.row && !articleID) {
        const auto& stored = **post.row;
        for (size_t i = 0; i < stored.entity().attributes().size(); ++i) {
            const auto value = stored.valueAt(i);
            post.rowValues.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
    }
    if (!post.draft.account.empty()) post.draftID = m.postDrafts().keepArticle(post.draft);
    of(m).handedOver = std::move(post);
}

void RequestManager::insertOneArticleModelBlockHandelSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertOneArticleModelBlockHandelSuccess(block));
    // No writer, no post: nothing of it is stored or sent without a key.
    if (!mayHandOverPost()) {
        if (block) block(false);
        return;
    }
    if (!context()) return;
    auto row = context()->insertNewObject<ArticleModel>();
    row->setAdress(user()->adress());
    row->setIcon(user()->icon());
    row->setIdentities(user()->identities());
    // A sign-in whose profile has not come has no name yet: its row shows the default one.
    row->setName(nickNameOrDefault(user()->name().value_or("")));
    row->setPersonID(user()->userID());
    row->setArticleID(std::string("0"));
    row->setFrompersonID(std::string("1"));
    row->setIsAnswer(std::string("-1"));
    row->setIsConcemed(std::string("-1"));
    row->setIsZanCai(std::string("-1"));
    row->setLikeNames(std::string());
    row->setReadCount(std::string("0"));
    row->setReplayCount(std::string("0"));
    row->setTextArticle(words()->articleText());
    row->setTextTitle(words()->articleTitle());
    row->setTimeText(postingTime(*user()));
    row->setType(articleKindForCovers(draftCoverCount(*words())));
    if (!context()->save()) {
        // Not kept: a later save of someone else would otherwise store a row the editor never saw
        // accepted, and a second tap on send would add another. The editor says why.
        context()->deleteObject(row);
        if (block) block(false);
        return;
    }
    // A new article: it never carries the id of an article someone re-edits meanwhile.
    ArticlePost::handOver(*this, row, std::nullopt);
    if (block) block(true);
}

void RequestManager::insertEditArticleModelWithArticleID_BlockHandelSuccess(const Text& articleID,
                                                                            BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertEditArticleModelWithArticleID_BlockHandelSuccess(articleID, block));
    // No writer, no post: nothing of it is stored or sent without a key.
    if (!mayHandOverPost()) {
        if (block) block(false);
        return;
    }
    if (!context()) return;
    platform::FetchRequest request(ArticleModel::kEntityName);
    request.predicate = platform::Predicate::where(ArticleModel::Key::articleID, articleID);
    request.sortDescriptors = {{ArticleModel::Key::timeText, true}};
    auto rows = context()->executeFetchRequest(request);
    if (!rows) return;
    // The article's own row, never an advertisement row that carries the same number.
    std::vector<std::shared_ptr<ArticleModel>> found;
    for (const auto& stored : platform::objectsAs<ArticleModel>(*rows))
        if (isItemRow(*stored)) found.push_back(stored);
    std::shared_ptr<ArticleModel> row = found.empty() ? nullptr : found.back();
    if (row) {
        row->setFrompersonID(std::string("1"));
        row->setTextArticle(words()->articleText());
        row->setTextTitle(words()->articleTitle());
        row->setTimeText(postingTime(*user()));
        row->setType(articleKindForCovers(draftCoverCount(*words())));
    }
    if (!context()->save()) {
        if (block) block(false);
        return;
    }
    ArticlePost::handOver(*this, row, articleID.value_or(""));
    if (block) block(true);
}

void RequestManager::
    postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
        BlockHandleIsSuccess coverBlock, BlockHandleIsSuccess textBlock, BlockHandleIsSuccess result,
        std::function<void()> notKnown) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
            coverBlock, textBlock, result, notKnown));
    // The article handed over last is this post's, as the editor showed it at "发布". Without one
    // (none was handed over, or a post already took it) there is nothing to send: the shared draft
    // would send an article again, or another writer's under the key signed in now.
    auto& slot = ArticlePost::of(*this).handedOver;
    if (!slot) {
        platform::dispatchMain([result] {
            if (result) result(false);
        });
        return;
    }
    auto post = std::make_shared<ArticlePost::Post>(std::move(*slot));
    slot.reset();
    PictureList pictures;
    for (const auto& cover : post->draft.covers) {
        if (cover.path)
            pictures.emplace_back(*cover.path);
        else
            pictures.emplace_back(cover.image);
    }
    const size_t coverCount = pictures.size();
    pictures.insert(pictures.end(), post->draft.bodyPictures.begin(), post->draft.bodyPictures.end());

    platform::dispatchMain(
        [weak = weak_from_this(), pictures, coverCount, post, coverBlock, textBlock, result, notKnown] {
            auto self = weak.lock();
            if (!self) return;
            // One report, whatever number of uploads fail. The draft, a new article's or a re-edit's,
            // stays for its writer when the post fails.
            auto reported = std::make_shared<bool>(false);
            auto report = [weak, post, reported, result](bool ok) {
                if (*reported) return;
                *reported = true;
                if (auto self = weak.lock()) self->postDrafts().postEnded(post->draftID, ok);
                if (result) result(ok);
            };
            // The form went out and no answer came: the draft stays for its writer, as after a
            // refusal, and the end is not known.
            std::function<void()> unknown;
            if (notKnown)
                unknown = [weak, post, reported, notKnown] {
                    if (*reported) return;
                    *reported = true;
                    if (auto self = weak.lock()) self->postDrafts().postEnded(post->draftID, false);
                    notKnown();
                };
            // Nothing of the article, its pictures included, goes out while another account is signed in.
            if (!self->isSignedInAs(post->draft.account)) return report(false);
            self->requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
                pictures,
                [weak, coverCount, post, coverBlock, textBlock, report, unknown](const std::string& joined) {
                    auto self = weak.lock();
                    if (!self) return;
                    // An article goes out only under the name of the account that wrote it.
                    if (!self->isSignedInAs(post->draft.account)) return report(false);
                    const std::vector<std::string> paths =
                        joined.empty() ? std::vector<std::string>{} : platform::split(joined, ",");
                    const size_t covers = std::min(coverCount, paths.size());
                    const std::vector<std::string> coverPaths(paths.begin(), paths.begin() + covers);
                    // The post's own uploads go into the post's own lists, whatever another post
                    // uploads or sends meanwhile.
                    for (const auto& path : coverPaths) post->coverInfo.push_back(pictureEntry(path, ""));
                    const std::string coverField =
                        pictureField(coverPaths, platform::Settings::shared().staticResourceAddress());
                    self->setArticleCoverImageUploadStr(coverField);
                    if (coverBlock) coverBlock(true);
                    for (size_t j = covers; j < paths.size(); ++j)
                        post->textInfo.push_back(pictureEntry(paths[j], picturePlaceholder(j - covers + 1)));
                    if (textBlock) textBlock(true);
                    ArticlePost::postArticleForRow(*self, post->row, post->draft, post->coverInfo,
                                                   post->textInfo, coverField, true, report, post, unknown);
                },
                [report](bool uploaded) {
                    // Success goes on in the paths block; only a failed upload ends the post here.
                    if (!uploaded) report(false);
                });
        });
}

void RequestManager::postArticleBlockHandelSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postArticleBlockHandelSuccess(block));
    ArticlePost::postArticleForRow(
        *this, std::nullopt, ArticlePost::draftOfWords(*this, ArticlePost::articleOfEditManager(*this)),
        coverImageInfo(), textImageInfo(), articleCoverImageUploadStr(), false, std::move(block));
}

void RequestManager::ArticlePost::postArticleForRow(
    RequestManager& m, Row row, const ArticleDraft& draft, const std::vector<platform::Json>& coverInfo,
    const std::vector<platform::Json>& textInfo, const Text& coverField, bool ownPost,
    BlockHandleIsSuccess block, std::shared_ptr<const Post> post, std::function<void()> notKnown) {
    const std::string coverList = platform::writeJson(platform::Json(coverInfo), true);
    const std::string photoList = platform::writeJson(platform::Json(textInfo), true);
    // The shared texts tell what the last form without a post of its own sent; a post's form is its own.
    if (!ownPost) {
        m.setJsCoverImageStr(coverList);
        m.setJsTextImageStr(photoList);
    }
    const std::string id = draft.articleID.value_or("0");
    std::string abs = draft.text;
    for (const char* gone : {"\r", "\n", " "}) abs = platform::replaceAll(abs, gone, "");
    const platform::Json article = {{"ID", id},
                                    {"type", "1"},
                                    {"title", draft.title},
                                    {"abs", abs},
                                    {"contentsEdit", draft.placeHolderText}};
    const platform::Parameters form = {
        {"data", platform::writeJson(article, true)}, {"photo", photoList}, {"cover", coverList}};
    sendArticleForm(
        m, form, std::move(row), coverField, ownPost,
        [weak = m.weak_from_this(), sentUnder = m.uid(), block](bool sent) {
            // The editing flags belong to whoever is signed in: an article taken after
            // the login it was sent under ended leaves them to the new one.
            if (auto self = weak.lock(); self && sent && self->uid() == sentUnder) {
                self->editManager()->setIsReEditArticle(false);
                self->words()->setIsSendArticleInfo(false);
            }
            if (block) block(sent);
        },
        std::move(post), std::move(notKnown));
}

void RequestManager::postArticleWithArticleInfo_BlockHandelSuccess(const platform::Parameters& form,
                                                                   BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postArticleWithArticleInfo_BlockHandelSuccess(form, block));
    ArticlePost::sendArticleForm(*this, form, std::nullopt, articleCoverImageUploadStr(), false,
                                 std::move(block));
}

void RequestManager::ArticlePost::sendArticleForm(RequestManager& m, const platform::Parameters& form,
                                                  Row row, const Text& coverField, bool ownPost,
                                                  BlockHandleIsSuccess block,
                                                  std::shared_ptr<const Post> post,
                                                  std::function<void()> notKnown) {
    ReplyHandler answered = [&m, row, coverField, block, post](const ServiceReply& reply) {
        if (!reply.codeIsText200()) {
            if (block) block(false);
            return;
        }
        const Text articleID = storedText(reply.datas());
        finishPendingArticleRow(m, post ? rowOfTakenPost(m, *post, articleID) : row, articleID, coverField,
                                block);
    };
    FailureHandler failed = [block, notKnown](const platform::Error& error) {
        if (notKnown && RequestFailure::ofError(error).wentOut) return notKnown();
        if (block) block(false);
    };
    // From here the server may take it: a run that ends before the answer leaves it not known.
    if (post) m.postDrafts().formLeaving(post->draftID);
    m.POST((ownPost ? ReplyOwner::draft : ReplyOwner::signIn),
           m.apiURL("ashx/news/sys_FriendNews.ashx?action=addios&key=%@", {m.uid()}), form,
           std::move(answered), std::move(failed));
}

void RequestManager::changeArticleForTureWithArticleID_BlockHandelSuccess(const Text& articleID,
                                                                          BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(changeArticleForTureWithArticleID_BlockHandelSuccess(articleID, block));
    ArticlePost::finishPendingArticleRow(*this, std::nullopt, articleID, articleCoverImageUploadStr(),
                                         std::move(block));
}

RequestManager::ArticlePost::Row RequestManager::ArticlePost::rowOfTakenPost(RequestManager& m,
                                                                             const Post& post,
                                                                             const Text& articleID) {
    if (post.row && isStored(*post.row)) return post.row;
    // The row went (the app left the foreground, a sign-out, a first page); the server has the article
    // now. Its writer sees it again, unless a page brought it already; nobody else gets it.
    if (post.draft.articleID || post.rowValues.empty() || !m.isSignedInAs(post.draft.account) || !m.context())
        return post.row;
    if (articleID && !articleID->empty()) {
        platform::FetchRequest sameArticle(ArticleModel::kEntityName);
        sameArticle.predicate = platform::Predicate::where(ArticleModel::Key::articleID, *articleID);
        auto stored = m.context()->executeFetchRequest(sameArticle);
        if (!stored) return post.row;
        for (const auto& row : *stored)
            if (isItemRow(*row)) return post.row;
    }
    auto row = m.context()->insertNewObject<ArticleModel>();
    const size_t count = std::min(post.rowValues.size(), row->entity().attributes().size());
    for (size_t i = 0; i < count; ++i) {
        const auto& value = post.rowValues[i];
        row->setValueAt(i, value ? platform::RowValues::Value(*value) : std::nullopt);
    }
    return row;
}

void RequestManager::ArticlePost::finishPendingArticleRow(RequestManager& m, Row row, const Text& articleID,
                                                          const Text& coverField,
                                                          BlockHandleIsSuccess block) {
    if (!m.context()) {
        if (block) block(false);
        return;
    }
    std::shared_ptr<ArticleModel> target;
    if (row) {
        // The row this post handed over; gone when the app left the foreground meanwhile.
        if (ArticlePost::isStored(*row)) target = *row;
    } else {
        platform::FetchRequest request(ArticleModel::kEntityName);
        request.predicate = platform::Predicate::where(ArticleModel::Key::frompersonID, std::string("1"));
        request.sortDescriptors = {{ArticleModel::Key::articleID, true}};
        auto rows = m.context()->executeFetchRequest(request);
        if (!rows) {
            if (block) block(false);
            return;
        }
        auto pending = platform::objectsAs<ArticleModel>(*rows);
        if (!pending.empty()) target = pending.back();
    }
    if (target) {
        target->setFrompersonID(std::nullopt);
        target->setArticleID(articleID);
        target->setPhotoStr(coverField);
    }
    if (!m.context()->save()) {
        if (block) block(false);
        return;
    }
    platform::consoleLog("--------文章加入ID-----------");
    if (block) block(true);
}
