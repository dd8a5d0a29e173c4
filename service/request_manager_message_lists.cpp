// The five message lists of the messages tab: chat partners, likes and new followers
// (NoteMessageModel rows), notices and invitations (NotifyMessageModel rows). Page "1" replaces the
// list's rows; a later page adds to them. Without a login key nothing is asked and the lists report
// YES at once.

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/store_entities.h"
#include "service/stored_text.h"
#include "service/vk_unread_messages_manager.h"

namespace {

constexpr size_t kMessagePageSize = 20;

// The messages screen may start a load from a background queue. The operation then goes on on the
// main thread, where the login key, the store and every block of the app live.
bool movedToMainThread(const std::function<void()>& again) {
    if (platform::RunLoop::main().isMainThread()) return false;
    platform::dispatchMain(again);
    return true;
}

std::string staticHost() {
    return platform::Settings::shared().staticResourceAddress();
}

// The items of a reply as a list (an item list that is missing or not a list holds none).
platform::Json itemsOf(const platform::Json* list) {
    return list && list->is_array() ? *list : platform::Json::array();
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
    row.setName(storedText(item, "NickName"));
    row.setPersonID(storedText(item, "UserID"));
    row.setHeadImage(staticHost() + storedText(item, "HeadImage"));
    const NoticeTarget target = noticeTarget(storedText(item, "ContentID"));
    row.setQuestionID(target.questionID);
    row.setCropID(target.cropID);
    row.setTime(messageTimeText(storedText(item, "ReceiveDate")));
    row.setText(storedText(item, "contents"));
    row.setOtherKey1(storedText(item, "ID"));
    const std::string path = storedText(item, "path");
    row.setImage(platform::utf16Length(path) >= 11 ? staticHost() + path : std::string());
}

}  // namespace

// --- chats, likes, follows ---

void RequestManager::requestPrivateMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                         BlockHandleIsSuccess block) {
    if (movedToMainThread([self = shared_from_this(), pageIndex, block] {
            self->requestPrivateMessagePageIndex_BlockHandleIsSuccess(pageIndex, block);
        }))
        return;
    if (!uid()) {
        if (block) block(true);
        return;
    }
    GET(
        apiURL("ashx/sys/sys_chat.ashx?action=listuser"),
        {{"key", *uid()}, {"pagSize", "20"}, {"pagIndex", pageIndex}},
        [this, pageIndex, block](const ServiceReply& reply) {
            const platform::Json items =
                itemsOf(reply.datas() ? platform::member(*reply.datas(), "ds") : nullptr);
            if (pageIndex != "1") {
                storeChatList(items, false);
                if (block) block(true);
                return;
            }
            deleNoteModelWithModelType_BlockHandleIsSuccess(std::string("chat"),
                                                            [this, items, block](bool deleted) {
                                                                // The old partners could not be replaced: the
                                                                // first page is not shown as loaded.
                                                                if (deleted) storeChatList(items, true);
                                                                if (block) block(deleted);
                                                            });
        },
        [block](const platform::Error&) {
            if (block) block(false);
        });
}

void RequestManager::storeChatList(const platform::Json& items, bool withIdentity) {
    if (!context()) return;
    for (const auto& item : items) {
        auto row = context()->insertNewObject<NoteMessageModel>(NoteMessageModel::kEntityName);
        row->setMessageType(std::string("chat"));
        row->setOtherKey1(storedText(item, "idd"));
        row->setPersonID(storedText(item, "ID"));
        row->setHeadImage(staticHost() + storedText(item, "HeadImage"));
        row->setMessageTime(messageTimeText(storedText(item, "time")));
        row->setMessage(storedText(item, "message"));
        row->setName(storedText(item, "NickName"));
        row->setUnReadMessages(storedText(item, "UnReadMSG"));
        if (withIdentity) row->setOtherKey3(storedText(item, "Identities"));
        context()->save();
    }
}

namespace {

// The steps the like, follow, notice and invitation lists share: the paging flag, page "1"
// replacing the list's rows, then the items stored in reply order.
struct PagedList {
    std::function<void(bool more)> setMore;
    std::function<void(RequestManager::BlockHandleIsSuccess deleted)> deleteRows;
    std::function<void(const platform::Json& items)> store;
};

void handlePage(const PagedList& list, const std::string& pageIndex, const platform::Json& items,
                const RequestManager::BlockHandleIsSuccess& block) {
    list.setMore(offersMore(items));
    if (pageIndex != "1") {
        list.store(items);
        if (block) block(true);
        return;
    }
    list.deleteRows([list, items, block](bool deleted) {
        if (!deleted) return;
        list.store(items);
        if (block) block(true);
    });
}

}  // namespace

void RequestManager::requestZanMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                     BlockHandleIsSuccess block) {
    if (movedToMainThread([self = shared_from_this(), pageIndex, block] {
            self->requestZanMessagePageIndex_BlockHandleIsSuccess(pageIndex, block);
        }))
        return;
    if (!uid()) {
        if (block) block(true);
        return;
    }
    GET(
        apiURL("ashx/sys/sys_zan2cai.ashx?action=list"),
        {{"key", *uid()}, {"pagSize", "20"}, {"pagIndex", pageIndex}},
        [this, pageIndex, block](const ServiceReply& reply) {
            PagedList list{[this](bool more) { unReadMessagesManager()->setFouthTableCanReloadMore(more); },
                           [this](BlockHandleIsSuccess done) {
                               deleNoteModelWithModelType_BlockHandleIsSuccess(std::string("zan"),
                                                                               std::move(done));
                           },
                           [this](const platform::Json& items) { insertZanListWithArr(items); }};
            handlePage(list, pageIndex, itemsOf(reply.datas()), block);
        },
        [block](const platform::Error&) {
            if (block) block(false);
        });
}

void RequestManager::requestConcernMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                         BlockHandleIsSuccess block) {
    if (movedToMainThread([self = shared_from_this(), pageIndex, block] {
            self->requestConcernMessagePageIndex_BlockHandleIsSuccess(pageIndex, block);
        }))
        return;
    if (!uid()) {
        if (block) block(true);
        return;
    }
    GET(
        apiURL("ashx/sys/sys_concern.ashx?action=list"),
        {{"key", *uid()}, {"pagSize", "20"}, {"pagIndex", pageIndex}},
        [this, pageIndex, block](const ServiceReply& reply) {
            PagedList list{[this](bool more) { unReadMessagesManager()->setFifthTableCanReloadMore(more); },
                           [this](BlockHandleIsSuccess done) {
                               deleNoteModelWithModelType_BlockHandleIsSuccess(std::string("concern"),
                                                                               std::move(done));
                           },
                           [this](const platform::Json& items) { insertConcernListWithArr(items); }};
            handlePage(list, pageIndex, itemsOf(reply.datas()), block);
        },
        [block](const platform::Error&) {
            if (block) block(false);
        });
}

void RequestManager::insertZanListWithArr(const platform::Json& items) {
    if (!items.is_array() || !context()) return;
    for (const auto& item : items) {
        auto row = context()->insertNewObject<NoteMessageModel>(NoteMessageModel::kEntityName);
        row->setMessageType(std::string("zan"));
        row->setOtherKey1(storedText(item, "ID"));
        row->setPersonID(storedText(item, "UserID"));
        row->setHeadImage(staticHost() + storedText(item, "HeadImage"));
        row->setMessageTime(messageTimeText(storedText(item, "OperateDate")));
        row->setMessage(likeText(storedText(item, "type")));
        row->setName(storedText(item, "NickName"));
        row->setOtherKey3(storedText(item, "Identities"));
        row->setAdress(shortSenderAddress(item));
        context()->save();
    }
}

void RequestManager::insertConcernListWithArr(const platform::Json& items) {
    if (!items.is_array() || !context()) return;
    for (const auto& item : items) {
        auto row = context()->insertNewObject<NoteMessageModel>(NoteMessageModel::kEntityName);
        row->setMessageType(std::string("concern"));
        row->setOtherKey1(storedText(item, "ID"));
        row->setPersonID(storedText(item, "UserID"));
        row->setHeadImage(staticHost() + storedText(item, "HeadImage"));
        row->setMessageTime(messageTimeText(storedText(item, "ConcernTime")));
        row->setMessage(std::string("关注了我"));
        row->setName(storedText(item, "NickName"));
        row->setOtherKey3(storedText(item, "Identities"));
        row->setAdress(shortSenderAddress(item));
        context()->save();
    }
}

// --- notices and invitations ---

void RequestManager::requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(
    const std::string& pageIndex, const std::string& lastMessageID, BlockHandleIsSuccess block) {
    if (movedToMainThread([self = shared_from_this(), pageIndex, lastMessageID, block] {
            self->requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(pageIndex, lastMessageID,
                                                                                     block);
        }))
        return;
    if (!uid()) {
        if (block) block(true);
        return;
    }
    GET(
        apiURL("ashx/sys/sys_message.ashx?action=list"),
        {{"key", *uid()}, {"pagSize", "20"}, {"pagIndex", pageIndex}, {"ID", lastMessageID}},
        [this, pageIndex, block](const ServiceReply& reply) {
            PagedList list{[this](bool more) { unReadMessagesManager()->setSecondTbleCanReloadMore(more); },
                           // Every notice row, the invitations included: the notices list brings its own
                           // invitations back.
                           [this](BlockHandleIsSuccess done) {
                               deleNotiModelWithModelType_BlockHandleIsSuccess(std::string("note"),
                                                                               std::move(done));
                           },
                           [this](const platform::Json& items) { insertNoteListWithArr(items); }};
            handlePage(list, pageIndex, itemsOf(reply.datas()), block);
        },
        [block](const platform::Error&) {
            if (block) block(false);
        });
}

void RequestManager::requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(
    const std::string& pageIndex, const std::string& lastMessageID, BlockHandleIsSuccess block) {
    if (movedToMainThread([self = shared_from_this(), pageIndex, lastMessageID, block] {
            self->requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(pageIndex,
                                                                                       lastMessageID, block);
        }))
        return;
    if (!uid()) {
        if (block) block(true);
        return;
    }
    GET(
        apiURL("ashx/sys/sys_message.ashx?action=list&type=3"),
        {{"key", *uid()}, {"pagSize", "20"}, {"pagIndex", pageIndex}, {"ID", lastMessageID}},
        [this, pageIndex, block](const ServiceReply& reply) {
            PagedList list{[this](bool more) { unReadMessagesManager()->setThirdTableCanReloadMore(more); },
                           [this](BlockHandleIsSuccess done) {
                               deleNotiModelWithModelType_BlockHandleIsSuccess(std::string("invite"),
                                                                               std::move(done));
                           },
                           [this](const platform::Json& items) { insertInviteListArr(items); }};
            handlePage(list, pageIndex, itemsOf(reply.datas()), block);
        },
        [block](const platform::Error&) {
            if (block) block(false);
        });
}

void RequestManager::insertNoteListWithArr(const platform::Json& items) {
    if (!items.is_array() || !context()) return;
    for (const auto& item : items) {
        auto row = context()->insertNewObject<NotifyMessageModel>(NotifyMessageModel::kEntityName);
        fillNotice(*row, item);
        const NoticeKind kind = noticeKind(storedText(item, "type"));
        row->setMessageType(std::string(kind.messageType));
        if (kind.message) row->setMessage(std::string(kind.message));
        if (std::string_view(kind.messageType) == "note") row->setReplyText(storedText(item, "ReplyContent"));
        row->setOtherKey2(shortSenderAddress(item));
        row->setOtherKey3(storedText(item, "Identities"));
        context()->save();
    }
}

void RequestManager::insertInviteListArr(const platform::Json& items) {
    if (!items.is_array() || !context()) return;
    for (const auto& item : items) {
        auto row = context()->insertNewObject<NotifyMessageModel>(NotifyMessageModel::kEntityName);
        fillNotice(*row, item);
        row->setMessageType(std::string("invite"));
        row->setMessage(std::string("邀请我回答问题"));
        row->setOtherKey2(shortSenderAddress(item));
        row->setOtherKey3(storedText(item, "Identities"));
        context()->save();
    }
}
