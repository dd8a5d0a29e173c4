#pragma once
// The app's one service object. Screens, cells and managers reach the API server through its
// operations and hand state to one another through its properties. Everything runs on the main
// thread: operations are called there and their replies come back there.
//
// Adding an operation: declare it in the "Operations" section below and define it in a .cpp file of
// its own area (request_manager_questions.cpp, ...). Build its URL with apiURL(), send it with GET(),
// POST() or POSTMultipart(), test the ServiceReply in the reply handler, write store rows through
// `context()` with the stored-text helpers (service/stored_text.h), and call the blocks back with
// deliver() (payload first, then the flag, in the same turn).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"
#include "platform/net/http_client.h"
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

class RequestManager : public std::enable_shared_from_this<RequestManager> {
  public:
    using Text = std::optional<std::string>;
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // Completion blocks. The payload block of an operation takes what that operation hands over
    // (a dictionary, the reply's `datas`, a list of records); these are the common shapes.
    using BlockHandleIsSuccess = std::function<void(bool isSuccess)>;
    using BlockHandleDic = std::function<void(const std::optional<platform::Json>& dic)>;
    using BlockHandleWithfailure = std::function<void(const platform::Error& error)>;

    // --- creation ---
    // The shared instance, created on first use (exactly once, also when two first calls race)
    // with the store context that the context provider gives.
    static std::shared_ptr<RequestManager> shareWithMessagesManager();
    // Where the shared instance takes its store context from: the application delegate registers
    // its context accessor at launch. Without a provider the instance has no context.
    static void setContextProvider(std::function<Context()> provider);
    // Drops the shared instance (tests); the next shareWithMessagesManager() makes a new one.
    static void resetSharedForTesting();
    // A separate instance on a given context (tests), set up as the shared one is.
    static std::shared_ptr<RequestManager> create(Context context);

    // Stores `uid` under "uid" and `UID` under "UID" in the user defaults (an absent value removes
    // its key) and writes them at once. Without a login key it first clears the unread counters.
    void saveUid();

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
    const Text& questionLastModelID() const { return questionLastModelID_; }
    void setQuestionLastModelID(Text v) { questionLastModelID_ = std::move(v); }
    const Text& theTopNewQuestionTime() const { return theTopNewQuestionTime_; }
    void setTheTopNewQuestionTime(Text v) { theTopNewQuestionTime_ = std::move(v); }
    const Text& expertQuestionTime() const { return expertQuestionTime_; }
    void setExpertQuestionTime(Text v) { expertQuestionTime_ = std::move(v); }
    const Text& expertQuestionContentKey() const { return expertQuestionContentKey_; }
    void setExpertQuestionContentKey(Text v) { expertQuestionContentKey_ = std::move(v); }
    const Text& articleLastModelID() const { return articleLastModelID_; }
    void setArticleLastModelID(Text v) { articleLastModelID_ = std::move(v); }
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

  protected:
    explicit RequestManager(Context context);
    // The set-up steps after construction, in their order (collaborators, lists, stored key).
    void init();

    // --- the request path shared by every operation ---

    // A value written into a URL by formatting: absent is written as the text "(null)".
    using URLValue = std::optional<std::string>;
    // The API base joined to a handler path with exactly one "/" between them: a path that begins
    // with "/" goes after the base without its final "/", any other path after the base with it.
    std::string apiURL(std::string_view path) const;
    // The same for a path whose query is written by formatting: each "%@" takes the next value,
    // percent-encoded as a query component, so an id holding "&" or "#" stays one value; an absent
    // value goes out as "(null)".
    std::string apiURL(std::string_view pattern, std::initializer_list<URLValue> values) const;
    static std::string formatPath(std::string_view pattern, std::initializer_list<URLValue> values);
    // Adds `key` (the login key) to a parameter dictionary when signed in; signed out, the
    // dictionary goes without it.
    void addKey(platform::Parameters& params) const;

    // Reply handlers run on the main thread, and only while this object is alive. The failure
    // handler gets a status outside 200-299 or a transport error; an empty one drops it.
    using ReplyHandler = std::function<void(const ServiceReply& reply)>;
    using FailureHandler = std::function<void(const platform::Error& error)>;
    // GET with the dictionary as query (after "?", or after "&" when the URL has a query).
    void GET(const std::string& url, const platform::Parameters& params, ReplyHandler onReply,
             FailureHandler onFailure = {});
    // POST with the dictionary as a form body (empty when there are no fields).
    void POST(const std::string& url, const platform::Parameters& form, ReplyHandler onReply,
              FailureHandler onFailure = {});
    // Multipart POST with form fields and file parts (picture uploads).
    void POSTMultipart(const std::string& url, const platform::Parameters& fields,
                       const std::vector<platform::FilePart>& files, ReplyHandler onReply,
                       FailureHandler onFailure = {});

    // Calls the payload block, then the flag block, in this turn; either may be empty.
    template <class PayloadBlock, class Payload>
    static void deliver(const PayloadBlock& payloadBlock, Payload&& payload,
                        const BlockHandleIsSuccess& flagBlock, bool flag) {
        if (payloadBlock) payloadBlock(std::forward<Payload>(payload));
        if (flagBlock) flagBlock(flag);
    }

  private:
    ReplyHandler guarded(ReplyHandler onReply) const;
    FailureHandler guarded(FailureHandler onFailure) const;

    platform::HttpClient* requestManager_ = nullptr;
    Context context_;
    std::shared_ptr<User> user_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<VKLocationManager> locationManager_;
    std::shared_ptr<VKUnreadMessagesManager> unReadMessagesManager_;
    std::shared_ptr<VKEditArticleManager> editManager_;

    Text uid_;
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

    Text questionLastModelID_;
    Text theTopNewQuestionTime_;
    Text expertQuestionTime_;
    Text expertQuestionContentKey_;
    Text articleLastModelID_;
    Text expertArticleTime_;

    Text questionImageUploadStr_;
    Text articleCoverImageUploadStr_;
    std::vector<platform::Json> coverImageInfo_;
    std::vector<platform::Json> textImageInfo_;
    Text jsCoverImageStr_;
    Text jsTextImageStr_;
};
