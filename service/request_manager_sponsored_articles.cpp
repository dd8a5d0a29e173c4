// The sponsored article of the main article detail: the article, its remarks page by page, posting
// a remark and counting a read. The screen reads the payloads; nothing is stored.

#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"

void RequestManager::requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
    const Text& articleID, BlockHandleDic success, BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
            articleID, success, failure));
    GET(
        ReplyOwner::everyone,
        apiURL("/ashx/ad/ad_Material.ashx?action=show&ID=%@&key=%@", {articleID, uid()}), {},
        [articleID, success, failure](const ServiceReply& reply) {
            // Only an object under code 200 is a sponsored article, and only one of the article asked
            // for (recordOfItemAsked); any other reply is a failure.
            const platform::Json* article =
                reply.codeIsText200() ? recordOfItemAsked(reply.datas(), articleID.value_or("")) : nullptr;
            if (article) {
                if (success) success(*article);
            } else if (failure) {
                failure(platform::Error("RequestManager", -1, "no sponsored article in the reply"));
            }
        },
        failure);
}

void RequestManager::
    requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& articleID, const Text& remarkID, BlockHandleDic success, BlockHandleWithfailure failure,
        BlockHandleFailure refused) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
            articleID, remarkID, success, failure, refused));
    GET(
        ReplyOwner::everyone,
        apiURL("/ashx/sys/sys_Comment.ashx?action=listbypage&CommentID=%@&CommentFlag=101&ID=%@&key=%@",
               {articleID, remarkID, uid()}),
        {},
        // A caller that tells refusals apart gets them with their reason, and a reply without the
        // page's list (`datas` null, absent, a text) as a failed read: the remarks shown stay. Any
        // other caller reads them as a page.
        [success, refused](const ServiceReply& reply) {
            if (refused) {
                if (const platform::Json* object = reply.object())
                    if (auto refusal = refusalIn(*object)) return refused(*refusal);
                const platform::Json* remarks = reply.listPageEntries();
                if (!remarks) return refused(RequestFailure::noReply());
                if (success) success(payloadOf(remarks));
                return;
            }
            if (success) success(payloadOf(reply.datas()));
        },
        failure);
}

void RequestManager::
    requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& content, const Text& articleID, const Text& commentFlag, BlockHandleDic success,
        BlockHandleWithfailure failure, BlockHandleFailure refused, BlockHandleIsSuccess owed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_BlockHandleWithSuccess_BlockHandleWithfailure(
            content, articleID, commentFlag, success, failure, refused, owed));
    POST(ReplyOwner::doer, apiURL("/ashx/sys/sys_Comment.ashx?action=add&key=%@", {uid()}),
         {{"Content", content.value_or("")},
          {"CommentID", articleID.value_or("")},
          {"CommentFlag", commentFlag.value_or("")}},
         replyblocks::readOrRefusal(
             [success](const ServiceReply& reply) {
                 if (success) success(payloadOf(reply.datas()));
             },
             refused, replyblocks::CodeTest::number),
         failure, Settlement::byFlag(false, owed));
}

void RequestManager::
    requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& articleID, BlockHandleDic success, BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
            articleID, success, failure));
    // The reply is not read: a read is counted whatever the server answers.
    GETThatActs(
        ReplyOwner::doer,
        apiURL("/ashx/ad/ad_Material.ashx?action=readtimes&CommentID=%@&key=%@", {articleID, uid()}), {},
        [](const ServiceReply&) {}, failure);
}
