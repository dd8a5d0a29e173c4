#include "common/del_ad_view.h"

#include "common/notification_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using platform::View;

delAdView::delAdView(const platform::Rect& frame) : View(frame) {
    setCornerRadius(3);
    setClipsToBounds(true);
    setBackgroundColor(WnsUtils::colorWithHexString("#212121"));
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addAction([this](platform::GestureRecognizer&) { deleteAd(); });
    addGestureRecognizerEarly(tap);
    setupViews();
}

void delAdView::setupViews() {
    adImageView_ = View::create<platform::ImageView>();
    adImageView_->setImageNamed("删除");
    addSubview(adImageView_);
    adLabel_ = View::create<platform::Label>();
    adLabel_->setText("不感兴趣");
    adLabel_->setFont(platform::Font::systemFont(13));
    adLabel_->setTextColor(platform::Color::white());
    addSubview(adLabel_);
}

void delAdView::layoutSubviews() {
    View::layoutSubviews();
    const double h = height();
    adImageView_->setFrame(platform::Rect(12, h / 2 - 8, 16, 16));
    adLabel_->setFrame(platform::Rect(adImageView_->frame().maxX() + 5, h / 2 - 8, 0, 0));
    adLabel_->sizeToFit();
}

namespace {

std::shared_ptr<View> ancestor(const View& view, int levels) {
    std::shared_ptr<View> v = view.superview();
    for (int i = 1; v && i < levels; ++i) v = v->superview();
    return v;
}

}  // namespace

void delAdView::deleteAd() {
    setHidden(true);
    // The panel sits in the cell's content view, so the cell is two levels up. The phone keeps one
    // more level between a cell and its list; here a table holds its cells directly, so a cell in a
    // table is held by the table and any other one by the view two levels above it.
    std::shared_ptr<View> cell = ancestor(*this, 2);
    std::shared_ptr<View> holder;
    if (cell) {
        holder = cell->superview();
        if (holder && !std::dynamic_pointer_cast<platform::TableView>(holder)) holder = ancestor(*cell, 2);
    }
    platform::UserInfo info;
    if (cell) info["CurrentCell"] = cell;
    if (holder) info["baseClass"] = holder;
    platform::NotificationCenter::defaultCenter().post(notification::kDeleCurrentRow, info);

    auto* record = dynamic_cast<AdDataHolder*>(cell.get());
    if (!record) return;
    RequestManager::shareWithMessagesManager()->ignoreAdWithADID_BlockHandelSuccess(
        platform::storedText(record->adData(), "ID"), [](bool) {});
}
