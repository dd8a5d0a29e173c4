// Unread counts for the badges, and the server's message marks: read, deleted. None of these
// writes the store; the messages screen updates its rows itself.

#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/user.h"

void RequestManager::requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(
    BlockHandleDic counts, BlockHandleIsSuccess never) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(counts, never));
    POST(ReplyOwner::signIn, apiURL("ashx/sys/sys_message.ashx?action=message&key=%@", {uid()}), {},
         [counts](const ServiceReply& reply) {
             // A refusal carries no counts, whatever its `data` holds.
             if (!counts || !reply.object() || replyRefuses(*reply.object())) return;
             counts(payloadOf(reply.member("data")));
         });
}

void RequestManager::requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(
    BlockHandleDic success, BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(success, failure));
    GET(
        ReplyOwner::signIn, apiURL("/ashx/news/sys_FriendNews.ashx?action=count&key=%@", {uid()}), {},
        [success](const ServiceReply& reply) {
            if (success) success(payloadOf(reply.object()));
        },
        failure);
}

void RequestManager::
    postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
        const Text& messageType, const Text& personID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
            messageType, personID, block));
    const std::string action = personID && !personID->empty() ? "delhasread" : "hasread";
    // The login key goes along so that the server acts for the signed-in user, not for whichever
    // user id a client names.
    GETThatActs(ReplyOwner::signIn,
                apiURL("ashx/sys/sys_message.ashx?action=%@&userId=%@&type=%@&targetId=%@&key=%@",
                       {action, user() ? user()->userID() : std::nullopt, messageType, personID, uid()}),
                {}, [block](const ServiceReply& reply) {
                    if (reply.statusIsText200() && block) block(true);
                });
}

namespace {

// A delete's reply: YES when the server agreed. With `failed`, a refusal goes there instead of NO,
// and so does a request without a reply (not one whose login has ended: the user has gone).
std::function<void(const ServiceReply&)> deleteAgreed(RequestManager::BlockHandleIsSuccess block,
                                                      BlockHandleFailure failed) {
    return replyblocks::flagOrRefusal(replyblocks::CodeTest::text, std::move(block), std::move(failed));
}
std::function<void(const platform::Error&)> deleteNotAnswered(RequestManager::BlockHandleIsSuccess block,
                                                              BlockHandleFailure failed) {
    if (failed) return replyblocks::noReplyTo(std::move(failed));
    return replyblocks::noOnFailure(std::move(block));
}

}  // namespace

void RequestManager::postDeleteMessagesWithType_PersonID_BlockHandelSuccess(const Text& type, const Text& id,
                                                                            BlockHandleIsSuccess block,
                                                                            BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postDeleteMessagesWithType_PersonID_BlockHandelSuccess(type, id, block, failed));
    const std::string url =
        type == "noty" ? apiURL("ashx/sys/sys_Chater.ashx?action=delete&targetId=%@&key=%@", {id, uid()})
                       : apiURL("ashx/sys/sys_message.ashx?action=delete&IDS=%@&key=%@", {id, uid()});
    POST(ReplyOwner::doer, url, {}, deleteAgreed(block, failed), deleteNotAnswered(block, failed));
}

void RequestManager::deleteZanMessageWithID_BlockHandelSuccess(const Text& id, BlockHandleIsSuccess block,
                                                               BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleteZanMessageWithID_BlockHandelSuccess(id, block, failed));
    GETThatActs(ReplyOwner::doer,
                apiURL("/ashx/sys/sys_zan2cai.ashx?key=%@&action=delete&ID=%@", {uid(), id}), {},
                deleteAgreed(block, failed), deleteNotAnswered(block, failed));
}

void RequestManager::deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(const Text& id,
                                                                          BlockHandleIsSuccess block,
                                                                          BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(id, block, failed));
    GETThatActs(ReplyOwner::doer, apiURL("/ashx/sys/sys_concern.ashx?key=%@&action=del&ID=%@", {uid(), id}),
                {}, deleteAgreed(block, failed), deleteNotAnswered(block, failed));
}
