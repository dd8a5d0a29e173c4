#pragma once
// The application delegate: starts the app (unread counts, chat-app registration, push
// registration, the reachability watch, the window with the shared tab bar controller), owns the
// store stack, and turns what the platform hands to a running app (the device token, push payloads,
// the chat app's callback URL, moving to the background or foreground, termination) into calls on
// the service layer's shared objects.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/wechat/chat_app_types.h"
#include "service/chat_app_requests.h"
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
    // The toast of a chat-app result on the window, hidden after `seconds`.
    void showResultHint(const std::string& text, const char* icon = nullptr, long seconds = 1);
    // The result of the payment waited for: a success is checked with the server for its order, any
    // other result cancels that order and says so.
    void onPayResponse(platform::ChatAppErrorCode errCode, const chatrequests::Payment& payment);
    // Asks the server whether the payment is paid, and again after each of
    // chatrequests::kPaymentRecheckDelays while it does not confirm it (a round of checks, which
    // replaces the payment's round under way). "支付成功" is said once, whichever check hears it; of
    // the other answers only the round's first is said, and only when `saysFirstAnswer`. The
    // payment stays kept until a check answers "paid".
    void checkPayment(const chatrequests::Payment& payment, bool saysFirstAnswer = true);
    // Check `tryIndex` (0 the first) of round `round` of the payment.
    void tryPaymentCheck(const chatrequests::Payment& payment, uint64_t round, size_t tryIndex,
                         bool saysAnswer);
    void onPaymentCheckAnswer(const chatrequests::Payment& payment, uint64_t round, size_t tryIndex,
                              bool saysAnswer, bool stillOwed, chatrequests::CheckAnswer answer,
                              const RequestFailure* failure);
    void endPaymentCheck(const chatrequests::Payment& payment);
    // The network is back: each check the signed-in account owes is made now (a round's next check
    // is not waited for), without a word unless it is paid.
    void checkOwedPaymentsNow();
    // The check after a success failed (no reply, or refused): said as not confirmed, not as failed.
    void paymentNotConfirmed(const RequestFailure& failure);
    void onAuthResponse(const platform::ChatResponse& response);
    void onShareResponse(platform::ChatAppErrorCode errCode);

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<VKUnreadMessagesManager> unReadMessagesManager_;
    std::unique_ptr<StoreStack> store_;
    platform::ObserverToken reachabilityObserver_;
    // An unconfirmed payment came while the network was down: the wallet reads its balance again
    // when it is back.
    bool walletBalanceOwed_ = false;
    // The rounds of payment checks under way, by order number and account: a round's number tells
    // its answers from an earlier round's, and its timer makes its next check.
    struct PaymentCheckRound {
        uint64_t number = 0;
        std::shared_ptr<platform::Timer> next;
    };
    std::map<std::pair<std::string, std::string>, PaymentCheckRound> paymentChecks_;
    uint64_t lastPaymentCheckRound_ = 0;
};
