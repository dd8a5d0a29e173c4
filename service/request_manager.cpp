#include "service/request_manager.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/digest.h"
#include "platform/foundation/user_defaults.h"
#include "service/chat_app_requests.h"
#include "service/installed_hook.h"
#include "service/page_picture.h"
#include "service/service_reply.h"
#include "service/shared_instance.h"
#include "service/sign_in_change.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "service/vk_wallet_manager.h"

namespace {

SharedInstance<RequestManager>& shared() {
    static SharedInstance<RequestManager> instance;
    return instance;
}

InstalledHook<std::function<RequestManager::Context()>>& contextProvider() {
    static InstalledHook<std::function<RequestManager::Context()>> provider;
    return provider;
}

}  // namespace

std::shared_ptr<RequestManager> RequestManager::shareWithMessagesManager() {
    return shared().get([] {
        const auto provider = contextProvider().get();
        return create(provider ? provider() : nullptr);
    });
}

void RequestManager::setContextProvider(std::function<Context()> provider) {
    contextProvider().install(std::move(provider));
}

void RequestManager::resetSharedForTesting() {
    shared().reset();
}

std::shared_ptr<RequestManager> RequestManager::create(Context context) {
    std::shared_ptr<RequestManager> manager(new RequestManager(std::move(context)));
    manager->init();
    return manager;
}

RequestManager::RequestManager(Context context) : context_(std::move(context)) {}

namespace {

// The note of the sign-in the store's own lists were kept for: it is written once the store file took
// the delete of a change of sign-in, so, with room, before that sign-in's rows come. The note of a
// delete still to be made (kEndedSignInRowsKey) can be lost to a full disk; this one then holds, and
// a launch whose kept sign-in is another deletes the lists again.
constexpr const char* kStoreRowsSignInKey = "storeRowsSignIn";

// A sign-in as the note names it: a digest of its login key, never the key; empty when signed out.
std::string storeSignInOf(const std::optional<std::string>& key) {
    return key ? platform::sha1Hex("store-rows-sign-in:" + *key) : std::string();
}

}  // namespace

void RequestManager::init() {
    requestManager_ = &platform::HttpClient::shared();
    user_ = User::shareUserInfo();
    words_ = SomeEssentialWords::shareWords();
    locationManager_ = VKLocationManager::shareLocaion();
    unReadMessagesManager_ = VKUnreadMessagesManager::shareUnreadMessageManager();
    // The context was handed over at construction: the application delegate's.
    answersArr_.clear();
    cropListArr_.clear();
    editManager_ = VKEditArticleManager::shareEditArticleManager();
    uid_ = platform::UserDefaults::standard().stringForKey("uid");
    signInObserver_ = observeSignInChange(weak_from_this(), &RequestManager::forgetSignInState);
    // An ended sign-in's lists that an earlier run deleted but could not write (the store was held
    // and the run was killed) go again, before anything reads them. The note of that delete may not
    // have reached the disk either (it was full): the store's rows then name, by the sign-in they were
    // last kept for, another sign-in than the one kept now, and go all the same.
    auto& defaults = platform::UserDefaults::standard();
    const auto rowsSignIn = defaults.stringForKey(kStoreRowsSignInKey);
    if (!rowsSignIn) {
        // A store of a run before the note: its rows are the kept sign-in's.
        defaults.setObject_forKey(storeSignInOf(uid_), kStoreRowsSignInKey);
        defaults.synchronize();
    }
    if (defaults.boolForKey(kEndedSignInRowsKey) || (rowsSignIn && *rowsSignIn != storeSignInOf(uid_)))
        deleteEndedSignInRows();
}

void RequestManager::deleteEndedSignInRows() {
    deleteAccountOwnedRows();
    // The message lists' rows were the sign-in's and went with it: each asks its page 1 next. The
    // feeds' rows stay (everyone's), and so do their positions.
    for (ListLoads& loads : messageListLoads_) loads.forget();
    // Without a store the note waits for a run that has one.
    if (!context_) return;
    context_->whenChangesWritten([signIn = storeSignInOf(uid_)] {
        auto& defaults = platform::UserDefaults::standard();
        defaults.removeObjectForKey(kEndedSignInRowsKey);
        defaults.setObject_forKey(signIn, kStoreRowsSignInKey);
        defaults.synchronize();
    });
}

void RequestManager::forgetSignInState() {
    answersArr_.clear();
    cropListArr_.clear();
    articleInfoDic_.reset();
}

void RequestManager::saveUid() {
    auto& defaults = platform::UserDefaults::standard();
    // The sign-in kept under "uid" ends here (a sign-out, a key the server refused, another
    // sign-in): a chat-app result that answers a request made under it, its wallet's balance, or the
    // lists it loaded for itself must not act or show for the next one. The rows go before the key is
    // written, and their delete is noted on disk before it too: a delete that the store cannot take
    // now (another program holds it) and that a kill then loses is made again at the next launch, so
    // that no kill leaves a new key with the lists of the sign-in before it.
    const bool signInChanges = defaults.stringForKey("uid") != uid_;
    // Signed out, the unread counters are cleaned; at a change of sign-in the unread manager does it
    // itself when the change is announced (below), so only a sign-out saved again is cleaned here.
    if (!uid_ && !signInChanges && unReadMessagesManager_) unReadMessagesManager_->cleanUnReadMessage();
    if (signInChanges) {
        chatrequests::endWaits();
        VKWalletManager::shareWalletManager()->forgetAccount();
        // The address of the last page shown was the sign-in's.
        defaults.removeObjectForKey("urlString");
        // So is the picture a page picked; signed out, it goes. (A sign-in keeps it: a registration
        // picks its head picture before its sign-in and sends it after.)
        if (!uid_) {
            std::error_code error;
            std::filesystem::remove(platform::AppFolders::documents() / pagepicture::kFileName, error);
        }
        defaults.setBool_forKey(true, kEndedSignInRowsKey);
        defaults.synchronize();
        deleteEndedSignInRows();
    }
    // The profile and rights are the sign-in's: signed out, or under another key, nobody has them
    // until the new sign-in's own come. They go before the key is written, so that no kill leaves a
    // new key with the profile of the sign-in before it.
    if ((!uid_ || defaults.stringForKey("uid") != uid_) && user_) {
        user_->forgetAccount();
        user_->saveUserInfo();
    }
    defaults.setObject_forKey(uid_, "uid");
    defaults.setObject_forKey(UID_, "UID");
    // A sign-out holds on a full disk (its key's file is removed); a sign-in's key may not be written.
    keyWaitsForRoom_ = !defaults.synchronize() && uid_.has_value();
    // Signed out: a temporary file that a write cut off by a kill left behind may still hold the key.
    if (!uid_) platform::UserDefaults::removeStaleTemporaryFiles();
    // Words kept while nobody was signed in are the next sign-in's, taken now: no later account sees
    // them.
    if (signInChanges) {
        writerlessDraftsOwed_ = uid_.has_value();
        claimDraftsOwedToTheSignIn();
    }
    // Announced once the new key is in place, so that a holder that asks again asks under it.
    if (signInChanges) announceSignInChange();
}

RequestManager::ForLoad RequestManager::forLoad(ListLoads& loads, ListLoads::Load load,
                                                FeedReplyHandler onReply, BlockHandleLoadEnd block) {
    // `loads` is a member of this object, whose reply handlers run only while it lives.
    auto ended = [&loads, load, block](const LoadEnd& end) {
        if (!end) loads.failed(load);
        if (block) block(end);
    };
    auto forItsLoad = [&loads, load] { return loads.takes(load); };
    ForLoad handlers;
    handlers.onReply = [&loads, load, forItsLoad, ended, onReply = std::move(onReply),
                        block](const ServiceReply& reply) {
        if (!forItsLoad()) {
            if (block) block(LoadEnd::replaced);
            return;
        }
        // A refusal is no loaded page, whatever its entries: a failure with the server's reason.
        if (const platform::Json* object = reply.object())
            if (auto refused = refusalIn(*object)) return ended(LoadEnd(std::move(*refused)));
        if (onReply)
            onReply(reply, [&loads, load, ended](PageStored page) {
                if (page.stored) loads.stored(load, page.cursor);
                ended(page.stored ? LoadEnd(LoadEnd::loaded) : LoadEnd(RequestFailure::noReply()));
            });
    };
    handlers.onFailure = [forItsLoad, ended, block](const platform::Error&) {
        if (!forItsLoad()) {
            if (block) block(LoadEnd::replaced);
        } else {
            ended(LoadEnd(RequestFailure::noReply()));
        }
    };
    return handlers;
}
