// A moderator's requests: questions (delete, pin, remove, move), muting, answers, recommending an
// expert, articles and article comments. One request and one completion each; none touches the
// store (the callers update their rows once the server has agreed).

#include "service/deletes_owed.h"
#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/store_entities.h"

using replyblocks::CodeTest;
using replyblocks::flagOf;
using replyblocks::noOnFailure;

// Every moderation request completes exactly once: the test's result on a reply, NO on a failure.

void RequestManager::postDeletOneQuestionWithQustionID_BlockHandleIsSuccess(const Text& questionID,
                                                                            BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postDeletOneQuestionWithQustionID_BlockHandleIsSuccess(questionID, block));
    platform::Parameters query = {{"ID", questionID.value_or("")}};
    if (uid()) query.emplace_back("key", *uid());
    GETThatActs(ReplyOwner::doer, apiURL("ashx/bbs_Card.ashx?action=delete"), query,
                flagOf(CodeTest::text, block), noOnFailure(block),
                Settlement::byFlag(
                    true, deleteOwedToEveryone(*this, ItemAct::questionDelete(questionID.value_or("")))));
}

void RequestManager::postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(
    bool top, const Text& questionID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(top, questionID, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/bbs_Card.ashx?action=%@&ID=%@&status=4&key=%@",
                {std::string(top ? "set" : "cancel"), questionID, uid()}),
         {}, flagOf(CodeTest::text, block), noOnFailure(block));
}

void RequestManager::postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess(const Text& personID,
                                                                            const Text& forbidFlag,
                                                                            BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess(personID, forbidFlag, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/bbs_Card.ashx?action=setforbid&UserID=%@&ForbidFlag=%@&key=%@",
                {personID, forbidFlag, uid()}),
         {}, flagOf(CodeTest::text, block), noOnFailure(block));
}

void RequestManager::postRemoveQuestionWithQustionID_BlockHandleIsSuccess(const Text& questionID,
                                                                          BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postRemoveQuestionWithQustionID_BlockHandleIsSuccess(questionID, block));
    POST(ReplyOwner::doer, apiURL("ashx/bbs_Card.ashx?action=remove&ID=%@&key=%@", {questionID, uid()}), {},
         flagOf(CodeTest::text, block), noOnFailure(block),
         Settlement::byFlag(true,
                            deleteOwedToEveryone(*this, ItemAct::questionDelete(questionID.value_or("")))));
}

void RequestManager::postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess(
    const Text& questionID, const Text& cropID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess(questionID, cropID, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/bbs_Card.ashx?action=move&ID=%@&CropID=%@&key=%@", {questionID, cropID, uid()}), {},
         flagOf(CodeTest::number, block), noOnFailure(block));
}

void RequestManager::postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess(
    const Text& answerID, const Text& questionID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess(answerID, questionID, block));
    // The question is the one on screen, whatever the caller passes.
    Text cardID = model() ? model()->questionID() : std::nullopt;
    POST(ReplyOwner::doer,
         apiURL("ashx/bbs_card.ashx?action=deletereply&ID=%@&CardID=%@&key=%@", {answerID, cardID, uid()}),
         {}, flagOf(CodeTest::number, block), noOnFailure(block),
         Settlement::byFlag(false, deleteOwedToEveryone(*this, ItemAct::answerDelete(answerID.value_or(""),
                                                                                     cardID.value_or("")))));
}

void RequestManager::postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess(
    const Text& expertID, bool doTuiJian, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess(expertID, doTuiJian, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/bbs/bbs_RecommendedExpert.ashx?action=%@&key=%@",
                {std::string(doTuiJian ? "add" : "cancle"), uid()}),
         {{"expert", expertID.value_or("")}}, flagOf(CodeTest::number, block), noOnFailure(block));
}

void RequestManager::postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess(const Text& articleID,
                                                                                BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess(articleID, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/news/sys_FriendNews.ashx?action=delete&ID=%@&key=%@", {articleID, uid()}), {},
         flagOf(CodeTest::number, block), noOnFailure(block),
         Settlement::byFlag(false,
                            deleteOwedToEveryone(*this, ItemAct::articleDelete(articleID.value_or("")))));
}

void RequestManager::postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess(
    const Text& articleID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess(articleID, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/news/sys_FriendNews.ashx?action=deletetrue&ID=%@&key=%@", {articleID, uid()}), {},
         flagOf(CodeTest::number, block), noOnFailure(block),
         Settlement::byFlag(false,
                            deleteOwedToEveryone(*this, ItemAct::articleDelete(articleID.value_or("")))));
}

void RequestManager::postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess(
    const Text& answerID, const Text& articleID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess(
        answerID, articleID, block));
    POST(ReplyOwner::doer,
         apiURL("ashx/sys/sys_Comment.ashx?action=delete&ID=%@&CommentID=%@&CommentFlag=20&key=%@",
                {answerID, articleID, uid()}),
         {}, flagOf(CodeTest::number, block), noOnFailure(block));
}
