// The question screen's requests about the current question (`model()`): its answers, the
// want-to-know mark, deleting the user's own answer or question, votes and collecting an answer.
// None of them writes the store.

#include "service/answer_model.h"
#include "service/deletes_owed.h"
#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/toggle_reply.h"

using replyblocks::CodeTest;
using replyblocks::flagOf;
using replyblocks::noOnFailure;
using replyblocks::yesIf;

namespace {

// Without a current question this gives no value, not an empty text: the list request turns that
// into "", while the delete and collect requests hand it to apiURL as it is.
RequestManager::Text questionIDOf(const std::shared_ptr<ListModel>& model) {
    return model ? model->questionID() : std::nullopt;
}

}  // namespace

// Each readable page replaces the shared list instead of adding to it: after pages "1" and "2" are
// read, answersArr() holds page "2" alone. On a failure `failed` hears the reason first, then
// `block` hears false; either may be empty.
void RequestManager::requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(
    const Text& pageIndex, BlockHandleAnswerList answers, BlockHandleIsSuccess block,
    BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(
        pageIndex, answers, block, failed));
    platform::Parameters params = {{"action", "replylist"},
                                   {"ID", questionIDOf(model()).value_or("")},
                                   {"pagSize", "100"},
                                   {"pagIndex", pageIndex.value_or("")}};
    addKey(params);
    auto notLoaded = [block, failed](const RequestFailure& failure) {
        if (failed) failed(failure);
        if (block) block(false);
    };
    GET(
        ReplyOwner::everyone, apiURL("ashx/bbs_Card.ashx/"), params,
        [this, answers, block, notLoaded](const ServiceReply& reply) {
            // A refusal, or a reply that is no readable page, is a failed load: the answers shown so
            // far stay.
            if (const platform::Json* object = reply.object())
                if (auto refused = refusalIn(*object)) return notLoaded(*refused);
            // Both checks come before the list is touched, since clearing it first would lose the
            // answers on a failed load.
            const platform::Json* entries = reply.listPageEntries();
            if (!entries) return notLoaded(RequestFailure::noReply());
            // A reference, so the manager's own list changes in place and `deliver` hands on that
            // same list.
            auto& list = answersArr();
            list.clear();
            for (const platform::Json& element : platform::objectEntries(entries))
                list.push_back(AnswerModel::answerFromReply(element));
            deliver(answers, list, block, true);
        },
        // The question screen's pull and load-more indicators wait for this answer.
        [notLoaded](const platform::Error&) { notLoaded(RequestFailure::noReply()); });
}

// `doCover` true sets the mark by a POST, false takes it back by a GET that changes server state;
// both send the same fields. Unlike the answer delete and the collecting below, the question is
// the one the caller names, and a missing id goes out as "".
void RequestManager::postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess(
    const Text& questionID, bool doCover, const Text& cropID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess(
        questionID, doCover, cropID, block));
    platform::Parameters fields = {{"CardID", questionID.value_or("")}, {"CropID", cropID.value_or("")}};
    addKey(fields);
    if (doCover)
        POST(ReplyOwner::doersMark, apiURL("ashx/bbs_card.ashx?action=%@", {std::string("getanswer")}),
             fields, flagOf(CodeTest::text, block));
    else
        GETThatActs(ReplyOwner::doersMark, apiURL("ashx/bbs_card.ashx?action=%@", {std::string("delanswer")}),
                    fields, flagOf(CodeTest::text, block));
}

void RequestManager::postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess(
    const Text& questionID, const Text& replyID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess(questionID, replyID, block));
    // The question is the one on screen, whatever the caller passes.
    const Text cardID = questionIDOf(model());
    // `cardID` was read before sending, so the act names the question shown at that time even if
    // model() changes before the answer. The doer is noted now too: if A deletes and B is signed
    // in when the server confirms, deleteOwedToEveryone runs actConfirmed, which lowers the
    // question's stored count by 1. With an empty `cardID` no count changes.
    POST(ReplyOwner::doer,
         apiURL("ashx/bbs_Card.ashx?action=mydelreply&ID=%@&CardID=%@&key=%@", {replyID, cardID, uid()}), {},
         yesIf(CodeTest::text, block), {},
         Settlement::byFlag(true, deleteOwedToEveryone(*this, ItemAct::answerDelete(replyID.value_or(""),
                                                                                    cardID.value_or("")))));
}

// The id comes from the caller, not from model(). The same id goes into the act, by which
// actConfirmed drops the stored rows if another account is signed in when the delete is confirmed;
// an empty id touches no row.
void RequestManager::postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                                               BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess(questionID, block));
    POST(ReplyOwner::doer, apiURL("ashx/bbs_Card.ashx?ID=%@&action=mydel&key=%@", {questionID, uid()}), {},
         yesIf(CodeTest::text, block), {},
         Settlement::byFlag(true,
                            deleteOwedToEveryone(*this, ItemAct::questionDelete(questionID.value_or("")))));
}

// A taken vote reaches `left` if given, otherwise `block`, never both. Refusals and failures go to
// `failed` alone, so `block` never hears false. With nobody signed in, nothing is sent and no
// handler runs.
void RequestManager::postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess(
    const Text& personID, const Text& answerID, const Text& flag, BlockHandleIsSuccess block,
    BlockHandleFailure failed, BlockHandleVoteLeft left) {
    YZT_CONTINUE_ON_MAIN_THREAD(postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess(
        personID, answerID, flag, block, failed, left));
    if (!uid()) return;  // the cells ask for a login first
    // Only "1" votes zan; another value or none votes cai. The `flag` field still carries the
    // caller's text: "2" gives action=cai with flag "2", and no value gives cai with "".
    const char* path = flag == "1" ? "ashx/sys/sys_zan2cai.ashx?action=zan&key=%@"
                                   : "ashx/sys/sys_zan2cai.ashx?action=cai&key=%@";
    // The handlers and `answerID` are captured by copy, because the reply can come after the
    // caller's references have ended.
    POST(
        ReplyOwner::doersMark, apiURL(path, {uid()}),
        {{"UserID", personID.value_or("")}, {"ZanID", answerID.value_or("")}, {"flag", flag.value_or("")}},
        [block, failed, left, answerID](const ServiceReply& reply) {
            if (!reply.codeIsText200()) {
                if (failed) failed(RequestFailure::refusal(reply));
            } else if (left) {
                left(togglereply::voteLeft(reply, answerID.value_or("")));
            } else if (block) {
                block(true);
            }
        },
        replyblocks::noReplyTo(failed));
}

void RequestManager::postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess(
    const Text& questionID, const Text& answerID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess(questionID, answerID, block));
    // CardID is the current question's, as in the answer delete; `questionID` does not reach the
    // request. The answer is the one the caller names.
    GETThatActs(ReplyOwner::doersMark,
                apiURL("ashx/bbs_Card.ashx?action=fav&CardID=%@&ReplyID=%@&key=%@",
                       {questionIDOf(model()), answerID, uid()}),
                {}, flagOf(CodeTest::text, block));
}
