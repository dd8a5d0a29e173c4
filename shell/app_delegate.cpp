#include "shell/app_delegate.h"

#include <algorithm>

#include "app/account_and_picker_scenes.h"
#include "articles/article_editor_scenes.h"
#include "articles/articles_scenes.h"
#include "common/app_links.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/some_essential_words_alert.h"
#include "common/toast_helper.h"
#include "crops/circle_scenes.h"
#include "crops/crop_page_scenes.h"
#include "crops/encyclopedia_scenes.h"
#include "crops/query_and_pesticide_scenes.h"
#include "messages/messages_scenes.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/console.h"
#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/writes_awaiting_room.h"
#include "platform/net/reachability.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/wechat/chat_app.h"
#include "questions/questions_scenes.h"
#include "service/chat_app_requests.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"
#include "service/some_essential_words.h"
#include "service/store_stack.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "shell/custom_tab_bar_controller.h"
#include "shell/tab_bar_badges.h"
#include "wallet/payments_under_way.h"
#include "wallet/wallet_scenes.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

// Dots of the messages screen, by list.
constexpr int kChatDot = 50;
constexpr int kNoteDot = 51;
constexpr int kInviteDot = 52;
constexpr int kZanDot = 53;
constexpr int kConcernDot = 54;
constexpr size_t kMessagesItem = 2;

bool hasLoginKey() {
    const auto& uid = RequestManager::shareWithMessagesManager()->uid();
    return uid && !uid->empty();
}

// The token's text form ("<abcd1234 ...>") without its spaces and angle brackets.
std::string bareHex(std::string text) {
    for (char drop : {' ', '>', '<'}) text.erase(std::remove(text.begin(), text.end(), drop), text.end());
    return text;
}

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

std::shared_ptr<AppDelegate> AppDelegate::current() {
    return std::dynamic_pointer_cast<AppDelegate>(Application::shared().delegate());
}

void AppDelegate::registerScenes() {
    JumpViewController::registerClass();
    registerQuestionsScenes();
    registerArticlesScenes();
    registerAccountAndPickerScenes();
    registerWalletScenes();
    registerMessagesScenes();
    registerQueryAndPesticideScenes();
    registerCircleScenes();
    registerEncyclopediaScenes();
    registerCropPageScenes();
    registerArticleEditorScenes();
}

void AppDelegate::paymentsAtSignInChange() {
    endPaymentChecksOfTheEndedSignIn();
    checkPaymentsOwedToTheSignIn();
}

void AppDelegate::checkPaymentsOwedToTheSignIn() {
    if (hasLoginKey())
        checkPayments(
            chatrequests::paymentsOwingCheck(RequestManager::shareWithMessagesManager()->signedInAccount()));
    // Red packets paid with no outcome known before a kill or a sign-out: their answers' 确认支付 waits
    // for their checks; those of a sign-in that ended leave this run's table.
    payments::takeKept();
}

bool AppDelegate::didFinishLaunching(Application& app, const LaunchOptions&) {
    registerScenes();
    RequestManager::setContextProvider([] {
        auto delegate = AppDelegate::current();
        return delegate ? delegate->managedObjectContext() : nullptr;
    });
    RequestManager::setURLOpener([](const std::string& url) { Application::shared().openURL(url); });
    const AppLinks::TabBarSource tabBar = [] {
        return std::static_pointer_cast<TabBarController>(CustomTabBarController::shareWithMessagesManager());
    };
    // The unread counters show on the shared tab bar, its messages tab and the app icon.
    VKUnreadMessagesManager::setBadgeSink(std::make_shared<TabBarBadges>(tabBar));
    // The screens and helpers below take the store context, the window and the tab bar from here.
    AppLinks::setStoreContextSource([]() -> std::optional<AppLinks::Context> {
        auto delegate = AppDelegate::current();
        if (!delegate) return std::nullopt;
        return delegate->managedObjectContext();
    });
    AppLinks::setWindowSource([] {
        auto delegate = AppDelegate::current();
        return delegate ? delegate->window() : nullptr;
    });
    AppLinks::setTabBarSource(tabBar);
    // A sign-in its user asked not to keep, left by a run the phone killed (no end was said to it),
    // ends before anything reads or sends its key.
    endSignInNotKept();

    // A question or article that the last run was still sending is not sent by anyone now: its row
    // stops saying so, and its draft waits for its writer in the next compose screen or editor.
    if (!RequestManager::shareWithMessagesManager()->takeBackPostsOfEarlierRun())
        consoleLog("the posts an earlier run was sending could not be taken back");
    unReadMessagesManager_ = VKUnreadMessagesManager::shareUnreadMessageManager();
    showMessageUnReadCount();
    // A sign-in whose own profile never came (refused, no reply, a kill before it) asks for it again;
    // until it comes, no profile shows or goes out.
    if (hasLoginKey() && !User::shareUserInfo()->hasProfile())
        RequestManager::shareWithMessagesManager()->requestSelfInfoBlockHandleIsSuccess({});
    ChatApp::registerApp(Settings::shared().wechatAppId(), "微信支付");
    regiterNotification(app);
    addNavAndTabBar();
    // Said once, at launch, in one toast: a question waits in the next compose screen, a new article
    // in the next editor of "撰写文章", a re-edit behind "编辑" on its own article.
    auto manager = RequestManager::shareWithMessagesManager();
    std::vector<std::string> notSent;
    if (manager->questionsNotSentByEarlierRun() > 0) notSent.push_back("上次的问题未发送成功，请重新提问");
    if (manager->articlesNotSentByEarlierRun() > 0)
        notSent.push_back("上次的文章未发布成功，已保存在“撰写文章”中");
    if (manager->reEditsNotSentByEarlierRun() > 0)
        notSent.push_back("上次修改的文章未发布成功，已保存在该文章的“编辑”中");
    // Those whose form had left may have been posted: not known, never said unsent; their words are
    // kept all the same.
    const auto& notKnown = manager->postsNotKnownFromEarlierRun();
    if (notKnown.questions > 0) notSent.push_back(kEarlierQuestionNotKnown);
    if (notKnown.articles > 0) notSent.push_back(kEarlierArticleNotKnown);
    if (notKnown.reEdits > 0) notSent.push_back(kEarlierReEditNotKnown);
    if (!notSent.empty() && window_) ToastHelper::showError_toView(platform::join(notSent, "\n"), window_);
    // The chat app said "paid" but the server never confirmed it (the phone killed the app while the
    // check was out, the checks failed, or its payer's sign-in ended): the payments are checked now,
    // for the account that made them, as one group whose answers make one toast; and so again each
    // time an account signs in.
    checkPaymentsOwedToTheSignIn();
    signInObserver_ = observeSignInChange(weak_from_this(), &AppDelegate::paymentsAtSignInChange);
    // The phone keeps its launch image up for one more second here; a headless launch has no launch
    // image, so nothing waits.
    return true;
}

void AppDelegate::showMessageUnReadCount() {
    auto manager = VKUnreadMessagesManager::shareUnreadMessageManager();
    if (hasLoginKey()) {
        manager->getUnReadCount();
        manager->getUnReadGroupCount();
        manager->showIconBadge();
    } else {
        manager->cleanUnReadMessage();
    }
}

void AppDelegate::regiterNotification(Application&) {
    auto& push = PushNotifications::shared();
    // The application is the push service's handler and passes everything on to this delegate.
    push.registerUserNotificationSettings(UserNotificationTypeBadge | UserNotificationTypeSound |
                                          UserNotificationTypeAlert);
    push.registerForRemoteNotifications();
}

void AppDelegate::addNavAndTabBar() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    reachabilityObserver_ = NotificationCenter::defaultCenter().addObserver(
        kNetworkReachabilityChangedNotification, [weak](const Notification&) {
            auto self = weak.lock();
            if (!self || !self->isNetworkEnable()) return;
            // A check, a read of the balance or of the followed crops, that failed for want of a
            // network can be made now; so is each check of a payment whose outcome is not known.
            self->checkOwedPaymentsNow();
            payments::checkAll();
            wallet::readOwedBalance();
            RequestManager::shareWithMessagesManager()->readOwedHomeGrid();
        });
    Reachability::shared().startMonitoring();

    window_ = std::make_shared<Window>(Screen::bounds());
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent, false);
    Application::shared().setStatusBarHidden(false);
    window_->setRootViewController(CustomTabBarController::shareWithMessagesManager());
    window_->makeKeyAndVisible();
}

bool AppDelegate::isNetworkEnable() {
    // The monitor has just probed the reachability host of the settings; its state is the answer.
    const bool reachable = Reachability::shared().isReachable();
    NotificationCenter::defaultCenter().post(notification::kNetWorkDidConnect,
                                             {{"connect", reachable ? "1" : "0"}});
    return reachable;
}

// --- push ---

void AppDelegate::didRegisterForRemoteNotifications(Application&, const std::string& token) {
    storeDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(Application&, const Error&) {}

void AppDelegate::storeDeviceToken(const std::string& tokenBytes) {
    auto user = User::shareUserInfo();
    user->setIphoneKey(bareHex(deviceTokenDescription(tokenBytes)));
    user->saveUserInfo();
}

void AppDelegate::didReceiveRemoteNotification(Application&, const Json& payload) {
    handlePush(platform::optionalText(payload, "type"), writeJson(payload, false));
}

void AppDelegate::handlePush(const std::optional<std::string>& type, const std::string& payloadText) {
    consoleLog("---------" + payloadText + "---------");
    auto manager = VKUnreadMessagesManager::shareUnreadMessageManager();
    const std::string t = type.value_or("");
    if (t == "1" || t == "2" || t == "4" || t == "5") {
        manager->showMessageBadgeWithTag(kNoteDot);
        manager->setNoteUnReadMessages(manager->noteUnReadMessages() + 1);
    } else if (t == "3") {
        manager->showMessageBadgeWithTag(kInviteDot);
        manager->setInviteUnReadMessages(manager->inviteUnReadMessages() + 1);
    } else if (t == "101") {
        manager->showMessageBadgeWithTag(kChatDot);
    } else if (t == "104") {
        manager->showMessageBadgeWithTag(kZanDot);
        manager->setZanUnReadMessages(manager->zanUnReadMessages() + 1);
    } else if (t == "105") {
        manager->showMessageBadgeWithTag(kConcernDot);
        manager->setConcernUnReadMessages(manager->concernUnReadMessages() + 1);
    } else if (t == "1001") {
        manager->isShowDote(true);
        manager->setIsShowNewQuestionDote(true);
        auto& center = NotificationCenter::defaultCenter();
        center.post(notification::kShowNewQustionBadge);
        center.post(notification::kReload);
        return;
    }
    manager->setUnReadMessageCount(manager->unReadMessageCount() + 1);
    manager->setTabBarBadgeWithItem(kMessagesItem);
}

// --- lifecycle ---

void AppDelegate::deletePendingArticles() {
    RequestManager::shareWithMessagesManager()->deleArticleModelsWithUploadWords_BlockHandleIsSuccess(
        std::string(), nullptr);
}

void AppDelegate::applicationDidEnterBackground(Application&) {
    auto words = SomeEssentialWords::shareWords();
    words->setIsPostQuestion(false);
    words->setIsSendArticleInfo(false);
    deletePendingArticles();
}

void AppDelegate::applicationWillEnterForeground(Application&) {
    // Room may have come back while the app was away: what waited for it is written first.
    platform::WritesAwaitingRoom::shared().retry();
    showMessageUnReadCount();
    deletePendingArticles();
    // A question or an article handed over to the ask tab that the tab had not started when the app
    // left is not sent now, before the tab can start it: it waits as its writer's draft, and is said
    // as a failed post is (to its writer or to nobody). Killed in the background instead, the next
    // launch takes it back.
    const auto neverStarted = RequestManager::shareWithMessagesManager()->keepPostsNeverStarted();
    std::vector<std::string> notSent;
    if (neverStarted.questions > 0) notSent.push_back("问题发送失败，请重新提问");
    if (neverStarted.articles > 0) notSent.push_back("文章发送失败，请重新发表");
    if (!notSent.empty()) {
        // Their rows changed in the store (an article's went with the pending rows when the app
        // left): the lists read the store again instead of showing them as being sent.
        NotificationCenter::defaultCenter().post(notification::kReload, {{"row", ""}});
        if (window_) ToastHelper::showError_toView(platform::join(notSent, "\n"), window_);
    }
    auto rightsCleared = [] {
        auto user = User::shareUserInfo();
        user->setDoctorManager("0");
        user->setRePlyManager("0");
        user->saveUserInfo();
    };
    if (!hasLoginKey()) {
        rightsCleared();
        return;
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto manager = RequestManager::shareWithMessagesManager();
    manager->requestUserKeyCanUseBlockHandleIsSuccess([weak, rightsCleared](bool usable) {
        auto self = weak.lock();
        if (!self) return;
        if (usable) {
            // Back in front with a key the server takes: each payment whose outcome is not known is
            // checked again (with a refused key, it waits for its payer's next sign-in).
            self->checkOwedPaymentsNow();
            payments::checkAll();
            return;
        }
        if (self->window_)
            SomeEssentialWordsAlert::initOneAlertWithViewController_ActionTittle(
                self->window_->rootViewController(), "登陆已失效，请重新登陆！");
        auto requests = RequestManager::shareWithMessagesManager();
        requests->setUid(std::nullopt);
        requests->saveUid();
        rightsCleared();
    });
}

void AppDelegate::endSignInNotKept() {
    auto& defaults = UserDefaults::standard();
    // Only the user's NO ends it: a sign-in made where nothing was asked (a registration) or before
    // the choice was ever offered is kept, as the box offers by default.
    const bool notKept = defaults.objectForKey("isAutoLogin") && !defaults.boolForKey("isAutoLogin");
    if (!notKept || !defaults.objectForKey("uid")) return;
    // It ends as every sign-in does (saveUid), so that what it loaded for itself does not wait in
    // the store for whoever uses the app signed out next; the user id stays, as the key alone goes.
    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::nullopt);
    manager->setUID(defaults.stringForKey("UID"));
    manager->saveUid();
}

void AppDelegate::applicationWillTerminate(Application&) {
    endSignInNotKept();
    deletePendingArticles();
}

// --- store ---

std::shared_ptr<const ManagedObjectModel> AppDelegate::managedObjectModel() {
    if (!store_) store_ = std::make_unique<StoreStack>();
    return store_->managedObjectModel();
}

std::shared_ptr<ManagedObjectContext> AppDelegate::managedObjectContext() {
    if (!store_) store_ = std::make_unique<StoreStack>();
    return store_->managedObjectContext();
}

bool AppDelegate::saveContext() {
    if (!store_) return true;
    const auto saved = store_->saveContext();
    if (saved) return true;
    consoleLog("the store could not be saved: " + saved.error().description);
    return false;
}
