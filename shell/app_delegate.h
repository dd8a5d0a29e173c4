#pragma once
// The application delegate: starts the app (unread counts, chat-app registration, push
// registration, the reachability watch, the window with the shared tab bar controller), owns the
// store stack, and turns what the platform hands to a running app (the device token, push payloads,
// the chat app's callback URL, moving to the background or foreground, termination) into calls on
// the service layer's shared objects.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/wechat/chat_app_types.h"
#include "service/chat_app_requests.h"
#include "service/payment_outcome.h"
#include "service/request_failure.h"

namespace platform {
class ManagedObjectContext;
class ManagedObjectModel;
class Timer;
class Window;
}  // namespace platform

class StoreStack;
class VKUnreadMessagesManager;

class AppDelegate : public platform::ApplicationDelegate,
                    public platform::ChatAppDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    AppDelegate();
    ~AppDelegate() override;

    // Said at launch for a post whose form had left when the last run ended: it may have been posted.
    static constexpr const char* kEarlierQuestionNotKnown =
        "上次的问题未收到回应，可能已发出，请先在列表中查看";
    static constexpr const char* kEarlierArticleNotKnown =
        "上次的文章未收到回应，可能已发布，请先在列表中查看";
    static constexpr const char* kEarlierReEditNotKnown =
        "上次修改的文章未收到回应，可能已发布，请先查看该文章";

    // The application's delegate when it is an AppDelegate.
    static std::shared_ptr<AppDelegate> current();
    // Registers every subsystem's storyboard scenes (done at launch; tests may call it alone).
    static void registerScenes();

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<VKUnreadMessagesManager>& unReadMessagesManager() const {
        return unReadMessagesManager_;
    }

    // --- application delegate ---
    bool didFinishLaunching(platform::Application& app, const platform::LaunchOptions& options) override;
    void applicationDidEnterBackground(platform::Application& app) override;
    void applicationWillEnterForeground(platform::Application& app) override;
    void applicationWillTerminate(platform::Application& app) override;
    bool openURL(platform::Application& app, const std::string& url,
                 const platform::LaunchOptions& options) override;
    void didReceiveRemoteNotification(platform::Application& app, const platform::Json& payload) override;
    void didRegisterForRemoteNotifications(platform::Application& app, const std::string& token) override;
    void didFailToRegisterForRemoteNotifications(platform::Application& app,
                                                 const platform::Error& error) override;

    // --- the chat app's responses ---
    // Payment, authorisation and share results count only when they answer a request the app made
    // and still waits for (service/chat_app_requests.h); others are ignored with a console line.
    void onResp(const platform::ChatResponse& response) override;

    // Asks for badge, sound and alert, then registers for remote notifications.
    void regiterNotification(platform::Application& app);
    // Starts the reachability watch and builds the window.
    void addNavAndTabBar();
    // Posts "netWorkDidConnect" with `connect` "1" or "0"; returns whether the network is reachable.
    bool isNetworkEnable();
    // With a login key: asks the server for the unread counts and sets the icon badge to the stored
    // totals; without one: clears every unread counter.
    void showMessageUnReadCount();

    // --- store stack (each made on first use) ---
    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel();
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    // Saves the context when it has unsaved changes; false when a save failed (the changes stay).
    bool saveContext();

  private:
    // The push handler with the payload's `type` as text (absent: none) and the payload as text.
    void handlePush(const std::optional<std::string>& type, const std::string& payloadText);
    void storeDeviceToken(const std::string& tokenBytes);
    // Deletes the own-article rows still being sent.
    void deletePendingArticles();
    // The sign-in ends with the app when its user unticked "下次自动登录" ("isAutoLogin" stored NO):
    // at the app's end when the phone says so, and at the next launch otherwise (a kill tells the
    // app nothing), so the next launch is signed out however the app ended.
    static void endSignInNotKept();
    // The toast of a chat-app result on the window, hidden after `seconds`.
    void showResultHint(const std::string& text, const char* icon = nullptr, long seconds = 1);
    // The result of the payment waited for, as paymentoutcome::ofChatAppResult reads it: a "paid", or
    // a result that says neither, is checked with the server for its order; a "not paid" (cancelled,
    // failed) cancels that order and says so.
    void onPayResponse(platform::ChatAppErrorCode errCode, PaymentOutcome outcome,
                       const chatrequests::Payment& payment);
    // Asks the server whether each of `payments` is paid, as one group of checks: a try checks every
    // payment of the group that still owes its check, and the group tries again after each of
    // chatrequests::kPaymentRecheckDelays for those the server did not confirm. A try's answers are
    // applied together (one write of the kept payments) and said together once all have come: one
    // toast at most, "支付成功" (said once for the group, whichever try hears it) or, for the first
    // try of a group that `saysFirstAnswer` and confirmed nothing, that the payment is not
    // confirmed. Every try that confirms a payment has the balance read again, whether or not it says
    // so. A payment is checked by the newest group that took it; a payment stays kept until a check
    // answers "paid".
    void checkPayments(const std::vector<chatrequests::Payment>& payments, bool saysFirstAnswer = true);
    // The group's next try.
    void tryPaymentChecks(uint64_t group);
    void onPaymentCheckAnswer(uint64_t group, const chatrequests::Payment& payment,
                              chatrequests::CheckAnswer answer, const RequestFailure* failure);
    // Every answer of the group's try has come.
    void onPaymentChecksAnswered(uint64_t group);
    void endPaymentChecks(uint64_t group);
    // `payment` is no longer checked by `group` (paid, no longer owed, or taken by a newer group).
    void leavePaymentChecks(uint64_t group, const chatrequests::Payment& payment);
    // The network is back: each check the signed-in account owes is made now (a group's next try is
    // not waited for), without a word unless it is paid.
    void checkOwedPaymentsNow();
    // At launch and at each change of sign-in: the checks the signed-in account owes (those of an
    // earlier run, and those its earlier sign-in left), as one group, as checkPayments says them.
    // Nobody signed in: none.
    void checkPaymentsOwedToTheSignIn();
    // A change of sign-in: the groups whose try is out end (their answers are dropped with the
    // sign-in they were asked under), then the new sign-in's owed checks are made.
    void paymentsAtSignInChange();
    void endPaymentChecksOfTheEndedSignIn();
    // The server confirmed a payment: the balance known is read again.
    void balanceChangedByPayment();
    // The check after a success failed (no reply, or refused): said as not confirmed, not as failed.
    void paymentNotConfirmed(const RequestFailure& failure);
    void onAuthResponse(const platform::ChatResponse& response);
    void onShareResponse(platform::ChatAppErrorCode errCode);

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<VKUnreadMessagesManager> unReadMessagesManager_;
    std::unique_ptr<StoreStack> store_;
    platform::ObserverToken reachabilityObserver_;
    platform::ObserverToken signInObserver_;
    // The groups of payment checks under way, by number, and the group that checks each payment (by
    // order number and account) now.
    struct PaymentCheckGroup {
        std::vector<chatrequests::Payment> payments;  // those it checks
        size_t tryIndex = 0;                          // 0 the first try
        bool saysFirstAnswer = true;
        bool paidSaid = false;
        size_t answersAwaited = 0;  // of the try out now
        std::vector<chatrequests::CheckResult> answers;
        std::optional<RequestFailure> failure;  // the first check of the try that got no answer
        std::shared_ptr<platform::Timer> next;  // the next try
    };
    std::map<uint64_t, PaymentCheckGroup> paymentCheckGroups_;
    std::map<chatrequests::PaymentKey, uint64_t> paymentCheckGroupOf_;
    uint64_t lastPaymentCheckGroup_ = 0;
};
