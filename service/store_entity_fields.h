#pragma once
// The one list of the local store's entities and their attributes (model resource
// "model/YunZhiTang.json"). Every attribute is an optional text read by a getter of its own name and
// written by a setter "set" + that name. store_entities.h declares the accessors from these lists,
// store_entities.cpp defines them, and the store's tests walk the same lists against the model file.
//
// YZT_<ENTITY>_FIELDS(X, Class) calls X(Class, getter, setter) once per attribute, in the model's
// order; YZT_STORE_ENTITIES(E) calls E(Class, FIELDS) once per entity.

// Question rows, also the recommended-expert and advertisement rows of the question lists.
#define YZT_LISTMODEL_FIELDS(X, Class)          \
    X(Class, type1, setType1)                   \
    X(Class, questionID, setQuestionID)         \
    X(Class, cropID, setCropID)                 \
    X(Class, name1, setName1)                   \
    X(Class, icon1, setIcon1)                   \
    X(Class, personID1, setPersonID1)           \
    X(Class, identities1, setIdentities1)       \
    X(Class, identitiesName, setIdentitiesName) \
    X(Class, adress1, setAdress1)               \
    X(Class, text1, setText1)                   \
    X(Class, photoStr1, setPhotoStr1)           \
    X(Class, timeText1, setTimeText1)           \
    X(Class, contenKey1, setContenKey1)         \
    X(Class, replayCount1, setReplayCount1)     \
    X(Class, isAnswer, setIsAnswer)             \
    X(Class, isConcemed, setIsConcemed)         \
    X(Class, bestReplay1, setBestReplay1)       \
    X(Class, attribute1, setAttribute1)         \
    X(Class, confirm1, setConfirm1)             \
    X(Class, otherKey1, setOtherKey1)           \
    X(Class, otherKey2, setOtherKey2)           \
    X(Class, otherKey3, setOtherKey3)

// Article rows, also expert, advertisement and pending rows of the article list.
#define YZT_ARTICLEMODEL_FIELDS(X, Class)       \
    X(Class, type, setType)                     \
    X(Class, articleID, setArticleID)           \
    X(Class, frompersonID, setFrompersonID)     \
    X(Class, name, setName)                     \
    X(Class, icon, setIcon)                     \
    X(Class, personID, setPersonID)             \
    X(Class, identities, setIdentities)         \
    X(Class, attribute, setAttribute)           \
    X(Class, adress, setAdress)                 \
    X(Class, textTitle, setTextTitle)           \
    X(Class, textArticle, setTextArticle)       \
    X(Class, photoStr, setPhotoStr)             \
    X(Class, timeText, setTimeText)             \
    X(Class, likeNames, setLikeNames)           \
    X(Class, isAnswer, setIsAnswer)             \
    X(Class, isZanCai, setIsZanCai)             \
    X(Class, isConcemed, setIsConcemed)         \
    X(Class, replayCount, setReplayCount)       \
    X(Class, readCount, setReadCount)           \
    X(Class, bestReplay, setBestReplay)         \
    X(Class, confirm, setConfirm)               \
    X(Class, contenKey, setContenKey)           \
    X(Class, cropID, setCropID)                 \
    X(Class, fromPersonName, setFromPersonName) \
    X(Class, isZhuanZai, setIsZhuanZai)

// The circles (crops) the user follows.
#define YZT_CROPMODEL_FIELDS(X, Class)      \
    X(Class, cropID, setCropID)             \
    X(Class, name, setName)                 \
    X(Class, imageUrlStr, setImageUrlStr)   \
    X(Class, updateDate, setUpdateDate)     \
    X(Class, concernCount, setConcernCount) \
    X(Class, isConcern, setIsConcern)       \
    X(Class, otherKey1, setOtherKey1)       \
    X(Class, otherKey2, setOtherKey2)       \
    X(Class, otherKey3, setOtherKey3)

// The followed crops of the home grid.
#define YZT_MAININTERFACELISTMODEL_FIELDS(X, Class) \
    X(Class, name, setName)                         \
    X(Class, imageName, setImageName)               \
    X(Class, cropId, setCropId)

// Chat partners, likes received and new followers.
#define YZT_NOTEMESSAGEMODEL_FIELDS(X, Class)   \
    X(Class, messageType, setMessageType)       \
    X(Class, otherKey1, setOtherKey1)           \
    X(Class, personID, setPersonID)             \
    X(Class, name, setName)                     \
    X(Class, headImage, setHeadImage)           \
    X(Class, otherKey3, setOtherKey3)           \
    X(Class, messageTime, setMessageTime)       \
    X(Class, message, setMessage)               \
    X(Class, unReadMessages, setUnReadMessages) \
    X(Class, adress, setAdress)                 \
    X(Class, otherKey2, setOtherKey2)           \
    X(Class, otherKey4, setOtherKey4)           \
    X(Class, otherKey5, setOtherKey5)

// Notices and invitations to answer.
#define YZT_NOTIFYMESSAGEMODEL_FIELDS(X, Class) \
    X(Class, messageType, setMessageType)       \
    X(Class, message, setMessage)               \
    X(Class, otherKey1, setOtherKey1)           \
    X(Class, personID, setPersonID)             \
    X(Class, name, setName)                     \
    X(Class, headImage, setHeadImage)           \
    X(Class, otherKey3, setOtherKey3)           \
    X(Class, otherKey2, setOtherKey2)           \
    X(Class, questionID, setQuestionID)         \
    X(Class, cropID, setCropID)                 \
    X(Class, text, setText)                     \
    X(Class, replyText, setReplyText)           \
    X(Class, image, setImage)                   \
    X(Class, time, setTime)

// Earning articles, per crop.
#define YZT_BRINGMONEYARTICLEMODEL_FIELDS(X, Class)     \
    X(Class, articleID, setArticleID)                   \
    X(Class, articleTitle, setArticleTitle)             \
    X(Class, articleABS, setArticleABS)                 \
    X(Class, articleCropName, setArticleCropName)       \
    X(Class, articleTakeCount, setArticleTakeCount)     \
    X(Class, articleReadCount, setArticleReadCount)     \
    X(Class, articleMyReadCount, setArticleMyReadCount) \
    X(Class, isTop, setIsTop)                           \
    X(Class, putDate, setPutDate)                       \
    X(Class, photoStr, setPhotoStr)                     \
    X(Class, articleType, setArticleType)               \
    X(Class, isSelfShare, setIsSelfShare)               \
    X(Class, isUserArticle, setIsUserArticle)           \
    X(Class, otherKey1, setOtherKey1)                   \
    X(Class, otherKey2, setOtherKey2)                   \
    X(Class, otherKey3, setOtherKey3)

#define YZT_STORE_ENTITIES(E)                                    \
    E(ListModel, YZT_LISTMODEL_FIELDS)                           \
    E(ArticleModel, YZT_ARTICLEMODEL_FIELDS)                     \
    E(CropModel, YZT_CROPMODEL_FIELDS)                           \
    E(MainInterfaceListModel, YZT_MAININTERFACELISTMODEL_FIELDS) \
    E(NoteMessageModel, YZT_NOTEMESSAGEMODEL_FIELDS)             \
    E(NotifyMessageModel, YZT_NOTIFYMESSAGEMODEL_FIELDS)         \
    E(BringMoneyArticleModel, YZT_BRINGMONEYARTICLEMODEL_FIELDS)
