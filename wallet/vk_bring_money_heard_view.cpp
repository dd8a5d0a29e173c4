#include "wallet/vk_bring_money_heard_view.h"

#include "common/failure_text.h"
#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/busy.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// The nib's captions under the three counts.
constexpr const char* kCaptions[] = {"分享文章", "阅读次数", "累计收入"};
constexpr double kSmallestTotalScale = 0.5;
// Room kept on each side of a total inside its third, so that two long totals never touch.
constexpr double kTotalSideRoom = 6;
// A total not read (none yet, the read failed, or the record left it out): not known, never 0.
constexpr const char* kTotalUnknown = "--";
// An application the server refused without saying why.
constexpr const char* kApplyRefused = "申请失败";

}  // namespace

void VKBringMoneyHeardView::registerNib() {
    Nib::registerView(kNibName, [] {
        auto header = View::create<VKBringMoneyHeardView>();
        header->awakeFromNib();
        return header;
    });
}

VKBringMoneyHeardView::VKBringMoneyHeardView() : View(Rect(0, 0, Screen::width(), kHeight)) {}

void VKBringMoneyHeardView::loadNibContent() {
    const double W = width();
    setBackgroundColor(WnsUtils::colorWithHexString("#46BC62"));
    const double column = W / 3;
    std::shared_ptr<Button> counts[3];
    for (size_t i = 0; i < 3; ++i) {
        auto count = View::create<Button>(Rect(i * column, 18, column, 36));
        // No total is known before one is read.
        count->setTitle(kTotalUnknown);
        count->setTitleColor(Color::white());
        count->titleLabel()->setFont(Font::systemFont(24));
        // A long total shrinks inside its third of the header instead of running into the next one.
        count->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        count->titleLabel()->setMinimumScaleFactor(kSmallestTotalScale);
        count->setContentEdgeInsets(EdgeInsets(0, kTotalSideRoom, 0, kTotalSideRoom));
        addSubview(count);
        counts[i] = count;
        auto caption = View::create<Label>(Rect(i * column, 56, column, 18));
        caption->setText(kCaptions[i]);
        caption->setFont(Font::systemFont(13));
        caption->setTextColor(Color::white());
        caption->setTextAlignment(TextAlignment::Center);
        addSubview(caption);
    }
    aricleCount_ = counts[0];
    readCount_ = counts[1];
    moneyCount_ = counts[2];

    auto apply = View::create<Button>(Rect((W - 140) / 2, 92, 140, 36));
    apply->setTitle("申请流量主");
    apply->setTitleColor(WnsUtils::colorWithHexString("#46BC62"));
    apply->titleLabel()->setFont(Font::systemFont(15));
    apply->setBackgroundColor(Color::white());
    addSubview(apply);
    requestToBoss_ = apply;

    auto weak = weakAs<VKBringMoneyHeardView>();
    counts[0]->addTarget(weak, ControlEvent::TouchUpInside, &VKBringMoneyHeardView::jumpToArticleCount);
    counts[2]->addTarget(weak, ControlEvent::TouchUpInside, &VKBringMoneyHeardView::jumpToMoneyCount);
    apply->addTarget(weak, ControlEvent::TouchUpInside, &VKBringMoneyHeardView::requestToRateBoss);
}

void VKBringMoneyHeardView::awakeFromNib() {
    if (!requestToBoss()) loadNibContent();
    auto apply = requestToBoss();
    apply->setCornerRadius(5);
    apply->setClipsToBounds(true);
    manager_ = RequestManager::shareWithMessagesManager();
}

void VKBringMoneyHeardView::setCountsWithDic(const Json& dic) {
    // Each total as the server writes it; one it does not send (or sends as null) is not known.
    auto total = [&dic](const char* key) {
        return shown::stringOrNumberText(member(dic, key), kTotalUnknown);
    };
    if (auto b = aricleCount()) b->setTitle(total("wz"));
    if (auto b = readCount()) b->setTitle(total("yuedu"));
    if (auto b = moneyCount()) b->setTitle(total("shouru"));
}

void VKBringMoneyHeardView::setBossStateWithStr(const std::string& state) {
    auto apply = requestToBoss();
    if (!apply) return;
    if (state == "-1") {
        apply->setTitle("申请流量主");
        apply->setEnabled(true);
    } else if (state == "0") {
        apply->setTitle("正在审核中");
        apply->setEnabled(false);
    } else if (state == "1") {
        apply->setTitle("已成为流量主");
        apply->setEnabled(false);
    } else {
        apply->setTitle("未通过申请");
        apply->setEnabled(true);
    }
}

void VKBringMoneyHeardView::forgetCounts() {
    setCountsWithDic(Json::object());
    setBossStateWithStr("-1");
}

void VKBringMoneyHeardView::jumpToArticleCount(Control&) {
    postNotificationWithKey("articleCount");
}

void VKBringMoneyHeardView::jumpToMoneyCount(Control&) {
    postNotificationWithKey("moneyCount");
}

void VKBringMoneyHeardView::requestToRateBoss(Control& sender) {
    std::weak_ptr<Button> weakButton = requestToBoss_;
    // One application a tap: the button waits for the answer. An application refused or without a
    // reply is said (the server's words, or the network's state), over the whole window.
    auto hold = platform::holdBusy(sender);
    manager_->requestToBecomeBossBlockHandelSuccess(
        platform::releasingAfter(hold,
                                 [weakButton](bool isSuccess) {
                                     if (!isSuccess) return;
                                     // Under review now, as when the server says so: no second
                                     // application goes.
                                     if (auto button = weakButton.lock()) {
                                         button->setTitle("正在审核");
                                         button->setEnabled(false);
                                     }
                                 }),
        platform::releasingAfter(
            hold, [](const RequestFailure& failure) { toastFailure(failure, kApplyRefused, nullptr); }));
}

void VKBringMoneyHeardView::postNotificationWithKey(const std::string& key) {
    NotificationCenter::defaultCenter().post(notification::kVKBringMoney, {{"key", key}});
}
