// The five message lists of the messages tab: chat partners, likes and new followers
// (NoteMessageModel rows), notices and invitations (NotifyMessageModel rows). Page "1" replaces the
// list's rows; a later page adds to them. Without a login key nothing is asked and the lists report
// YES at once. A reply that is no readable page (a refusal, not JSON, entries that are no list)
// reports NO and changes nothing.

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/list_page_replace.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/stored_text.h"
#include "service/vk_unread_messages_manager.h"

namespace {

constexpr size_t kMessagePageSize = 20;

std::string staticResourceHost() {
    return platform::Settings::shared().staticResourceAddress();
}

// Whether the list may hold another page: the page just received is a multiple of the page size,
// an empty page included.
bool offersMore(const platform::Json& items) {
    return items.size() % kMessagePageSize == 0;
}

std::string shortSenderAddress(const platform::Json& item) {
    return shortAddressOrDefault(addressPart(platform::member(item, "Province")),
                                 addressPart(platform::member(item, "City")));
}

std::string likeText(const std::string& type) {
    if (type == "2") return "赞了我的文章评论";
    if (type == "3") return "赞了我的配方绝活";
    if (type == "4") return "赞了我的文章";
    if (type == "5") return "赞了我的说说";
    return "赞了我的回复";
}

struct NoticeKind {
    const char* messageType;
    const char* message;  // null: no text
};

NoticeKind noticeKind(const std::string& type) {
    if (type == "1") return {"note", "回答了我的提问"};
    if (type == "2") return {"note", "回答了我的回复"};
    if (type == "3") return {"invite", "邀请我回答问题"};
    if (type == "4") return {"note", "帖子被迁移"};
    if (type == "5") return {"note", "回答了我关注的问题"};
    if (type == "8") return {"note", "推荐了我"};
    return {"note", nullptr};
}

// The question and crop a notice is about, from a `ContentID` such as
// "…?ID=1024&CropID=7&Type=2": the question id follows the first "=" before "&CropID=" (up to a
// further "="), the crop id runs from "&CropID=" to the next "&". A missing part stays unset.
struct NoticeTarget {
    std::optional<std::string> questionID;
    std::optional<std::string> cropID;
};

NoticeTarget noticeTarget(const std::string& contentID) {
    NoticeTarget target;
    const std::string marker = "&CropID=";
    const size_t at = contentID.find(marker);
    const std::string first = contentID.substr(0, at);
    if (at != std::string::npos) {
        const std::string second = contentID.substr(at + marker.size());
        target.cropID = second.substr(0, second.find('&'));
    }
    if (const size_t eq = first.find('='); eq != std::string::npos) {
        const std::string rest = first.substr(eq + 1);
        target.questionID = rest.substr(0, rest.find('='));
    }
    return target;
}

void fillNotice(NotifyMessageModel& row, const platform::Json& item) {
    setStoredTextField(row, NotifyMessageModel::Key::name, item, "NickName");
    row.setPersonID(storedText(item, "UserID"));
    row.setHeadImage(pictureAddress(item, "HeadImage"));
    const NoticeTarget target = noticeTarget(storedText(item, "ContentID"));
    row.setQuestionID(target.questionID);
    row.setCropID(target.cropID);
    row.setTime(messageTimeText(storedText(item, "ReceiveDate")));
    setStoredTextField(row, NotifyMessageModel::Key::text, item, "contents");
    row.setOtherKey1(storedText(item, "ID"));
    const std::string path = storedText(item, "path");
    row.setImage(platform::utf16Length(path) >= 11 ? staticResourceHost() + path : std::string());
}

}  // namespace

// --- the five lists ---

namespace {

using platform::ManagedObjectContext;

// The messages an entity holds already, by kind (`messageType`) and server id (`otherKey1`): the
// rows stored and those added but not saved yet. A message the server sends again (on a later page,
// or the notices' invitation that the invitations list stored first) is stored once. A message
// without an id names none and is always new.
class KnownMessages {
  public:
    KnownMessages(ManagedObjectContext& context, const char* entity) {
        auto rows = context.executeFetchRequest(platform::FetchRequest(entity));
        if (!rows) return;
        for (const auto& row : *rows)
            if (auto id = row->valueForKey(NoteMessageModel::Key::otherKey1); id && namesOne(*id))
                known_.insert(keyOf(row->valueForKey(NoteMessageModel::Key::messageType).value_or(""), *id));
    }
    // Whether the message is new; a new one is known from now on.
    bool take(const std::string& kind, const std::string& id) {
        return !namesOne(id) || known_.insert(keyOf(kind, id)).second;
    }

  private:
    // An id absent from the reply is stored as "(null)", and a JSON null as "<null>".
    static bool namesOne(const std::string& id) { return !id.empty() && id != "(null)" && id != "<null>"; }
    static std::string keyOf(const std::string& kind, const std::string& id) { return kind + '\n' + id; }
    std::unordered_set<std::string> known_;
};
// Both entities keep a message's kind and id under the same names.
static_assert(std::string_view(NoteMessageModel::Key::otherKey1) == NotifyMessageModel::Key::otherKey1);
static_assert(std::string_view(NoteMessageModel::Key::messageType) == NotifyMessageModel::Key::messageType);

// Each adds the rows of a page of its list to the context, without saving; a message stored
// already is left out.

// Every page's partners carry their identity (the 专家/商家/地主 badge), whichever page brings them.
void addChatRows(ManagedObjectContext& context, const platform::Json& items) {
    KnownMessages known(context, NoteMessageModel::kEntityName);
    for (const platform::Json& item : platform::objectEntries(items)) {
        const std::string id = storedText(item, "idd");
        if (!known.take("chat", id)) continue;
        auto row = context.insertNewObject<NoteMessageModel>();
        row->setMessageType(std::string("chat"));
        row->setOtherKey1(id);
        row->setPersonID(storedText(item, "ID"));
        row->setHeadImage(pictureAddress(item, "HeadImage"));
        row->setMessageTime(messageTimeText(storedText(item, "time")));
        setStoredTextField(*row, NoteMessageModel::Key::message, item, "message");
        setStoredTextField(*row, NoteMessageModel::Key::name, item, "NickName");
        row->setUnReadMessages(storedText(item, "UnReadMSG"));
        row->setOtherKey3(storedText(item, "Identities"));
    }
}

// Who liked or followed: the same fields in both lists.
void fillSender(NoteMessageModel& row, const platform::Json& item) {
    row.setPersonID(storedText(item, "UserID"));
    row.setHeadImage(pictureAddress(item, "HeadImage"));
    setStoredTextField(row, NoteMessageModel::Key::name, item, "NickName");
    row.setOtherKey3(storedText(item, "Identities"));
    row.setAdress(shortSenderAddress(item));
}

void addLikeRows(ManagedObjectContext& context, const platform::Json& items) {
    KnownMessages known(context, NoteMessageModel::kEntityName);
    for (const platform::Json& item : platform::objectEntries(items)) {
        const std::string id = storedText(item, "ID");
        if (!known.take("zan", id)) continue;
        auto row = context.insertNewObject<NoteMessageModel>();
        row->setMessageType(std::string("zan"));
        row->setOtherKey1(id);
        fillSender(*row, item);
        row->setMessageTime(messageTimeText(storedText(item, "OperateDate")));
        row->setMessage(likeText(storedText(item, "type")));
    }
}

void addFollowRows(ManagedObjectContext& context, const platform::Json& items) {
    KnownMessages known(context, NoteMessageModel::kEntityName);
    for (const platform::Json& item : platform::objectEntries(items)) {
        const std::string id = storedText(item, "ID");
        if (!known.take("concern", id)) continue;
        auto row = context.insertNewObject<NoteMessageModel>();
        row->setMessageType(std::string("concern"));
        row->setOtherKey1(id);
        fillSender(*row, item);
        row->setMessageTime(messageTimeText(storedText(item, "ConcernTime")));
        row->setMessage(std::string("关注了我"));
    }
}

void addNoticeRows(ManagedObjectContext& context, const platform::Json& items) {
    KnownMessages known(context, NotifyMessageModel::kEntityName);
    for (const platform::Json& item : platform::objectEntries(items)) {
        const NoticeKind kind = noticeKind(storedText(item, "type"));
        if (!known.take(kind.messageType, storedText(item, "ID"))) continue;
        auto row = context.insertNewObject<NotifyMessageModel>();
        fillNotice(*row, item);
        row->setMessageType(std::string(kind.messageType));
        if (kind.message) row->setMessage(std::string(kind.message));
        if (std::string_view(kind.messageType) == "note")
            setStoredTextField(*row, NotifyMessageModel::Key::replyText, item, "ReplyContent");
        row->setOtherKey2(shortSenderAddress(item));
        row->setOtherKey3(storedText(item, "Identities"));
    }
}

void addInvitationRows(ManagedObjectContext& context, const platform::Json& items) {
    KnownMessages known(context, NotifyMessageModel::kEntityName);
    for (const platform::Json& item : platform::objectEntries(items)) {
        if (!known.take("invite", storedText(item, "ID"))) continue;
        auto row = context.insertNewObject<NotifyMessageModel>();
        fillNotice(*row, item);
        row->setMessageType(std::string("invite"));
        row->setMessage(std::string("邀请我回答问题"));
        row->setOtherKey2(shortSenderAddress(item));
        row->setOtherKey3(storedText(item, "Identities"));
    }
}

// What tells the five lists apart; everything else about loading a page is the same.
struct MessageList {
    size_t place;         // its place in the messages tab, which numbers its loads
    const char* handler;  // the handler path with its action
    bool sendsLastID;     // notices and invitations send the last message id as `ID`
    const char* itemsIn;  // the member of `datas` that holds the items; null: `datas` itself
    // The paging flag of the list's table.
    void (VKUnreadMessagesManager::*setMore)(bool);
    // The rows page "1" replaces: those the list shows.
    platform::FetchRequest (*listRows)();
    // Adds the rows of a page, without saving; `firstPage` tells page "1" from a later one.
    void (*add)(ManagedObjectContext& context, const platform::Json& items, bool firstPage);
    // The place of another list whose rows page "1" deletes with its own (none: -1).
    int alsoDeletesRowsOf = -1;
};

const MessageList kChats = {
    0,
    "ashx/sys/sys_chat.ashx?action=listuser",
    false,
    "ds",
    &VKUnreadMessagesManager::setFirstTableCanReloadMore,
    [] { return StoreReads::noteMessages("chat"); },
    [](ManagedObjectContext& c, const platform::Json& items, bool) { addChatRows(c, items); }};
const MessageList kLikes = {
    3,
    "ashx/sys/sys_zan2cai.ashx?action=list",
    false,
    nullptr,
    &VKUnreadMessagesManager::setFouthTableCanReloadMore,
    [] { return StoreReads::noteMessages("zan"); },
    [](ManagedObjectContext& c, const platform::Json& items, bool) { addLikeRows(c, items); }};
const MessageList kFollows = {
    4,
    "ashx/sys/sys_concern.ashx?action=list",
    false,
    nullptr,
    &VKUnreadMessagesManager::setFifthTableCanReloadMore,
    [] { return StoreReads::noteMessages("concern"); },
    [](ManagedObjectContext& c, const platform::Json& items, bool) { addFollowRows(c, items); }};
// Page "1" of the notices deletes every notice row, the invitations included: the notices list
// brings its own invitations back, and the invitations list shows no page of its own any more.
const MessageList kNotices = {
    1,
    "ashx/sys/sys_message.ashx?action=list",
    true,
    nullptr,
    &VKUnreadMessagesManager::setSecondTbleCanReloadMore,
    &StoreReads::noticeList,
    [](ManagedObjectContext& c, const platform::Json& items, bool) { addNoticeRows(c, items); },
    2};
const MessageList kInvitations = {
    2,
    "ashx/sys/sys_message.ashx?action=list&type=3",
    true,
    nullptr,
    &VKUnreadMessagesManager::setThirdTableCanReloadMore,
    &StoreReads::invitationList,
    [](ManagedObjectContext& c, const platform::Json& items, bool) { addInvitationRows(c, items); }};

}  // namespace

struct RequestManager::MessageLists {
    static void loadMessagePage(RequestManager& m, const MessageList& list, const std::string& pageIndex,
                                const std::string& lastMessageID, BlockHandleLoadEnd block);
};

void RequestManager::MessageLists::loadMessagePage(RequestManager& m, const MessageList& list,
                                                   const std::string& pageIndex,
                                                   const std::string& lastMessageID,
                                                   BlockHandleLoadEnd block) {
    if (!m.uid()) {
        if (block) block(LoadEnd::loaded);
        return;
    }
    platform::Parameters query = {{"key", *m.uid()}, {"pagSize", "20"}, {"pagIndex", pageIndex}};
    if (list.sendsLastID) query.emplace_back("ID", lastMessageID);
    // Page "1" begins a new load of the list; a later page adds to the load current now, and only
    // once its page "1" is stored (that page would replace what it added).
    ListLoads& loads = m.messageListLoads_[list.place];
    const bool firstPage = pageIndex == "1";
    const ListLoads::Load load =
        loads.ask(firstPage ? 1 : std::max<int64_t>(2, std::atoll(pageIndex.c_str())));
    auto [onReply, onFailure] = forLoad(
        loads, load,
        [&m, &list, firstPage](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            // Only a readable page is a loaded page: anything else leaves the rows and the paging
            // flag as they are and reports NO, as a request that got no reply does.
            const platform::Json* entries = reply.listPageEntries(list.itemsIn);
            if (!entries) return done(false);
            (m.unReadMessagesManager().get()->*list.setMore)(offersMore(*entries));
            const auto& context = m.context();
            // The cursor the page's rows end with: its last message's id.
            std::optional<std::string> cursor;
            if (!entries->empty()) cursor = storedText(entries->back(), "ID");
            if (!firstPage) {
                if (context) {
                    list.add(*context, *entries, false);
                    saveOrKeepPending(*context);
                }
                return done({true, cursor});
            }
            const bool replaced = context && replaceListRows(*context, list.listRows(),
                                                             [&] { list.add(*context, *entries, true); });
            if (replaced && list.alsoDeletesRowsOf >= 0)
                m.messageListLoads_[list.alsoDeletesRowsOf].rowsWent();
            done({replaced, cursor});
        },
        block);
    m.GET(ReplyOwner::signIn, m.apiURL(list.handler), query, std::move(onReply), std::move(onFailure));
}

void RequestManager::requestPrivateMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                         BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestPrivateMessagePageIndex_BlockHandleIsSuccess(pageIndex, block));
    MessageLists::loadMessagePage(*this, kChats, pageIndex, {}, block);
}

void RequestManager::requestZanMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                     BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestZanMessagePageIndex_BlockHandleIsSuccess(pageIndex, block));
    MessageLists::loadMessagePage(*this, kLikes, pageIndex, {}, block);
}

void RequestManager::requestConcernMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                         BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestConcernMessagePageIndex_BlockHandleIsSuccess(pageIndex, block));
    MessageLists::loadMessagePage(*this, kFollows, pageIndex, {}, block);
}

void RequestManager::requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(
    const std::string& pageIndex, const std::string& lastMessageID, BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(pageIndex, lastMessageID, block));
    MessageLists::loadMessagePage(*this, kNotices, pageIndex, lastMessageID, block);
}

void RequestManager::requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(
    const std::string& pageIndex, const std::string& lastMessageID, BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(
        pageIndex, lastMessageID, block));
    MessageLists::loadMessagePage(*this, kInvitations, pageIndex, lastMessageID, block);
}

void RequestManager::insertZanListWithArr(const platform::Json& items) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertZanListWithArr(items));
    if (!context()) return;
    addLikeRows(*context(), items);
    saveOrKeepPending(*context());
}

void RequestManager::insertConcernListWithArr(const platform::Json& items) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertConcernListWithArr(items));
    if (!context()) return;
    addFollowRows(*context(), items);
    saveOrKeepPending(*context());
}

// --- rows of the notices and invitations ---

void RequestManager::insertNoteListWithArr(const platform::Json& items) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertNoteListWithArr(items));
    if (!context()) return;
    addNoticeRows(*context(), items);
    saveOrKeepPending(*context());
}

void RequestManager::insertInviteListArr(const platform::Json& items) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertInviteListArr(items));
    if (!context()) return;
    addInvitationRows(*context(), items);
    saveOrKeepPending(*context());
}
