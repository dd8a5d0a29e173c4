/*
 * Fills a four-column grid with photos, lets the user tick some up to a limit, and appends the
 * chosen pictures to the list in the shared SomeEssentialWords object. Each appearance starts
 * afresh: lists cleared, limit worked out, and a search begun whose groups arrive in callbacks.
 * The "flag" in each photo record is what counts as ticked; selectArray_ keeps urls in tick order
 * for the preview, and selectImagesCount_ is the tally checked against the limit. Finishing loads
 * the ticked photos on a worker, then returns to the main thread to hand them over and pop the
 * screen.
 */
#include "app/ll_local_image_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

#include "app/ll_local_image_collection_view_cell.h"
#include "app/ll_local_photo_libray_view_controller.h"
#include "common/picture_source_words.h"
#include "common/toast_helper.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "service/some_essential_words.h"

using namespace platform;

namespace {

const Color kFootGreen = Color::rgb255(55, 180, 76);  // #37B44C
const Color kEndGreen = Color::rgb255(134, 208, 0);   // #86D000

std::string decimal(int64_t n) {
    return std::to_string(n);
}

bool isTicked(const Json& record) {
    return stringMember(record, "flag") == "1";
}

// A white 16-point bar button title on a clear 45 × 25 button.
std::shared_ptr<Button> barButton(const std::string& title, double y) {
    auto button = View::create<Button>(Rect(0, y, 45, 25));
    button->setTitle(title);
    button->titleLabel()->setFont(Font::systemFont(16));
    button->setTitleColor(Color::white());
    button->setBackgroundColor(Color::clear());
    return button;
}

// A white 18-point title label of 40 × 40 on a clear background.
std::shared_ptr<Label> titleLabel(const std::string& text) {
    auto label = View::create<Label>(Rect(0, 0, 40, 40));
    label->setText(text);
    label->setFont(Font::systemFont(18));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    return label;
}

// The answer of one lookup, waited for on the calling (worker) thread; the answer itself comes on
// the main loop. Null when the photo is gone, the lookup fails or the answer can never come.
AssetPtr lookUpAndWait(const AssetsLibrary& library, const std::string& url) {
    // The two handlers share the promise and are its only owners once this function's own copy is
    // gone, or share it with this frame until then. Called on the main loop, this function would
    // block the very loop that has to bring the answer.
    auto answer = std::make_shared<std::promise<AssetPtr>>();
    auto future = answer->get_future();
    library.assetForURL(
        url, [answer](const AssetPtr& asset) { answer->set_value(asset); },
        [answer](const Error&) { answer->set_value(nullptr); });
    try {
        return future.get();
    } catch (const std::future_error&) {
        return nullptr;  // the main loop went away with the answer
    }
}

// An article's picture: the whole image at screen width (W points, at scale 1). One taller than the
// side limit at that width (a long screenshot, a strip) is as tall as the limit, its width in
// proportion, rather than no picture at all.
Size articlePictureSize(const Image& image, double W) {
    // With W = 320, a 640 × 960 image comes out 320 × 480.
    const double height = W * image.height() / image.width();
    if (height <= Image::kMaxSide) return {W, height};
    // If the height came out at twice the limit, the width is halved with it: 320 becomes 160. The
    // lower bound of 1 keeps a very narrow strip from ending up with no width.
    return {std::max(1.0, std::floor(W * Image::kMaxSide / height)), double(Image::kMaxSide)};
}

}  // namespace

LLLocalImageViewController::LLLocalImageViewController() = default;

// --- set-up ---

void LLLocalImageViewController::loadView() {
    const double W = Screen::width();
    const double H = Screen::height();
    auto root = View::create<View>(Screen::bounds());
    // The 100 points left free below the grid make room for the foot bar, which addFootView places
    // at H − 100.
    mCollectionView_ = View::create<CollectionView>(Rect(0, 0, W, H - 100));
    mCollectionView_->setBackgroundColor(Color::white());
    root->addSubview(mCollectionView_);

    endBtn_ = View::create<Button>(Rect(W - 110, H - 100, 50, 40));
    endBtn_->setTitle("确定");
    root->addSubview(endBtn_);
    countImageView_ = View::create<ImageView>(Rect(W - 72, H - 96, 16, 16));
    root->addSubview(countImageView_);
    countLabel_ = View::create<Label>(Rect(W - 72, H - 96, 16, 16));
    countLabel_->setFont(Font::systemFont(11));
    countLabel_->setTextColor(Color::white());
    countLabel_->setTextAlignment(TextAlignment::Center);
    root->addSubview(countLabel_);
    setView(root);
}

void LLLocalImageViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // This is the same state that collectionView_didSelectItemAtIndexPath restores when the last
    // tick is taken away.
    endBtn_->setEnabled(false);
    endBtn_->setBackgroundColor(Color::clear());
    endBtn_->setTitleColor(Color::clear());
    endBtn_->setCornerRadius(5);
    countImageView_->setHidden(true);
    countLabel_->setHidden(true);
    // True means that no preview is open, so seeThosePhotos may build one.
    doPreview_ = true;

    selectArray_.clear();
    photoImages_.clear();
    finish();
    addCancelButton();
    addCancelButtonToPhotoLibrayLists();
    setFrameTitle();
    addFootView();
}

void LLLocalImageViewController::finish() {
    // The nib name has to be the one registerAccountAndPickerScenes registers for this cell. Nib
    // name and reuse identifier are the same string here.
    mCollectionView_->registerNib(LLLocalImageCollectionViewCell::kIdentifier,
                                  LLLocalImageCollectionViewCell::kIdentifier);
    // The view gets weak references, since this controller owns the view and a strong one back
    // would keep both alive.
    mCollectionView_->setDelegate(weakAs<LLLocalImageViewController>());
    mCollectionView_->setDataSource(weakAs<LLLocalImageViewController>());
}

void LLLocalImageViewController::addCancelButton() {
    auto button = barButton("取消", 0);
    button->addTarget(weakAs<LLLocalImageViewController>(), ControlEvent::TouchUpInside,
                      &LLLocalImageViewController::cancelButton);
    auto item = BarButtonItem::withCustomView(button);
    item->setTintColor(Color::white());
    navigationItem()->setRightBarButtonItem(item);
}

void LLLocalImageViewController::addCancelButtonToPhotoLibrayLists() {
    auto button = barButton("返回", 10);
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->addTarget(weakAs<LLLocalImageViewController>(), ControlEvent::TouchUpInside,
                      &LLLocalImageViewController::cancelBtnClick);
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(button));
}

void LLLocalImageViewController::setFrameTitle() {
    navigationItem()->setTitleView(titleLabel("图片"));
}

void LLLocalImageViewController::addFootView() {
    const double W = Screen::width();
    const double H = Screen::height();
    footView_ = View::create<View>(Rect(0, H - 100, W, 40));
    footView_->setBackgroundColor(Color::white());

    auto preview = View::create<Button>(Rect(10, 0, 40, 40));
    preview->setTitle("预览");
    preview->titleLabel()->setFont(Font::systemFont(14));
    preview->setTitleColor(Color::black());
    preview->addTarget(weakAs<LLLocalImageViewController>(), ControlEvent::TouchUpInside,
                       &LLLocalImageViewController::seeThosePhotos);
    footView_->addSubview(preview);

    numberOfImagesLabel_ = View::create<Label>(Rect(W - 65, 11, 18, 18));
    numberOfImagesLabel_->setFont(Font::systemFont(14));
    numberOfImagesLabel_->setTextColor(Color::white());
    numberOfImagesLabel_->setTextAlignment(TextAlignment::Center);
    numberOfImagesLabel_->setBackgroundColor(kFootGreen);
    // Half of the 18-point side, which together with the clipping turns the label into a disc.
    numberOfImagesLabel_->setCornerRadius(9);
    numberOfImagesLabel_->setClipsToBounds(true);
    numberOfImagesLabel_->setText(decimal(selectImagesCount_));
    footView_->addSubview(numberOfImagesLabel_);

    footBtn_ = View::create<Button>(Rect(W - 50, 0, 40, 40));
    footBtn_->setTitle("完成");
    footBtn_->titleLabel()->setFont(Font::systemFont(14));
    footBtn_->setTitleColor(kFootGreen);
    footBtn_->setBackgroundColor(Color::white());
    footBtn_->addTarget(weakAs<LLLocalImageViewController>(), ControlEvent::TouchUpInside,
                        &LLLocalImageViewController::footBtnClick);
    footView_->addSubview(footBtn_);
    view()->addSubview(footView_);
}

// --- visits ---

void LLLocalImageViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        auto bar = nav->navigationBar();
        bar->setTitleColor(Color::white());
        bar->setTitleFont(Font::systemFont(18));
    }
    // words_ is first set here and not in viewDidLoad, so code that uses it must not run before
    // the first appearance.
    words_ = SomeEssentialWords::shareWords();
    photoImages_.clear();
    selectArray_.clear();
    selectImagesCount_ = 0;
    // Numbers this visit. The searches copy the number, and a group that arrives after it has
    // moved on is ignored, so photos from an earlier search cannot mix into this grid.
    ++visit_;
    // The room left beside pictures already in the shared list: 9 allowed and 4 there leaves 5. At
    // 0 or below, the first tap on a photo already brings the limit alert.
    maxImageCount_ = words_->numberOfSelectImages() - static_cast<int64_t>(words_->imagesArr().size());
    // Reloaded while the list is empty, so the tiles of the last visit go even if the new search
    // finds nothing.
    mCollectionView_->reloadData();
    // A refusal said on an earlier visit may have been lifted since; this visit's search says it again
    // if not.
    picturewords::hidePhotoAccessRefused(view());
    if (words_->doSearchAllPhotos())
        searchAllPhotos();
    else
        searchOneLibrayForPhotos();
    setFootBtnText();
}

void LLLocalImageViewController::viewWillDisappear(bool animated) {
    ChirdViewController::viewWillDisappear(animated);
    hidePreView();
    // Leaving drops the ticks, also when another screen is merely pushed on top. A load started by
    // footBtnClick is not disturbed, because it works on its own copy of the urls.
    photoImages_.clear();
    selectArray_.clear();
    selectImagesCount_ = 0;
}

// --- filling the grid ---

void LLLocalImageViewController::addPhotosOfGroup(AssetsGroup& group) {
    // Set before the count is taken, so that the count and the enumeration go by the same filter.
    // The last photo is recognised by that count.
    group.setAssetsFilter(AssetsFilter::AllPhotos);
    const size_t count = group.numberOfAssets();
    group.enumerateAssets([this, count](const AssetPtr& asset, size_t index, bool&) {
        // Each photo goes in at the front, which reverses the order: a, b, c ends up as c, b, a,
        // and a later group stands before an earlier one.
        photoImages_.insert(photoImages_.begin(), Json{{"flag", "0"}, {"url", asset->url()}});
        // One reload for a whole group, at its last photo (index 2 of 3), and none for an empty
        // group.
        if (index + 1 == count) mCollectionView_->reloadData();
    });
}

void LLLocalImageViewController::searchAllPhotos() {
    auto weak = weakAs<LLLocalImageViewController>();
    const uint64_t visit = visit_;
    AssetsLibrary().enumerateGroupsWithTypes(
        AssetsGroupSavedPhotos | AssetsGroupAlbum,
        [weak, visit](const AssetsGroupPtr& group, bool&) {
            auto self = weak.lock();
            // A group is dropped without a word when the screen is gone, when the group is null,
            // or when a newer visit has begun.
            if (self && group && self->visit_ == visit) self->addPhotosOfGroup(*group);
        },
        [weak](const Error&) {
            if (auto self = weak.lock()) picturewords::showPhotoAccessRefused(self->view());
        });
}

void LLLocalImageViewController::searchOneLibrayForPhotos() {
    auto weak = weakAs<LLLocalImageViewController>();
    const uint64_t visit = visit_;
    // Copied for the callback, so a change of the chosen album during the search does not alter
    // what this search collects. The group's name must equal it exactly.
    const std::string album = words_->textForSearch().value_or("");
    AssetsLibrary().enumerateGroupsWithTypes(
        AssetsGroupAll,
        [weak, visit, album](const AssetsGroupPtr& group, bool&) {
            auto self = weak.lock();
            if (self && group && self->visit_ == visit && group->name() == album)
                self->addPhotosOfGroup(*group);
        },
        [weak](const Error&) {
            if (auto self = weak.lock()) picturewords::showPhotoAccessRefused(self->view());
        });
}

// --- grid ---

size_t LLLocalImageViewController::collectionView_numberOfItemsInSection(CollectionView&, size_t) {
    return photoImages_.size();
}

std::shared_ptr<CollectionViewCell> LLLocalImageViewController::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<LLLocalImageCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(LLLocalImageCollectionViewCell::kIdentifier,
                                                              indexPath));
    cell->selectImageView()->setTag(static_cast<int>(indexPath.row));
    // The list can be shorter than the grid believes, since viewWillDisappear empties it without a
    // reload. Such a cell is returned without new content.
    if (indexPath.row < photoImages_.size()) cell->sendValue(photoImages_[indexPath.row]);
    return cell;
}

Size LLLocalImageViewController::collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                              CollectionViewFlowLayout&,
                                                                              const IndexPath&) {
    // At a width of 320 a tile is (320 − 10) / 4 = 77.5. Four tiles, the insets of 2 on both sides
    // and three gaps of 1 take 310 + 4 + 3 = 317, so the fourth still fits in the row.
    const double side = (Screen::width() - 10) / 4;
    return {side, side};
}

EdgeInsets LLLocalImageViewController::collectionView_layout_insetForSectionAtIndex(CollectionView&,
                                                                                    CollectionViewFlowLayout&,
                                                                                    size_t) {
    return {2, 2, 2, 2};
}

double LLLocalImageViewController::collectionView_layout_minimumLineSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout&, size_t) {
    return 2;
}

double LLLocalImageViewController::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout&, size_t) {
    return 1;
}

void LLLocalImageViewController::collectionView_didSelectItemAtIndexPath(CollectionView& collectionView,
                                                                         const IndexPath& indexPath) {
    if (indexPath.row >= photoImages_.size()) return;
    Json& record = photoImages_[indexPath.row];
    const std::string url = stringMember(record, "url");
    // Kept from before the change, because the cell is updated further down with the opposite of
    // this value.
    const bool ticked = isTicked(record);
    if (ticked) {
        record["flag"] = "0";
        // Removed by url, so the other photos keep their tick order for the preview.
        selectArray_.erase(std::remove(selectArray_.begin(), selectArray_.end(), url), selectArray_.end());
    } else if (selectImagesCount_ >= maxImageCount_) {
        // With room for 5 and 5 ticked, a sixth tap ends here and changes no record. Unticking is
        // tested before the limit, so the user can still make room.
        showLimitAlert();
        return;
    } else {
        record["flag"] = "1";
        selectArray_.push_back(url);
    }
    // The cell is changed in place rather than through a reload, because sendValue would hide the
    // shading again. If the grid has no cell for this row, the record alone carries the tick until
    // sendValue draws it.
    if (auto cell = std::dynamic_pointer_cast<LLLocalImageCollectionViewCell>(
            collectionView.cellForItemAtIndexPath(indexPath)))
        cell->setSelectFlag(!ticked);

    // Counted anew from the records instead of adding or taking one, so the tally cannot drift
    // away from the flags.
    const int64_t count = getSelectImageCount();
    if (count < 1) {
        endBtn_->setEnabled(false);
        endBtn_->setBackgroundColor(Color::clear());
        endBtn_->setTitleColor(Color::clear());
        countImageView_->setHidden(true);
        countLabel_->setHidden(true);
    } else {
        endBtn_->setEnabled(true);
        endBtn_->setBackgroundColor(kEndGreen);
        endBtn_->setTitleColor(Color::white());
        countImageView_->setHidden(false);
        countLabel_->setHidden(false);
        countLabel_->setText(decimal(count));
    }
    // The next tap is checked against this value, so it has to be stored after every accepted
    // change.
    selectImagesCount_ = count;
    setFootBtnText();
}

void LLLocalImageViewController::showLimitAlert() {
    char title[64];
    // The text takes 12 + 9 bytes in UTF-8 and the number at most 20, so with the closing zero it
    // fits in 64. The number shown is the room left for this visit, not the overall limit.
    std::snprintf(title, sizeof title, "只能选择%lld张图片", static_cast<long long>(maxImageCount_));
    // The alert has neither title nor message: the limit is told by the label of its first action.
    auto alert = AlertController::create(std::nullopt, std::nullopt, AlertStyle::Alert);
    alert->addAction(AlertAction::create(title, AlertActionStyle::Destructive));
    alert->addAction(AlertAction::create("我知道了", AlertActionStyle::Cancel));
    present(alert, true);
}

int64_t LLLocalImageViewController::getSelectImageCount() const {
    return std::count_if(photoImages_.begin(), photoImages_.end(), isTicked);
}

void LLLocalImageViewController::setFootBtnText() {
    numberOfImagesLabel_->setText(decimal(selectImagesCount_));
}

// --- preview ---

void LLLocalImageViewController::seeThosePhotos() {
    // While a preview is open, a further call would lay a second one over it.
    if (!doPreview_) return;
    const double W = Screen::width();
    const double H = Screen::height();
    // Reaches down to H − 50 and so covers the foot bar, which ends at H − 60. A tap on the dark
    // area beside the pictures closes the preview.
    previewBackButton_ = View::create<Button>(Rect(0, 0, W, H - 50));
    previewBackButton_->setBackgroundColor(Color::black());
    previewBackButton_->setAlpha(0.8);
    previewBackButton_->addTarget(weakAs<LLLocalImageViewController>(), ControlEvent::TouchUpInside,
                                  &LLLocalImageViewController::hidePreView);
    view()->addSubview(previewBackButton_);

    scrollView_ = View::create<ScrollView>(Rect(0, 0, W, W));
    scrollView_->setCenter(Point(W / 2, H / 2 - 50));
    scrollView_->setPagingEnabled(true);
    // One page for each ticked photo: 3 photos at W = 320 give a width of 960. The height of 0
    // leaves nothing to scroll vertically.
    scrollView_->setContentSize(Size(W * static_cast<double>(selectArray_.size()), 0));
    scrollView_->setContentOffset(Point(0, 0));
    // Held weakly by the handlers, so a late answer neither keeps the pager alive nor draws into
    // one that is gone.
    std::weak_ptr<ScrollView> pager = scrollView_;
    AssetsLibrary library;
    for (size_t i = 0; i < selectArray_.size(); ++i) {
        library.assetForURL(
            selectArray_[i],
            [pager, i, W](const AssetPtr& asset) {
                auto scroll = pager.lock();
                if (!scroll || !asset) return;
                // The place follows from the tick order, not from the order of the answers: i = 2
                // at W = 320 starts at x = 640. A photo that is not found leaves its page empty.
                auto page = View::create<ImageView>(Rect(static_cast<double>(i) * W, 0, W, W));
                page->setContentMode(ContentMode::ScaleToFill);
                page->setImage(asset->aspectRatioThumbnail());
                scroll->addSubview(page);
            },
            [](const Error&) {});
    }
    view()->addSubview(scrollView_);
    doPreview_ = false;
}

void LLLocalImageViewController::hidePreView() {
    // viewWillDisappear calls this on every departure, also when no preview was ever opened and
    // the two views below are still null.
    if (doPreview_) return;
    previewBackButton_->setHidden(true);
    scrollView_->setHidden(true);
    doPreview_ = true;
}

// --- leaving ---

void LLLocalImageViewController::footBtnClick() {
    // A second "完成" while the photos load starts nothing.
    if (loading_) return;
    // Reset in handOver. With nothing ticked the same path runs, hands over an empty list and
    // closes the screen.
    loading_ = true;
    // Read from the records and copied here, before leaving the screen can clear them.
    std::vector<std::string> ticked;
    for (const Json& record : photoImages_)
        if (isTicked(record)) ticked.push_back(stringMember(record, "url"));
    // Read on this thread before the work moves to the worker. When set, photos go over as
    // fullScreenImage gives them; otherwise they are scaled to articlePictureSize.
    const bool keepFullScreen = words_->isChooseQuestionImage();
    const double W = Screen::width();
    auto weak = weakAs<LLLocalImageViewController>();
    auto library = std::make_shared<AssetsLibrary>();
    // One photo after another in grid order, on a worker: it waits for each answer, which comes on
    // the main loop, so the main thread never waits.
    dispatchGlobal([weak, library, ticked = std::move(ticked), keepFullScreen, W] {
        std::vector<ImagePtr> images;
        // Ticked photos gone or unreadable since they were listed: said, never dropped in silence.
        size_t unreadable = 0;
        for (const std::string& url : ticked) {
            AssetPtr asset = lookUpAndWait(*library, url);
            ImagePtr image = asset ? asset->fullScreenImage() : nullptr;
            if (image && !keepFullScreen)
                image = thumbnailWithImageWithoutScale_size(image, articlePictureSize(*image, W));
            // Covers a photo that was not found, one that gave no image, and one whose scaling
            // returned null. The others still go over.
            if (!image) {
                ++unreadable;
                continue;
            }
            images.push_back(std::move(image));
        }
        dispatchMain([weak, images = std::move(images), unreadable]() mutable {
            auto self = weak.lock();
            // With the screen gone there is nobody to hand the pictures to, and they are dropped
            // together with the hint.
            if (!self) return;
            // On the window: the grid leaves as the photos are handed over.
            if (unreadable > 0)
                ToastHelper::showHint_icon_view_afterDelay(picturewords::unreadablePhotos(unreadable),
                                                           std::nullopt, self->view()->window(), 2);
            self->handOver(std::move(images));
        });
    });
}

void LLLocalImageViewController::handOver(std::vector<ImagePtr> images) {
    auto words = SomeEssentialWords::shareWords();
    auto& list = words->imagesArr();
    // Appended behind the pictures already chosen, which keep their places. The next
    // viewWillAppear counts these too when it works out the room left.
    list.insert(list.end(), images.begin(), images.end());
    // Set after every hand-over, so a later visit skips the scaling in footBtnClick unless the
    // flag has been cleared in between.
    words->setIsChooseQuestionImage(true);
    loading_ = false;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void LLLocalImageViewController::cancelButton() {
    // The next visit then searches all photos again instead of a single album.
    SomeEssentialWords::shareWords()->setDoSearchAllPhotos(true);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void LLLocalImageViewController::cancelBtnClick() {
    // The bar shows this item while the next screen is on top, so it belongs to this screen and is
    // set before the push.
    auto back = BarButtonItem::withTitle("");
    back->setTintColor(Color::white());
    navigationItem()->setBackBarButtonItem(back);
    // This goes forward to a new screen instead of popping, so viewWillDisappear runs here and the
    // ticks are lost.
    pushHidingBottomBar(ViewControllerBase::create<LLLocalPhotoLibrayViewController>());
}

// Fits the whole image, undistorted and centred, into a canvas of the asked size and leaves the
// rest clear. A null image, an empty size or a failed scaling gives null.
ImagePtr LLLocalImageViewController::thumbnailWithImageWithoutScale_size(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    const int tw = static_cast<int>(std::lround(size.width));
    const int th = static_cast<int>(std::lround(size.height));
    // Tested after rounding, so a side of 0.4 is refused as well. It also keeps the height that
    // the ratio below divides by above zero.
    if (tw <= 0 || th <= 0) return nullptr;
    const double iw = image->width(), ih = image->height();
    if (iw <= 0 || ih <= 0) return nullptr;
    Rect draw;
    // An image relatively wider than the canvas fills its width: 200 × 100 into 100 × 100 is drawn
    // 50 high at y = 25. Otherwise it fills the height: 100 × 200 is drawn 50 wide at x = 25.
    if (size.width / size.height <= iw / ih) {
        const double h = size.width * ih / iw;
        draw = Rect(0, (size.height - h) / 2, size.width, h);
    } else {
        const double w = size.height * iw / ih;
        draw = Rect((size.width - w) / 2, 0, w, size.height);
    }
    const int dx = static_cast<int>(std::lround(draw.minX())),
              dy = static_cast<int>(std::lround(draw.minY()));
    // A very thin image can round to 0 here, and one pixel is then drawn instead.
    const int dw = std::max(1, static_cast<int>(std::lround(draw.width())));
    const int dh = std::max(1, static_cast<int>(std::lround(draw.height())));
    ImagePtr scaled = image->scaledTo(dw, dh);
    if (!scaled) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(tw) * th * 4, 0);  // clear
    const auto& source = scaled->rgba();
    for (int y = 0; y < dh; ++y) {
        const int ty = dy + y;
        // Position and size were rounded separately, so each row, and below it each column, is
        // checked against the canvas before anything is written.
        if (ty < 0 || ty >= th) continue;
        for (int x = 0; x < dw; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= tw) continue;
            // Both buffers hold four bytes a pixel, row after row, and the scaled image must be
            // exactly dw wide. With dw = 50, the pixel at x = 3, y = 2 starts at byte (2 × 50 + 3)
            // × 4 = 412.
            std::copy_n(&source[(static_cast<size_t>(y) * dw + x) * 4], 4,
                        &pixels[(static_cast<size_t>(ty) * tw + tx) * 4]);
        }
    }
    return Image::fromPixels(tw, th, std::move(pixels), 1.0);
}

void LLLocalImageViewController::imageWithUrl_withFileName(const std::string& url,
                                                           const std::string& fileName) {
    // The name must stay inside the folder.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos)
        return;
    AssetsLibrary library;
    // Asked here so that an unknown url starts no work, and again on the worker because the photo
    // may have gone in the meantime.
    if (!library.fileForURL(url)) return;
    const auto folder = AppFolders::caches() / "OriginalPhotoImages";
    dispatchGlobal([library, url, folder, fileName] {
        auto asset = library.fileForURL(url);
        if (!asset) return;
        auto bytes = readFile(*asset);
        if (!bytes) return;
        // With an error code the call does not throw, and a folder that is already there is no
        // error. If the folder cannot be made, the write below has nowhere to go and its failure
        // is ignored too.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        (void)writeFileAtomically(folder / fileName, *bytes);  // nobody waits for the copy
    });
}
