/*
 * Builds the fetch requests of the list screens without running them: no context is touched and no
 * state is kept, so each call returns a fresh request. A method picks an entity, a filter and a
 * sort order, and one shared helper puts them together. An empty predicate leaves the rows
 * unfiltered, and the flag beside a sort key is true for ascending.
 */
#include "service/store_reads.h"

#include "service/store_entities.h"

using platform::FetchRequest;
using platform::Predicate;

namespace {
FetchRequest request(const char* entity, Predicate predicate, std::vector<platform::SortDescriptor> sort) {
    FetchRequest r(entity);
    r.predicate = std::move(predicate);
    r.sortDescriptors = std::move(sort);
    return r;
}
}  // namespace

FetchRequest StoreReads::questionList() {
    // The second key only orders rows whose `contenKey1` is equal; swapping the two would let a
    // newer unpinned row pass a pinned one.
    return request(ListModel::kEntityName, {},
                   {{ListModel::Key::contenKey1, false}, {ListModel::Key::timeText1, false}});
}

FetchRequest StoreReads::expertRows() {
    return request(ListModel::kEntityName, Predicate::where(ListModel::Key::type1, "expert"),
                   {{ListModel::Key::timeText1, false}});
}

FetchRequest StoreReads::articleList() {
    return request(ArticleModel::kEntityName, {}, {{ArticleModel::Key::timeText, false}});
}

FetchRequest StoreReads::cropCircles() {
    return request(CropModel::kEntityName, {}, {{CropModel::Key::updateDate, false}});
}

FetchRequest StoreReads::circleQuestions(const std::string& cropID) {
    return request(ListModel::kEntityName, Predicate::where(ListModel::Key::cropID, cropID),
                   {{ListModel::Key::timeText1, false}});
}

FetchRequest StoreReads::noteMessages(const std::string& messageType) {
    return request(NoteMessageModel::kEntityName,
                   Predicate::where(NoteMessageModel::Key::messageType, messageType),
                   {{NoteMessageModel::Key::messageTime, false}});
}

FetchRequest StoreReads::noticeList() {
    return request(NotifyMessageModel::kEntityName, {}, {{NotifyMessageModel::Key::time, false}});
}

FetchRequest StoreReads::invitationList() {
    return request(NotifyMessageModel::kEntityName,
                   Predicate::where(NotifyMessageModel::Key::messageType, "invite"),
                   {{NotifyMessageModel::Key::time, false}});
}

FetchRequest StoreReads::homeGrid() {
    // Without a sort descriptor the request asks for no order, unlike earningCropBar(), which
    // reads the same entity.
    return request(MainInterfaceListModel::kEntityName, {}, {});
}

FetchRequest StoreReads::earningCropBar() {
    // Texts are compared, so a `cropId` of "10" comes before "9".
    return request(MainInterfaceListModel::kEntityName, {}, {{MainInterfaceListModel::Key::cropId, true}});
}

FetchRequest StoreReads::earningArticles(const std::string& cropID) {
    // Only the exact text "0" drops the filter; an empty `cropID` still filters, on the empty
    // text.
    Predicate filter =
        cropID == "0" ? Predicate() : Predicate::where(BringMoneyArticleModel::Key::articleCropName, cropID);
    return request(
        BringMoneyArticleModel::kEntityName, filter,
        {{BringMoneyArticleModel::Key::isTop, false}, {BringMoneyArticleModel::Key::putDate, false}});
}
