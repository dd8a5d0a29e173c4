#pragma once
// What the wallet screens share: their colours, the white bar title, the wallet information reply
// read into integer fen, the balance text kept in VKWalletManager, and the digit tests of the amount
// and password fields.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/color.h"
#include "service/vk_wallet_manager.h"

namespace platform {
class Control;
class View;
class ViewControllerBase;
}  // namespace platform

namespace wallet {

// Green of buttons that can be pressed and of chosen amounts; grey of the pages.
platform::Color green();
platform::Color pageGrey();
// The grey of a button that cannot be pressed.
platform::Color disabledGrey();

// The navigation bar's title in white, system font 18.
void setWhiteBarTitle(platform::ViewControllerBase& screen);

// The three fields of the wallet information reply (the whole reply, not only `datas`).
struct WalletInfo {
    bool isSetPWD = true;   // top-level `NeedPwd` is not "1"
    int64_t fen = 0;        // `datas.MyFee`
    bool isBindWX = false;  // `datas.IsBindWx` is "1"
    // What the app knew of the flags when the read went (loadWalletInfo marks it).
    VKWalletManager::FlagsRead sentWith;
};
// The wallet information of a reply; none when the reply gives no balance that can be read (`datas`
// no object, `MyFee` missing, null, "abc", 1e30): such a reply is no wallet information at all, and
// a screen treats it as one that did not come, so that nobody reads a balance the server never sent
// as an empty wallet.
std::optional<WalletInfo> readWalletInfo(const platform::Json& reply);

// Asks for the wallet information and keeps the balance it brings in VKWalletManager, unless money
// left the wallet while the request was on its way (the balance then stays unknown until a later
// read). Signed out nothing is read. `read` runs at most once: with the information, or with none
// when it did not come (no reply, a refusal, no balance that can be read) and its failure is to be
// said (VKWalletManager::balanceReadFailureToSay: no read brought the balance and no other read's
// failure was said while it was out). The flags are the caller's to keep. A balance
// kept reaches every screen that shows one through VKWalletManager::kWalletMoneyDidChange, whichever
// screen asked.
void loadWalletInfo(std::function<void(const std::optional<WalletInfo>& info)> read);
// Keeps the flags a wallet information read brought, each unless the app learnt it anew while the
// read was on its way (VKWalletManager::keepReadFlags): a read that left before a trade password was
// set says nothing of it. Every screen that reads the wallet keeps its flags through here.
void keepWalletFlags(const WalletInfo& info);

// Whether a read of the wallet information (loadWalletInfo, whose callers keep the flags) is still
// on its way: the wallet's state may be known once it ends, so it is not said unknown meanwhile.
bool walletStateBeingRead();
// A tap that needs the wallet's state while it is being read waits for the read: `screen` says so
// (kWalletBeingRead, shown until the read ends), `control` shows disabled meanwhile, and once the
// read has ended (brought the state or not) `then` runs, while `screen` is still in front: the tap
// goes on as the wallet says, and only a read that failed is said as failed.
void waitForWalletState(platform::ViewControllerBase& screen, platform::Control& control,
                        std::function<void()> then);
constexpr const char* kWalletBeingRead = "正在读取钱包信息，请稍候";

// A payment or withdrawal from the wallet went out and no answer came: it may have gone through, so
// it is never said failed. `text` is said on `view` (the window when null), the balance (already
// forgotten by the service) is read again and "MyWalletRefreshData" goes to every screen that shows
// the wallet, so what the server did shows in the balance and the history.
void sayPaymentOutcomeUnknown(const std::string& text, const std::shared_ptr<platform::View>& view);
constexpr const char* kWalletPayOutcomeUnknown = "支付结果暂未确认，请稍后在钱包明细中查看";
constexpr const char* kWithdrawOutcomeUnknown = "提现结果暂未确认，请稍后在钱包明细中查看";

// Reads the balance again, after a payment the server confirmed ("MyWalletRefreshData") or money
// that left the wallet: loadWalletInfo with the flags left as they are. The request holds no screen.
// One read at a time for the balance known now: a call while a read sent since the balance last
// changed is out joins it (every screen that hears "MyWalletRefreshData" asks, one read goes). A
// read that does not bring the balance is owed (VKWalletManager::balanceReadOwed) until a read does,
// and, unless it failed for want of a network, is announced (notification::kWalletBalanceReadFailed)
// to the screen that shows the balance in front, which says it (sayBalanceReadFailures); in front of
// any other screen it is left to the "--".
void reloadBalance();
// The read again owed (VKWalletManager::balanceReadOwed), if any, is made now (the network is back),
// joined with one out.
void readOwedBalance();
// Said when a balance read does not bring the balance: by the wallet screen of its own reads, and by
// the screen that shows the balance in front of a read again (reloadBalance) that was refused or got
// no answer. Always through sayBalanceReadFailed.
constexpr const char* kBalanceReadFailed = "余额获取失败，请稍后再试";
// Says kBalanceReadFailed on the screen's view, after the toasts showing then (a payment's outcome
// stays readable for its whole time), and only while the screen is still in front by then.
void sayBalanceReadFailed(const std::shared_ptr<platform::ViewControllerBase>& screen);
// For a screen that shows the balance: while it is the front screen of its stack, each failed read
// again (notification::kWalletBalanceReadFailed) is said on it (sayBalanceReadFailed). Keep the token
// for the screen's life.
platform::ObserverToken sayBalanceReadFailures(const std::weak_ptr<platform::ViewControllerBase>& screen);
// The server confirmed a payment through the chat app: the balance known before it is no longer
// current (VKWalletManager::moneyArrived: "--" on every screen that shows it) and is read again
// once, whether or not a screen that shows it is open.
void readBalanceAfterPaymentConfirmed();
// The balance known may no longer be the server's (a payment refused for want of money that another
// phone spent): it is forgotten ("--" on every screen that shows it) and read again.
void readBalanceAgain();

// The balance as the screens show and keep it: "￥" and the yuan with two decimals.
std::string walletMoneyText(int64_t fen);
// The balance kept in VKWalletManager is none until a wallet information reply gives it (and again
// after a sign-out, and after money left the wallet until it is read anew). Every screen shows such
// a balance as "--" and checks nothing against it. A screen that shows the balance shows the one
// kept, and shows it again on each VKWalletManager::kWalletMoneyDidChange while it is alive.
constexpr const char* kBalanceUnknown = "--";
// The balance as a screen shows it: the kept text, or "--" when none is known.
std::string shownBalance(const std::optional<std::string>& walletMoney);
// The balance line of the recharge, withdrawal and payment screens ("岚禾钱包余额 ￥12.34", or with
// "--").
std::string balanceLine(const std::optional<std::string>& walletMoney);
// The fen of a balance text kept in VKWalletManager ("￥12.34" -> 1234); none when no balance is
// known or the text cannot be read.
std::optional<int64_t> balanceFen(const std::optional<std::string>& walletMoney);

// An amount in fen kept as decimal text ("280"); 0 when it is none.
int64_t fenOfText(const std::optional<std::string>& fenText);

// Only the digits 0-9, at least one.
bool isDigits(const std::string& text);

// The wallet's state is not known (VKWalletManager::walletStateKnown: no wallet information came):
// a withdrawal or a wallet payment cannot tell whether a trade password is set. `screen` says so and
// offers to read the wallet again ("重新读取"); a read that comes keeps the wallet's flags, so the next
// tap goes on as the wallet says (only a "no password" opens 设置钱包密码). A read that does not come is
// said (kBalanceReadFailed).
void sayWalletStateUnknown(platform::ViewControllerBase& screen);
constexpr const char* kWalletStateUnknownTitle = "钱包信息未能读取";
constexpr const char* kWalletStateUnknown = "暂时无法确认钱包状态，请重新读取后再试";
constexpr const char* kReadWalletAgain = "重新读取";

// 绑定: asks the chat app to sign the user in, which binds the wallet when it answers. Without the
// chat app installed nothing could answer: its install page opens instead, as for a recharge, a red
// packet or a share.
void sendBindRequest();

// The trade-password sheet of a withdrawal or a wallet payment (platform::PasswordSheet::show). It
// belongs to the sign-in it was shown under: once that sign-in ends (a sign-out, the key refused on
// the way back to the front, another account) it closes as its 取消 does (`cancel` runs), and no
// digits reach `completion` for an ended sign-in. Every sheet that sends the account's password
// goes through here.
void showPasswordSheet(std::string title, std::string detail,
                       std::function<void(const std::string& digits)> completion,
                       std::function<void()> cancel = {});

// Where a screen's message goes: its view, or the key window when the screen is gone.
std::shared_ptr<platform::View> toastView(const std::weak_ptr<platform::ViewControllerBase>& screen);

}  // namespace wallet
