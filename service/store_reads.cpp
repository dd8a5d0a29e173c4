#include "service/store_reads.h"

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
    return request("ListModel", {}, {{"contenKey1", false}, {"timeText1", false}});
}

FetchRequest StoreReads::expertRows() {
    return request("ListModel", Predicate::where("type1", "expert"), {{"timeText1", false}});
}

FetchRequest StoreReads::articleList() {
    return request("ArticleModel", {}, {{"timeText", false}});
}

FetchRequest StoreReads::cropCircles() {
    return request("CropModel", {}, {{"updateDate", false}});
}

FetchRequest StoreReads::circleQuestions(const std::string& cropID) {
    return request("ListModel", Predicate::where("cropID", cropID), {{"timeText1", false}});
}

FetchRequest StoreReads::noteMessages(const std::string& messageType) {
    return request("NoteMessageModel", Predicate::where("messageType", messageType),
                   {{"messageTime", false}});
}

FetchRequest StoreReads::noticeList() {
    return request("NotifyMessageModel", {}, {{"time", false}});
}

FetchRequest StoreReads::invitationList() {
    return request("NotifyMessageModel", Predicate::where("messageType", "invite"), {{"time", false}});
}

FetchRequest StoreReads::homeGrid() {
    return request("MainInterfaceListModel", {}, {});
}

FetchRequest StoreReads::earningCropBar() {
    return request("MainInterfaceListModel", {}, {{"cropId", true}});
}

FetchRequest StoreReads::earningArticles(const std::string& cropID) {
    Predicate filter = cropID == "0" ? Predicate() : Predicate::where("articleCropName", cropID);
    return request("BringMoneyArticleModel", filter, {{"isTop", false}, {"putDate", false}});
}
