// Advertisements inside the feeds: one stored as a row of the question or article feed, the
// advertisement answer of a question or article, the article-detail advertisement, and dismissing one.

#include <tuple>

#include "platform/foundation/console.h"
#include "platform/store/managed_object_context.h"
#include "service/answer_model.h"
#include "service/feed_ad_rows.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/stored_text.h"

namespace {

// `datas` of an advertisement reply holds one when its text has 4 characters or more (an empty
// dictionary, list or text has fewer) and it is a dictionary.
const platform::Json* advertisementIn(const ServiceReply& reply) {
    const platform::Json* datas = reply.datas();
    if (!datas || platform::storedTextIsShorterThan(datas, 4) || !datas->is_object()) return nullptr;
    return datas;
}

}  // namespace

void feedads::addQuestionListRow(platform::ManagedObjectContext& context, const platform::Json& ad) {
    auto row = context.insertNewObject<ListModel>();
    row->setTimeText1(storedText(ad, "CreateDate"));
    row->setType1(advertisementKind(ad));
    row->setContenKey1("0");
    row->setPhotoStr1(storedText(ad, "cover"));
    row->setQuestionID(storedText(ad, "ID"));
    row->setPersonID1(storedText(ad, "AdID"));
    row->setAdress1(storedText(ad, "link"));
    row->setText1(storedText(ad, "ProductName"));
    row->setName1(storedText(ad, "abs"));
}

void feedads::addArticleListRow(platform::ManagedObjectContext& context, const platform::Json& ad) {
    auto row = context.insertNewObject<ArticleModel>();
    row->setTimeText(storedText(ad, "CreateDate"));
    row->setType(advertisementKind(ad));
    row->setPhotoStr(storedText(ad, "cover"));
    row->setArticleID(storedText(ad, "ID"));
    row->setPersonID(storedText(ad, "AdID"));
    row->setAdress(storedText(ad, "link"));
    row->setTextTitle(storedText(ad, "ProductName"));
    row->setTextArticle(storedText(ad, "abs"));
}

void RequestManager::insertOneListADmodelWithADDic(const platform::Json& ad) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertOneListADmodelWithADDic(ad));
    if (!context()) return;
    feedads::addQuestionListRow(*context(), ad);
    saveOrKeepPending(*context());
}

void RequestManager::insertOneArticleADmodelWithADDic(const platform::Json& ad) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertOneArticleADmodelWithADDic(ad));
    if (!context()) return;
    feedads::addArticleListRow(*context(), ad);
    saveOrKeepPending(*context());
}

void RequestManager::requestOneADQuestionOrArticle_BlockHandelSuccess(bool forQuestions,
                                                                      BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestOneADQuestionOrArticle_BlockHandelSuccess(forQuestions, block));
    // The advertisement joins the load of its feed current now, as its own row.
    ListLoads& loads = forQuestions ? questionListLoads_ : articleListLoads_;
    auto [onReply, onFailure] = forLoad(
        loads, loads.current(),
        [this, forQuestions](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            if (reply.codeIsText200()) {
                if (const platform::Json* ad = advertisementIn(reply)) {
                    if (forQuestions)
                        insertOneListADmodelWithADDic(*ad);
                    else
                        insertOneArticleADmodelWithADDic(*ad);
                }
            }
            done(true);
        },
        block);
    GET(ReplyOwner::everyone, apiURL("ashx/ad/ad_Send.ashx?action=listad&key=%@", {uid()}), {},
        std::move(onReply), std::move(onFailure));
}

void RequestManager::requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(
    BlockHandleADAnswerModel models, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(models, block));
    GET(
        ReplyOwner::everyone, apiURL("ashx/ad/ad_Send.ashx?action=cardad&key=%@", {uid()}), {},
        [models, block](const ServiceReply& reply) {
            if (!reply.codeIsText200()) {
                if (block) block(true);
                return;
            }
            std::vector<std::shared_ptr<AnswerModel>> list;
            if (const platform::Json* ad = advertisementIn(reply))
                list.push_back(AnswerModel::advertisementFromReply(*ad));
            deliver(models, list, block, true);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure(
    BlockHandleDic success, BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure(success, failure));
    GET(
        ReplyOwner::everyone, apiURL("/ashx/ad/ad_Send.ashx?key=%@&action=wzad", {uid()}), {},
        [success](const ServiceReply& reply) {
            if (!success) return;
            success(reply.json() ? std::optional<platform::Json>(*reply.json()) : std::nullopt);
        },
        [failure](const platform::Error& error) {
            if (failure) failure(error);
        });
}

void RequestManager::ignoreAdWithADID_BlockHandelSuccess(const Text& adID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(ignoreAdWithADID_BlockHandelSuccess(adID, block));
    GETThatActs(
        ReplyOwner::doer, apiURL("ashx/ad/ad_Send.ashx?action=remove&ID=%@&key=%@", {adID, uid()}), {},
        [block](const ServiceReply& reply) {
            platform::consoleLog("=====" + reply.text("message"));
            if (block) block(reply.codeIsNumber200());
        },
        replyblocks::noOnFailure(block));
}
