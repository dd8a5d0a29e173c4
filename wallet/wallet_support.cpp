#include "wallet/wallet_support.h"

#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/text.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/busy.h"
#include "platform/ui/control.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/password_sheet.h"
#include "platform/ui/text/font.h"
#include "platform/wechat/chat_app.h"
#include "service/chat_app_requests.h"
#include "service/http_service.h"
#include "service/money_amount.h"
#include "service/reads_out.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"
#include "service/stored_text.h"
#include "service/vk_wallet_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace wallet {

Color green() {
    return WnsUtils::colorWithHexString("3AAF57");
}
Color pageGrey() {
    return WnsUtils::colorWithHexString("EFEFF4");
}
Color disabledGrey() {
    return Color::lightGray();
}

void setWhiteBarTitle(ViewControllerBase& screen) {
    auto nav = screen.navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setTitleColor(Color::white());
    bar->setTitleFont(Font::systemFont(18));
}

std::optional<WalletInfo> readWalletInfo(const Json& reply) {
    const Json* datas = member(reply, "datas");
    const auto fen = knownFenFromReplyValue(member(datas, "MyFee"));
    if (!fen) return std::nullopt;
    WalletInfo info;
    info.isSetPWD = !serverFlagIs(member(reply, "NeedPwd"), "1");
    info.fen = *fen;
    info.isBindWX = serverFlagIs(member(datas, "IsBindWx"), "1");
    return info;
}

namespace {
// One read of the wallet information, marked as it goes: the balance it brings is kept (by the
// mark's rule); `read` gets the information, or none when it did not come.
void sendWalletRead(const VKWalletManager::BalanceRead& mark,
                    std::function<void(const std::optional<WalletInfo>& info)> read) {
    auto wallet = VKWalletManager::shareWalletManager();
    const VKWalletManager::FlagsRead flags = wallet->flagsReadMark();
    // A reply brings the whole reply and then YES; anything else NO alone.
    RequestManager::shareWithMessagesManager()->requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(
        [wallet, mark, flags, read](const std::optional<Json>& reply) {
            auto info = reply ? readWalletInfo(*reply) : std::nullopt;
            if (info) info->sentWith = flags;
            if (info) wallet->keepReadBalance(mark, walletMoneyText(info->fen));
            if (read) read(info);
        },
        [read](bool replied) {
            if (!replied && read) read(std::nullopt);
        });
}
}  // namespace

bool walletStateBeingRead() {
    return ReadsOut::shared().isOut(readkind::kWalletState);
}

void waitForWalletState(ViewControllerBase& screen, Control& control, std::function<void()> then) {
    auto shown = ToastHelper::waitingFor(kWalletBeingRead, screen.view());
    auto disabled = holdDisabled(control);
    std::weak_ptr<ViewControllerBase> weak = screen.sharedAs<ViewControllerBase>();
    // After the read's handlers have gone: the flags it brought are kept by then.
    ReadsOut::shared().whenDone(readkind::kWalletState, [weak, shown, disabled, then = std::move(then)] {
        shown->release();
        disabled->release();
        auto self = weak.lock();
        if (self && self->isOnTop() && then) then();
    });
}

void loadWalletInfo(std::function<void(const std::optional<WalletInfo>& info)> read) {
    // Signed out there is no balance to read, and no failure to say.
    if (!RequestManager::shareWithMessagesManager()->uid()) return;
    auto wallet = VKWalletManager::shareWalletManager();
    const VKWalletManager::BalanceRead mark = wallet->balanceReadMark();
    sendWalletRead(mark, [wallet, mark, read, reading = ReadsOut::shared().hold(readkind::kWalletState)](
                             const std::optional<WalletInfo>& info) {
        // A failure that is not to be said (a read brought the balance meanwhile, or another read's
        // failure was said while it was out) reaches nobody.
        if (!info && !wallet->balanceReadFailureToSay(mark)) return;
        if (read) read(info);
    });
}

void keepWalletFlags(const WalletInfo& info) {
    VKWalletManager::shareWalletManager()->keepReadFlags(info.sentWith, info.isSetPWD, info.isBindWX);
}

void sayPaymentOutcomeUnknown(const std::string& text, const std::shared_ptr<platform::View>& view) {
    ToastHelper::showError_toView(text, view);
    if (!VKWalletManager::shareWalletManager()->walletMoney()) reloadBalance();
    NotificationCenter::defaultCenter().post(notification::kMyWalletRefreshData);
}

void reloadBalance() {
    auto wallet = VKWalletManager::shareWalletManager();
    if (wallet->balanceReadOut()) return;
    // Signed out there is no balance to read, and none is owed.
    if (!RequestManager::shareWithMessagesManager()->uid()) return;
    const VKWalletManager::BalanceRead mark = wallet->balanceReadMark();
    wallet->setBalanceReadOut(mark, true);
    sendWalletRead(mark, [wallet, mark](const std::optional<WalletInfo>& info) {
        wallet->setBalanceReadOut(mark, false);
        if (info) return;
        // Owed until a read brings the balance, unless money moved, the account changed or a read
        // brought the balance since it was sent. Said by the screen that shows the balance in front,
        // as the wallet says its own (once for both), but for want of a network: it is made again,
        // without a word, when the network is back.
        if (wallet->balanceReadFailed(mark) && HttpService::checkNetworkStatus() &&
            wallet->balanceReadFailureToSay(mark))
            NotificationCenter::defaultCenter().post(notification::kWalletBalanceReadFailed);
    });
}

void sayBalanceReadFailed(const std::shared_ptr<ViewControllerBase>& screen) {
    if (!screen || !screen->isViewLoaded()) return;
    ToastHelper::showErrorAfterOtherToasts_toView(kBalanceReadFailed, screen->view());
}

ObserverToken sayBalanceReadFailures(const std::weak_ptr<ViewControllerBase>& screen) {
    return observeForScreen(
        notification::kWalletBalanceReadFailed, screen, WhileScreen::onTop,
        [](ViewControllerBase& self) { sayBalanceReadFailed(self.sharedAs<ViewControllerBase>()); });
}

void readOwedBalance() {
    if (VKWalletManager::shareWalletManager()->balanceReadOwed()) reloadBalance();
}

void readBalanceAfterPaymentConfirmed() {
    readBalanceAgain();
}

void readBalanceAgain() {
    VKWalletManager::shareWalletManager()->moneyArrived();
    reloadBalance();
}

std::string walletMoneyText(int64_t fen) {
    return "￥" + yuanText(fen);
}

std::string shownBalance(const std::optional<std::string>& walletMoney) {
    return walletMoney ? *walletMoney : kBalanceUnknown;
}

std::string balanceLine(const std::optional<std::string>& walletMoney) {
    return "岚禾钱包余额 " + shownBalance(walletMoney);
}

std::optional<int64_t> balanceFen(const std::optional<std::string>& walletMoney) {
    if (!walletMoney) return std::nullopt;
    std::string yuan = *walletMoney;
    const std::string sign = "￥";
    for (size_t at = yuan.find(sign); at != std::string::npos; at = yuan.find(sign))
        yuan.erase(at, sign.size());
    // A negative balance ("-2.50") is read with its sign: it covers no withdrawal.
    const bool negative = !yuan.empty() && yuan.front() == '-';
    auto fen = fenFromYuanText(negative ? std::string_view(yuan).substr(1) : std::string_view(yuan));
    if (!fen) return std::nullopt;
    return negative ? -*fen : *fen;
}

int64_t fenOfText(const std::optional<std::string>& fenText) {
    return fenText ? integerValue(*fenText) : 0;
}

bool isDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

void sayWalletStateUnknown(ViewControllerBase& screen) {
    auto alert = AlertController::create(std::string(kWalletStateUnknownTitle),
                                         std::string(kWalletStateUnknown), AlertStyle::Alert);
    std::weak_ptr<ViewControllerBase> weak = screen.sharedAs<ViewControllerBase>();
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    alert->addAction(AlertAction::create(kReadWalletAgain, AlertActionStyle::Default, [weak](AlertAction&) {
        loadWalletInfo([weak](const std::optional<WalletInfo>& info) {
            if (!info) return sayBalanceReadFailed(weak.lock());
            // The balance it brought is kept already; the flags are the wallet's own.
            keepWalletFlags(*info);
        });
    }));
    screen.present(alert, true);
}

void sendBindRequest() {
    if (!ChatApp::isInstalled()) {
        Application::shared().openURL(ChatApp::installPageURL());
        return;
    }
    // With a fresh random state: the application delegate takes only the result that returns it.
    chatrequests::sendAuthRequest();
}

void showPasswordSheet(std::string title, std::string detail,
                       std::function<void(const std::string& digits)> completion,
                       std::function<void()> cancel) {
    const uint64_t signIn = signInChangeCount();
    // The sheet's handlers hold the observer: it goes with the sheet.
    auto signInObserver = std::make_shared<ObserverToken>();
    auto sheet = PasswordSheet::show(
        std::move(title), std::move(detail),
        [completion = std::move(completion), cancel, signIn, signInObserver](const std::string& digits) {
            if (signInChangeCount() == signIn) {
                if (completion) completion(digits);
            } else if (cancel) {
                cancel();
            }
        },
        [cancel, signInObserver] {
            if (cancel) cancel();
        });
    if (!sheet) return;
    std::weak_ptr<PasswordSheet> weak = sheet;
    *signInObserver = observeSignInChange([weak] {
        if (auto shown = weak.lock(); shown && shown->isShowing()) shown->cancel();
    });
}

std::shared_ptr<View> toastView(const std::weak_ptr<ViewControllerBase>& screen) {
    auto self = screen.lock();
    return self ? self->view() : nullptr;
}

}  // namespace wallet
