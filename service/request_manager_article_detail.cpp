// One user article: its info, the read count, its comments, likes, deleting the own article,
// commenting, thanking the author and reprinting. Nothing here writes the store: the callers update
// their rows themselves.

#include "platform/foundation/json.h"
#include "service/deletes_owed.h"
#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/toggle_reply.h"

namespace {

// A like's reply: taken (code "200") goes to `left` with what the server says it left of the item
// liked (`likedID`), or as YES to the block; a refusal to `failed`, or as NO to the block.
std::function<void(const ServiceReply&)> likeReply(RequestManager::BlockHandleIsSuccess block,
                                                   BlockHandleFailure failed,
                                                   RequestManager::BlockHandleLikeLeft left,
                                                   std::string likedID) {
    return [block = std::move(block), failed = std::move(failed), left = std::move(left),
            likedID = std::move(likedID)](const ServiceReply& reply) {
        if (reply.codeIsText200()) {
            if (left)
                left(togglereply::likeLeft(reply, likedID));
            else if (block)
                block(true);
        } else if (failed) {
            failed(RequestFailure::refusal(reply));
        } else if (block) {
            block(false);
        }
    };
}

}  // namespace

namespace {

// What the server said of an article asked for by id.
enum class ArticleRead { article, gone, refused, noRecord };

// An object under code 200 that names the article asked for (its "ID", itemNamedBy) is the article.
// Under code 200 the server says the article is gone by words in its place ("文章不存在") or an empty
// record list; a reply without any `datas` (or a null, a blank text, a number, a list with entries,
// an object of no article or of another) says nothing of the article, so nothing is dropped for it.
ArticleRead articleReadOf(const ServiceReply& reply, const std::string& articleID) {
    if (!reply.codeIsText200() && !reply.codeIsNumber200()) return ArticleRead::refused;
    const platform::Json* datas = reply.datas();
    if (datas && datas->is_object())
        return itemNamedBy(*datas, articleID) == ItemNamed::asked ? ArticleRead::article
                                                                  : ArticleRead::noRecord;
    if (datas && datas->is_string() && !platform::trim(datas->get_ref<const std::string&>()).empty())
        return ArticleRead::gone;
    if (datas && datas->is_array() && datas->empty()) return ArticleRead::gone;
    return ArticleRead::noRecord;
}

}  // namespace

void RequestManager::requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
    const Text& articleID, BlockHandleDic info, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(articleID, info,
                                                                                          block));
    GET(
        ReplyOwner::everyone,
        apiURL("ashx/news/sys_FriendNews.ashx?action=show&ID=%@&key=%@", {articleID, uid()}), {},
        [this, articleID, info, block](const ServiceReply& reply) {
            // Any reply means the request went through; the screen tells a missing article by the
            // absent dictionary. Only an object under code 200 is an article, and only one that is
            // the article asked for (recordOfItemAsked): a refusal that carries some old record, a
            // text in its place, or the record of another article is no article.
            const platform::Json* article = reply.codeIsText200() || reply.codeIsNumber200()
                                                ? recordOfItemAsked(reply.datas(), articleID.value_or(""))
                                                : nullptr;
            setArticleInfoDic(article ? payloadOf(article) : std::nullopt);
            deliver(info, articleInfoDic(), block, true);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::postReadArticleWithArticleId_BlockHandleIsSuccess(const Text& articleID,
                                                                       BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postReadArticleWithArticleId_BlockHandleIsSuccess(articleID, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/news/sys_FriendNews.ashx?action=readtimes&ID=%@&key=%@", {articleID, uid()}), {},
         [](const ServiceReply&) {});
}

void RequestManager::
    requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        const Text& lastID, const Text& articleID, BlockHandleDic list, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
            lastID, articleID, list, block));
    // The comments are everyone's; asked with a key, each carries the viewer's like mark.
    GET(ReplyOwner::everyone,
        apiURL("ashx/sys/sys_Comment.ashx?action=list&CommentID=%@&CommentFlag=201&ID=%@&key=%@",
               {articleID, lastID, uid()}),
        {}, [list, block](const ServiceReply& reply) {
            // Only a reply that carries the list is the comments: a "200" whose `datas` is null,
            // absent or no list read nothing, and the comments shown stay.
            const platform::Json* comments = reply.codeIsText200() ? reply.listPageEntries() : nullptr;
            if (comments)
                deliver(list, payloadOf(comments), block, true);
            else if (block)
                block(false);
        });
}

void RequestManager::postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(const Text& userID,
                                                                               const Text& articleID,
                                                                               BlockHandleIsSuccess block,
                                                                               BlockHandleFailure failed,
                                                                               BlockHandleLikeLeft left) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(userID, articleID, block, failed, left));
    POST(ReplyOwner::doersMark, apiURL("ashx/sys/sys_zan2cai.ashx?action=zandt&key=%@", {uid()}),
         {{"UserID", userID.value_or("")}, {"ZanID", articleID.value_or("")}, {"flag", "1"}, {"type", "4"}},
         likeReply(block, failed, left, articleID.value_or("")), replyblocks::noReplyTo(failed));
}

void RequestManager::postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(
    const Text& userID, const Text& answerID, BlockHandleIsSuccess block, BlockHandleFailure failed,
    BlockHandleLikeLeft left) {
    YZT_CONTINUE_ON_MAIN_THREAD(postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(
        userID, answerID, block, failed, left));
    POST(ReplyOwner::doersMark, apiURL("ashx/sys/sys_zan2cai.ashx?action=zanwzpl&key=%@", {uid()}),
         {{"UserID", userID.value_or("")}, {"ZanID", answerID.value_or("")}, {"flag", "2"}},
         likeReply(block, failed, left, answerID.value_or("")), replyblocks::noReplyTo(failed));
}

void RequestManager::requestOwnArticleForChange(const Text& articleID, BlockHandleDic info,
                                                BlockHandleArticleRefused refused) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestOwnArticleForChange(articleID, info, refused));
    readOwnArticle(articleID, true, std::move(info), std::move(refused));
}

void RequestManager::readOwnArticle(const Text& articleID, bool keepRecord, BlockHandleDic info,
                                    BlockHandleArticleRefused refused) {
    GET(
        ReplyOwner::everyone,
        apiURL("ashx/news/sys_FriendNews.ashx?action=show&ID=%@&key=%@", {articleID, uid()}), {},
        [this, articleID, keepRecord, info, refused](const ServiceReply& reply) {
            const ArticleRead read = articleReadOf(reply, articleID.value_or(""));
            const auto record = read == ArticleRead::article ? payloadOf(reply.datas()) : std::nullopt;
            if (keepRecord) setArticleInfoDic(record);
            if (record) {
                if (info) info(record);
                return;
            }
            // Gone for everyone, as a delete the server took: its rows leave every list and every
            // screen of it leaves.
            if (read == ArticleRead::gone && articleID && !articleID->empty())
                actConfirmed(ItemAct::articleDelete(*articleID), nullptr);
            // A reply that read nothing of the article is a failed read, not the server's refusal.
            if (refused)
                refused(read == ArticleRead::noRecord ? RequestFailure::noReply()
                                                      : RequestFailure::refusal(reply),
                        read == ArticleRead::gone);
        },
        [refused](const platform::Error&) {
            if (refused) refused(RequestFailure::noReply(), false);
        });
}

void RequestManager::postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(
    const Text& articleID, BlockHandleIsSuccess block, BlockHandleArticleRefused refused) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(articleID, block, refused));
    POST(
        ReplyOwner::doer,
        apiURL("ashx/news/sys_FriendNews.ashx?action=mydel&ID=%@&key=%@", {articleID, uid()}), {},
        [this, articleID, block, refused](const ServiceReply& reply) {
            if (reply.codeIsText200() || !refused) {
                if (block) block(reply.codeIsText200());
                return;
            }
            // Refused: the article's record says whether it is still there. One gone (deleted on
            // another phone) leaves the lists through the read; the refusal is said either way.
            readOwnArticle(
                articleID, false,
                [refused, failure = RequestFailure::refusal(reply)](const std::optional<platform::Json>&) {
                    refused(failure, false);
                },
                [refused, failure = RequestFailure::refusal(reply)](const RequestFailure&, bool gone) {
                    refused(failure, gone);
                });
        },
        {},
        Settlement::byFlag(true,
                           deleteOwedToEveryone(*this, ItemAct::articleDelete(articleID.value_or("")))));
}

void RequestManager::postReplayArticleWithAnswer_BlockHandleIsSuccess(const Text& text,
                                                                      BlockHandleIsSuccess block,
                                                                      BlockHandleFailure failed,
                                                                      BlockHandleIsSuccess owed) {
    YZT_CONTINUE_ON_MAIN_THREAD(postReplayArticleWithAnswer_BlockHandleIsSuccess(text, block, failed, owed));
    POST(ReplyOwner::doer, apiURL("ashx/sys/sys_Comment.ashx?action=add&key=%@", {uid()}),
         {{"Content", text.value_or("")},
          {"CommentID", articleID().value_or("")},
          {"CommentFlag", "201"},
          {"targetID", "0"}},
         replyblocks::readOrRefusal(
             [block](const ServiceReply&) {
                 if (block) block(true);
             },
             failed),
         failed ? replyblocks::noReplyTo(failed) : replyblocks::noOnFailure(block),
         Settlement::byFlag(true, owed));
}

void RequestManager::postThanksArticleBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postThanksArticleBlockHandleIsSuccess(block));
    POST(ReplyOwner::doer, apiURL("ashx/sys/sys_Comment.ashx?action=add&key=%@", {uid()}),
         {{"Content", "thanks"}, {"CommentID", articleID().value_or("")}, {"CommentFlag", "203"}},
         // A refusal is a thanks not given, as a failure is: the screen says so.
         replyblocks::flagOf(replyblocks::CodeTest::text, block), replyblocks::noOnFailure(block));
}

void RequestManager::postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(const Text& articleID,
                                                                                 const std::string& words,
                                                                                 BlockHandleIsSuccess block,
                                                                                 BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(articleID, words, block, failed));
    POST(
        ReplyOwner::doer,
        apiURL("ashx/news/sys_FriendNews.ashx?action=share&ID=%@&key=%@", {articleID, uid()}),
        {{"ReplyContent", words}},
        [block](const ServiceReply& reply) {
            if (block) block(reply.codeIsText200());
        },
        failed ? replyblocks::noReplyTo(failed) : replyblocks::noOnFailure(block));
}
