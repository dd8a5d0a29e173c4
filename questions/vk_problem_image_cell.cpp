/*
 * Fills a question row with a horizontally paged strip of photos and a page counter drawn over it.
 * A fill splits the model's photo text, sizes the strip from the screen width and builds one
 * picture view per photo; layout then places strip and counter using the constraint constants the
 * fill left behind. Scrolling updates the counter, and a tap hands all the picture views to a
 * photo browser. The picture views follow the order of the address pieces, so both lists have to
 * be rebuilt together.
 */
#include "questions/vk_problem_image_cell.h"

#include <cmath>

#include "common/cell_helpers.h"
#include "common/sized_picture.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "platform/ui/window.h"
#include "service/store_entities.h"

using namespace platform;

std::shared_ptr<VKProblemImageCell> VKProblemImageCell::create() {
    return platform::View::fromNib<VKProblemImageCell>();
}

VKProblemImageCell::VKProblemImageCell() : VKProblemHeaderCell(kReuseIdentifier) {
    scrollView_ = View::create<ScrollView>();
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBackgroundColor(colorFromHex("#F5F5F5"));
    imageIndexLabel_ = View::create<Label>();
    imageIndexLabel_->setTextColor(Color::white());
    imageIndexLabel_->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
    imageIndexLabel_->setTextAlignment(TextAlignment::Center);
    imageIndexLabel_->setFont(Font::systemFont(12));
    imageIndexLabel_->setCornerRadius(10);
    imageIndexLabel_->setClipsToBounds(true);
    contentView()->addSubview(scrollView_);
    contentView()->addSubview(imageIndexLabel_);
    // Starting sizes only: a fill overwrites both constants from the screen width.
    scrollViewHeight_ =
        cell_helpers::constantConstraint(scrollView_, LayoutAttribute::Height, 240, "scrollViewHeight");
    scrollViewWidth_ =
        cell_helpers::constantConstraint(scrollView_, LayoutAttribute::Width, 320, "scrollViewWidth");
    contentView()->addConstraint(scrollViewHeight_);
    contentView()->addConstraint(scrollViewWidth_);
}

void VKProblemImageCell::awakeFromNib() {
    VKProblemHeaderCell::awakeFromNib();
    imageIndex_ = 0;
    // weakAs needs a shared_ptr that already owns the cell, so the delegate can't be set in the
    // constructor.
    scrollView_->setDelegate(weakAs<VKProblemImageCell>());
}

void VKProblemImageCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    if (!model) return;
    photosArr_.clear();
    imageIndex_ = 0;
    // Has to run before buildPhotoStrip, which reads the photo text through model() and needs this
    // row's model there.
    VKProblemHeaderCell::setCellInfoWithModel(model);
    buildPhotoStrip();
}

int64_t VKProblemImageCell::photoCount() const {
    // "a*b*" splits into "a", "b" and "", so three pieces give 2 photos. The empty check keeps an
    // unfilled cell at 0 instead of -1.
    return photosArr_.empty() ? 0 : static_cast<int64_t>(photosArr_.size()) - 1;
}

void VKProblemImageCell::buildPhotoStrip() {
    // The addresses, each followed by "*".
    photosArr_ = split(model()->photoStr1().value_or(""), "*");
    const int64_t n = photoCount();
    // The strip is as wide as the screen and three quarters of that high.
    const double W = Screen::width();
    scrollViewHeight_->setConstant(0.75 * W);
    scrollViewWidth_->setConstant(W);
    Rect frame = scrollView_->frame();
    frame.size = Size(W, 0.75 * W);
    // Set at once, ahead of the next layout pass, because the page width and picture height below
    // are read back from this frame.
    scrollView_->setFrame(frame);
    // One page a photo; the pictures of an earlier fill go.
    const double w = scrollView_->frame().width();
    for (const auto& old : imageViews_) old->removeFromSuperview();
    imageViews_.clear();
    scrollView_->setContentSize(Size(w * static_cast<double>(n), 0));
    // A reused cell may still be scrolled to a later page of its former row.
    scrollView_->setContentOffset(Point(0, 0));
    scrollView_->setPagingEnabled(true);
    // The pictures.
    if (photosArr_.size() != 1) {
        for (int64_t i = 0; i < n; ++i) {
            auto picture = View::create<ImageView>(
                Rect(w * static_cast<double>(i), 0, w, scrollView_->frame().height()));
            picture->setContentMode(ContentMode::ScaleAspectFill);
            picture->setClipsToBounds(true);
            picture->setUserInteractionEnabled(true);
            auto tap = std::make_shared<TapGestureRecognizer>();
            tap->addTarget(
                weakAs<VKProblemImageCell>(),
                [](VKProblemImageCell& cell, GestureRecognizer& recognizer) { cell.tapHandle(recognizer); });
            picture->addGestureRecognizer(tap);
            imageViews_.push_back(picture);
            sized_picture::load(*picture, photosArr_[static_cast<size_t>(i)], "@1e_1c_800w");
            scrollView_->addSubview(picture);
        }
    }
    // The counter.
    imageIndexLabel_->setText(formatString("1 /%ld图", {n}));
    setNeedsLayout();
}

void VKProblemImageCell::scrollViewDidScroll(ScrollView& scrollView) {
    if (&scrollView != scrollView_.get()) return;
    const double w = scrollView_->frame().width();
    // Truncation changes the page only once a photo's left edge is reached: at width 320, offset
    // 319 gives index 0 and 320 gives index 1. A small negative offset also stays at 0, so the
    // counter doesn't drop below 1.
    imageIndex_ = w > 0 ? static_cast<int64_t>(std::trunc(scrollView_->contentOffset().x / w)) : 0;
    imageIndexLabel_->setText(formatString("%ld /%ld图", {imageIndex_ + 1, photoCount()}));
}

void VKProblemImageCell::tapHandle(GestureRecognizer& recognizer) {
    const auto tapped = recognizer.view();
    std::vector<BrowserPhoto> photos;
    size_t selected = 0;
    for (size_t i = 0; i < imageViews_.size(); ++i) {
        BrowserPhoto photo;
        photo.url = imageViews_[i]->imageURL();
        photo.image = imageViews_[i]->image();
        photo.sourceView = imageViews_[i];
        photos.push_back(std::move(photo));
        // The browser's list is built in strip order, so this index fits both; with no match it
        // opens on the first photo.
        if (imageViews_[i] == tapped) selected = i;
    }
    // The browser goes over whatever the window shows on top.
    auto win = window();
    auto presenter = win ? win->rootViewController() : nullptr;
    while (presenter && presenter->presentedViewController())
        presenter = presenter->presentedViewController();
    if (!presenter) return;
    imageViewer_ = ViewControllerBase::create<PhotoBrowser>(std::move(photos));
    imageViewer_->showFrom(*presenter, selected);
}

Point VKProblemImageCell::stampCenter() const {
    // On a 320 point wide screen this is 240 + 40 = 280 points below the avatar's centre.
    return Point(text()->center().x, icon()->center().y + 0.75 * Screen::width() + 40);
}

double VKProblemImageCell::layoutPhotos(double top, double width) {
    const double h = scrollViewHeight_->constant();
    scrollView_->setFrame(Rect(0, top, scrollViewWidth_->constant(), h));
    const double labelW = std::ceil(imageIndexLabel_->sizeThatFits({0, 0}).width) + 16;
    // With top 100 and height 240 the counter spans 310 to 330, ending 10 points above the strip's
    // bottom at 340, and the method returns 350.
    imageIndexLabel_->setFrame(Rect(width - 10 - labelW, top + h - 30, labelW, 20));
    contentView()->bringSubviewToFront(imageIndexLabel_);
    return top + h + 10;
}
