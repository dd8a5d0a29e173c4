// Wallet, orders, chat-app payments and the wallet history lists. Amounts go out as integer fen.
// Every operation here completes once on every path, so that no wallet screen waits for ever: its
// flag (NO on a refused reply or a transport failure) or, where it has one, its failure block. The
// trade password and text-message codes travel only as form fields and are never logged or kept.
// Money that leaves the wallet (or may have) makes the balance VKWalletManager knows unknown.

#include <string>

#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/wechat/chat_app.h"
#include "service/chat_app_requests.h"
#include "service/main_thread_entry.h"
#include "service/order_reply.h"
#include "service/payment_outcome.h"
#include "service/reply_blocks.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/stored_text.h"
#include "service/vk_packed_list_model.h"
#include "service/vk_wallet_manager.h"

namespace {

using OnReply = std::function<void(const ServiceReply&)>;
using OnFailure = std::function<void(const platform::Error&)>;

// The user-defaults key of the order being paid through the chat app.
constexpr const char* kPaySNKey = "paySN";

OnFailure passesTheError(RequestManager::BlockHandleWithfailure failure) {
    return [failure = std::move(failure)](const platform::Error& error) {
        if (failure) failure(error);
    };
}

// The flag of the text-200 test, for operations that only report it.
OnReply reportsCode200(RequestManager::BlockHandleIsSuccess block) {
    return [block = std::move(block)](const ServiceReply& reply) {
        if (block) block(reply.codeIsText200());
    };
}

// Money left the wallet: the balance known so far is no longer shown or checked against.
void moneyLeftTheWallet() {
    VKWalletManager::shareWalletManager()->moneyLeft();
}

// A payment or withdrawal from the wallet that got no answer may have gone through all the same:
// the balance known so far is forgotten as well. A request that never left failed: the block gets
// NO (and `neverSent`, when given, as a failure with no reply). One that went out has an outcome
// nobody knows yet: it goes to `outcomeUnknown` when given (the block's NO otherwise).
OnFailure moneyMayHaveLeft(RequestManager::BlockHandleIsSuccess block, std::function<void()> outcomeUnknown,
                           BlockHandleFailure neverSent = {}) {
    return [block = std::move(block), outcomeUnknown = std::move(outcomeUnknown),
            neverSent = std::move(neverSent)](const platform::Error& error) {
        moneyLeftTheWallet();
        if (outcomeUnknown && !platform::requestNeverSent(error)) return outcomeUnknown();
        if (block) block(false);
        if (neverSent) neverSent(RequestFailure::noReply());
    };
}

// The stored order number; none when nothing (or an empty text) is stored.
std::optional<std::string> storedPaySN() {
    auto paySN = platform::UserDefaults::standard().stringForKey(kPaySNKey);
    if (paySN && paySN->empty()) return std::nullopt;
    return paySN;
}

// The chat app's pay request for an order, from the server's pay parameters. The server signs
// them; the app adds nothing. Parameters whose time stamp is missing or no whole number make no
// request: a stamp of 0 would be one the server never signed.
std::optional<platform::ChatPayRequest> payRequestFrom(const platform::Json& datas) {
    const auto timeStamp = replyfield::idNumber(platform::member(datas, "Timestamp"));
    if (!timeStamp.has()) return std::nullopt;
    platform::ChatPayRequest request;
    request.partnerId = storedText(datas, "Partnerid");
    request.prepayId = storedText(datas, "Prepayid");
    request.nonceStr = storedText(datas, "Noncestr");
    // As the server sent it: seconds past 2038, or milliseconds, stay whole.
    request.timeStamp = *timeStamp;
    request.package = storedText(datas, "Package");
    request.sign = storedText(datas, "Sign");
    return request;
}

// An order reply that names an order to pay (its number) pays only the order chosen (order_reply.h).
// One without a number is none to pay: its caller refuses it as such.
bool namesAnotherOrder(const platform::Json* datas, const OrderChosen& chosen) {
    return orderNumberOf(datas) && !isOrderChosen(datas, chosen);
}

}  // namespace

// --- wallet ---

void RequestManager::requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(BlockHandleDic dic,
                                                                              BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(dic, block));
    if (!uid()) {
        if (block) block(false);
        return;
    }
    // The wallet asked for is the signed-in account's: a record of another account is no read of it.
    const std::string account = signedInAccount();
    POST(
        ReplyOwner::signIn, apiURL("api/pub/user/myqb.ashx?action=info&key=%@", {uid()}), {},
        [dic, block, account](const ServiceReply& reply) {
            // The wallet screens read the balance and flags from the whole reply, not only `datas`.
            if (reply.codeIsText200() &&
                !namesAnotherAccount(platform::member(reply.datas(), "UserID"), account))
                deliver(dic, std::optional<platform::Json>(*reply.object()), block, true);
            else if (block)
                block(false);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess(const std::string& tel,
                                                                             BlockHandleIsSuccess block,
                                                                             BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess(tel, block, failed));
    POST(ReplyOwner::doer, apiURL("api/pub/user/myqb.ashx?action=zfcode&key=%@", {uid()}), {{"tel", tel}},
         replyblocks::flagOrRefusal(replyblocks::CodeTest::text, block, failed),
         failed ? replyblocks::noReplyTo(failed) : replyblocks::noOnFailure(block));
}

void RequestManager::requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess(
    const std::string& pwd, const std::string& pwdTo, const std::string& telCode,
    BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess(pwd, pwdTo, telCode, block));
    POST(ReplyOwner::doer, apiURL("api/pub/user/myqb.ashx?action=paypwd&key=%@", {uid()}),
         {{"pwd", pwd}, {"pwdto", pwdTo}, {"telcode", telCode}}, reportsCode200(block),
         replyblocks::noOnFailure(block));
}

void RequestManager::requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess(const std::string& code,
                                                                             BlockHandleIsSuccess block,
                                                                             BlockHandleFailure refused) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess(code, block, refused));
    POST(ReplyOwner::doer, apiURL("api/pub/user/myqb.ashx?action=bindwx&key=%@", {uid()}), {{"ckcode", code}},
         replyblocks::flagOrRefusal(replyblocks::CodeTest::text, block, std::move(refused)),
         replyblocks::noOnFailure(block));
}

// --- orders ---

void RequestManager::
    requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
        const Text& personID, int64_t fen, const Text& message, const Text& questionID, const Text& replyID,
        BlockHandleDic order, BlockHandleIsSuccess block, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
            personID, fen, message, questionID, replyID, order, block, failed));
    POST(
        ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=heart&key=%@", {uid()}),
        {{"tuid", personID.value_or("")},
         {"money", std::to_string(fen)},
         {"msg", message.value_or("")},
         {"fuid", questionID.value_or("")},
         {"replyid", replyID.value_or("")}},
        [order, block, failed,
         chosen = OrderChosen{fen, signedInAccount(), personID.value_or(""), message.value_or(""), ""}](
            const ServiceReply& reply) {
            const bool another = reply.codeIsText200() && namesAnotherOrder(reply.datas(), chosen);
            if (!reply.codeIsText200() || another) {
                if (block) block(false);
                if (failed) failed(another ? notTheOrderChosen() : RequestFailure::refusal(reply));
                return;
            }
            deliver(order, reply.datas() ? std::optional<platform::Json>(*reply.datas()) : std::nullopt,
                    block, true);
        },
        [block, noReply = replyblocks::noReplyTo(failed)](const platform::Error& error) {
            if (block) block(false);
            if (noReply) noReply(error);
        });
}

void RequestManager::requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
    int64_t fen, BlockHandleDic order, BlockHandleIsSuccess block, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(fen, order, block,
                                                                                           failed));
    POST(
        ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=usercz&key=%@", {uid()}),
        {{"money", std::to_string(fen)}},
        [order, block, failed,
         chosen = OrderChosen{fen, signedInAccount(), "", "", ""}](const ServiceReply& reply) {
            if (!reply.codeIsText200()) {
                if (block) block(false);
                if (failed) failed(RequestFailure::refusal(reply));
                return;
            }
            // The payment check and the cancel find the order under "paySN". An order without a
            // number, or another than the one chosen, leaves no stale number behind.
            const bool another = namesAnotherOrder(reply.datas(), chosen);
            const auto paySN = orderNumberOf(reply.datas());
            auto& defaults = platform::UserDefaults::standard();
            if (!another && paySN)
                defaults.setObject_forKey(*paySN, kPaySNKey);
            else
                defaults.removeObjectForKey(kPaySNKey);
            defaults.synchronize();
            if (another) {
                if (block) block(false);
                if (failed) failed(notTheOrderChosen());
                return;
            }
            deliver(order, reply.datas() ? std::optional<platform::Json>(*reply.datas()) : std::nullopt,
                    block, true);
        },
        [block, noReply = replyblocks::noReplyTo(failed)](const platform::Error& error) {
            if (block) block(false);
            if (noReply) noReply(error);
        });
}

void RequestManager::requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
    const Text& paySn, const Text& payType, BlockHandleIsSuccess block, BlockHandleWithfailure failure,
    chatrequests::PaymentKind kind, std::function<bool()> stillWanted, std::string answerID,
    std::optional<OrderChosen> chosen) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
            paySn, payType, block, failure, kind, stillWanted, answerID, chosen));
    platform::Parameters query = {{"paysn", paySn.value_or("")}};
    if (payType) query.emplace_back("paytype", *payType);
    // The payment belongs to the account that asks for it.
    const std::string account = signedInAccount();
    if (chosen) chosen->paySN = paySn.value_or("");
    // The server makes the chat app's order for it: an act, sent once.
    GETThatActs(
        ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=pay&key=%@", {uid()}), query,
        [paySn, kind, account, stillWanted, block, failure, answerID, chosen](const ServiceReply& reply) {
            const platform::Json* datas = reply.datas();
            bool handedOver = false;
            // A payment the user no longer makes (the screen that asked for it is gone) is not
            // handed over, however late its parameters come.
            const bool wanted = !stillWanted || stillWanted();
            const auto request = datas && datas->is_object() ? payRequestFrom(*datas)
                                                             : std::optional<platform::ChatPayRequest>();
            if (wanted && reply.codeIsText200() && request) {
                // Parameters that name another order than the one chosen pay nothing: they are not
                // handed over, and the failure says why.
                if (chosen && !arePayParametersOf(datas, *chosen)) {
                    if (failure)
                        failure(platform::Error(OrderReplyErrorCode::NotTheOrderChosen, kNotTheOrderChosen));
                    else if (block)
                        block(false);
                    return;
                }
                // A payment result may come back from now on (the application delegate asks), even
                // to a fresh launch: the payment is kept on disk with its order and account first,
                // and one that cannot be kept (a full disk) is not handed over: the failure says why.
                chatrequests::Payment payment{paySn.value_or(""), kind, account, platform::now()};
                payment.answerID = answerID;
                if (!chatrequests::paymentHandedOver(payment)) {
                    if (failure)
                        failure(platform::Error(chatrequests::PaymentKeepErrorCode::NotKept,
                                                chatrequests::kPaymentNotKept));
                    else if (block)
                        block(false);
                    return;
                }
                handedOver = platform::ChatApp::send(*request);
                if (!handedOver) chatrequests::paymentNotHandedOver(payment);
            }
            // NO also when the chat app refused the request: no payment result will ever come.
            if (block) block(handedOver);
        },
        passesTheError(failure));
}

void RequestManager::validateWxPayResultWithBlockHandelSuccess_failure(BlockHandleIsSuccess block,
                                                                       BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(validateWxPayResultWithBlockHandelSuccess_failure(block, failure));
    auto paySN = storedPaySN();
    if (!paySN) {
        if (block) block(false);
        return;
    }
    validateWxPayResultWithPaySN_BlockHandelSuccess_failure(*paySN, block, failure);
}

void RequestManager::validateWxPayResultWithPaySN_BlockHandelSuccess_failure(const std::string& paySN,
                                                                             BlockHandleIsSuccess block,
                                                                             BlockHandleWithfailure failure,
                                                                             BlockHandleFailure refused) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        validateWxPayResultWithPaySN_BlockHandelSuccess_failure(paySN, block, failure, refused));
    platform::Parameters query;
    addKey(query);
    query.emplace_back("paySN", paySN);
    GET(
        ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=ckcc"), query,
        // Only a reply that says paid or not paid (paymentoutcome::ofCheck) answers the check; any
        // other, a refusal or a "200" whose flag says neither, says nothing of the payment: it goes to
        // `refused`, when given, as a check that got no answer, so that it is never shown as a failed
        // payment and the payment is checked again.
        [block, refused = std::move(refused)](const ServiceReply& reply) {
            switch (paymentoutcome::ofCheck(reply)) {
                case PaymentOutcome::paid:
                    if (block) block(true);
                    return;
                case PaymentOutcome::notPaid:
                    if (block) block(false);
                    return;
                case PaymentOutcome::notKnown:
                    break;
            }
            if (!refused) return;
            if (!reply.codeIsText200()) return refused(RequestFailure::refusal(reply));
            RequestFailure unreadable = RequestFailure::noReply();
            unreadable.wentOut = true;
            refused(unreadable);
        },
        passesTheError(failure));
}

void RequestManager::requestCancelWxPayOrderWithBlockHandelSuccess_failure(BlockHandleIsSuccess block,
                                                                           BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestCancelWxPayOrderWithBlockHandelSuccess_failure(block, failure));
    auto paySN = storedPaySN();
    if (!paySN) {
        if (block) block(false);
        return;
    }
    requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(*paySN, block, failure);
}

void RequestManager::requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(
    const std::string& paySN, BlockHandleIsSuccess block, BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(paySN, block, failure));
    platform::Parameters form;
    addKey(form);
    form.emplace_back("psn", paySN);
    POST(ReplyOwner::doer, apiURL("api/pub/user/order.ashx?action=cancel"), form, reportsCode200(block),
         passesTheError(failure));
}

void RequestManager::requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(
    const Text& paySN, const std::string& payPwd, BlockHandleIsSuccess block,
    std::function<void()> outcomeUnknown, BlockHandleFailure refused) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(
        paySN, payPwd, block, outcomeUnknown, refused));
    POST(
        ReplyOwner::doer, apiURL("api/pub/user/order.ashx?action=qbpay&key=%@", {uid()}),
        {{"paysn", paySN.value_or("")}, {"zfpwd", payPwd}},
        [block, refused, outcomeUnknown](const ServiceReply& reply) {
            // Paid, refused, or a reply that says neither (no code, a code the app does not know):
            // that one is an outcome not known, as no reply is.
            const PaymentOutcome outcome = paymentoutcome::ofWalletPayment(reply);
            if (outcome != PaymentOutcome::notPaid) moneyLeftTheWallet();
            if (outcome == PaymentOutcome::notKnown && outcomeUnknown) return outcomeUnknown();
            if (block) block(outcome == PaymentOutcome::paid);
            if (outcome != PaymentOutcome::paid && refused) refused(RequestFailure::refusal(reply));
        },
        moneyMayHaveLeft(block, outcomeUnknown, refused));
}

void RequestManager::requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
    int64_t fen, const std::string& payPwd, BlockHandleIsSuccess block, BlockHandleErrorMessage message,
    std::function<void()> outcomeUnknown) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
        fen, payPwd, block, message, outcomeUnknown));
    POST(
        ReplyOwner::doer, apiURL("api/pub/user/order.ashx?action=usertx&key=%@", {uid()}),
        {{"money", std::to_string(fen)}, {"zfpwd", payPwd}},
        [block, message, outcomeUnknown](const ServiceReply& reply) {
            // Money that leaves the wallet, read as a wallet payment's reply is: a reply that is
            // neither a success nor a refusal (no code, a code the app does not know) is an outcome
            // not known, as no reply is: never a failed withdrawal.
            const PaymentOutcome outcome = paymentoutcome::ofWalletPayment(reply);
            if (outcome != PaymentOutcome::notPaid) moneyLeftTheWallet();
            if (outcome == PaymentOutcome::notKnown && outcomeUnknown) return outcomeUnknown();
            if (block) block(outcome == PaymentOutcome::paid);
            if (message) message(shownReason(reply.text("message")));
        },
        moneyMayHaveLeft(block, outcomeUnknown));
}

// --- history ---

namespace {

// A page: its rows to `list`, then YES. A refusal goes to `failed` when given, otherwise NO; so does a
// "200" that carries no list (listPageEntries), as a page that did not come: never an empty history.
OnReply deliversRows(std::function<VKPackedLIstModels(const platform::Json*)> build,
                     RequestManager::BlockHandleModelLIst list, RequestManager::BlockHandleIsSuccess block,
                     BlockHandleFailure failed) {
    return [build = std::move(build), list = std::move(list), block = std::move(block),
            failed = std::move(failed)](const ServiceReply& reply) {
        const platform::Json* entries = reply.codeIsText200() ? reply.listPageEntries() : nullptr;
        if (!entries) {
            if (failed)
                failed(reply.codeIsText200() ? RequestFailure::noReply() : RequestFailure::refusal(reply));
            else if (block)
                block(false);
            return;
        }
        if (list) list(build(entries));
        if (block) block(true);
    };
}

// No reply: `failed` when given (a reply for a login that has ended goes nowhere), otherwise NO.
std::function<void(const platform::Error&)> pageNotLoaded(RequestManager::BlockHandleIsSuccess block,
                                                          BlockHandleFailure failed) {
    if (failed) return replyblocks::noReplyTo(std::move(failed));
    return replyblocks::noOnFailure(std::move(block));
}

}  // namespace

void RequestManager::requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
    const Text& pageSize, const Text& pageIndex, BlockHandleModelLIst list, BlockHandleIsSuccess block,
    BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
            pageSize, pageIndex, list, block, failed));
    GET(ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=heartin&key=%@", {uid()}),
        {{"psize", pageSize.value_or("")}, {"pidx", pageIndex.value_or("")}},
        deliversRows(receivedPacketRows, std::move(list), block, failed), pageNotLoaded(block, failed));
}

void RequestManager::requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
    const Text& pageSize, const Text& pageIndex, BlockHandleModelLIst list, BlockHandleIsSuccess block,
    BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(pageSize, pageIndex,
                                                                                       list, block, failed));
    GET(ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=heartout&key=%@", {uid()}),
        {{"psize", pageSize.value_or("")}, {"pidx", pageIndex.value_or("")}},
        deliversRows(sentPacketRows, std::move(list), block, failed), pageNotLoaded(block, failed));
}

void RequestManager::requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
    const Text& type, const Text& pageSize, const Text& pageIndex, BlockHandleModelLIst list,
    BlockHandleIsSuccess block, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
            type, pageSize, pageIndex, list, block, failed));
    const std::string listType = type.value_or("");
    GET(ReplyOwner::signIn, apiURL("api/pub/user/order.ashx?action=orderlist&key=%@", {uid()}),
        {{"odtype", listType}, {"psize", pageSize.value_or("")}, {"pidx", pageIndex.value_or("")}},
        deliversRows([listType](const platform::Json* datas) { return orderRows(datas, listType); },
                     std::move(list), block, failed),
        pageNotLoaded(block, failed));
}
