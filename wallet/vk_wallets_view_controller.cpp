#include "wallet/vk_wallets_view_controller.h"

#include "common/emergency_scene.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

constexpr double kRulePanelSeconds = 0.5;
constexpr double kRulePanelHideAfter = 0.6;

// The rules panel's frame out of sight, above and left of the screen, and in place.
Rect ruleFrameHidden() {
    const Rect bounds = Screen::bounds();
    return Rect(-bounds.width(), 44 - bounds.height(), bounds.width(), bounds.height() - 44);
}
Rect ruleFrameShown() {
    const Rect bounds = Screen::bounds();
    return Rect(0, 0, bounds.width(), bounds.height() - 44);
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, double size, Color color,
                             TextAlignment alignment = TextAlignment::Left) {
    auto l = View::create<Label>(frame);
    l->setText(text);
    l->setFont(Font::systemFont(size));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    return l;
}

// The wallet's rules, as the panel shows them.
const char* const kRules[] = {
    "1. 岚禾钱包余额可用于给专家送红包，也可提现到绑定的微信账户。",
    "2. 充值通过微信支付完成，到账后余额自动刷新。",
    "3. 提现前需设置六位交易密码并绑定微信，提现金额不能超过钱包余额。",
    "4. 提现申请提交后预计1-3个工作日到账。",
    "5. 交易密码请妥善保管，岚禾工作人员不会向您索要密码。",
};

}  // namespace

void VKWalletsViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    auto weak = weakAs<VKWalletsViewController>();
    refreshObserver_ = observeForScreen(notification::kMyWalletRefreshData, weak, WhileScreen::alive,
                                        &VKWalletsViewController::refreshMyWallet);
    balanceObserver_ = observeForScreen(VKWalletManager::kWalletMoneyDidChange, weak, WhileScreen::alive,
                                        &VKWalletsViewController::onWalletMoneyChanged);
    balanceReadFailedObserver_ = wallet::sayBalanceReadFailures(weakAs<VKWalletsViewController>());
    requestManager_ = RequestManager::shareWithMessagesManager();
    walletManager_ = VKWalletManager::shareWalletManager();
    layOut();
    for (auto& button : {rechargebutton_, cashButton_}) {
        button->setCornerRadius(3);
        button->setClipsToBounds(true);
    }
    setTitle("我的钱包");

    auto detail = View::create<Button>(Rect(0, 0, 45, 25));
    detail->setTitle("明细");
    detail->setTitleColor(Color::white());
    detail->titleLabel()->setFont(Font::systemFont(16));
    detail->setBackgroundColor(Color::clear());
    detail->addTarget(weak, ControlEvent::TouchUpInside, &VKWalletsViewController::jumpToDetailVC);
    auto item = BarButtonItem::withCustomView(detail);
    item->setTintColor(Color::white());
    navigationItem()->setRightBarButtonItem(item);

    ruleBackView_->setHidden(true);
}

void VKWalletsViewController::layOut() {
    const double W = Screen::width();
    view()->setBackgroundColor(wallet::pageGrey());

    auto head = View::create<View>(Rect(0, 0, W, 170));
    head->setBackgroundColor(wallet::green());
    view()->addSubview(head);
    head->addSubview(
        label(Rect(20, 30, W - 40, 20), "钱包余额（元）", 15, Color::white(), TextAlignment::Center));
    moneyLabel_ =
        label(Rect(20, 65, W - 40, 45), wallet::kBalanceUnknown, 36, Color::white(), TextAlignment::Center);
    head->addSubview(moneyLabel_);

    auto rules = View::create<Button>(Rect(W - 100, 130, 90, 30));
    rules->setTitle("钱包规则");
    rules->setTitleColor(Color::white());
    rules->titleLabel()->setFont(Font::systemFont(14));
    rules->addTarget(weakAs<VKWalletsViewController>(), ControlEvent::TouchUpInside,
                     &VKWalletsViewController::showRuleInWallet);
    head->addSubview(rules);

    rechargebutton_ = View::create<Button>(Rect(20, 200, W - 40, 44));
    rechargebutton_->setTitle("充值");
    rechargebutton_->setTitleColor(Color::white());
    rechargebutton_->setBackgroundColor(wallet::green());
    rechargebutton_->addTarget(weakAs<VKWalletsViewController>(), ControlEvent::TouchUpInside,
                               &VKWalletsViewController::rechange);
    view()->addSubview(rechargebutton_);

    cashButton_ = View::create<Button>(Rect(20, 260, W - 40, 44));
    cashButton_->setTitle("提现");
    cashButton_->setTitleColor(wallet::green());
    cashButton_->setBackgroundColor(Color::white());
    cashButton_->setBorderColor(wallet::green());
    cashButton_->setBorderWidth(1);
    cashButton_->addTarget(weakAs<VKWalletsViewController>(), ControlEvent::TouchUpInside,
                           &VKWalletsViewController::cash);
    view()->addSubview(cashButton_);

    ruleBackView_ = View::create<View>(ruleFrameShown());
    ruleBackView_->setBackgroundColor(Color::white());
    ruleBackView_->addSubview(
        label(Rect(20, 20, W - 40, 24), "岚禾钱包规则", 18, Color::black(), TextAlignment::Center));
    double y = 60;
    for (const char* rule : kRules) {
        auto line = label(Rect(20, y, W - 40, 60), rule, 14, Color::darkGray());
        line->setNumberOfLines(0);
        line->setFrame(Rect(20, y, W - 40, line->sizeThatFits(Size(W - 40, 1000)).height));
        ruleBackView_->addSubview(line);
        y += line->frame().height() + 12;
    }
    ruleBackView_->addSubview(
        label(Rect(20, y + 8, W - 40, 20), "轻触屏幕关闭", 13, Color::gray(), TextAlignment::Center));
    view()->addSubview(ruleBackView_);
}

void VKWalletsViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    wallet::setWhiteBarTitle(*this);
    onWalletMoneyChanged();
    // The request holds the screen until its reply has been handled. A balance that does not come
    // (refused, failed, offline) is said so, once and only while no read brought it meanwhile; the
    // label shows the balance still known. Signed out nothing is read or said.
    auto self = sharedAs<VKWalletsViewController>();
    wallet::loadWalletInfo(
        [self](const std::optional<wallet::WalletInfo>& info) { self->onWalletInfoLoaded(info); });
}

void VKWalletsViewController::onWalletMoneyChanged() {
    moneyLabel_->setText(wallet::shownBalance(walletManager_->walletMoney()));
}

void VKWalletsViewController::onWalletInfoFailed() {
    // The label keeps the balance known, or "--" (never an amount nobody read, which could be taken
    // for an empty wallet).
    wallet::sayBalanceReadFailed(sharedAs<VKWalletsViewController>());
}

void VKWalletsViewController::onWalletInfoLoaded(const std::optional<wallet::WalletInfo>& info) {
    // A reply without a balance that can be read did not bring the wallet's information.
    if (!info) return onWalletInfoFailed();
    wallet::keepWalletFlags(*info);
    // The balance it brought is on the label already, as kept (none when money left the wallet while
    // the read was on its way).
}

void VKWalletsViewController::refreshMyWallet() {
    // The balance read reaches the label as it is kept; the flags stay as they are.
    wallet::reloadBalance();
}

void VKWalletsViewController::rechange() {
    walletManager_->setReChargeOrCash(true);
    pushEmergencyScene(*this, "ReChargeOrCash");
}

void VKWalletsViewController::cash() {
    walletManager_->setReChargeOrCash(false);
    pushEmergencyScene(*this, "ReChargeOrCash");
}

void VKWalletsViewController::jumpToDetailVC() {
    pushEmergencyScene(*this, "bnbn");
}

void VKWalletsViewController::showRuleInWallet() {
    ruleBackView_->setFrame(ruleFrameHidden());
    ruleBackView_->setHidden(false);
    auto panel = ruleBackView_;
    View::animate(kRulePanelSeconds, [panel] { panel->setFrame(ruleFrameShown()); });
}

void VKWalletsViewController::touchesBegan(const Touch& touch) {
    ChirdViewController::touchesBegan(touch);
    if (ruleBackView_->isHidden()) return;
    auto panel = ruleBackView_;
    View::animate(kRulePanelSeconds, [panel] { panel->setFrame(ruleFrameHidden()); });
    std::weak_ptr<View> weakPanel = panel;
    dispatchAfter(kRulePanelHideAfter, [weakPanel] {
        if (auto p = weakPanel.lock()) p->setHidden(true);
    });
}
