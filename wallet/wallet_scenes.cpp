/*
 * Ties scene names of the storyboard "Emergency" to factories that build the wallet's view
 * controllers. Registering only stores the factories; a controller comes into being when its
 * factory runs, and each run makes a new one. The "guize" scene also gets its view here, a page of
 * labels laid out in code.
 */
#include "wallet/wallet_scenes.h"

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "wallet/vk_bring_money_heard_view.h"
#include "wallet/vk_bring_money_view_controller.h"
#include "wallet/vk_choose_pay_way_view_controller.h"
#include "wallet/vk_re_charge_or_cash_view_controller.h"
#include "wallet/vk_send_red_packet_view_controller.h"
#include "wallet/vk_set_pass_word_view_controller.h"
#include "wallet/vk_wallet_detils_view_controller.h"
#include "wallet/vk_wallets_view_controller.h"

using namespace platform;

namespace {

// The rules of the earning articles, the content of the scene "guize".
const char* const kEarningRules[] = {
    "1. 在赚钱宝中选择文章分享到微信好友或朋友圈。",
    "2. 好友通过您的分享阅读文章，您即可获得相应收入。",
    "3. 收入实时计入岚禾钱包，可在钱包中提现到微信。",
    "4. 刷量、作弊等行为一经发现，将取消收入并冻结账户。",
};

std::shared_ptr<View> earningRulesView() {
    const double W = Screen::width();
    auto page = View::create<View>(Screen::bounds());
    auto title = View::create<Label>(Rect(20, 20, W - 40, 24));
    title->setText("赚钱宝规则");
    title->setFont(Font::systemFont(18));
    title->setTextAlignment(TextAlignment::Center);
    page->addSubview(title);
    double y = 60;
    // `y` is the top of the next rule and moves by the measured height plus a gap of 12: a first
    // rule 34 high at 60 puts the second at 106.
    for (const char* rule : kEarningRules) {
        auto line = View::create<Label>(Rect(20, y, W - 40, 20));
        line->setText(rule);
        line->setFont(Font::systemFont(14));
        line->setNumberOfLines(0);
        // Measured only now because the height depends on the text, font and unlimited line count
        // set above; the 20 given at creation is a placeholder.
        line->setFrame(Rect(20, y, W - 40, line->sizeThatFits(Size(W - 40, 1000)).height));
        page->addSubview(line);
        y += line->frame().height() + 12;
    }
    return page;
}

// Inside this template `Screen` is the controller type and hides platform::Screen.
template <class Screen>
Storyboard::SceneFactory make() {
    return [] { return ViewControllerBase::create<Screen>(); };
}

}  // namespace

void registerWalletScenes() {
    Storyboard::registerScene("Emergency", "wallets", make<VKWalletsViewController>());
    Storyboard::registerScene("Emergency", "ReChargeOrCash", make<VKReChargeOrCashViewController>());
    Storyboard::registerScene("Emergency", "setPass", make<VKSetPassWordViewController>());
    Storyboard::registerScene("Emergency", "redPacket", make<VKSendRedPacketViewController>());
    Storyboard::registerScene("Emergency", "payWay", make<VKChoosePayWayViewController>());
    Storyboard::registerScene("Emergency", "bnbn", make<VKWalletDetilsViewController>());
    Storyboard::registerScene("Emergency", "BringMoney", make<VKBringMoneyViewController>());
    VKBringMoneyHeardView::registerNib();
    Storyboard::registerScene("Emergency", "guize", [] {
        auto rules = ViewControllerBase::create<VKGuiZeViewController>();
        // The page is built anew on each run, so its widths follow the screen bounds of that
        // moment.
        rules->setView(earningRulesView());
        return rules;
    });
}
