// Crop circles: a circle's title information, the user's circles (CropModel rows), following a
// crop circle, the three lists of the circle chooser, adding a common circle, the home grid's
// followed crops (MainInterfaceListModel rows) and the home banner advertisements.

#include <tuple>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/store/managed_object_context.h"
#include "service/list_page_replace.h"
#include "service/main_thread_entry.h"
#include "service/reads_out.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/stored_text.h"

namespace {

// A crop name as the grid shows it: percent-escapes decoded; a name that does not decode is kept as
// sent rather than lost.
std::string decodedCircleName(const std::string& name) {
    return platform::percentDecode(name).value_or(name);
}

// Whether a followed-crops answer holds the crops the grid holds, in its order, as the grid stores
// them: then it changes nothing.
bool answerIsTheGrid(const platform::Json& crops,
                     const std::vector<std::shared_ptr<MainInterfaceListModel>>& grid) {
    if (crops.size() != grid.size()) return false;
    for (size_t i = 0; i < grid.size(); ++i) {
        const platform::Json& item = crops[i];
        if (grid[i]->cropId() != storedText(item, "CropID") ||
            grid[i]->name() != decodedCircleName(storedText(item, "Name")) ||
            grid[i]->imageName() != storedText(item, "ImgUrls"))
            return false;
    }
    return true;
}

// Whether the grid's change just saved is in the file. A save refused, put off while another
// program holds the file's write lock, or made in a store kept in memory for this run keeps it only
// in the context: a kill, or the next launch, would lose it.
bool gridChangeWritten(platform::ManagedObjectContext& context, bool saved) {
    return saved && context.savedChangesInFile();
}

// A chooser list's "200" that carries no list (listEntriesOf) read nothing: its failure block learns
// it as a reply that did not come, never an empty list of circles.
void noListIn(const BlockHandleFailure& failed) {
    if (failed) failed(RequestFailure::noReply());
}

}  // namespace

void RequestManager::requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
    const Text& cropID, BlockHandleDic info, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(cropID, info, block));
    GET(ReplyOwner::everyone, apiURL("ashx/bbs_Card.ashx?action=title&CropID=%@&key=%@", {cropID, uid()}), {},
        [cropID, info, block](const ServiceReply& reply) {
            // The header of another crop's circle (recordOfItemAsked) is no header of this one.
            const platform::Json* datas = reply.datas();
            const bool another =
                datas && datas->is_object() && !recordOfItemAsked(datas, cropID.value_or(""));
            if (reply.codeIsText200() && !another) {
                deliver(info, payloadOf(datas), block, true);
            } else {
                if (block) block(false);
                if (info) info(std::nullopt);
            }
        });
}

void RequestManager::requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(
    BlockHandleDic list, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(list, block));
    cropListArr().clear();
    platform::Parameters form;
    addKey(form);
    // Every read begins a new load: the reply of a read asked before a later one stores nothing.
    auto handlers = forLoad(
        circleListLoads_, circleListLoads_.ask(1),
        [this](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            // A "200" without its list (`datas` or its `ds` null, absent, no list) says nothing about
            // the user's circles: the stored ones stay (a refusal never comes here).
            const platform::Json* ds = reply.codeIsText200() ? reply.listPageEntries("ds") : nullptr;
            if (!ds) return done(PageStored(false));
            // The circles replace the stored ones.
            const std::string host = platform::Settings::shared().staticResourceAddress();
            const bool replaced =
                context() && replaceListRows(*context(), StoreReads::cropCircles(), [&] {
                    for (const platform::Json& item : platform::objectEntries(ds)) {
                        auto row = context()->insertNewObject<CropModel>();
                        row->setName(storedText(item, "Name"));
                        row->setCropID(storedText(item, "ID"));
                        row->setImageUrlStr(host + "plant_icon/" + storedText(item, "path"));
                        row->setUpdateDate(circleUpdateDate(storedText(item, "UpdateDate")));
                    }
                });
            done(PageStored(replaced, std::string("0")));
        },
        [block](const LoadEnd& end) {
            if (block) block(static_cast<bool>(end));
        });
    POST(ReplyOwner::signIn, apiURL("ashx/bbs_UserCrop.ashx?action=list"), form, std::move(handlers.onReply),
         std::move(handlers.onFailure));
}

void RequestManager::postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(bool doConcern,
                                                                              const Text& cropID,
                                                                              BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(doConcern, cropID, block));
    const std::string url =
        doConcern ? apiURL("ashx/bbs_UserCrop.ashx?action=add&key=%@", {uid()})
                  : apiURL("ashx/bbs_UserCrop.ashx?action=delete&key=%@&ID=%@", {uid(), cropID});
    POST(
        ReplyOwner::doersMark, url, {{"ID", cropID.value_or("")}},
        [block](const ServiceReply& reply) {
            if (reply.codeIsText200() && block) block(true);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::requestCommonGroupListWithKey_BlockHandelSuccess(const Text& key, BlockHandleDic list,
                                                                      BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestCommonGroupListWithKey_BlockHandelSuccess(key, list, failed));
    platform::Parameters params;
    if (key) params.emplace_back("key", *key);
    GET(ReplyOwner::signIn, apiURL("/ashx/bbs_UserCrop.ashx?action=list"), params,
        replyblocks::readOrRefusal(
            [list, failed](const ServiceReply& reply) {
                const platform::Json* entries = reply.listPageEntries("ds");
                if (!entries) return noListIn(failed);
                if (list) list(*entries);
            },
            failed),
        replyblocks::noReplyTo(failed));
}

void RequestManager::requestGroupListWithCropId_BlockHandelSuccess(const Text& classID, BlockHandleDic list,
                                                                   BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestGroupListWithCropId_BlockHandelSuccess(classID, list, failed));
    platform::Parameters params;
    if (auto key = platform::UserDefaults::standard().stringForKey("uid")) params.emplace_back("key", *key);
    GET(ReplyOwner::everyone, apiURL("/ashx/bbs_Crop.ashx?action=list&clid=%@", {classID}), params,
        replyblocks::readOrRefusal(
            [list, failed](const ServiceReply& reply) {
                const platform::Json* entries = reply.listPageEntries();
                if (!entries) return noListIn(failed);
                if (list) list(*entries);
            },
            failed),
        replyblocks::noReplyTo(failed));
}

void RequestManager::requestGroupTitleWithKey_BlockHandelSuccess(const Text& key, BlockHandleDic list,
                                                                 BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestGroupTitleWithKey_BlockHandelSuccess(key, list, failed));
    platform::Parameters params;
    if (key) params.emplace_back("key", *key);
    GET(ReplyOwner::everyone, apiURL("/ashx/bbs_Class.ashx?action=list"), params,
        replyblocks::readOrRefusal(
            [list, failed](const ServiceReply& reply) {
                const platform::Json* entries = reply.listPageEntries();
                if (!entries) return noListIn(failed);
                if (!list) return;
                platform::Json classes = platform::Json::array();
                for (const platform::Json& item : platform::objectEntries(entries)) {
                    platform::Json entry = platform::Json::object();
                    for (const char* key : {"Name", "ID"})
                        if (const platform::Json* value = platform::member(item, key)) entry[key] = *value;
                    classes.push_back(std::move(entry));
                }
                list(classes);
            },
            failed),
        replyblocks::noReplyTo(failed));
}

void RequestManager::
    requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& circleID, const Text& name, BlockHandleIsSuccess success,
        BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
            circleID, name, success, failure));
    POST(
        ReplyOwner::doersMark, apiURL("/ashx/bbs_UserCrop.ashx?action=add&key=%@", {uid()}),
        {{"ID", circleID.value_or("")}, {"Name", name.value_or("")}},
        [success](const ServiceReply& reply) {
            if (!success) return;
            if (reply.codeIsNumber200()) {
                success(true);
                return;
            }
            const platform::Json* code = reply.member("code");
            if (code && code->is_number_integer() && code->get<int64_t>() == -100) success(false);
        },
        failure);
}

uint64_t RequestManager::homeGridChangeCount() const {
    return context() ? context()->changeCount(MainInterfaceListModel::kEntityName) : 0;
}

void RequestManager::requestMainInterfaceDataWithObj_returnObject(const std::optional<platform::Json>& reply,
                                                                  BlockHandleMainInterfaceList block,
                                                                  uint64_t gridAskedAt) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestMainInterfaceDataWithObj_returnObject(reply, block, gridAskedAt));
    // A reply without its list (a refusal, `datas` null or no list) read nothing: the grid stays as
    // stored, and no block is called, as for a read that failed. An empty list is an answer.
    const platform::Json* entries = reply ? listEntriesOf(&*reply) : nullptr;
    if (!entries) return;
    platform::Json crops = platform::Json::array();
    for (const platform::Json& item : platform::objectEntries(entries)) crops.push_back(item);
    // The old rows give way to the new ones on a later turn of the main queue; the caller goes on
    // first.
    platform::dispatchMain([weak = weak_from_this(), crops, block, gridAskedAt] {
        auto self = weak.lock();
        if (!self || !self->context()) return;
        auto& context = *self->context();
        if (self->homeGridChangeCount() != gridAskedAt) {
            // Stored (or followed, unfollowed, deleted) after this reply was asked: the reply is older
            // than the grid, and the grid may hold only what changed since (a crop followed on a grid
            // never loaded). The grid is shown as it is, and the followed crops are read again: that
            // answer is stored when nothing changed since it was asked (or read again in turn). Until
            // one is, the read is owed to the signed-in account (homeGridReadOwed): a read that fails
            // is made again at the home tab's next appearance or when the network is back.
            auto stored = context.executeFetchRequest(StoreReads::homeGrid());
            if (stored && block) block(platform::objectsAs<MainInterfaceListModel>(*stored));
            if (self->uid() && !self->uid()->empty()) {
                self->setHomeGridReadOwed(true);
                self->requestFollowedCropsBlockHandleMainInterfaceList(block);
            }
            return;
        }
        // An answer that holds what the grid holds changes nothing; it is the answer owed, when the
        // file has the grid.
        if (auto stored = context.executeFetchRequest(StoreReads::homeGrid())) {
            auto grid = platform::objectsAs<MainInterfaceListModel>(*stored);
            if (answerIsTheGrid(crops, grid)) {
                if (gridChangeWritten(context, true)) self->setHomeGridReadOwed(false);
                if (block) block(grid);
                return;
            }
        }
        std::vector<std::shared_ptr<MainInterfaceListModel>> rows;
        const bool replaced = replaceListRows(context, StoreReads::homeGrid(), [&] {
            for (const auto& item : crops) {
                auto row = context.insertNewObject<MainInterfaceListModel>();
                row->setName(decodedCircleName(storedText(item, "Name")));
                row->setImageName(storedText(item, "ImgUrls"));
                row->setCropId(storedText(item, "CropID"));
                rows.push_back(row);
            }
        });
        if (!replaced) return;
        // Owed still until the file has the answer: a kill before the held store lets go loses it.
        self->setHomeGridReadOwed(!gridChangeWritten(context, true));
        if (block) block(rows);
        platform::NotificationCenter::defaultCenter().post(kHomeGridDidChange);
    });
}

bool RequestManager::homeGridReadOwed() const {
    return uid() && !uid()->empty() && platform::UserDefaults::standard().stringForKey(kHomeGridReadOwedKey);
}

void RequestManager::setHomeGridReadOwed(bool owed) {
    auto& defaults = platform::UserDefaults::standard();
    if (owed)
        defaults.setObject_forKey(std::string("1"), kHomeGridReadOwedKey);
    else if (defaults.stringForKey(kHomeGridReadOwedKey))
        defaults.removeObjectForKey(kHomeGridReadOwedKey);
}

void RequestManager::saveGridChange() {
    // A change the file did not take stays in the context, shown, until the store lets go; a kill
    // before then loses it, and the grid would not end with the followed crops. The grid is owed a
    // read from now on, on disk, until an answer is stored.
    auto& context = *this->context();
    if (!gridChangeWritten(context, context.save().ok())) setHomeGridReadOwed(true);
}

void RequestManager::readOwedHomeGrid() {
    // One read at a time: each return of the network while a read is out (this one, or a visit of
    // the home tab's) adds none.
    if (homeGridReadOwed() && !ReadsOut::shared().isOut(readkind::kFollowedCrops))
        requestFollowedCropsBlockHandleMainInterfaceList(nullptr);
}

void RequestManager::addFollowedCropToHomeGrid(const Text& cropID, const Text& name, const Text& imageName) {
    if (!context()) return;
    auto& context = *this->context();
    // A crop is on the grid once: a follow of a crop it holds already (the server takes it again)
    // changes nothing.
    if (auto stored = context.executeFetchRequest(StoreReads::homeGrid())) {
        for (const auto& row : platform::objectsAs<MainInterfaceListModel>(*stored))
            if (row->cropId() == cropID) return;
    }
    auto row = context.insertNewObject<MainInterfaceListModel>();
    row->setName(name);
    row->setImageName(imageName);
    row->setCropId(cropID);
    saveGridChange();
}

void RequestManager::removeUnfollowedCropFromHomeGrid(const Text& cropID) {
    if (!context()) return;
    auto& context = *this->context();
    auto stored = context.executeFetchRequest(StoreReads::homeGrid());
    if (!stored) return;
    for (const auto& row : platform::objectsAs<MainInterfaceListModel>(*stored)) {
        if (row->cropId() != cropID) continue;
        context.deleteObject(row);
        // Each deletion is saved on its own.
        saveGridChange();
    }
}

void RequestManager::requestFollowedCropsBlockHandleMainInterfaceList(BlockHandleMainInterfaceList block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestFollowedCropsBlockHandleMainInterfaceList(block));
    platform::Parameters query = {{"action", "ufavcrop"}};
    addKey(query);
    const uint64_t gridAskedAt = homeGridChangeCount();
    // Out, for the network's return and the home tab's visits, until its handlers are done.
    auto out = ReadsOut::shared().hold(readkind::kFollowedCrops);
    GET(
        ReplyOwner::signIn, apiURL("/api/pub/user/userfav.ashx"), query,
        [this, block, gridAskedAt, out](const ServiceReply& reply) {
            if (reply.codeIsNumber200())
                requestMainInterfaceDataWithObj_returnObject(*reply.object(), block, gridAskedAt);
        },
        [out](const platform::Error&) {});
}

void RequestManager::requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(
    BlockHandleDic success, BlockHandleWithfailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(success, failure));
    GET(
        ReplyOwner::everyone, apiURL("/ashx/ad/ad_Send.ashx?action=listsy&key=%@", {uid()}), {},
        [success](const ServiceReply& reply) {
            if (reply.codeIsNumber200() && success) success(payloadOf(reply.datas()));
        },
        failure);
}
