#pragma once
// The app's one service object. Screens, cells and managers reach the API server through its
// operations and hand state to one another through its properties. Its state, the store and every
// block are touched on the main thread only: an operation called from another thread moves itself
// there first (service/main_thread_entry.h), and replies come back there.
//
// Adding an operation: declare it in the "Operations" section below and define it in a .cpp file of
// its own area (request_manager_question_feed.cpp, ...). Build its URL with apiURL(), send it with GET(),
// POST() or POSTMultipart(), test the ServiceReply in the reply handler, write store rows through
// `context()` with the stored-text helpers (service/stored_text.h), and call the blocks back with
// deliver() (payload first, then the flag, in the same turn). Helpers and state that only one area
// needs stay in that area's files (see the nested area classes at the end of the class).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http_client.h"
#include "service/chat_app_requests.h"
#include "service/item_acts.h"
#include "service/list_loads.h"
#include "service/order_reply.h"
#include "service/post_drafts.h"
#include "service/posting_types.h"
#include "service/reply_owner.h"
#include "service/request_failure.h"
#include "service/service_reply.h"

namespace platform {
class ManagedObjectContext;
}

class User;
class SomeEssentialWords;
class VKLocationManager;
class VKUnreadMessagesManager;
class VKEditArticleManager;
class ListModel;
class ArticleModel;
class CropModel;
class AnswerModel;
class VKExpertModel;
class MainInterfaceListModel;
class VKPackedLIstModel;

class RequestManager : public std::enable_shared_from_this<RequestManager> {
  public:
    // The error domain of a reply whose body is no readable JSON object.
    static constexpr const char* kUnreadableReplyErrorDomain = "RequestManager.unreadableReply";
    // The parameter that carries the login key. It goes out only with a key: signed out, a request
    // leaves it out, whether its address is formatted (apiURL) or its parameters listed (addKey).
    static constexpr const char* kKeyParameter = "key";

    using Text = std::optional<std::string>;
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // Completion blocks. The payload block of an operation takes what that operation hands over
    // (a dictionary, the reply's `datas`, a list of records); these are the common shapes.
    using BlockHandleIsSuccess = std::function<void(bool isSuccess)>;
    // A toggle the server took (a like, a vote), with what its reply says it left
    // (service/toggle_reply.h): none when the reply says neither.
    using BlockHandleLikeLeft = std::function<void(std::optional<bool> liked)>;
    using BlockHandleVoteLeft = std::function<void(std::optional<int> vote)>;
    // The end of a request of a stored feed's load (service/list_loads.h): YES when loaded.
    using BlockHandleLoadEnd = std::function<void(LoadEnd end)>;
    using BlockHandleDic = std::function<void(const std::optional<platform::Json>& dic)>;
    // Why a read or change of an article did not go through, and whether the server says the article
    // is gone.
    using BlockHandleArticleRefused = std::function<void(const RequestFailure& failure, bool gone)>;
    using BlockHandleWithfailure = std::function<void(const platform::Error& error)>;

    // --- creation ---
    // The shared instance, created on first use (exactly once, also when two first calls race)
    // with the store context that the context provider gives.
    static std::shared_ptr<RequestManager> shareWithMessagesManager();
    // Where the shared instance takes its store context from: the application delegate registers
    // its context accessor at launch. Without a provider the instance has no context.
    static void setContextProvider(std::function<Context()> provider);
    // How an operation asks the system to open an address (the chat app's install page): the
    // application delegate registers it at launch. Without an opener nothing opens.
    static void setURLOpener(std::function<void(const std::string& url)> opener);
    // Drops the shared instance (tests); the next shareWithMessagesManager() makes a new one.
    static void resetSharedForTesting();
    // A separate instance on a given context (tests), set up as the shared one is.
    static std::shared_ptr<RequestManager> create(Context context);

    // Stores `uid` under "uid" and `UID` under "UID" in the user defaults (an absent value removes
    // its key) and writes them at once. Without a login key the unread counters are cleared.
    // A key other than the one stored before ends that sign-in: what waited for it or was read for
    // it ends with it (the chat app's authorisation and payment waits, the wallet's balance and flags,
    // the user's profile and rights, the stored lists it loaded for itself: deleteAccountOwnedRows),
    // all before the new key is written; the change is then announced (kSignInDidChange), and the
    // holders in memory, the unread counters among them, let go of it. Without a key nobody's profile
    // or rights are kept.
    void saveUid();
    // Whether the key the last saveUid() stored could not be written for want of room: it waits for
    // room (platform::WritesAwaitingRoom) and a kill before then signs the user out.
    bool signInKeyWaitsForRoom() const { return keyWaitsForRoom_; }
    // Posted by saveUid() on the main thread once a changed login key is written (a sign-out, a
    // refused key, another sign-in, the same account signing in again after its key ended). Whatever
    // outlives one sign-in (a tab root, a manager, a loaded-once flag, a list in memory) lets go of
    // what it holds for the sign-in that ended when it hears this. No user info.
    static constexpr const char* kSignInDidChange = "YZTSignInDidChange";

    // "0分钟前", "5分钟前", "3小时前", "2天前", "1月前", "1年前": how long ago `date` (seconds since
    // the epoch) was, by the main loop's clock. An absent or future date gives "0分钟前".
    static std::string compareCurrentTime(std::optional<double> date);

    // --- collaborators (set once at creation) ---
    // The HTTP client of every request; replies come back as raw bytes.
    platform::HttpClient& requestManager() const { return *requestManager_; }
    const Context& context() const { return context_; }
    const std::shared_ptr<User>& user() const { return user_; }
    const std::shared_ptr<SomeEssentialWords>& words() const { return words_; }
    const std::shared_ptr<VKLocationManager>& locationManager() const { return locationManager_; }
    const std::shared_ptr<VKUnreadMessagesManager>& unReadMessagesManager() const {
        return unReadMessagesManager_;
    }
    const std::shared_ptr<VKEditArticleManager>& editManager() const { return editManager_; }

    // --- sign-in state ---
    // The login key, sent as `key`; absent when nobody is signed in. Setting it stores nothing
    // until saveUid().
    const Text& uid() const { return uid_; }
    void setUid(Text v) { uid_ = std::move(v); }
    // The signed-in user's id.
    const Text& UID() const { return UID_; }
    void setUID(Text v) { UID_ = std::move(v); }
    // The account the sign-in names (User::accountOf): its user id, kept by this run's sign-in or
    // stored by an earlier one, else its profile's id; "" when signed out or when nothing names one.
    // It owns the drafts (no draft is kept or shown for ""), the payments under way and the posts.
    std::string signedInAccount() const;
    // Whether `writer` (the account that handed a post over) is still the signed-in account: a post
    // checks it before each of its steps and ends as refused when another account, or nobody, is
    // signed in: a post never goes out without a key, whatever writer it names ("" included).
    bool isSignedInAs(const std::string& writer) const {
        return uid_.has_value() && signedInAccount() == writer;
    }
    // Whether a post can be handed over now: only a signed-in account writes one. Signed out, the
    // hand-over operations store and hand over nothing and answer NO, and every control that sends
    // what the user wrote (the editor's "发布", "提交问题", the reply, comment and remark bars' send,
    // the reprint's "发送") says "未登录" first, keeping the words and pictures on screen.
    bool mayHandOverPost() const { return uid_.has_value(); }
    // Who did an act (ReplyOwner::doer), taken when it is sent: the login and the account it names.
    struct Doer {
        Text key;
        std::string account;
    };
    Doer doer() const { return {uid_, signedInAccount()}; }
    // Whether the one who did an act is signed in now: the same login, or the same named account
    // signed in again. What the act leaves as the signed-in account's own state is kept only then.
    bool isSignedInAs(const Doer& doer) const {
        return (doer.key && doer.key == uid_) || (!doer.account.empty() && doer.account == signedInAccount());
    }

    // --- hand-over between screens (kept until the next write) ---
    // The question the question screen shows.
    const std::shared_ptr<ListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ListModel> v) { model_ = std::move(v); }
    // The circle (crop) of the current question or circle screen.
    const Text& cropID() const { return cropID_; }
    void setCropID(Text v) { cropID_ = std::move(v); }
    // The circle row chosen in the ask-expert tab's crop strip.
    const std::shared_ptr<CropModel>& crop() const { return crop_; }
    void setCrop(std::shared_ptr<CropModel> v) { crop_ = std::move(v); }
    // The article row handed to the article and reprint screens.
    const std::shared_ptr<ArticleModel>& articleModel() const { return articleModel_; }
    void setArticleModel(std::shared_ptr<ArticleModel> v) { articleModel_ = std::move(v); }
    // The `datas` of the last article loaded.
    const std::optional<platform::Json>& articleInfoDic() const { return articleInfoDic_; }
    void setArticleInfoDic(std::optional<platform::Json> v) { articleInfoDic_ = std::move(v); }
    const Text& articleID() const { return articleID_; }
    void setArticleID(Text v) { articleID_ = std::move(v); }
    // The question that the move-to-another-circle screen moves.
    const Text& needChangeQuestionID() const { return needChangeQuestionID_; }
    void setNeedChangeQuestionID(Text v) { needChangeQuestionID_ = std::move(v); }

    // --- lists kept for the whole life of the instance, emptied and refilled in place ---
    std::vector<std::shared_ptr<AnswerModel>>& answersArr() { return answersArr_; }
    std::vector<std::shared_ptr<CropModel>>& cropListArr() { return cropListArr_; }

    // --- state of the list loaders ---
    // Where each stored list stands (the rows of which list, how many pages, their cursor): the page
    // a screen asks next of it is `nextPageOf` its list.
    const ListLoads& questionListPosition() const { return questionListLoads_; }
    const ListLoads& articleListPosition() const { return articleListLoads_; }
    const ListLoads& messageListPosition(size_t place) const {
        return messageListLoads_[place < 5 ? place : 0];
    }
    // The cursor the stored question rows end with: the feed's position (ListLoads) owns it.
    Text questionLastModelID() const { return questionListLoads_.cursor(); }
    const Text& theTopNewQuestionTime() const { return theTopNewQuestionTime_; }
    void setTheTopNewQuestionTime(Text v) { theTopNewQuestionTime_ = std::move(v); }
    const Text& expertQuestionTime() const { return expertQuestionTime_; }
    void setExpertQuestionTime(Text v) { expertQuestionTime_ = std::move(v); }
    const Text& expertQuestionContentKey() const { return expertQuestionContentKey_; }
    void setExpertQuestionContentKey(Text v) { expertQuestionContentKey_ = std::move(v); }
    Text articleLastModelID() const { return articleListLoads_.cursor(); }
    const Text& expertArticleTime() const { return expertArticleTime_; }
    void setExpertArticleTime(Text v) { expertArticleTime_ = std::move(v); }

    // --- state of the background posts ---
    // The photo field of the question being posted: each uploaded address followed by "*".
    const Text& questionImageUploadStr() const { return questionImageUploadStr_; }
    void setQuestionImageUploadStr(Text v) { questionImageUploadStr_ = std::move(v); }
    const Text& articleCoverImageUploadStr() const { return articleCoverImageUploadStr_; }
    void setArticleCoverImageUploadStr(Text v) { articleCoverImageUploadStr_ = std::move(v); }
    std::vector<platform::Json>& coverImageInfo() { return coverImageInfo_; }
    std::vector<platform::Json>& textImageInfo() { return textImageInfo_; }
    const Text& jsCoverImageStr() const { return jsCoverImageStr_; }
    void setJsCoverImageStr(Text v) { jsCoverImageStr_ = std::move(v); }
    const Text& jsTextImageStr() const { return jsTextImageStr_; }
    void setJsTextImageStr(Text v) { jsTextImageStr_ = std::move(v); }

    // ---------------------------------------------------------------------------------------------
    // Operations. Each area adds its own here and defines them in its own .cpp file.
    // ---------------------------------------------------------------------------------------------

    // --- accounts (request_manager_accounts.cpp) ---
    // Each completes at most once. Passwords travel only as form fields and are never kept.
    // Registration reports NO also when no reply comes (its screen waits for it); the SMS code, code
    // check, password reset and login stay silent then, unless the caller gives `failed`: that block
    // then gets every failure, a refusal (instead of NO) and a request that got no reply.
    void requestWithTelCodeWithTel_type_BlockHandleIsSuccess(const std::string& tel, const std::string& type,
                                                             BlockHandleIsSuccess block,
                                                             BlockHandleFailure failed = {});
    // The flag of the server's answer; no answer (offline, none came) goes to `failed`, as the code
    // request's does, so that the screen can say it.
    void checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(
        const std::string& tel, const std::string& type, const std::string& code, BlockHandleIsSuccess block,
        BlockHandleFailure failed = {});
    void resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
        const std::string& tel, const std::string& pwd, const std::string& code, const std::string& pwdTo,
        BlockHandleIsSuccess block, BlockHandleFailure failed = {});
    void requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
        const std::string& tel, const std::string& pwd, const std::string& pwdTo, const std::string& telCode,
        const std::string& ident, const std::string& uname, BlockHandleIsSuccess block);
    // A login or a registration is a sign-in attempt, and only the newest one may sign anyone in: an
    // attempt that another has begun after it changes nothing and calls nothing back when its reply
    // comes. A reply whose key is no text (absent, null, empty, true/false, a list or an object) is
    // refused like another `code`.
    // Login: YES once the own profile has loaded. Until then the new key belongs to the attempt only:
    // the key, the user id and the profile become the app's together, so a login whose profile does
    // not come (refused, no reply, a kill) leaves whoever was signed in before. It then reports NO,
    // or, when `profileNotLoaded` is given, calls that instead (the server took the phone number and
    // password: only the profile did not come).
    void requestWithTel_PassWord_BlockHandleIsSuccess(const std::string& tel, const std::string& pwd,
                                                      BlockHandleIsSuccess block,
                                                      std::function<void()> profileNotLoaded = {},
                                                      BlockHandleFailure failed = {});
    // The profile is written for the account the sign-in names (User::accountOf: the sign-in's own
    // user id, the profile's `ID` only where the sign-in named none). A "200" whose `datas` is no
    // object carries no profile: like a refusal, it writes nothing and calls nothing back.
    void requestSelfInfoBlockHandleIsSuccess(BlockHandleIsSuccess block);
    void requestManagerInfoWithCropID_BlockHandleIsSuccess(const Text& cropID, BlockHandleIsSuccess block);
    // `failed`, when given, hears of a check that got no reply.
    void requestUserKeyCanUseBlockHandleIsSuccess(BlockHandleIsSuccess block, BlockHandleFailure failed = {});

    // --- question feed (request_manager_question_feed.cpp) ---
    // One page of the feed of a circle, or of all circles for an empty (or absent) circle id.
    // `messages` is never called.
    void requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
        int64_t pageIndex, const Text& cropID, BlockHandleDic messages, BlockHandleLoadEnd block);
    void getTheTopQuestionTme(const platform::Json& questions);
    void insertQuestionModelWithArr(const platform::Json& questions);
    // The pending row of the question handed over by the compose screen (`otherKey1` "-1"). NO with
    // nothing stored or handed over while nobody is signed in (mayHandOverPost).
    void insertOneListModelBlockHandleIsSuccess(BlockHandleIsSuccess block);
    // One question, made the shared `model`: YES once it is stored. NO only when a readable reply (an
    // object with a `code`) says the question is not there: refused, or without the question. A reply
    // that cannot be read, or none, is no answer about the question: it goes to `failed` when given
    // (as a request without a reply) and is dropped otherwise.
    void requestQuestInfoWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                             BlockHandleIsSuccess block,
                                                             BlockHandleFailure failed = {});
    void requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                                     BlockHandleIsSuccess block);
    void requestExpertBlockHandleIsSuccess(BlockHandleLoadEnd block);
    void postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(bool doConcern, const Text& personID,
                                                                        BlockHandleIsSuccess block);

    // --- answers of the current question (request_manager_answers.cpp) ---
    // The answer list block receives answersArr() itself, emptied and refilled by every load; no
    // reply, or one that is no readable page (ServiceReply::listPageEntries), reports NO. `failed`,
    // when given, learns why first: the server's refusal with its reason, or no reply.
    using BlockHandleAnswerList = std::function<void(std::vector<std::shared_ptr<AnswerModel>>& answers)>;
    void requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(const Text& pageIndex,
                                                                             BlockHandleAnswerList answers,
                                                                             BlockHandleIsSuccess block,
                                                                             BlockHandleFailure failed = {});
    void postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess(const Text& questionID,
                                                                              bool doCover,
                                                                              const Text& cropID,
                                                                              BlockHandleIsSuccess block);
    void postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess(const Text& questionID,
                                                                        const Text& replyID,
                                                                        BlockHandleIsSuccess block);
    void postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                                   BlockHandleIsSuccess block);
    // `left`, when given, takes a vote the server took in place of YES, with the vote the reply says
    // it left; `failed`, when given, learns of a refusal or a request without a reply.
    void postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess(const Text& personID,
                                                                     const Text& answerID, const Text& flag,
                                                                     BlockHandleIsSuccess block,
                                                                     BlockHandleFailure failed = {},
                                                                     BlockHandleVoteLeft left = {});
    void postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess(const Text& questionID,
                                                                           const Text& answerID,
                                                                           BlockHandleIsSuccess block);

    // --- question posting, replies, experts (request_manager_question_posting.cpp) ---
    using BlockHandleExpertList =
        std::function<void(const std::vector<std::shared_ptr<VKExpertModel>>& experts)>;
    void postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        const platform::Parameters& form, BlockHandleDic messages, BlockHandleIsSuccess block);
    // `owed` is what the reply owes its writer (YES when the server took it, NO for a refusal or no
    // reply), run whoever is signed in at its end (Settlement); `block` follows the kind (doer). A
    // reply that went out and got no answer may have been taken: with `notKnown` given, that end goes
    // there instead of the block's NO (`owed` keeps its text all the same).
    void postReplayQusetionWithDic_BlockHandleIsSuccess(const platform::Parameters& form,
                                                        BlockHandleIsSuccess block,
                                                        BlockHandleIsSuccess owed = {},
                                                        std::function<void()> notKnown = {});
    // The two expert lists: the list block, then YES; a refused reply or no reply gives NO alone.
    void requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(BlockHandleExpertList list,
                                                                                 BlockHandleIsSuccess block);
    void requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        BlockHandleExpertList list, BlockHandleIsSuccess block);
    void postInviteToExpert_BlockHandleIsSuccess(const Text& expertID, BlockHandleIsSuccess block);
    // The background post of the handed-over question. Completes exactly once: YES when the server
    // took it and its pending row is finished, NO otherwise (the draft stays, the row is marked
    // failed). With no question handed over nothing is sent and it completes with NO: a post is made
    // only of what a writer handed over, never of the compose state every screen shares. A form that
    // went out and got no answer may have been taken: with `notKnown` given, that end goes there
    // instead (the draft stays, the row goes so that the list shows what the server has).
    void postTherdQuestionBlockHandelSuccess(BlockHandleIsSuccess block, std::function<void()> notKnown = {});
    // Finishes the newest pending question row.
    void changeQuestionTureWithImageUploadStr_QuestionID_BlockHandelSuccess(const Text& photos,
                                                                            const Text& questionID,
                                                                            BlockHandleIsSuccess block);

    // --- picture uploads (request_manager_uploads.cpp) ---
    using BlockHandleImageUrl = std::function<void(const std::string& paths)>;
    using BlockHandleReply = std::function<void(const platform::Json& reply)>;
    // Pictures go up side by side; texts are paths uploaded before. The paths block gets every path
    // joined by "," in list order, then YES; the first failure gives one NO and nothing more, and
    // stops the pictures still going up.
    void requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
        const PictureList& images, BlockHandleImageUrl paths, BlockHandleIsSuccess block);
    // The head picture Documents/"yztTempImage.png". `block` gets the reply when its `code` is "200";
    // `failure`, when given, is called instead when the file is missing, the server refuses it or no
    // reply comes.
    void uploadUserImageWithUrl_BlockHandelSuccess(const std::string& path, BlockHandleReply block,
                                                   std::function<void()> failure = {});

    // --- moderation (request_manager_moderation.cpp); each completes once, NO on any failure ---
    void postDeletOneQuestionWithQustionID_BlockHandleIsSuccess(const Text& questionID,
                                                                BlockHandleIsSuccess block);
    void postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(bool top, const Text& questionID,
                                                                      BlockHandleIsSuccess block);
    void postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess(const Text& personID, const Text& forbidFlag,
                                                                BlockHandleIsSuccess block);
    void postRemoveQuestionWithQustionID_BlockHandleIsSuccess(const Text& questionID,
                                                              BlockHandleIsSuccess block);
    void postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess(const Text& questionID,
                                                                            const Text& cropID,
                                                                            BlockHandleIsSuccess block);
    void postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess(const Text& answerID,
                                                                      const Text& questionID,
                                                                      BlockHandleIsSuccess block);
    void postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess(const Text& expertID, bool doTuiJian,
                                                                      BlockHandleIsSuccess block);
    void postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess(const Text& articleID,
                                                                    BlockHandleIsSuccess block);
    void postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess(const Text& articleID,
                                                                        BlockHandleIsSuccess block);
    void postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess(
        const Text& answerID, const Text& articleID, BlockHandleIsSuccess block);

    // --- feed advertisements (request_manager_feed_ads.cpp) ---
    using BlockHandleADAnswerModel =
        std::function<void(const std::vector<std::shared_ptr<AnswerModel>>& models)>;
    void requestOneADQuestionOrArticle_BlockHandelSuccess(bool forQuestions, BlockHandleLoadEnd block);
    void insertOneListADmodelWithADDic(const platform::Json& ad);
    void insertOneArticleADmodelWithADDic(const platform::Json& ad);
    void requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(
        BlockHandleADAnswerModel models, BlockHandleIsSuccess block);
    // The success block gets the whole reply.
    void requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure(
        BlockHandleDic success, BlockHandleWithfailure failure);
    void ignoreAdWithADID_BlockHandelSuccess(const Text& adID, BlockHandleIsSuccess block);

    // --- what a confirmed act leaves (request_manager_act_results.cpp) ---
    // The one place where an act the server confirmed reaches every copy of its item (item_acts.h):
    // the stored rows of its item, never an advertisement row with the same id (a thanks and a
    // comment's like have none; a follow changes the rows of the person in both feeds; a delete drops
    // the item's rows, whoever is signed in by then), the record
    // kept in articleInfoDic(), then the screens' records through kActConfirmed. `stored` gets
    // whether the rows' change was saved, after the announcement. Called from the end of an act whose
    // doer is no longer signed in (a thanks taken after its doer was signed out), it marks nothing,
    // announces nothing and `stored` gets NO: an act's mark goes only to its doer's view.
    void actConfirmed(const ItemAct& act, BlockHandleIsSuccess stored = nullptr);
    // Posted by actConfirmed() on the main thread once the stored rows have the act; the act is the
    // object under ItemAct::kActKey. A screen that keeps records of items changes them with
    // ItemAct::applyTo() and fills its rows of the changed records again.
    static constexpr const char* kActConfirmed = "YZTActConfirmed";
    // Whether the server took a delete of the item (an article's or a question's, by the delete's
    // kind) since launch: the item is gone for everyone, so a late reply about it opens nothing.
    bool deleteTaken(ItemAct::Kind deleteKind, const std::string& itemID) const;

    // --- store maintenance (request_manager_store_maintenance.cpp) ---
    // Each completes with YES when its change was saved and NO when the fetch or the save failed,
    // before it returns (the home-grid delete completes later on the main queue). An in-place update
    // of an item (a question, an article, a person) changes every stored row of that item and no
    // advertisement row that carries the same id; a like or collect leaves a row that shows it already
    // as it is.
    void deleMessagesModelBlockHandleIsSuccess(BlockHandleIsSuccess block);
    void deleMessagesModelWithCropID_BlockHandleIsSuccess(const Text& cropID, BlockHandleIsSuccess block);
    void deleMessagesModelWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                              BlockHandleIsSuccess block);
    // Without an id: every article row.
    void deleArticleModelsWithArticleId_BlockHandleIsSuccess(const Text& articleID,
                                                             BlockHandleIsSuccess block);
    // The article rows still being sent; the text is not read.
    void deleArticleModelsWithUploadWords_BlockHandleIsSuccess(const Text& words, BlockHandleIsSuccess block);
    void deleCropModelBlockHandleIsSuccess(BlockHandleIsSuccess block);
    void deleMainInterfaceCoreDataBlockHandleIsSuccess(BlockHandleIsSuccess block);
    void deleExpertModelBlockHandleIsSuccess(BlockHandleIsSuccess block);
    void deleArticleExpertModelBlockHandleIsSuccess(BlockHandleIsSuccess block);
    // Without a kind: every row.
    void deleNoteModelWithModelType_BlockHandleIsSuccess(const Text& type, BlockHandleIsSuccess block);
    // "invite": the invitation rows; any other kind or none: every row.
    void deleNotiModelWithModelType_BlockHandleIsSuccess(const Text& type, BlockHandleIsSuccess block);
    // Without an id: every row.
    void deleBringMoneyModelWithCropID_BlockHandelSuccess(const Text& cropID, BlockHandleIsSuccess block);
    void changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(const Text& personID, bool doConcern,
                                                                      BlockHandleIsSuccess block);
    void changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(const Text& personID,
                                                                              bool doConcern,
                                                                              BlockHandleIsSuccess block);
    // The answer count of the question `questionID` (its last row, as the updates below), moved by
    // `delta`: a confirmed answer delete lowers it whoever holds a screen of the question.
    void changeAnswerCountOfQuestion(const std::string& questionID, int delta, BlockHandleIsSuccess block);
    // The two answer-count updates act on the row of model()'s question; the id argument is not read.
    void changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess(const Text& questionID, bool add,
                                                                    BlockHandleIsSuccess block);
    void changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess(const Text& questionID,
                                                                           const Text& count,
                                                                           BlockHandleIsSuccess block);
    void changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess(const Text& personID,
                                                                           const Text& jinyan,
                                                                           BlockHandleIsSuccess block);
    void changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess(const Text& questionID, const Text& top,
                                                                      BlockHandleIsSuccess block);
    void changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess(const Text& articleID,
                                                                               bool collect,
                                                                               BlockHandleIsSuccess block);
    void changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess(const Text& articleID, bool zan,
                                                                              BlockHandleIsSuccess block);
    void changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess(const Text& questionID,
                                                                              const Text& wantToKnow,
                                                                              BlockHandleIsSuccess block);

    // At launch: the own posts that an earlier run was still sending when it ended, which nothing
    // will send now. Their drafts (kept on disk since each post started) become kept drafts of their
    // accounts. Question rows still marked as being sent are marked failed; a new article's pending
    // row goes, a re-edited article's row stays as the article, showing the edits it was sent with.
    // A pending row without a kept draft (a store of an older version) leaves its text as one, for
    // its writer; a row that names none, for the account signed in now (signed out: for the first
    // account that signs in). Returns whether the store took the change (true with nothing to change).
    bool takeBackPostsOfEarlierRun();
    // How many questions / new articles / re-edits of sent articles of the signed-in account (or,
    // signed out, without a known writer) the last takeBackPostsOfEarlierRun() found unsent.
    size_t questionsNotSentByEarlierRun() const { return questionsNotSent_; }
    size_t articlesNotSentByEarlierRun() const { return articlesNotSent_; }
    size_t reEditsNotSentByEarlierRun() const { return reEditsNotSent_; }
    // Those whose form had left when the earlier run ended: the server may have taken them.
    const PostDrafts::Counts& postsNotKnownFromEarlierRun() const { return postsNotKnown_; }

    // --- drafts kept for their writers (request_manager_drafts.cpp) ---
    // Drafts on disk in the app home's Documents/Drafts, by account.
    PostDrafts& postDrafts();
    // The newest question draft the signed-in account kept (a refused post, or one a kill cut off).
    std::optional<KeptDraft<QuestionDraft>> keptQuestionDraft();
    // The newest new article the signed-in account kept (the editor that writes a new article offers
    // it). A re-edit is kept for its own article only: keptReEditDraft.
    std::optional<KeptDraft<ArticleDraft>> keptArticleDraft();
    // The newest re-edit of that article the signed-in account kept.
    std::optional<KeptDraft<ArticleDraft>> keptReEditDraft(const Text& articleID);
    // The user sent or left a kept draft a screen showed. Only its writer throws it away: a screen
    // left while nobody, or another account, is signed in (the key check ended the sign-in, and
    // leaving is the way to sign in again) leaves it for its writer's next screen.
    void discardKeptDraft(const std::string& id);
    // A compose screen or an editor opened for the draft's writer was left while that writer is not
    // signed in (leaving is the way to sign in again): its words are the writer's and are kept for
    // the writer's next screen (a re-edit for its article), in place of the kept draft it showed
    // (`shownDraftID`). Left by its writer, or with no writer named, nothing is kept.
    void keepWordsLeftWithoutTheirWriter(const QuestionDraft& draft, const std::string& shownDraftID);
    void keepWordsLeftWithoutTheirWriter(const ArticleDraft& draft, const std::string& shownDraftID);
    // An article written in an editor opened while nobody was signed in (a page opens one), left
    // unsent (leaving is the way to sign in): kept under PostDrafts::kNoWriter for the account that
    // signs in next, which takes it at that sign-in (claimDraftsOwedToTheSignIn). Blank words keep
    // nothing.
    void keepArticleWrittenSignedOut(ArticleDraft draft);
    // The questions and the article handed over that no post started (the app left the foreground
    // before the tab came to start them) are not sent: each ends as a post refused, its draft kept for its
    // own writer (a re-edit for its article) and its own row no longer pending (a question's marked failed, a
    // new article's deleted, a re-edited article's the article again). Returns how many of each are to be
    // said: those whose writer, or nobody, is signed in (mayTellWriter).
    struct PostsNeverStarted {
        size_t questions = 0;
        size_t articles = 0;
    };
    PostsNeverStarted keepPostsNeverStarted();
    // A post is made by the tap that hands it over (insertOneListModel…, insert…ArticleModel…) and
    // by nothing else: the writer of the oldest question, or of the article, handed over that no post
    // has taken yet; none when there is none. The ask-expert tab starts a post only for one of these,
    // so coming on screen while a post is out, or with nothing handed over, starts none.
    std::optional<std::string> writerOfQuestionHandedOver() const;
    std::optional<std::string> writerOfArticleHandedOver() const;
    // Whether what a post says at its end (its failure, its success) may be said now: to its writer,
    // or to nobody signed in; never to another account signed in meanwhile.
    bool mayTellWriter(const std::string& writer) const {
        return signedInAccount().empty() || isSignedInAs(writer);
    }
    // The pictures of the question post that owns this pending row (none when no post of this run does).
    ImageList picturesOfQuestionBeingSent(const std::shared_ptr<ListModel>& row) const;

    // --- end of accounts … store maintenance ---

    // --- articles, circles, queries, messages, the background article post ---
    // Article feed, detail, sponsored articles (request_manager_articles*.cpp), circles and crops
    // (request_manager_circles.cpp), registration and pesticide queries (request_manager_queries.cpp),
    // message lists and marks (request_manager_message_lists.cpp, request_manager_message_marks.cpp),
    // the article post (request_manager_article_post.cpp). JSON payloads reach the caller as BlockHandleDic
    // (nullopt when the reply lacks them).
    using BlockHandleMainInterfaceList =
        std::function<void(const std::vector<std::shared_ptr<MainInterfaceListModel>>& rows)>;

    // Article feed. `messages` is never called. Page 1 replaces every ArticleModel row and reports NO
    // when that delete fails; an empty page keeps the rows and reports YES.
    void requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
        int64_t pageIndex, const Text& personID, BlockHandleDic messages, BlockHandleLoadEnd block);
    void insertArticleListWithAricleArr(const platform::Json& articles);
    void requestArticleExpertBlockHandleIsSuccess(BlockHandleLoadEnd block);
    // With `failed`, a refusal goes there instead of NO, and so does a request without a reply.
    void postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
        bool collect, const Text& title, const Text& articleID, BlockHandleIsSuccess block,
        BlockHandleFailure failed = {});

    // One user article: info, read count, comments, likes, delete, comment, thanks, reprint.
    void requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
        const Text& articleID, BlockHandleDic info, BlockHandleIsSuccess block);
    void postReadArticleWithArticleId_BlockHandleIsSuccess(const Text& articleID, BlockHandleIsSuccess block);
    void requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        const Text& lastID, const Text& articleID, BlockHandleDic list, BlockHandleIsSuccess block);
    // With `failed`, a refusal goes there instead of NO, and so does a request without a reply.
    // `left`, when given, takes a like the server took in place of YES, with what the reply says it
    // left (the server toggles: it may have undone a like the phone did not show).
    void postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(const Text& userID, const Text& articleID,
                                                                   BlockHandleIsSuccess block,
                                                                   BlockHandleFailure failed = {},
                                                                   BlockHandleLikeLeft left = {});
    void postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(const Text& userID,
                                                                        const Text& answerID,
                                                                        BlockHandleIsSuccess block,
                                                                        BlockHandleFailure failed = {},
                                                                        BlockHandleLikeLeft left = {});
    // With `refused`, a refusal goes there instead of NO: with the server's reason, and with whether
    // the article is gone (its record asked after the refusal, as for requestOwnArticleForChange; a
    // gone article's stored rows have gone by then).
    void postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(const Text& articleID,
                                                                 BlockHandleIsSuccess block,
                                                                 BlockHandleArticleRefused refused = {});
    // The user's own article read for a change (编辑): its record to `info` (kept as articleInfoDic).
    // A refusal goes to `refused` with the server's reason. A reply under code 200 without the
    // article says it is gone on the server (deleted on another phone): its stored rows go for
    // everyone and it is announced as a taken delete (actConfirmed, ItemAct::articleDelete), so it
    // leaves every list, and `refused` hears it with `gone`. No reply: `refused` with noReply.
    void requestOwnArticleForChange(const Text& articleID, BlockHandleDic info,
                                    BlockHandleArticleRefused refused);
    // A refusal calls nothing, a failed request NO; with `failed`, both go there instead. `owed` is
    // what the comment owes its writer (YES when the server took it, NO for any other end), run
    // whoever is signed in at its end (Settlement).
    void postReplayArticleWithAnswer_BlockHandleIsSuccess(const Text& text, BlockHandleIsSuccess block,
                                                          BlockHandleFailure failed = {},
                                                          BlockHandleIsSuccess owed = {});
    void postThanksArticleBlockHandleIsSuccess(BlockHandleIsSuccess block);
    // A reprint: YES when the server took it, NO for any other reply. A request that got no reply
    // goes to `failed` when given (it may have gone out: RequestFailure::wentOut), else NO.
    void postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(const Text& articleID,
                                                                     const std::string& words,
                                                                     BlockHandleIsSuccess block,
                                                                     BlockHandleFailure failed = {});

    // Sponsored article of the main article detail.
    void requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& articleID, BlockHandleDic success, BlockHandleWithfailure failure);
    void
    requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& articleID, const Text& remarkID, BlockHandleDic success, BlockHandleWithfailure failure,
        BlockHandleFailure refused = {});
    void
    // A refusal calls nothing, or `refused` when given. `owed` is what the remark owes its writer
    // (YES when the server took it, NO for any other end), run whoever is signed in at its end
    // (Settlement).
    requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& content, const Text& articleID, const Text& commentFlag, BlockHandleDic success,
        BlockHandleWithfailure failure, BlockHandleFailure refused = {}, BlockHandleIsSuccess owed = {});
    void requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& articleID, BlockHandleDic success, BlockHandleWithfailure failure);

    // Circles and crops. The user's circles replace the CropModel rows only after a reply passes
    // and carries its list (an error reply, or one without its list, keeps them and reports NO), and
    // only when no later read was asked since (circleListLoads_: the older reply reports NO); `list`
    // is never called.
    void requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(const Text& cropID,
                                                                                  BlockHandleDic info,
                                                                                  BlockHandleIsSuccess block);
    void requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(BlockHandleDic list,
                                                                            BlockHandleIsSuccess block);
    void postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(bool doConcern, const Text& cropID,
                                                                  BlockHandleIsSuccess block);
    // The circle chooser's lists. A refusal or a failed request calls nothing, or `failed` when given.
    void requestCommonGroupListWithKey_BlockHandelSuccess(const Text& key, BlockHandleDic list,
                                                          BlockHandleFailure failed = {});
    void requestGroupListWithCropId_BlockHandelSuccess(const Text& classID, BlockHandleDic list,
                                                       BlockHandleFailure failed = {});
    // The classes as [{Name, ID}], in the server's order.
    void requestGroupTitleWithKey_BlockHandelSuccess(const Text& key, BlockHandleDic list,
                                                     BlockHandleFailure failed = {});
    void requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& circleID, const Text& name, BlockHandleIsSuccess success, BlockHandleWithfailure failure);
    // How often the stored home grid has changed (replaced, a crop followed or unfollowed, deleted
    // with a sign-in): a followed-crops answer is taken with the count of when it was asked.
    uint64_t homeGridChangeCount() const;
    // Replaces the home grid's rows with the reply's `datas`, asked when the grid's change count was
    // `gridAskedAt`, when it differs from them. A reply without its list (listEntriesOf) changes
    // nothing and calls no block: it is a failed read; the block runs later on the main queue with the new
    // rows (the grid's own when the answer holds the same crops), and not at all when the delete or a
    // save fails. The one place a followed-crops answer becomes the grid. A grid that
    // has changed since the reply was asked is not replaced by it: the block gets its rows as stored,
    // and, signed in, the followed crops are read again (requestFollowedCropsBlockHandleMainInterfaceList
    // with the same block), so the grid ends with every followed crop, not only those changed since.
    void requestMainInterfaceDataWithObj_returnObject(const std::optional<platform::Json>& reply,
                                                      BlockHandleMainInterfaceList block,
                                                      uint64_t gridAskedAt);
    // Whether the signed-in account's followed crops are owed a read: the grid has had no answer in
    // the file since it was last not known to be the followed crops: since the sign-in began (its
    // grid deleted with the last one's), since an answer found the grid changed after it was asked,
    // or since a change of the grid (a follow, an unfollow, an answer stored) that the file did not
    // take (its save put off while another program held the store's write lock, or refused), which a
    // kill would lose. Kept on disk, so that it outlives a relaunch and a kill. The home tab's next
    // answer, 招财进宝's crop bar and the network's return (readOwedHomeGrid) read the followed crops
    // until an answer is in the file.
    bool homeGridReadOwed() const;
    void readOwedHomeGrid();
    static constexpr const char* kHomeGridReadOwedKey = "homeGridReadOwed";
    // Posted when a read of the followed crops replaced the stored grid, whoever made it (the home
    // tab, 招财进宝's bar, the owed read when the network is back): the grid on screen shows it.
    static constexpr const char* kHomeGridDidChange = "YZTHomeGridDidChange";
    // A follow or an unfollow of a crop that the server accepted, wherever its screen went: the home
    // grid gains the crop unless it holds it already, or loses it.
    void addFollowedCropToHomeGrid(const Text& cropID, const Text& name, const Text& imageName);
    void removeUnfollowedCropFromHomeGrid(const Text& cropID);
    // Asks for the signed-in account's followed crops and, when its list comes (code 200 with a
    // list), replaces the home grid's rows with it as above. A refusal, a reply of no list, no reply
    // or a reply after the sign-in ended calls nothing and leaves the rows.
    void requestFollowedCropsBlockHandleMainInterfaceList(BlockHandleMainInterfaceList block);
    void requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(BlockHandleDic success,
                                                                             BlockHandleWithfailure failure);

    // Pesticide encyclopedia and registration queries: text values go percent-encoded as query
    // components. The encyclopedia's list and entry: a list (`datas.ds`, a list, an empty one
    // included) or an entry (`datas`, an object) reaches `success`; a refusal (replyRefuses) reaches
    // `failed` with the server's reason, a reply without the list or the entry as a refusal without
    // one, and no reply as no reply.
    void requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& classifyName, const Text& pesticideName, BlockHandleDic success,
        BlockHandleFailure failure);
    void requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& pesticideID, BlockHandleDic success, BlockHandleFailure failure);
    // The registration searches and a record: a reply goes to `success` with the payload (nullopt
    // when missing), a refusal (replyRefuses) to `failed` with the server's reason, and no reply to
    // `failed` as no reply. `index` is not sent: the search always asks for page 1 of 50.
    void
    requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& content, const Text& companyName, const Text& registerID, const Text& crop,
        const Text& controlObject, int64_t index, BlockHandleDic success, BlockHandleFailure failed);
    void
    requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& productionName, const Text& flag, const Text& companyName, const Text& registerID,
        BlockHandleDic success, BlockHandleFailure failed);
    void
    requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& crop, const Text& breedName, const Text& auditNo, const Text& entName,
        BlockHandleDic success, BlockHandleFailure failed);
    void requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& recordID, const Text& type, BlockHandleDic success, BlockHandleFailure failed);

    // Message lists: signed out they report YES at once without a request. Page "1" of a list reports
    // NO when its delete fails. A reply that is no readable page (ServiceReply::listPageEntries)
    // reports NO and changes no row and no paging flag; a refusal is a failure with the server's
    // reason (`LoadEnd::failure()`). Each list numbers its loads as the feeds do (ListLoads): a later
    // page asked while page "1" is out, or that answers after another page "1" was asked, adds
    // nothing and reports `LoadEnd::replaced`. Each list, the chats too, keeps its paging flag
    // (VKUnreadMessagesManager): a full page of 20 may be followed by another. A message already
    // stored under its kind and id is not stored again.
    void requestPrivateMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                             BlockHandleLoadEnd block);
    void requestZanMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                         BlockHandleLoadEnd block);
    void requestConcernMessagePageIndex_BlockHandleIsSuccess(const std::string& pageIndex,
                                                             BlockHandleLoadEnd block);
    void insertZanListWithArr(const platform::Json& items);
    void insertConcernListWithArr(const platform::Json& items);
    void requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(const std::string& pageIndex,
                                                                            const std::string& lastMessageID,
                                                                            BlockHandleLoadEnd block);
    void requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(
        const std::string& pageIndex, const std::string& lastMessageID, BlockHandleLoadEnd block);
    void insertNoteListWithArr(const platform::Json& items);
    void insertInviteListArr(const platform::Json& items);

    // Unread counts, mark-read and message deletion. `counts` gets the reply's `data`; `never` is
    // never called.
    void requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(BlockHandleDic counts,
                                                                      BlockHandleIsSuccess never);
    // The success block gets the whole reply.
    void requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(BlockHandleDic success,
                                                                              BlockHandleWithfailure failure);
    // YES only when the reply's `status` is 200; sends the login key as `key`.
    void postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
        const Text& messageType, const Text& personID, BlockHandleIsSuccess block);
    // Type "noty": a chat conversation with the person `id`; any other type: the notice `id`. The
    // deletes report YES when the server agreed, else NO; with `failed`, a refusal (with the
    // server's `message`) goes there instead of NO, and so does a request without a reply.
    void postDeleteMessagesWithType_PersonID_BlockHandelSuccess(const Text& type, const Text& id,
                                                                BlockHandleIsSuccess block,
                                                                BlockHandleFailure failed = {});
    void deleteZanMessageWithID_BlockHandelSuccess(const Text& id, BlockHandleIsSuccess block,
                                                   BlockHandleFailure failed = {});
    void deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(const Text& id, BlockHandleIsSuccess block,
                                                              BlockHandleFailure failed = {});

    // The background post of the handed-over article. Returns at once; the work runs on the main
    // queue with the draft as it stands at the call. `result` gets exactly one flag: YES when the
    // server took the article and its pending row is finished, NO otherwise (the draft, the flags and
    // the row stay). The row finished is the one the last insert…ArticleModel… call handed over.
    // With no article handed over (or its post already taken) nothing is sent and `result` gets NO.
    // A form that went out and got no answer may have been taken: with `notKnown` given, that end
    // goes there instead (the draft stays for its writer).
    void
    postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
        BlockHandleIsSuccess coverBlock, BlockHandleIsSuccess textBlock, BlockHandleIsSuccess result,
        std::function<void()> notKnown = {});
    // Sends the article of the draft with coverImageInfo() and textImageInfo() as they stand.
    void postArticleBlockHandelSuccess(BlockHandleIsSuccess block);
    void postArticleWithArticleInfo_BlockHandelSuccess(const platform::Parameters& form,
                                                       BlockHandleIsSuccess block);
    // Finishes the newest pending article row (by `articleID`): no mark, the server's id, the covers.
    void changeArticleForTureWithArticleID_BlockHandelSuccess(const Text& articleID,
                                                              BlockHandleIsSuccess block);
    // The pending row of a new article / the stored row of a re-edited one, marked as being sent. NO
    // with nothing stored or handed over while nobody is signed in (mayHandOverPost).
    void insertOneArticleModelBlockHandelSuccess(BlockHandleIsSuccess block);
    void insertEditArticleModelWithArticleID_BlockHandelSuccess(const Text& articleID,
                                                                BlockHandleIsSuccess block);

    // --- end of articles … article post ---

    // --- wallet, orders, wallet history, share, earning articles (request_manager_wallet.cpp,
    //     request_manager_share.cpp, request_manager_earning.cpp) ---
    // Amounts are integer fen (service/money_amount.h). Every wallet and order operation completes
    // once on every path: its flag (NO on a refused reply and on a transport failure) or, where it
    // has one, its failure block; the payment check alone stays silent on a refused reply. Trade passwords
    // and text-message codes go only as form fields.
    using BlockHandleModelLIst =
        std::function<void(const std::vector<std::shared_ptr<VKPackedLIstModel>>& rows)>;
    using BlockHandleErrorMessage = std::function<void(const std::string& message)>;
    // Signed out: NO at once, nothing sent. The dictionary block gets the whole reply.
    void requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(BlockHandleDic dic,
                                                                  BlockHandleIsSuccess block);
    // The text-message code for setting the trade password. With `failed`, a refusal (with the
    // server's `message`) goes there instead of NO, and so does a request without a reply.
    void requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess(const std::string& tel,
                                                                 BlockHandleIsSuccess block,
                                                                 BlockHandleFailure failed = {});
    void requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess(const std::string& pwd,
                                                                                const std::string& pwdTo,
                                                                                const std::string& telCode,
                                                                                BlockHandleIsSuccess block);
    // Binds the wallet with the authorisation code the chat app returned. A refusal goes to
    // `refused` with the server's message, when given (else NO); no reply: NO.
    void requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess(const std::string& code,
                                                                 BlockHandleIsSuccess block,
                                                                 BlockHandleFailure refused = {});
    // A red packet to the author of an answer; the order block gets the order (`datas`). An order
    // not made gives NO and then, when given, `failed` why: a refusal (a `code` other than "200")
    // with the reply's `message`, an order that is not the one asked for (isOrderChosen: another
    // amount, receiver, title or account; notTheOrderChosen), or no reply (not for a login that has
    // ended).
    void
    requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
        const Text& personID, int64_t fen, const Text& message, const Text& questionID, const Text& replyID,
        BlockHandleDic order, BlockHandleIsSuccess block, BlockHandleFailure failed = {});
    // A recharge order; its number (`PaySN`) is kept under "paySN" for the payment check and cancel.
    // An order not made gives NO and then, when given, `failed` why, as for a red packet.
    void requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
        int64_t fen, BlockHandleDic order, BlockHandleIsSuccess block, BlockHandleFailure failed = {});
    // Hands the chat app the pay request of an order (a recharge or a red packet, `kind`): YES once
    // handed over, and the payment then waits on disk for its one result (service/chat_app_requests.h);
    // NO when the server or the chat app refused it, or when `stillWanted`, asked as the pay
    // parameters arrive, says the payment is no longer made (the user left the screen that asked):
    // nothing goes to the chat app then. The failure block without a reply. A red packet's payment
    // is kept with the answer it thanks (`answerID`). With `chosen` (the order as the user chose it),
    // parameters that name another order (arePayParametersOf) are not handed over either: the failure
    // block gets OrderReplyErrorCode::NotTheOrderChosen (NO without one).
    void requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
        const Text& paySn, const Text& payType, BlockHandleIsSuccess block, BlockHandleWithfailure failure,
        chatrequests::PaymentKind kind, std::function<bool()> stillWanted = {}, std::string answerID = {},
        std::optional<OrderChosen> chosen = std::nullopt);
    // Was the order under "paySN" paid, as paymentoutcome::ofCheck reads the reply: YES for paid
    // (`datas` 1, "1" or true), NO for not paid (0, "0" or false); a reply that says neither (a
    // refusal, or a "200" whose flag is absent, null, "", "true", "1.0", an object) calls neither
    // block; no reply: the failure block. With no order stored: NO, nothing sent.
    void validateWxPayResultWithBlockHandelSuccess_failure(BlockHandleIsSuccess block,
                                                           BlockHandleWithfailure failure);
    // The same check for the order `paySN`; a reply that says neither paid nor not paid goes to
    // `refused`, when given: a refusal with the server's words, a "200" without a readable flag as a
    // reply that went out and brought no answer.
    void validateWxPayResultWithPaySN_BlockHandelSuccess_failure(const std::string& paySN,
                                                                 BlockHandleIsSuccess block,
                                                                 BlockHandleWithfailure failure,
                                                                 BlockHandleFailure refused = {});
    // Cancels the order under "paySN". With no order stored: NO, nothing sent.
    void requestCancelWxPayOrderWithBlockHandelSuccess_failure(BlockHandleIsSuccess block,
                                                               BlockHandleWithfailure failure);
    // Cancels the order `paySN`.
    void requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(const std::string& paySN,
                                                                     BlockHandleIsSuccess block,
                                                                     BlockHandleWithfailure failure);
    // Pays an order from the wallet balance. The money leaving (or, without a reply, maybe leaving)
    // makes the balance VKWalletManager knows unknown before the block runs; so does a withdrawal.
    // A request that went out and got no answer (a timeout, a connection cut) may have been paid:
    // with `outcomeUnknown` given, it goes there instead of the block's NO, which then means only a
    // refusal or a request that never left (offline). Either goes to `refused` too, when given, after
    // the block's NO: a refusal with the server's words, a request that never left as no reply. A
    // reply is read by paymentoutcome::ofWalletPayment: one that is neither a success nor a refusal
    // (no code, a code the app does not know) is an outcome not known, as no reply is.
    void requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(
        const Text& paySN, const std::string& payPwd, BlockHandleIsSuccess block,
        std::function<void()> outcomeUnknown = nullptr, BlockHandleFailure refused = {});
    // A withdrawal: on a reply the flag, then the server's `message`; without one the flag NO only
    // (or `outcomeUnknown`, as for a payment above). Its reply is read by
    // paymentoutcome::ofWalletPayment as well: one that is neither a success nor a refusal goes to
    // `outcomeUnknown` when given.
    void requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
        int64_t fen, const std::string& payPwd, BlockHandleIsSuccess block, BlockHandleErrorMessage message,
        std::function<void()> outcomeUnknown = nullptr);
    // History pages: red packets received and sent, recharges (type "2") or withdrawals ("3"). With
    // `failed`, a refusal goes there instead of NO, and so does a request without a reply.
    void requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
        const Text& pageSize, const Text& pageIndex, BlockHandleModelLIst list, BlockHandleIsSuccess block,
        BlockHandleFailure failed = {});
    void requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
        const Text& pageSize, const Text& pageIndex, BlockHandleModelLIst list, BlockHandleIsSuccess block,
        BlockHandleFailure failed = {});
    void requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
        const Text& type, const Text& pageSize, const Text& pageIndex, BlockHandleModelLIst list,
        BlockHandleIsSuccess block, BlockHandleFailure failed = {});
    // Sends a web page to the chat app: tag 10 a chat, 11 the moments, any other the favourites.
    // Without the chat app, its install page opens instead. Reports nothing.
    void requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(const Text& title,
                                                                              const Text& description,
                                                                              const Text& thumbImage,
                                                                              const Text& url, int64_t tag);
    // Earning articles. A loaded list replaces the stored rows of every crop; `list` is never called.
    // Each call begins a new load of the list (earningListLoads_): the reply of a load replaced since
    // (another crop asked after it) stores nothing and reads NO, as a failure does.
    void requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
        const Text& cropID, const Text& index, BlockHandleDic list, BlockHandleIsSuccess block);
    void insertBringMoneyAricleListWithArr(const platform::Json& list);
    // The info block gets the share statistics (`wz`, `yuedu`, `shouru`): the first record of the
    // reply's list. A reply without it is a failed read, as a refusal is: NO, or with `failed` the
    // failure there (a "200" without the record as no reply), and so does a request without a reply.
    void requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(
        BlockHandleDic info, BlockHandleIsSuccess block, BlockHandleFailure failed = nullptr);
    // With `failed`, a refusal goes there instead of NO, and so does a request without a reply.
    void requestToBecomeBossBlockHandelSuccess(BlockHandleIsSuccess block, BlockHandleFailure failed = {});
    // The info block gets the whole reply; the state is its `datas`.
    void requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(BlockHandleDic info,
                                                                                 BlockHandleIsSuccess block);

  protected:
    explicit RequestManager(Context context);
    // The set-up steps after construction, in their order (collaborators, lists, stored key).
    void init();

    // --- the request path shared by every operation ---

    // A value written into a URL by formatting: absent is written as the text "(null)", except for
    // the key (below).
    using URLValue = std::optional<std::string>;
    // The API base joined to a handler path with exactly one "/" between them: a path that begins
    // with "/" goes after the base without its final "/", any other path after the base with it.
    std::string apiURL(std::string_view path) const;
    // The same for a path whose query is written by formatting: each "%@" takes the next value,
    // percent-encoded as a query component, so an id holding "&" or "#" stays one value; an absent
    // value goes out as "(null)". An absent login key ("key=%@" without a value: signed out) is left
    // out with its separator, as addKey leaves it out of a parameter list, so that no request sends
    // the key "(null)".
    std::string apiURL(std::string_view pattern, std::initializer_list<URLValue> values) const;
    static std::string formatPath(std::string_view pattern, std::initializer_list<URLValue> values);
    // Adds `key` (the login key) to a parameter dictionary when signed in; signed out, the
    // dictionary goes without it.
    void addKey(platform::Parameters& params) const;
    // Debug builds stop here when called off the main thread.
    static void assertOnMainThread();

    // Reply handlers run on the main thread, and only while this object is alive, and only for a
    // body that is a readable JSON object. The failure handler gets a status outside 200-299, a
    // transport error, or a body that is not a JSON object (not JSON, invalid UTF-8, a number out of
    // range, a bare list, text or number: kUnreadableReplyErrorDomain); an empty one drops it. Every
    // request names whose its result is (ReplyOwner): a reply or failure that comes after a change
    // of sign-in is handed on, asked again under the login now, or dropped by its kind's rule
    // (whileLoginLasts); a dropped one reaches neither handler.
    using ReplyHandler = std::function<void(const ServiceReply& reply)>;
    using FailureHandler = std::function<void(const platform::Error& error)>;
    // What a request's end owes its doer (reply_owner.h, EndSettlement): run at its end whoever is
    // signed in, a dropped end included, before the handlers; a reply that is no readable JSON object
    // goes to its failure handler, as it does to the request's.
    struct Settlement {
        ReplyHandler onReply;
        FailureHandler onFailure;
        // `owed` gets YES for a reply whose code passes `textCode` ("200" as text, else as a number)
        // and NO for any other end: a refusal, an unreadable reply, none.
        static Settlement byFlag(bool textCode, BlockHandleIsSuccess owed);
    };
    // GET with the dictionary as query (after "?", or after "&" when the URL has a query): a read,
    // which the HTTP client may send again when its connection dies before the reply. One of an act's
    // kinds (ReplyOwner::doer, doersMark, draft) goes as GETThatActs does, whichever is called.
    void GET(ReplyOwner owner, const std::string& url, const platform::Parameters& params,
             ReplyHandler onReply, FailureHandler onFailure = {}, Settlement settle = {});
    // A GET that changes something on the server (a like taken back, a delete, a mark, an order):
    // sent once, as every POST and POSTMultipart is; its connection dying after it went out fails it
    // as a request that went out without an answer.
    void GETThatActs(ReplyOwner owner, const std::string& url, const platform::Parameters& params,
                     ReplyHandler onReply, FailureHandler onFailure = {}, Settlement settle = {});
    // POST with the dictionary as a form body (empty when there are no fields).
    void POST(ReplyOwner owner, const std::string& url, const platform::Parameters& form,
              ReplyHandler onReply, FailureHandler onFailure = {}, Settlement settle = {});
    // Multipart POST with form fields and file parts (picture uploads). The handle stops it (its
    // failure handler then runs); none when it was not sent.
    std::shared_ptr<platform::HttpRequestHandle> POSTMultipart(ReplyOwner owner, const std::string& url,
                                                               const platform::Parameters& fields,
                                                               const std::vector<platform::FilePart>& files,
                                                               ReplyHandler onReply,
                                                               FailureHandler onFailure = {},
                                                               Settlement settle = {});

    // Calls the payload block, then the flag block, in this turn; either may be empty.
    template <class PayloadBlock, class Payload>
    static void deliver(const PayloadBlock& payloadBlock, Payload&& payload,
                        const BlockHandleIsSuccess& flagBlock, bool flag) {
        if (payloadBlock) payloadBlock(std::forward<Payload>(payload));
        if (flagBlock) flagBlock(flag);
    }

  public:
    // Requests sent whose reply (or failure) has not been handled yet.
    size_t requestsInFlight() const { return *inFlight_; }
    // The guard of the end of a request sent now, on either request path (this one and HttpService):
    // its reply and its failure. While the login signed in at its sending lasts, and for a request
    // sent signed out while no change of sign-in has come, the end is handed on as it came. A late
    // end follows its kind's rule (reply_owner.h): handed on, asked again under the login now
    // (`request` under the new key, through this guard, to the same handlers), or dropped: then
    // neither handler runs, only `onDropped` (the request path's own bookkeeping; no screen's).
    // `settle` runs first at every end but one asked again, whatever the rule decides.
    // While an act's end (ReplyOwner::doer, doersMark) sent under a login is handed on, the requests
    // its handlers start are its follow-ups (mayStartNow).
    struct GuardedEnds {
        platform::HttpSuccess onReply;
        platform::HttpFailure onFailure;
    };
    GuardedEnds whileLoginLasts(ReplyOwner owner, const SentRequest& request, platform::HttpSuccess onReply,
                                platform::HttpFailure onFailure, std::function<void()> onDropped = {},
                                EndSettlement settle = {}) const;
    // Whether a request of `owner` may go out now: always, but for a follow-up of an act's end
    // (whileLoginLasts) that is not everyone's list while the act's doer is not signed in. A
    // follow-up under a sign-in the act's own handler made (a sign-in attempt's profile) is that
    // sign-in's and goes. A request that may not is not sent; both request paths let its handlers
    // go unrun.
    bool mayStartNow(ReplyOwner owner) const;

  private:
    // requestOwnArticleForChange's read, on the main thread; with `keepRecord`, the article that came
    // (or none) becomes articleInfoDic, else that record stays as it was (a delete's check of its
    // article).
    void readOwnArticle(const Text& articleID, bool keepRecord, BlockHandleDic info,
                        BlockHandleArticleRefused refused);
    // What a request was sent under: the login key, the number of changes of sign-in announced so
    // far, and for an act its doer.
    struct SentUnder {
        Text key;
        uint64_t changes = 0;
        Doer doer;
    };
    SentUnder sentUnder(ReplyOwner owner) const;
    // Whether a change of sign-in came between the sending and now (see whileLoginLasts).
    bool isLate(const SentUnder& sent) const;
    enum class EndOfRequest { handOn, askAgain, drop };
    // What becomes of a request's end now, by its kind's rule.
    EndOfRequest endOf(ReplyOwner owner, const SentUnder& sent, const SentRequest& request) const;
    ReplyHandler guarded(ReplyHandler onReply) const;
    FailureHandler guarded(FailureHandler onFailure) const;
    // Sends a request with its handlers guarded (whileLoginLasts) and counted in requestsInFlight();
    // its handle, none when it was not sent.
    std::shared_ptr<platform::HttpRequestHandle> send(ReplyOwner owner, SentRequest request,
                                                      ReplyHandler onReply, FailureHandler onFailure,
                                                      Settlement settle);
    // The acts whose ends are being handed on now, innermost last (mayStartNow): each one's doer and
    // the login key signed in when its end came.
    struct ActEnding {
        Doer doer;
        Text keyAtEnd;
    };
    mutable std::vector<ActEnding> actsEnding_;
    // The article and question deletes the server took since launch (deleteTaken), as "kind/id".
    std::vector<std::string> deletesTaken_;
    std::shared_ptr<size_t> inFlight_ = std::make_shared<size_t>(0);

    // The areas with helpers or state of their own. Each is defined in its area's files (private to
    // service/); being nested, it may use the request path. An area's state is made on first use.
    struct Accounts;         // request_manager_accounts.cpp
    struct QuestionPosting;  // request_manager_question_posting.h
    struct ArticlePost;      // request_manager_article_post.cpp
    struct MessageLists;     // request_manager_message_lists.cpp
    // The number of the newest sign-in attempt (a login or a registration); only it may sign anyone in.
    uint64_t newestSignIn_ = 0;
    std::shared_ptr<QuestionPosting> questionPosting_;
    std::shared_ptr<ArticlePost> articlePost_;
    std::unique_ptr<PostDrafts> postDrafts_;
    // The signed-in account, once it has taken over the drafts without a writer that its sign-in owes it.
    std::string claimingAccount();
    // Drafts kept without a writer (an article written signed out) are the account's that signs in
    // next: taken at that sign-in (saveUid), or as soon as its account is known, never by a later one.
    bool writerlessDraftsOwed_ = false;
    void claimDraftsOwedToTheSignIn();
    // Deletes the stored lists a sign-in loads for itself (request_manager_store_maintenance.cpp):
    // its circles, its home grid of followed crops, its messages and its earning articles; and takes
    // the viewer's own marks off the rows of the question and article feeds, which stay (its follows,
    // want-to-know and collect and like marks, and the "-1" of its own items), leaving each as a
    // signed-out viewer's row has it ("0"). Saved at once; a save the store cannot take now (another
    // program holds its write lock) stays pending in the context, so that no fetch shows the rows or
    // the marks meanwhile.
    void deleteAccountOwnedRows();
    // What the service object keeps in memory for one sign-in (the answers of the question on
    // screen with the viewer's votes and follows, the circles list, the article info with the
    // viewer's marks) goes at an announced change of sign-in.
    void forgetSignInState();
    platform::ObserverToken signInObserver_;
    // The delete of an ended sign-in's lists until the file has it: noted in the user defaults
    // (kEndedSignInRowsKey) by saveUid before the new key is written, made again by init() at the
    // next launch while the note is there (a kill lost a delete the store could not take), and the
    // note goes once the context has written the delete (ManagedObjectContext::whenChangesWritten).
    void deleteEndedSignInRows();
    static constexpr const char* kEndedSignInRowsKey = "endedSignInRowsToDelete";
    void setHomeGridReadOwed(bool owed);
    // Saves a follow's or an unfollow's change of the grid; one the file did not take owes a read.
    void saveGridChange();
    // The loads of the two stored feeds (service/list_loads.h). A first page of the question feed
    // (of any circle: it replaces every ListModel row) or of the article feed begins one; a later
    // page, the recommended expert and an advertisement row are asked for the load current then.
    ListLoads questionListLoads_;
    ListLoads articleListLoads_;
    // The loads of the five message lists, by the list's place in the messages tab.
    ListLoads messageListLoads_[5];
    // The loads of the earning articles (招财进宝): every list asked replaces the rows of every crop.
    ListLoads earningListLoads_;
    // The loads of the user's circles: every read begins one, and the reply of a read asked before
    // another stores nothing (a slow read asked before a circle was followed never takes it away).
    ListLoads circleListLoads_;
    // The handlers of a request of a list's `load` (a page asked by `ListLoads::ask`, or a row that
    // joins the load, asked for `current()`). `onReply` runs only while `loads` takes the load's reply
    // (`ListLoads::takes`); it reports through what it is given whether the page is stored and the
    // cursor its rows end with, which moves the list's position. A reply or a failure that `loads`
    // no longer takes stores nothing and reports `LoadEnd::replaced` to `block`: no loaded page, and
    // no failure.
    using FeedReplyHandler =
        std::function<void(const ServiceReply& reply, const std::function<void(PageStored)>& done)>;
    struct ForLoad {
        ReplyHandler onReply;
        FailureHandler onFailure;
    };
    static ForLoad forLoad(ListLoads& loads, ListLoads::Load load, FeedReplyHandler onReply,
                           BlockHandleLoadEnd block);
    size_t questionsNotSent_ = 0;
    size_t articlesNotSent_ = 0;
    size_t reEditsNotSent_ = 0;
    PostDrafts::Counts postsNotKnown_;

    platform::HttpClient* requestManager_ = nullptr;
    Context context_;
    std::shared_ptr<User> user_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<VKLocationManager> locationManager_;
    std::shared_ptr<VKUnreadMessagesManager> unReadMessagesManager_;
    std::shared_ptr<VKEditArticleManager> editManager_;

    Text uid_;
    bool keyWaitsForRoom_ = false;
    Text UID_;

    std::shared_ptr<ListModel> model_;
    Text cropID_;
    std::shared_ptr<CropModel> crop_;
    std::shared_ptr<ArticleModel> articleModel_;
    std::optional<platform::Json> articleInfoDic_;
    Text articleID_;
    Text needChangeQuestionID_;

    std::vector<std::shared_ptr<AnswerModel>> answersArr_;
    std::vector<std::shared_ptr<CropModel>> cropListArr_;

    Text theTopNewQuestionTime_;
    Text expertQuestionTime_;
    Text expertQuestionContentKey_;
    Text expertArticleTime_;

    Text questionImageUploadStr_;
    Text articleCoverImageUploadStr_;
    std::vector<platform::Json> coverImageInfo_;
    std::vector<platform::Json> textImageInfo_;
    Text jsCoverImageStr_;
    Text jsTextImageStr_;
};
