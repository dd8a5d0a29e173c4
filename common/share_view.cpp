/*
 * Builds the share sheet and passes the pressed tile's tag to a weakly held delegate.
 * showWithDelegate goes through initWithFrame, whose setup() adds the panels and gestures, then
 * attaches the entry animation and the delegate and puts the sheet in the key window. A tile, 取消
 * and a tap on the background all end in hiddenView, which fades the sheet and detaches it. A
 * sheet serves one showing: fading_ is never reset, so the next showing needs a new one.
 */
#include "common/share_view.h"

#include "common/item_btn_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::Rect;
using platform::View;

std::shared_ptr<ShareView> ShareView::showWithDelegate(std::weak_ptr<ShareViewDelegate> delegate) {
    auto sheet = initWithFrame(platform::Screen::bounds());
    platform::LayerAnimation moveIn;
    moveIn.keyPath = "transition.moveIn.fromTop";
    moveIn.duration = 0.25;
    moveIn.timingFunction = "easeInEaseOut";
    sheet->addAnimation(moveIn, kShowAnimationKey);
    sheet->setDelegate(std::move(delegate));
    // Without a key window the sheet is still returned, but it is added to nothing.
    if (auto window = platform::Application::shared().keyWindow()) window->addSubview(sheet);
    return sheet;
}

std::shared_ptr<ShareView> ShareView::initWithFrame(const Rect& frame) {
    auto sheet = View::create<ShareView>(frame);
    // setup() takes weak references to the sheet, so it runs once create has returned the owned
    // object, not from the constructor.
    sheet->setup();
    return sheet;
}

ShareView::ShareView(const Rect& frame) : View(frame) {
    setBackgroundColor(platform::Color::black().withAlpha(0.3));
}

std::shared_ptr<View> ShareView::contentView() {
    // Made on first use and then kept, so its frame stays as computed from the sheet's height at
    // that moment: 667 high puts it at y 497 to 597.
    if (!contentView_) {
        const double W = platform::Screen::width();
        contentView_ = View::create<View>(Rect(8, height() - 170, W - 16, 100));
        contentView_->setBackgroundColor(platform::Color::white());
        contentView_->setCornerRadius(10);
        contentView_->setClipsToBounds(true);
    }
    return contentView_;
}

const std::vector<std::string>& ShareView::titArr() {
    if (titArr_.empty()) titArr_ = {"微信聊天", "朋友圈", "微信收藏"};
    return titArr_;
}

const std::vector<std::string>& ShareView::imageArr() {
    if (imageArr_.empty()) imageArr_ = {"wx_friend", "wx_time", "wx_favorite"};
    return imageArr_;
}

void ShareView::setup() {
    auto weakSelf = weakAs<ShareView>();
    // A tap anywhere outside the tiles hides the sheet; the tiles still get their own taps.
    auto dismissTap = std::make_shared<platform::TapGestureRecognizer>();
    // The 取消 button relies on this too: a recognised tap that cancelled touches would keep its
    // TouchUpInside from arriving.
    dismissTap->setCancelsTouchesInView(false);
    dismissTap->addTarget(weakSelf, [](ShareView& sheet) { sheet.hiddenView(); });
    addGestureRecognizer(dismissTap);

    auto panel = contentView();
    addSubview(panel);

    const double W = platform::Screen::width();
    const double tileWidth = (W - 16) / 3;
    // Titles and images are read by the same index, so both lists must keep the same length and
    // order.
    for (size_t i = 0; i < titArr().size(); ++i) {
        auto tile = ItemBtnView::initWithFrame_title_imageStr_type(Rect(i * tileWidth, 10, tileWidth, 80),
                                                                   titArr()[i], imageArr()[i], 1);
        tile->iconView()->setClipsToBounds(false);
        // The tag is all the delegate learns about the choice, so reordering the titles changes
        // what each tag means.
        tile->setTag(kFirstTileTag + static_cast<int>(i));
        auto tap = std::make_shared<platform::TapGestureRecognizer>();
        tap->addTarget(weakSelf,
                       [](ShareView& sheet, platform::GestureRecognizer& r) { sheet.shareClickEvent(r); });
        tile->addGestureRecognizer(tap);
        panel->addSubview(tile);
    }

    // The "取消" panel: 8 points in from either side, 5 below the tiles, 60 high.
    cancelPanel_ = View::create<View>(Rect(8, panel->frame().maxY() + 5, width() - 16, 60));
    cancelPanel_->setBackgroundColor(platform::Color::white());
    cancelPanel_->setCornerRadius(10);
    cancelPanel_->setClipsToBounds(true);
    addSubview(cancelPanel_);

    auto cancel = View::create<platform::Button>();
    cancel->setTitle("取消");
    cancel->setTitleColor(platform::Color::red());
    cancel->titleLabel()->setFont(platform::Font::systemFont(20));
    cancel->sizeToFit();
    cancel->setCenter(platform::Point(cancelPanel_->width() / 2, cancelPanel_->height() / 2));
    cancel->addTarget(weakSelf, platform::ControlEvent::TouchUpInside,
                      [](ShareView& sheet) { sheet.hiddenView(); });
    cancelPanel_->addSubview(cancel);
}

void ShareView::hiddenView() {
    // One tap may reach both a control and the sheet's own recogniser; the second call stops here.
    if (isHidden() || fading_) return;
    fading_ = true;
    auto weakSelf = weakAs<ShareView>();
    View::animate(
        kFadeDuration, [&] { setAlpha(0); },
        [weakSelf](bool) {
            if (auto sheet = weakSelf.lock()) sheet->removeFromSuperview();
        });
}

void ShareView::shareClickEvent(platform::GestureRecognizer& tap) {
    auto delegate = delegate_.lock();
    auto tile = tap.view();
    if (!delegate || !tile) return;
    // The delegate is told before the fade starts, while the sheet is still in place.
    delegate->shareView_AccessShareEventWithTag(*this, tile->tag());
    hiddenView();
}
