#pragma once
// The classes of the local store's seven entities (model resource "model/YunZhiTang.json"). Every
// attribute is an optional text with a getter and a setter of the same name; the classes have no
// operations of their own. Rows come only from a context (insert or fetch).

#include <optional>
#include <string>

#include "platform/store/managed_object.h"
#include "platform/store/managed_object_model.h"

// Question rows, also the recommended-expert and advertisement rows of the question lists.
class ListModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ListModel";
    std::optional<std::string> type1() const { return valueForKey("type1"); }
    void setType1(std::optional<std::string> v) { setValue_forKey(std::move(v), "type1"); }
    std::optional<std::string> questionID() const { return valueForKey("questionID"); }
    void setQuestionID(std::optional<std::string> v) { setValue_forKey(std::move(v), "questionID"); }
    std::optional<std::string> cropID() const { return valueForKey("cropID"); }
    void setCropID(std::optional<std::string> v) { setValue_forKey(std::move(v), "cropID"); }
    std::optional<std::string> name1() const { return valueForKey("name1"); }
    void setName1(std::optional<std::string> v) { setValue_forKey(std::move(v), "name1"); }
    std::optional<std::string> icon1() const { return valueForKey("icon1"); }
    void setIcon1(std::optional<std::string> v) { setValue_forKey(std::move(v), "icon1"); }
    std::optional<std::string> personID1() const { return valueForKey("personID1"); }
    void setPersonID1(std::optional<std::string> v) { setValue_forKey(std::move(v), "personID1"); }
    std::optional<std::string> identities1() const { return valueForKey("identities1"); }
    void setIdentities1(std::optional<std::string> v) { setValue_forKey(std::move(v), "identities1"); }
    std::optional<std::string> identitiesName() const { return valueForKey("identitiesName"); }
    void setIdentitiesName(std::optional<std::string> v) { setValue_forKey(std::move(v), "identitiesName"); }
    std::optional<std::string> adress1() const { return valueForKey("adress1"); }
    void setAdress1(std::optional<std::string> v) { setValue_forKey(std::move(v), "adress1"); }
    std::optional<std::string> text1() const { return valueForKey("text1"); }
    void setText1(std::optional<std::string> v) { setValue_forKey(std::move(v), "text1"); }
    std::optional<std::string> photoStr1() const { return valueForKey("photoStr1"); }
    void setPhotoStr1(std::optional<std::string> v) { setValue_forKey(std::move(v), "photoStr1"); }
    std::optional<std::string> timeText1() const { return valueForKey("timeText1"); }
    void setTimeText1(std::optional<std::string> v) { setValue_forKey(std::move(v), "timeText1"); }
    std::optional<std::string> contenKey1() const { return valueForKey("contenKey1"); }
    void setContenKey1(std::optional<std::string> v) { setValue_forKey(std::move(v), "contenKey1"); }
    std::optional<std::string> replayCount1() const { return valueForKey("replayCount1"); }
    void setReplayCount1(std::optional<std::string> v) { setValue_forKey(std::move(v), "replayCount1"); }
    std::optional<std::string> isAnswer() const { return valueForKey("isAnswer"); }
    void setIsAnswer(std::optional<std::string> v) { setValue_forKey(std::move(v), "isAnswer"); }
    std::optional<std::string> isConcemed() const { return valueForKey("isConcemed"); }
    void setIsConcemed(std::optional<std::string> v) { setValue_forKey(std::move(v), "isConcemed"); }
    std::optional<std::string> bestReplay1() const { return valueForKey("bestReplay1"); }
    void setBestReplay1(std::optional<std::string> v) { setValue_forKey(std::move(v), "bestReplay1"); }
    std::optional<std::string> attribute1() const { return valueForKey("attribute1"); }
    void setAttribute1(std::optional<std::string> v) { setValue_forKey(std::move(v), "attribute1"); }
    std::optional<std::string> confirm1() const { return valueForKey("confirm1"); }
    void setConfirm1(std::optional<std::string> v) { setValue_forKey(std::move(v), "confirm1"); }
    std::optional<std::string> otherKey1() const { return valueForKey("otherKey1"); }
    void setOtherKey1(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey1"); }
    std::optional<std::string> otherKey2() const { return valueForKey("otherKey2"); }
    void setOtherKey2(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey2"); }
    std::optional<std::string> otherKey3() const { return valueForKey("otherKey3"); }
    void setOtherKey3(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey3"); }
};

// Article rows, also expert, advertisement and pending rows of the article list.
class ArticleModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ArticleModel";
    std::optional<std::string> type() const { return valueForKey("type"); }
    void setType(std::optional<std::string> v) { setValue_forKey(std::move(v), "type"); }
    std::optional<std::string> articleID() const { return valueForKey("articleID"); }
    void setArticleID(std::optional<std::string> v) { setValue_forKey(std::move(v), "articleID"); }
    std::optional<std::string> frompersonID() const { return valueForKey("frompersonID"); }
    void setFrompersonID(std::optional<std::string> v) { setValue_forKey(std::move(v), "frompersonID"); }
    std::optional<std::string> name() const { return valueForKey("name"); }
    void setName(std::optional<std::string> v) { setValue_forKey(std::move(v), "name"); }
    std::optional<std::string> icon() const { return valueForKey("icon"); }
    void setIcon(std::optional<std::string> v) { setValue_forKey(std::move(v), "icon"); }
    std::optional<std::string> personID() const { return valueForKey("personID"); }
    void setPersonID(std::optional<std::string> v) { setValue_forKey(std::move(v), "personID"); }
    std::optional<std::string> identities() const { return valueForKey("identities"); }
    void setIdentities(std::optional<std::string> v) { setValue_forKey(std::move(v), "identities"); }
    std::optional<std::string> attribute() const { return valueForKey("attribute"); }
    void setAttribute(std::optional<std::string> v) { setValue_forKey(std::move(v), "attribute"); }
    std::optional<std::string> adress() const { return valueForKey("adress"); }
    void setAdress(std::optional<std::string> v) { setValue_forKey(std::move(v), "adress"); }
    std::optional<std::string> textTitle() const { return valueForKey("textTitle"); }
    void setTextTitle(std::optional<std::string> v) { setValue_forKey(std::move(v), "textTitle"); }
    std::optional<std::string> textArticle() const { return valueForKey("textArticle"); }
    void setTextArticle(std::optional<std::string> v) { setValue_forKey(std::move(v), "textArticle"); }
    std::optional<std::string> photoStr() const { return valueForKey("photoStr"); }
    void setPhotoStr(std::optional<std::string> v) { setValue_forKey(std::move(v), "photoStr"); }
    std::optional<std::string> timeText() const { return valueForKey("timeText"); }
    void setTimeText(std::optional<std::string> v) { setValue_forKey(std::move(v), "timeText"); }
    std::optional<std::string> likeNames() const { return valueForKey("likeNames"); }
    void setLikeNames(std::optional<std::string> v) { setValue_forKey(std::move(v), "likeNames"); }
    std::optional<std::string> isAnswer() const { return valueForKey("isAnswer"); }
    void setIsAnswer(std::optional<std::string> v) { setValue_forKey(std::move(v), "isAnswer"); }
    std::optional<std::string> isZanCai() const { return valueForKey("isZanCai"); }
    void setIsZanCai(std::optional<std::string> v) { setValue_forKey(std::move(v), "isZanCai"); }
    std::optional<std::string> isConcemed() const { return valueForKey("isConcemed"); }
    void setIsConcemed(std::optional<std::string> v) { setValue_forKey(std::move(v), "isConcemed"); }
    std::optional<std::string> replayCount() const { return valueForKey("replayCount"); }
    void setReplayCount(std::optional<std::string> v) { setValue_forKey(std::move(v), "replayCount"); }
    std::optional<std::string> readCount() const { return valueForKey("readCount"); }
    void setReadCount(std::optional<std::string> v) { setValue_forKey(std::move(v), "readCount"); }
    std::optional<std::string> bestReplay() const { return valueForKey("bestReplay"); }
    void setBestReplay(std::optional<std::string> v) { setValue_forKey(std::move(v), "bestReplay"); }
    std::optional<std::string> confirm() const { return valueForKey("confirm"); }
    void setConfirm(std::optional<std::string> v) { setValue_forKey(std::move(v), "confirm"); }
    std::optional<std::string> contenKey() const { return valueForKey("contenKey"); }
    void setContenKey(std::optional<std::string> v) { setValue_forKey(std::move(v), "contenKey"); }
    std::optional<std::string> cropID() const { return valueForKey("cropID"); }
    void setCropID(std::optional<std::string> v) { setValue_forKey(std::move(v), "cropID"); }
    std::optional<std::string> fromPersonName() const { return valueForKey("fromPersonName"); }
    void setFromPersonName(std::optional<std::string> v) { setValue_forKey(std::move(v), "fromPersonName"); }
    std::optional<std::string> isZhuanZai() const { return valueForKey("isZhuanZai"); }
    void setIsZhuanZai(std::optional<std::string> v) { setValue_forKey(std::move(v), "isZhuanZai"); }
};

// The circles (crops) the user follows.
class CropModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "CropModel";
    std::optional<std::string> cropID() const { return valueForKey("cropID"); }
    void setCropID(std::optional<std::string> v) { setValue_forKey(std::move(v), "cropID"); }
    std::optional<std::string> name() const { return valueForKey("name"); }
    void setName(std::optional<std::string> v) { setValue_forKey(std::move(v), "name"); }
    std::optional<std::string> imageUrlStr() const { return valueForKey("imageUrlStr"); }
    void setImageUrlStr(std::optional<std::string> v) { setValue_forKey(std::move(v), "imageUrlStr"); }
    std::optional<std::string> updateDate() const { return valueForKey("updateDate"); }
    void setUpdateDate(std::optional<std::string> v) { setValue_forKey(std::move(v), "updateDate"); }
    std::optional<std::string> concernCount() const { return valueForKey("concernCount"); }
    void setConcernCount(std::optional<std::string> v) { setValue_forKey(std::move(v), "concernCount"); }
    std::optional<std::string> isConcern() const { return valueForKey("isConcern"); }
    void setIsConcern(std::optional<std::string> v) { setValue_forKey(std::move(v), "isConcern"); }
    std::optional<std::string> otherKey1() const { return valueForKey("otherKey1"); }
    void setOtherKey1(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey1"); }
    std::optional<std::string> otherKey2() const { return valueForKey("otherKey2"); }
    void setOtherKey2(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey2"); }
    std::optional<std::string> otherKey3() const { return valueForKey("otherKey3"); }
    void setOtherKey3(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey3"); }
};

// The followed crops of the home grid.
class MainInterfaceListModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "MainInterfaceListModel";
    std::optional<std::string> name() const { return valueForKey("name"); }
    void setName(std::optional<std::string> v) { setValue_forKey(std::move(v), "name"); }
    std::optional<std::string> imageName() const { return valueForKey("imageName"); }
    void setImageName(std::optional<std::string> v) { setValue_forKey(std::move(v), "imageName"); }
    std::optional<std::string> cropId() const { return valueForKey("cropId"); }
    void setCropId(std::optional<std::string> v) { setValue_forKey(std::move(v), "cropId"); }
};

// Chat partners, likes received and new followers.
class NoteMessageModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "NoteMessageModel";
    std::optional<std::string> messageType() const { return valueForKey("messageType"); }
    void setMessageType(std::optional<std::string> v) { setValue_forKey(std::move(v), "messageType"); }
    std::optional<std::string> otherKey1() const { return valueForKey("otherKey1"); }
    void setOtherKey1(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey1"); }
    std::optional<std::string> personID() const { return valueForKey("personID"); }
    void setPersonID(std::optional<std::string> v) { setValue_forKey(std::move(v), "personID"); }
    std::optional<std::string> name() const { return valueForKey("name"); }
    void setName(std::optional<std::string> v) { setValue_forKey(std::move(v), "name"); }
    std::optional<std::string> headImage() const { return valueForKey("headImage"); }
    void setHeadImage(std::optional<std::string> v) { setValue_forKey(std::move(v), "headImage"); }
    std::optional<std::string> otherKey3() const { return valueForKey("otherKey3"); }
    void setOtherKey3(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey3"); }
    std::optional<std::string> messageTime() const { return valueForKey("messageTime"); }
    void setMessageTime(std::optional<std::string> v) { setValue_forKey(std::move(v), "messageTime"); }
    std::optional<std::string> message() const { return valueForKey("message"); }
    void setMessage(std::optional<std::string> v) { setValue_forKey(std::move(v), "message"); }
    std::optional<std::string> unReadMessages() const { return valueForKey("unReadMessages"); }
    void setUnReadMessages(std::optional<std::string> v) { setValue_forKey(std::move(v), "unReadMessages"); }
    std::optional<std::string> adress() const { return valueForKey("adress"); }
    void setAdress(std::optional<std::string> v) { setValue_forKey(std::move(v), "adress"); }
    std::optional<std::string> otherKey2() const { return valueForKey("otherKey2"); }
    void setOtherKey2(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey2"); }
    std::optional<std::string> otherKey4() const { return valueForKey("otherKey4"); }
    void setOtherKey4(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey4"); }
    std::optional<std::string> otherKey5() const { return valueForKey("otherKey5"); }
    void setOtherKey5(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey5"); }
};

// Notices and invitations to answer.
class NotifyMessageModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "NotifyMessageModel";
    std::optional<std::string> messageType() const { return valueForKey("messageType"); }
    void setMessageType(std::optional<std::string> v) { setValue_forKey(std::move(v), "messageType"); }
    std::optional<std::string> message() const { return valueForKey("message"); }
    void setMessage(std::optional<std::string> v) { setValue_forKey(std::move(v), "message"); }
    std::optional<std::string> otherKey1() const { return valueForKey("otherKey1"); }
    void setOtherKey1(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey1"); }
    std::optional<std::string> personID() const { return valueForKey("personID"); }
    void setPersonID(std::optional<std::string> v) { setValue_forKey(std::move(v), "personID"); }
    std::optional<std::string> name() const { return valueForKey("name"); }
    void setName(std::optional<std::string> v) { setValue_forKey(std::move(v), "name"); }
    std::optional<std::string> headImage() const { return valueForKey("headImage"); }
    void setHeadImage(std::optional<std::string> v) { setValue_forKey(std::move(v), "headImage"); }
    std::optional<std::string> otherKey3() const { return valueForKey("otherKey3"); }
    void setOtherKey3(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey3"); }
    std::optional<std::string> otherKey2() const { return valueForKey("otherKey2"); }
    void setOtherKey2(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey2"); }
    std::optional<std::string> questionID() const { return valueForKey("questionID"); }
    void setQuestionID(std::optional<std::string> v) { setValue_forKey(std::move(v), "questionID"); }
    std::optional<std::string> cropID() const { return valueForKey("cropID"); }
    void setCropID(std::optional<std::string> v) { setValue_forKey(std::move(v), "cropID"); }
    std::optional<std::string> text() const { return valueForKey("text"); }
    void setText(std::optional<std::string> v) { setValue_forKey(std::move(v), "text"); }
    std::optional<std::string> replyText() const { return valueForKey("replyText"); }
    void setReplyText(std::optional<std::string> v) { setValue_forKey(std::move(v), "replyText"); }
    std::optional<std::string> image() const { return valueForKey("image"); }
    void setImage(std::optional<std::string> v) { setValue_forKey(std::move(v), "image"); }
    std::optional<std::string> time() const { return valueForKey("time"); }
    void setTime(std::optional<std::string> v) { setValue_forKey(std::move(v), "time"); }
};

// Earning articles, per crop.
class BringMoneyArticleModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "BringMoneyArticleModel";
    std::optional<std::string> articleID() const { return valueForKey("articleID"); }
    void setArticleID(std::optional<std::string> v) { setValue_forKey(std::move(v), "articleID"); }
    std::optional<std::string> articleTitle() const { return valueForKey("articleTitle"); }
    void setArticleTitle(std::optional<std::string> v) { setValue_forKey(std::move(v), "articleTitle"); }
    std::optional<std::string> articleABS() const { return valueForKey("articleABS"); }
    void setArticleABS(std::optional<std::string> v) { setValue_forKey(std::move(v), "articleABS"); }
    std::optional<std::string> articleCropName() const { return valueForKey("articleCropName"); }
    void setArticleCropName(std::optional<std::string> v) {
        setValue_forKey(std::move(v), "articleCropName");
    }
    std::optional<std::string> articleTakeCount() const { return valueForKey("articleTakeCount"); }
    void setArticleTakeCount(std::optional<std::string> v) {
        setValue_forKey(std::move(v), "articleTakeCount");
    }
    std::optional<std::string> articleReadCount() const { return valueForKey("articleReadCount"); }
    void setArticleReadCount(std::optional<std::string> v) {
        setValue_forKey(std::move(v), "articleReadCount");
    }
    std::optional<std::string> articleMyReadCount() const { return valueForKey("articleMyReadCount"); }
    void setArticleMyReadCount(std::optional<std::string> v) {
        setValue_forKey(std::move(v), "articleMyReadCount");
    }
    std::optional<std::string> isTop() const { return valueForKey("isTop"); }
    void setIsTop(std::optional<std::string> v) { setValue_forKey(std::move(v), "isTop"); }
    std::optional<std::string> putDate() const { return valueForKey("putDate"); }
    void setPutDate(std::optional<std::string> v) { setValue_forKey(std::move(v), "putDate"); }
    std::optional<std::string> photoStr() const { return valueForKey("photoStr"); }
    void setPhotoStr(std::optional<std::string> v) { setValue_forKey(std::move(v), "photoStr"); }
    std::optional<std::string> articleType() const { return valueForKey("articleType"); }
    void setArticleType(std::optional<std::string> v) { setValue_forKey(std::move(v), "articleType"); }
    std::optional<std::string> isSelfShare() const { return valueForKey("isSelfShare"); }
    void setIsSelfShare(std::optional<std::string> v) { setValue_forKey(std::move(v), "isSelfShare"); }
    std::optional<std::string> isUserArticle() const { return valueForKey("isUserArticle"); }
    void setIsUserArticle(std::optional<std::string> v) { setValue_forKey(std::move(v), "isUserArticle"); }
    std::optional<std::string> otherKey1() const { return valueForKey("otherKey1"); }
    void setOtherKey1(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey1"); }
    std::optional<std::string> otherKey2() const { return valueForKey("otherKey2"); }
    void setOtherKey2(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey2"); }
    std::optional<std::string> otherKey3() const { return valueForKey("otherKey3"); }
    void setOtherKey3(std::optional<std::string> v) { setValue_forKey(std::move(v), "otherKey3"); }
};

// Makes the store create the classes above for their entities.
void registerYunZhiTangClasses(platform::ManagedObjectModel& model);
