#include "shell/app_delegate.h"

#include <algorithm>
#include <iterator>

#include "app/account_and_picker_scenes.h"
#include "articles/article_editor_scenes.h"
#include "articles/articles_scenes.h"
#include "common/app_links.h"
#include "common/failure_text.h"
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
#include "platform/foundation/dispatch.h"
#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/foundation/timer.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/wechat/chat_app.h"
#include "questions/questions_scenes.h"
#include "service/chat_app_requests.h"
#include "service/http_service.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/store_stack.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "service/vk_wallet_manager.h"
#include "shell/custom_tab_bar_controller.h"
#include "shell/tab_bar_badges.h"
#include "wallet/wallet_scenes.h"

using namespace platform;

namespace {

// Dots of the messages screen, by list.
constexpr int kChatDot = 50;
constexpr int kNoteDot = 51;
constexpr int kInviteDot = 52;
constexpr int kZanDot = 53;
constexpr int kConcernDot = 54;
constexpr size_t kMessagesItem = 2;
// A payment the chat app reports as made, which the server did not confirm: no failure.
constexpr const char* kPaymentNotConfirmed = "支付结果暂未确认：";
constexpr const char* kPaymentNotConfirmedRefused = "请稍后在钱包中查看";
// The check found the order not paid (yet).
constexpr const char* kPaymentNotPaidYet = "订单尚未付款";
constexpr long kNotConfirmedHintSeconds = 2;
// A refused binding without a message of the server.
constexpr const char* kBindingRefused = "微信绑定失败";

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
    if (!notSent.empty() && window_) ToastHelper::showError_toView(platform::join(notSent, "\n"), window_);
    // The chat app said "paid" but the server's check never answered (the phone killed the app while
    // it was out): the payment is checked now, for the account that made it.
    if (hasLoginKey())
        for (const auto& owed : chatrequests::paymentsOwingCheck(manager->signedInAccount()))
            checkPayment(owed);
    // The phone keeps its launch image up for one more second here; a headless launch has no launch
    // image, so nothing waits.
    return true;
}

void AppDelegate::showMessageUnReadCount() {
    auto manager = VKUnreadMessagesManager::shareUnreadMessageManager();
    if (hasLoginKey()) {
        manager->getUnReadCount();
        manager->getUnReadGroupCount();
        Application::shared().setApplicationIconBadgeNumber(manager->unReadMessageCount() +
                                                            manager->unReadGroupCount());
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
            // A check that failed for want of a network can be made now.
            self->checkOwedPaymentsNow();
            if (!self->walletBalanceOwed_) return;
            // The wallet could not read its balance after an unconfirmed payment: now it can.
            self->walletBalanceOwed_ = false;
            NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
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
    auto& app = Application::shared();
    app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() + 1);
}

// --- the chat app ---

bool AppDelegate::openURL(Application&, const std::string& url, const LaunchOptions&) {
    return ChatApp::handleOpenURL(url, this);
}

void AppDelegate::onResp(const ChatResponse& response) {
    // Any app or link can open the callback URL: each result counts only when it answers a request
    // the app made and still waits for, once (a payment waits on after a "paid" the server has not
    // confirmed).
    switch (response.kind) {
        case ChatResponseKind::Pay: {
            // The payment waited for is kept on disk: its result may reach a fresh launch. A "paid"
            // keeps it until the server's check says it is paid.
            const std::string account = RequestManager::shareWithMessagesManager()->signedInAccount();
            auto payment = response.errCode == ChatAppErrorCode::Success
                               ? chatrequests::takePaidResult(account)
                               : chatrequests::takePayResult(account);
            if (!payment) {
                consoleLog("chat app: a payment result with no payment under way is ignored");
                return;
            }
            return onPayResponse(response.errCode, *payment);
        }
        case ChatResponseKind::Auth:
            if (!chatrequests::takeAuthResult(response.state)) {
                consoleLog("chat app: an authorisation result that answers no request of the app is ignored");
                return;
            }
            return onAuthResponse(response);
        case ChatResponseKind::SendMessage:
            if (!chatrequests::takeShareResult()) {
                consoleLog("chat app: a share result with no share under way is ignored");
                return;
            }
            return onShareResponse(response.errCode);
    }
}

void AppDelegate::showResultHint(const std::string& text, const char* icon, long seconds) {
    ToastHelper::showHint_icon_view_afterDelay(text, icon ? std::optional<std::string>(icon) : std::nullopt,
                                               window_, seconds);
}

void AppDelegate::onPayResponse(ChatAppErrorCode errCode, const chatrequests::Payment& payment) {
    if (errCode == ChatAppErrorCode::Success) {
        // From now on a result that any app may send does not undo the "paid".
        chatrequests::setPaymentCheckUnderWay(payment, true);
        // The check starts from the global queue; the service object lives on the main thread, so the
        // call itself goes back there, and so does its reply.
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        dispatchGlobal([weak, payment] {
            dispatchMain([weak, payment] {
                if (auto self = weak.lock()) self->checkPayment(payment);
            });
        });
        return;
    }
    // The order is cancelled; the user hears that the payment did not go through, however it ended.
    showResultHint(errCode == ChatAppErrorCode::UserCancel ? "订单已取消" : "支付失败");
    RequestManager::shareWithMessagesManager()->requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure(
        payment.paySN, [](bool) {}, [](const Error&) {});
}

void AppDelegate::checkPayment(const chatrequests::Payment& payment, bool saysFirstAnswer) {
    auto& round = paymentChecks_[{payment.paySN, payment.account}];
    if (round.next) round.next->invalidate();
    round = PaymentCheckRound{++lastPaymentCheckRound_, nullptr};
    chatrequests::setPaymentCheckUnderWay(payment, true);
    tryPaymentCheck(payment, round.number, 0, saysFirstAnswer);
}

void AppDelegate::tryPaymentCheck(const chatrequests::Payment& payment, uint64_t round, size_t tryIndex,
                                  bool saysAnswer) {
    // Checked only while it still owes its check and its payer is signed in.
    const auto owed =
        chatrequests::paymentsOwingCheck(RequestManager::shareWithMessagesManager()->signedInAccount());
    if (std::none_of(owed.begin(), owed.end(), [&](const chatrequests::Payment& p) {
            return p.paySN == payment.paySN && p.account == payment.account;
        }))
        return endPaymentCheck(payment);
    paymentChecks_[{payment.paySN, payment.account}].next.reset();
    // Each answer goes to the kept payment first (on disk, whatever becomes of this delegate), and
    // is said only while that payment still owes its check: another check's "paid" or the end of the
    // sign-in makes it an answer nobody waits for.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto answered = [weak, payment, round, tryIndex, saysAnswer](chatrequests::CheckAnswer answer,
                                                                 const RequestFailure* failure) {
        const bool stillOwed = chatrequests::paymentCheckAnswered(payment, answer);
        if (auto self = weak.lock())
            self->onPaymentCheckAnswer(payment, round, tryIndex, saysAnswer, stillOwed, answer, failure);
    };
    auto notConfirmed = [answered](const RequestFailure& failure) {
        answered(chatrequests::CheckAnswer::none, &failure);
    };
    RequestManager::shareWithMessagesManager()->validateWxPayResultWithPaySN_BlockHandelSuccess_failure(
        payment.paySN,
        [answered](bool paid) {
            answered(paid ? chatrequests::CheckAnswer::paid : chatrequests::CheckAnswer::notPaid, nullptr);
        },
        replyblocks::noReplyTo(notConfirmed, RequestManager::kLoginEndedErrorDomain), notConfirmed);
}

void AppDelegate::onPaymentCheckAnswer(const chatrequests::Payment& payment, uint64_t round, size_t tryIndex,
                                       bool saysAnswer, bool stillOwed, chatrequests::CheckAnswer answer,
                                       const RequestFailure* failure) {
    const auto under = paymentChecks_.find({payment.paySN, payment.account});
    const bool newestRound = under != paymentChecks_.end() && under->second.number == round;
    if (!stillOwed) {
        if (newestRound) endPaymentCheck(payment);
        return;
    }
    if (answer == chatrequests::CheckAnswer::paid) {
        endPaymentCheck(payment);
        showResultHint("支付成功", "Checkmark");
        NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
        return;
    }
    // An earlier round's answer: the newest round says what it hears.
    if (!newestRound) return;
    if (saysAnswer) {
        if (failure) {
            paymentNotConfirmed(*failure);
        } else {
            // Not paid yet is no failed payment: another app may have opened the callback address
            // while the user still pays, or the server has not heard of the payment yet.
            showResultHint(std::string(kPaymentNotConfirmed) + kPaymentNotPaidYet, nullptr,
                           kNotConfirmedHintSeconds);
        }
    }
    if (tryIndex >= std::size(chatrequests::kPaymentRecheckDelays)) return endPaymentCheck(payment);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    under->second.next = Timer::scheduled(chatrequests::kPaymentRecheckDelays[tryIndex], false,
                                          [weak, payment, round, tryIndex](Timer&) {
                                              if (auto self = weak.lock())
                                                  self->tryPaymentCheck(payment, round, tryIndex + 1, false);
                                          });
}

void AppDelegate::endPaymentCheck(const chatrequests::Payment& payment) {
    const auto under = paymentChecks_.find({payment.paySN, payment.account});
    if (under != paymentChecks_.end()) {
        if (under->second.next) under->second.next->invalidate();
        paymentChecks_.erase(under);
    }
    chatrequests::setPaymentCheckUnderWay(payment, false);
}

void AppDelegate::checkOwedPaymentsNow() {
    for (const auto& owed :
         chatrequests::paymentsOwingCheck(RequestManager::shareWithMessagesManager()->signedInAccount())) {
        const auto under = paymentChecks_.find({owed.paySN, owed.account});
        if (under == paymentChecks_.end())
            checkPayment(owed, false);
        else if (auto next = under->second.next)
            next->fire();
        // Otherwise its check is out now.
    }
}

void AppDelegate::paymentNotConfirmed(const RequestFailure& failure) {
    // The chat app took the money, but the server did not say whether the order is paid: that is no
    // failed payment. The user is told why, and the wallet reads its balance again now and, when the
    // network is down, once more as soon as it is back.
    showResultHint(std::string(kPaymentNotConfirmed) + failureText(failure, kPaymentNotConfirmedRefused),
                   nullptr, kNotConfirmedHintSeconds);
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
    if (!HttpService::checkNetworkStatus()) walletBalanceOwed_ = true;
}

void AppDelegate::onAuthResponse(const ChatResponse& response) {
    if (!response.code) return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    RequestManager::shareWithMessagesManager()->requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess(
        *response.code,
        [](bool isSuccess) {
            if (isSuccess) VKWalletManager::shareWalletManager()->setIsBindWX(true);
        },
        // A refused binding says why, in the server's words: the wallet stays unbound.
        [weak](const RequestFailure& failure) {
            if (auto self = weak.lock()) self->showResultHint(failureText(failure, kBindingRefused));
        });
}

void AppDelegate::onShareResponse(ChatAppErrorCode errCode) {
    switch (errCode) {
        case ChatAppErrorCode::Success:
            return showResultHint("分享成功");
        case ChatAppErrorCode::UserCancel:
            return showResultHint("分享已取消");
        case ChatAppErrorCode::Common:
        case ChatAppErrorCode::SentFail:
            return showResultHint("分享失败");
        case ChatAppErrorCode::AuthDeny:
            return showResultHint("授权失败");
        case ChatAppErrorCode::Unsupport:
            return showResultHint("微信不支持");
        default:
            return;
    }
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
    showMessageUnReadCount();
    deletePendingArticles();
    // A question or an article handed over to the ask tab that the tab had not started when the app
    // left (leaving dropped the flags that start them) is not sent now: it waits as its writer's
    // draft, and is said as a failed post is. Killed in the background instead, the next launch
    // takes it back.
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
        if (!self || usable) return;
        if (self->window_)
            SomeEssentialWordsAlert::initOneAlertWithViewController_ActionTittle(
                self->window_->rootViewController(), "登陆已失效，请重新登陆！");
        auto requests = RequestManager::shareWithMessagesManager();
        requests->setUid(std::nullopt);
        requests->saveUid();
        rightsCleared();
    });
}

void AppDelegate::applicationWillTerminate(Application&) {
    auto& defaults = UserDefaults::standard();
    if (!defaults.boolForKey("isAutoLogin") && defaults.objectForKey("uid")) {
        defaults.removeObjectForKey("uid");
        defaults.synchronize();
    }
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
