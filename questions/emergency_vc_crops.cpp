// The strip of the user's crops above the tab's lists: read from the store, built ten to a page in
// two rows of five, paged sideways; a tap opens the crop's circle.

#include <cmath>

#include "common/notification_names.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "questions/emergency_vc.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// The crop icon's side for the screen width.
double iconSide(double width) {
    // The widths are compared exactly, so any width other than 320 or 375, larger or smaller, gets
    // 44.
    if (width == 320) return 38;
    if (width == 375) return 40;
    return 44;
}

double nameFontSize(double width) {
    if (width == 320) return 10;
    if (width == 375) return 12;
    if (width == 414) return 13;
    return 14;
}

}  // namespace

// Reads the stored crops into cropListArr_ and calls the block before returning. With no store
// context or a failed read it returns early: the old list stays and the block is not called, so
// the block never receives false.
void EmergencyVC::stratCropListFRCBlockHandleIsSuccess(const std::function<void(bool)>& block) {
    if (!managedObjectContext_) return;
    auto crops = managedObjectContext_->executeFetchRequest(StoreReads::cropCircles());
    if (!crops) return;
    cropListArr_ = objectsAs<CropModel>(*crops);
    if (block) block(true);
}

// Builds the whole strip anew from cropListArr_, so a changed crop list shows only after this runs
// again.
void EmergencyVC::initHeadView() {
    // The old strip goes whole.
    if (headView_) headView_->removeFromSuperview();
    headView_ = nullptr;
    // The icon size for this width and the crops to show.
    const double W = Screen::width();
    const double S = iconSide(W);
    // This copy is what the buttons' tags index, so a later read into cropListArr_ cannot shift a
    // tap to another crop.
    allCropArr_ = cropListArr_;
    const size_t n = allCropArr_.size();
    // The name label is 16 high and centred at S + 20, so it ends at S + 28, the item's bottom.
    const double itemHeight = S + 28;
    // The white strip, the table's header view.
    headView_ = View::create<View>(Rect(0, 0, W, 2 * itemHeight + 70));
    headView_->setBackgroundColor(Color::white());
    // The grey band at its top.
    auto band = View::create<View>(Rect(0, 0, W + 10, 10));
    band->setBackgroundColor(WnsUtils::colorWithHexString("EFEFF4"));
    headView_->addSubview(band);
    // The paged scroll view.
    const long pages = std::max<long>(1, static_cast<long>((n + kCropsPerPage - 1) / kCropsPerPage));
    // The second row starts at S + 58 and ends at 2S + 86, which is exactly this height.
    cropScrollView_ = View::create<ScrollView>(Rect(0, 10, W, 2 * itemHeight + 30));
    // One screen width per page: 23 crops give 3 pages, and an empty list still gives 1.
    cropScrollView_->setContentSize(Size(pages * W, 0));
    cropScrollView_->setPagingEnabled(true);
    cropScrollView_->setShowsHorizontalScrollIndicator(false);
    cropScrollView_->setDelegate(weakAs<EmergencyVC>());
    headView_->addSubview(cropScrollView_);
    // The page indicator.
    pageControl_ = View::create<PageControl>(Rect(0, 0, 100, 10));
    pageControl_->setCenter(Point(W / 2, 2 * itemHeight + 60));
    pageControl_->setNumberOfPages(pages);
    pageControl_->setCurrentPage(0);
    pageControl_->setPageIndicatorTintColor(Color::lightGray());
    pageControl_->setCurrentPageIndicatorTintColor(Color::rgb255(70, 188, 98));
    headView_->addSubview(pageControl_);
    // The items.
    const double gap = (W - 5 * S - 50) / 4;
    for (size_t i = 0; i < n; ++i) {
        const auto& crop = allCropArr_[i];
        // Crop 17 lands on page 1, slot 7, hence row 1, column 2.
        const size_t p = i / kCropsPerPage, slot = i % kCropsPerPage;
        const size_t row = slot / 5, column = slot % 5;
        const double x = p * W + 27 + column * (S + gap);
        const double y = row == 0 ? 10 : S + 58;
        auto item = View::create<View>(Rect(x, y, S, itemHeight));
        // The name label is 20 wider than the item and sticks out 10 on each side; clipping would
        // cut long names.
        item->setClipsToBounds(false);

        auto icon = View::create<Button>(Rect(0, 0, S, S));
        icon->setImageWithURL(crop->imageUrlStr().value_or(""));
        icon->setCornerRadius(S / 2);
        icon->setClipsToBounds(true);
        icon->setTag(static_cast<int>(i));
        icon->addTarget(weakAs<EmergencyVC>(), ControlEvent::TouchUpInside, &EmergencyVC::jumpToCrop);
        item->addSubview(icon);

        auto name = View::create<Label>(Rect(0, S + 5, S + 20, 16));
        name->setCenter(Point(S / 2, S + 20));
        name->setText(crop->name().value_or(""));
        name->setTextAlignment(TextAlignment::Center);
        name->setTextColor(WnsUtils::colorWithHexString("444444"));
        name->setBackgroundColor(Color::white());
        name->setClipsToBounds(false);
        name->setFont(Font::systemFont(nameFontSize(W)));
        item->addSubview(name);

        cropScrollView_->addSubview(item);
    }
    if (tableView_) tableView_->setTableHeaderView(headView_);
}

// The flag makes the next viewDidAppear reload the questions, if they are the list shown, and is
// cleared there.
void EmergencyVC::jumpToCrop(Control& sender) {
    reloadTableView_ = true;
    const int index = sender.tag();
    if (index < 0 || static_cast<size_t>(index) >= allCropArr_.size()) return;
    requestManager_->setCropID(allCropArr_[static_cast<size_t>(index)]->cropID());
    openScene("circle");
}

void EmergencyVC::scrollViewDidScroll(ScrollView& scrollView) {
    // The strip and the table report to this same method, so the sender is told apart by address.
    if (cropScrollView_ && &scrollView == cropScrollView_.get()) {
        const double W = Screen::width();
        if (pageControl_ && W > 0)
            pageControl_->setCurrentPage(static_cast<long>(std::floor(scrollView.contentOffset().x / W)));
        return;
    }
    NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
}
