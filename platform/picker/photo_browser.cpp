/*
 * Builds one page per photo in a paging scroll view and moves the current page's image view
 * between its source view's rectangle and the full page. showFrom is the way in: it sets the
 * index, loads the view, presents without animation and runs its own zoom, while close runs the
 * way back and dismisses when that animation ends. The shared state is current_: a scroll that
 * settles updates it, and layout places the pager by it.
 */
#include "platform/picker/photo_browser.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/gesture.h"
#include "platform/ui/text/font.h"

namespace platform {
namespace {
// Height of the caption strip at the foot of a page. With a page 600 high the title takes 510 to
// 534 and the description 536 to 590, which leaves 10 free at the bottom.
constexpr double kCaptionHeight = 90;
}

PhotoBrowser::PhotoBrowser(std::vector<BrowserPhoto> photos) : photos_(std::move(photos)) {
    // The screen below stays, so the photo can zoom back into its place.
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

// Pages exist only once viewDidLoad has run, so before that each index gives null, as one past the
// end does.
std::shared_ptr<ImageView> PhotoBrowser::imageViewAt(size_t index) const {
    return index < pages_.size() ? pages_[index].imageView : nullptr;
}
std::shared_ptr<Label> PhotoBrowser::titleLabelAt(size_t index) const {
    return index < pages_.size() ? pages_[index].title : nullptr;
}
std::shared_ptr<Label> PhotoBrowser::descriptionLabelAt(size_t index) const {
    return index < pages_.size() ? pages_[index].description : nullptr;
}

void PhotoBrowser::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::black());

    pager_ = View::create<ScrollView>(root->bounds());
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setDelegate(std::weak_ptr<ScrollViewDelegate>(sharedAs<PhotoBrowser>()));
    root->addSubview(pager_);

    for (const BrowserPhoto& photo : photos_) {
        Page page;
        page.container = View::create<View>();
        page.imageView = View::create<ImageView>();
        page.imageView->setContentMode(ContentMode::ScaleAspectFit);
        page.imageView->setClipsToBounds(true);
        if (!photo.url.empty()) {
            page.imageView->setImageWithURL(photo.url);
        } else {
            page.imageView->setImage(photo.image);
        }
        page.container->addSubview(page.imageView);

        page.title = View::create<Label>();
        page.title->setText(photo.title);
        page.title->setTextColor(Color::white());
        page.title->setFont(Font::boldSystemFont(16));
        page.container->addSubview(page.title);
        page.description = View::create<Label>();
        page.description->setText(photo.description);
        page.description->setTextColor(Color::lightGray());
        page.description->setFont(Font::systemFont(14));
        page.description->setNumberOfLines(0);
        page.container->addSubview(page.description);

        pager_->addSubview(page.container);
        pages_.push_back(page);
    }

    counter_ = View::create<Label>();
    counter_->setTextColor(Color::white());
    counter_->setTextAlignment(TextAlignment::Center);
    root->addSubview(counter_);

    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(weakAs<PhotoBrowser>(), &PhotoBrowser::close);
    pager_->addGestureRecognizer(tap);

    layoutPages();
}

void PhotoBrowser::viewDidLayoutSubviews() {
    ViewControllerBase::viewDidLayoutSubviews();
    layoutPages();
}

void PhotoBrowser::layoutPages() {
    if (!pager_) return;
    Rect bounds = view()->bounds();
    double w = bounds.width(), h = bounds.height();
    pager_->setFrame(bounds);
    pager_->setContentSize(Size(w * static_cast<double>(pages_.size()), h));
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& page = pages_[i];
        page.container->setFrame(Rect(w * static_cast<double>(i), 0, w, h));
        // While closing, the animation owns the image view's frame; a layout pass must not put it
        // back to the full page.
        if (!closing_) page.imageView->setFrame(Rect(0, 0, w, h));
        page.title->setFrame(Rect(15, h - kCaptionHeight, w - 30, 24));
        page.description->setFrame(Rect(15, h - kCaptionHeight + 26, w - 30, kCaptionHeight - 36));
    }
    counter_->setFrame(Rect(0, 25, w, 24));
    // The offset is worked out from the index, not kept, because it depends on the width: page 2
    // lies at 640 when pages are 320 wide and at 960 when they are 480 wide.
    pager_->setContentOffset(Point(w * static_cast<double>(current_), 0));
    updateCounter();
}

void PhotoBrowser::updateCounter() {
    if (counter_) counter_->setText(std::to_string(current_ + 1) + "/" + std::to_string(photos_.size()));
}

// Gives the source view's rectangle in the window's space, or nullopt when the view no longer
// exists, is in no window or is not visible. Both zooms then fall back to a form without a source.
std::optional<Rect> PhotoBrowser::sourceRect(size_t index) const {
    if (index >= photos_.size()) return std::nullopt;
    auto source = photos_[index].sourceView.lock();
    if (!source || !source->window() || !source->isVisibleInTree()) return std::nullopt;
    return source->convertRectTo(source->bounds(), nullptr);
}

bool PhotoBrowser::showFrom(ViewControllerBase& presenter, size_t index, bool animated) {
    if (photos_.empty() || index >= photos_.size()) return false;
    // Set before the view loads, since viewDidLoad already places the pager and writes the counter
    // from this index.
    current_ = index;
    // Measured before presenting, while the presenter's screen is still as the user saw it.
    zoomOrigin_ = sourceRect(index);
    closing_ = false;
    loadViewIfNeeded();
    // Presented without animation, because the zoom below is the transition.
    presenter.present(sharedAs<PhotoBrowser>(), false);
    if (!presentingViewController()) return false;  // the presenter was busy presenting something else
    view()->layoutIfNeeded();
    // The zoom's target is read from the image view's frame just below, so the frames have to be
    // final by then.
    layoutPages();

    auto imageView = pages_[current_].imageView;
    Rect target = imageView->frame();
    if (zoomOrigin_) {
        // The page's image view stands where the window's space has it: the current page is on screen.
        imageView->setFrame(imageView->superview()->convertRectFrom(*zoomOrigin_, nullptr));
    } else {
        // No source to grow from: start as an empty rectangle in the middle, at (160, 240) for a
        // page of 320 by 480.
        imageView->setFrame(Rect(target.midX(), target.midY(), 0, 0));
    }
    View::animate(animated ? kZoomDuration : 0, [imageView, target] { imageView->setFrame(target); });
    return true;
}

void PhotoBrowser::close() {
    // A second tap during the closing zoom, or a call when the browser is not presented, does
    // nothing.
    if (closing_ || !presentingViewController()) return;
    closing_ = true;
    auto imageView = imageViewAt(current_);
    // Measured anew for the photo now shown, which may be another than the one the browser was
    // opened on.
    auto target = sourceRect(current_);
    auto root = view();
    std::weak_ptr<PhotoBrowser> weak = weakAs<PhotoBrowser>();
    View::animate(
        kZoomDuration,
        [imageView, target, root] {
            if (target && imageView)
                imageView->setFrame(imageView->superview()->convertRectFrom(*target, nullptr));
            // With a target the picture stays opaque and only the black behind it fades; without
            // one the whole view fades out where it stands.
            root->setAlpha(target ? 1 : 0);
            root->setBackgroundColor(Color::black().withAlpha(0));
        },
        [weak](bool) {
            // Dismissal waits for the end of the zoom and needs no animation of its own.
            if (auto self = weak.lock()) self->dismiss(false);
        });
}

void PhotoBrowser::pageDidSettle() {
    double w = pager_->bounds().width();
    if (w <= 0 || photos_.empty()) return;
    // Rounds to the nearest page and clamps, since a bounce can leave the range: at width 320 an
    // offset of 700 gives page 2, and -200 rounds to -1 and becomes 0.
    double page = std::round(pager_->contentOffset().x / w);
    current_ = static_cast<size_t>(std::clamp(page, 0.0, static_cast<double>(photos_.size() - 1)));
    updateCounter();
}

void PhotoBrowser::scrollViewDidEndDragging(ScrollView&, bool decelerate) {
    // When the pager still glides, its offset is not final yet; scrollViewDidEndDecelerating
    // settles the page instead.
    if (!decelerate) pageDidSettle();
}
void PhotoBrowser::scrollViewDidEndDecelerating(ScrollView&) {
    pageDidSettle();
}
void PhotoBrowser::scrollViewDidEndScrollingAnimation(ScrollView&) {
    pageDidSettle();
}

}  // namespace platform
