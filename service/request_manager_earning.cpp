// Earning articles: the list of sponsored articles a user shares for income (cached in the store),
// the user's share statistics, and the application to become a traffic owner.

#include <tuple>

#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/items_once.h"
#include "service/list_page_replace.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/stored_text.h"

namespace {

// The row kind (and cell) of an earning article by its covers, joined by "*": no picture, one,
// two, three. A single piece of exactly 10 characters counts as one picture and four or more
// pieces as three, so that every row has a cell to show it.
std::string earningArticleType(const std::string& photoStr) {
    const size_t pieces = platform::split(photoStr, "*").size();
    if (pieces == 1) return platform::utf16Length(photoStr) <= 9 ? "BringMoneyText" : "bringMoneyOne";
    if (pieces == 2) return "bringMoneyTwo";
    return "bringMoneyThree";
}

// Adds the rows of a list of earning articles, without saving: each article once (ItemsOnce), at its
// first place in the list.
void addEarningRows(platform::ManagedObjectContext& context, const platform::Json& list) {
    ItemsOnce once;
    for (const platform::Json& article : platform::objectEntries(list)) {
        if (once.take(storedText(article, "ID")) == ItemsOnce::Step::skip) continue;
        auto row = context.insertNewObject<BringMoneyArticleModel>();
        const std::string photoStr = platform::replaceAll(storedText(article, "cover"), ",", "*");
        row->setArticleCropName(storedText(article, "CropID"));
        row->setArticleID(storedText(article, "ID"));
        row->setArticleABS(storedText(article, "abs"));
        row->setArticleMyReadCount(storedText(article, "MyReadCount"));
        row->setArticleReadCount(storedText(article, "ReadCount"));
        row->setArticleTakeCount(storedText(article, "ShareCount"));
        row->setArticleTitle(storedText(article, "title"));
        row->setPutDate(platform::replaceAll(storedText(article, "PutDate"), "T", " "));
        row->setIsTop(storedText(article, "TopFlag"));
        row->setPhotoStr(photoStr);
        row->setArticleType(earningArticleType(photoStr));
    }
}

}  // namespace

void RequestManager::requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
    const Text& cropID, const Text& index, BlockHandleDic list /* the screen reads the store */,
    BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(cropID, index,
                                                                                                list, block));
    // Every list asked replaces every crop's rows: it begins a new load, and the reply of a load replaced
    // since stores nothing (the screen shows the crop asked last).
    auto handlers = forLoad(
        earningListLoads_, earningListLoads_.ask(1, cropID.value_or("")),
        [this](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            // A "200" without its list (`datas` or its `ds` null, absent, no list) read nothing: it
            // changes nothing stored, as a refusal does.
            const platform::Json* articles = reply.codeIsText200() ? reply.listPageEntries("ds") : nullptr;
            if (!articles) return done(PageStored(false));
            // A loaded list replaces the earning cache of every crop.
            const bool replaced =
                context() && replaceListRows(*context(), StoreReads::earningArticles("0"),
                                             [&] { addEarningRows(*context(), *articles); });
            done(PageStored(replaced, std::string("0")));
        },
        [block](const LoadEnd& end) {
            if (block) block(static_cast<bool>(end));
        });
    GET(ReplyOwner::signIn,
        apiURL("ASHX/ad/ad_Material.ashx?pagsize=20&CropID=%@&pagIndex=%@&action=listshare&key=%@",
               {cropID, index, uid()}),
        {}, std::move(handlers.onReply), std::move(handlers.onFailure));
}

void RequestManager::insertBringMoneyAricleListWithArr(const platform::Json& list) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertBringMoneyAricleListWithArr(list));
    if (!context()) return;
    addEarningRows(*context(), list);
    // The list goes to the store in one save.
    saveOrKeepPending(*context());
}

void RequestManager::requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(
    BlockHandleDic info, BlockHandleIsSuccess block, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(info, block, failed));
    GET(
        ReplyOwner::signIn, apiURL("ashx/ad/ad_Material.ashx?action=sharetj&key=%@", {uid()}), {},
        [info, block, failed](const ServiceReply& reply) {
            // The statistics are the first record of the list. A refusal, or a "200" without that
            // record (no list, an empty one), read no statistics: the totals are not known, and the
            // header must not show them as 0.
            const platform::Json* record =
                reply.codeIsText200() ? firstListRecordOf(reply.object()) : nullptr;
            if (!record) {
                if (failed)
                    failed(reply.codeIsText200() ? RequestFailure::noReply()
                                                 : RequestFailure::refusal(reply));
                else if (block)
                    block(false);
                return;
            }
            deliver(info, std::optional<platform::Json>(*record), block, true);
        },
        failed ? replyblocks::noReplyTo(failed) : replyblocks::noOnFailure(block));
}

void RequestManager::requestToBecomeBossBlockHandelSuccess(BlockHandleIsSuccess block,
                                                           BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestToBecomeBossBlockHandelSuccess(block, failed));
    POST(ReplyOwner::doer, apiURL("ashx/sys/sys_ApplyShare.ashx?action=apply&key=%@", {uid()}), {},
         replyblocks::flagOrRefusal(replyblocks::CodeTest::text, block, failed),
         failed ? replyblocks::noReplyTo(failed) : replyblocks::noOnFailure(block));
}

void RequestManager::requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(
    BlockHandleDic info, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(info, block));
    GET(
        ReplyOwner::signIn, apiURL("ashx/ad/ad_Material.ashx?action=applystatus&key=%@", {uid()}), {},
        [info, block](const ServiceReply& reply) {
            // A refusal carries no state: handed on, its `datas` would read as a rejected application.
            if (!reply.codeIsText200()) {
                if (block) block(false);
                return;
            }
            // The state is the reply's `datas`; the caller reads it.
            deliver(info, std::optional<platform::Json>(*reply.object()), block, true);
        },
        replyblocks::noOnFailure(block));
}
