// What the user does to the rows: a tap opens a chat (and marks it read) or a person's page; the
// "管理" button's edit mode and the swipe delete a row here and on the server; the notifications that
// open a question or say it is gone.

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/emergency_scene.h"
#include "common/failure_text.h"
#include "common/jump_view_controller.h"
#include "common/some_essential_words_alert.h"
#include "messages/message_vc.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"
#include "service/store_entities.h"
#include "service/vk_unread_messages_manager.h"

using namespace platform;

namespace {

// The rows of every list, of either entity, keep their id, kind and person under the same names.
constexpr const char* kIDKey = NoteMessageModel::Key::otherKey1;
static_assert(std::string_view(kIDKey) == NotifyMessageModel::Key::otherKey1);
static_assert(std::string_view(NoteMessageModel::Key::messageType) == NotifyMessageModel::Key::messageType);
static_assert(std::string_view(NoteMessageModel::Key::personID) == NotifyMessageModel::Key::personID);

// A delete the server refused without a word of its own.
constexpr const char* kDeleteRefused = "删除失败";

// A count text read as an integer (0 when it is not a number).
int64_t countOf(const std::optional<std::string>& text) {
    return text ? std::atoll(text->c_str()) : 0;
}

// The person page: the share pages' base, the page path ending in "?userId", "=" and the id, the id
// encoded as a query value.
std::string personPageAddress(const std::string& pagePath, const std::string& personID) {
    return Settings::shared().sharePageHost() + "/v1" + pagePath + "=" + percentEncode(personID);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Message actions

void MessageVC::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    auto k = listOf(tableView);
    if (!k || !controllers_[*k]) return;
    auto row = std::dynamic_pointer_cast<NoteMessageModel>(controllers_[*k]->objectAtIndexPath(indexPath));
    if (!row) return;
    if (*k == kChats) {
        markChatRead(row, true);
        pushPersonPage("/pages/user/chat-room.html?userId", row->personID().value_or(""));
    } else if (*k == kLikes || *k == kFollows) {
        pushPersonPage("/pages/user/other-person-msg.html?userId", row->personID().value_or(""));
    }
}

void MessageVC::pushPersonPage(const std::string& pagePath, const std::string& personID) {
    auto page = std::make_shared<JumpViewController>();
    page->setHtmlAddress(personPageAddress(pagePath, personID));
    pushHidingBottomBar(page);
}

void MessageVC::markChatRead(const std::shared_ptr<ManagedObject>& object, bool reloadAfter) {
    auto row = std::dynamic_pointer_cast<NoteMessageModel>(object);
    if (!row) return;
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    manager_->postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
        std::string(), row->personID(), [weak, row, reloadAfter](bool ok) {
            auto self = weak.lock();
            if (!ok || !self) return;
            const int64_t n = countOf(row->unReadMessages());
            auto& unread = *self->unReadMessagesManager_;
            unread.setChatUnReadMessages(unread.chatUnReadMessages() - n);
            unread.setUnReadMessageCount(unread.unReadMessageCount() - n);
            if (unread.unReadMessageCount() == 0 || unread.chatUnReadMessages() < 1)
                unread.hiddenMessageBadgeWithTag(kFirstDotTag);
            unread.setTabBarBadgeWithItem(2);
            if (!reloadAfter) return;
            if (row->managedObjectContext()) {
                row->setUnReadMessages(std::string("0"));
                if (self->managedObjectContext_ && self->managedObjectContext_->save())
                    self->tables_[kChats]->reloadData();
            }
        });
}

void MessageVC::jumpToQuestionInfo() {
    pushEmergencyScene(*this, "answers");
}

void MessageVC::inputAnAlert() {
    SomeEssentialWordsAlert::initOneAlertWithViewController_ActionTittle(sharedAs<ViewControllerBase>(),
                                                                         "所选问题已删除！");
}

// ---------------------------------------------------------------------------------------------
// Editing and deleting

void MessageVC::editTable() {
    const double W = Screen::width();
    const auto k = static_cast<size_t>(std::floor(scrollView_->contentOffset().x / W));
    if (k >= kListCount) return;
    const bool editing = tables_[k]->isEditing();
    tables_[k]->setEditing(!editing, true);
    setEditTitle(editing ? "管理" : "确定");
}

bool MessageVC::tableView_canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    auto k = listOf(tableView);
    if (!k || !controllers_[*k]) return false;
    if (*k != kChats) return true;
    auto row = controllers_[*k]->objectAtIndexPath(indexPath);
    return row && row->valueForKey(NoteMessageModel::Key::personID) != std::optional<std::string>("1");
}

TableViewCellEditingStyle MessageVC::tableView_editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
}

std::string MessageVC::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                   const IndexPath&) {
    return "删除";
}

void MessageVC::tableView_commitEditingStyle_forRowAtIndexPath(TableView& tableView,
                                                               TableViewCellEditingStyle style,
                                                               const IndexPath& indexPath) {
    if (style != TableViewCellEditingStyle::Delete) return;
    auto k = listOf(tableView);
    if (!k || !controllers_[*k] || !managedObjectContext_) return;
    auto row = controllers_[*k]->objectAtIndexPath(indexPath);
    if (!row) return;
    tableView.beginUpdates();

    const auto otherKey1 = row->valueForKey(kIDKey);
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    // The row goes at once; should the server refuse the delete, or never get it, the failure is
    // said and the row comes back as it was.
    BlockHandleFailure notDeleted = [weak, k = *k, deleted = DeletedRow::of(*row),
                                     era = signInChangeCount()](const RequestFailure& failure) {
        if (auto self = weak.lock()) self->deleteFailed(k, deleted, failure, era);
    };
    if (*k == kChats) {
        manager_->postDeleteMessagesWithType_PersonID_BlockHandelSuccess(
            std::string("noty"), row->valueForKey(NoteMessageModel::Key::personID),
            [weak, row](bool ok) {
                if (auto self = weak.lock(); ok && self) self->markChatRead(row, false);
            },
            notDeleted);
    } else if (*k == kNotices || *k == kInvites) {
        manager_->postDeleteMessagesWithType_PersonID_BlockHandelSuccess(std::string("note"), otherKey1,
                                                                         nullptr, notDeleted);
    } else if (*k == kLikes) {
        manager_->deleteZanMessageWithID_BlockHandelSuccess(otherKey1, nullptr, notDeleted);
    } else {
        manager_->deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(otherKey1, nullptr, notDeleted);
    }

    managedObjectContext_->deleteObject(row);
    if (managedObjectContext_->save()) {
        startList(*k, false);
        tableView.deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Right);
    } else {
        // The row is still stored: the list shows the store again rather than hide a stored row.
        managedObjectContext_->undeleteObject(row);
        startList(*k, false);
        tableView.reloadData();
    }
    tableView.setEditing(false, true);
    setEditTitle("管理");
    tableView.endUpdates();
}

MessageVC::DeletedRow MessageVC::DeletedRow::of(const ManagedObject& row) {
    DeletedRow deleted;
    deleted.entity = row.entity().name();
    for (const auto& key : row.entity().attributes()) deleted.values.emplace_back(key, row.valueForKey(key));
    return deleted;
}

std::optional<std::string> MessageVC::DeletedRow::value(std::string_view key) const {
    for (const auto& [name, value] : values)
        if (name == key) return value;
    return std::nullopt;
}

void MessageVC::deleteFailed(size_t k, const DeletedRow& deleted, const RequestFailure& failure,
                             uint64_t era) {
    // The row was the list of a sign-in that has ended since: it does not come back to the next one.
    if (era != signInChangeCount()) return;
    toastFailure(failure, kDeleteRefused, view());
    if (!managedObjectContext_) return;
    // A page 1 loaded meanwhile may have stored the message again: it is not stored twice. Rows are
    // the same message by their kind, their person and their server id.
    FetchRequest same(deleted.entity);
    for (const char* key : {NoteMessageModel::Key::messageType, NoteMessageModel::Key::personID, kIDKey})
        same.predicate = same.predicate.andWhere(key, deleted.value(key));
    same.fetchLimit = 1;
    auto stored = managedObjectContext_->executeFetchRequest(same);
    if (!stored || !stored->empty()) return;
    auto row = managedObjectContext_->insertNewObject(deleted.entity);
    for (const auto& [key, value] : deleted.values) row->setValue_forKey(value, key);
    if (!managedObjectContext_->save()) {
        managedObjectContext_->deleteObject(row);
        return;
    }
    startList(k, true);
}

void MessageVC::deleNoteModelWithModelType_PersonID_BlockHandleIsSuccess(const std::string& kind,
                                                                         const std::string& personID,
                                                                         std::function<void(bool)> block) {
    if (!managedObjectContext_) return;
    FetchRequest request(NoteMessageModel::kEntityName);
    request.predicate = Predicate::where(NoteMessageModel::Key::messageType, kind);
    request.sortDescriptors = {{NoteMessageModel::Key::messageTime, true}};
    auto rows = managedObjectContext_->executeFetchRequest(request);
    if (!rows) return;
    for (const auto& row : *rows)
        if (row->valueForKey(NoteMessageModel::Key::personID) == std::optional<std::string>(personID))
            managedObjectContext_->deleteObject(row);
    if (managedObjectContext_->save() && block) block(true);
}
