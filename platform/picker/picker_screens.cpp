/*
 * Turns a tap on a photo or on the shutter into a didPick call on the picker that the screen finds
 * through its navigation controller. The list gathers the assets, builds a grid whose thumbnails
 * decode in the background, and decodes a full-screen image only for the photo tapped. The camera
 * screen hides the navigation bar while it shows and waits for the camera's callback. Callbacks
 * hold their screen weakly, so an answer that comes after the screen is gone is dropped, and a
 * failure leaves the screen ready for another try.
 */
#include "platform/picker/picker_screens.h"

#include "platform/device/camera.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_item.h"

namespace platform {
namespace {

// Null when the screen is in no navigation controller or in one that is not a picker; callers test
// for it and then do nothing.
std::shared_ptr<ImagePickerController> pickerOf(const ViewControllerBase& screen) {
    return std::dynamic_pointer_cast<ImagePickerController>(screen.navigationController());
}

// The item ends up on the screen's own navigation item, so it holds the screen weakly to avoid a
// cycle.
std::shared_ptr<BarButtonItem> cancelItem(std::weak_ptr<ViewControllerBase> screen) {
    return BarButtonItem::withTitle("取消", [screen](BarButtonItem&) {
        if (auto s = screen.lock())
            if (auto picker = pickerOf(*s)) picker->didCancel();
    });
}

}  // namespace

// --- photo list ---

PhotoListController::PhotoListController(bool savedPhotosOnly) : savedPhotosOnly_(savedPhotosOnly) {}

std::shared_ptr<ImageView> PhotoListController::tileAt(size_t index) const {
    return index < tiles_.size() ? tiles_[index] : nullptr;
}

void PhotoListController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    setTitle(savedPhotosOnly_ ? AssetsLibrary::kSavedPhotosName : "照片");
    view()->setBackgroundColor(Color::white());
    navigationItem()->setRightBarButtonItem(cancelItem(weakAs<ViewControllerBase>()));

    grid_ = View::create<ScrollView>(view()->bounds());
    grid_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    grid_->setAlwaysBounceVertical(true);
    view()->addSubview(grid_);
    notice_ = View::create<Label>(Rect(0, 0, view()->bounds().width(), 40));
    notice_->setTextAlignment(TextAlignment::Center);
    notice_->setTextColor(Color::gray());
    notice_->setHidden(true);
    view()->addSubview(notice_);
    // Comes last because the answer goes to show or showNotice, which use grid_ and notice_, and
    // it may arrive before load returns.
    load();
}

void PhotoListController::viewWillAppear(bool animated) {
    ViewControllerBase::viewWillAppear(animated);
    auto picker = pickerOf(*this);
    // loaded_ keeps this from starting a second listing while the first has not answered. Coming
    // back from the crop editor is not a presentation, so the grid then stays as it is.
    if (loaded_ && picker && picker->isBeingPresented()) load();
}

void PhotoListController::load() {
    struct Gathering {
        std::vector<AssetPtr> assets;
    };
    // The group callback runs several times and may be copied; the shared pointer makes every run
    // append to the same list.
    auto gathering = std::make_shared<Gathering>();
    std::weak_ptr<PhotoListController> weak = weakAs<PhotoListController>();
    AssetsLibrary library;
    unsigned types = savedPhotosOnly_ ? AssetsGroupSavedPhotos : AssetsGroupAll;
    library.enumerateGroupsWithTypes(
        types,
        [weak, gathering](const AssetsGroupPtr& group, bool&) {
            // A group adds its assets in the order they come; the call with a null group marks the
            // end, and only then is the grid built.
            if (group) {
                // The filter has to be set before assets() is read, as it decides what that
                // returns.
                group->setAssetsFilter(AssetsFilter::AllPhotos);
                for (auto& asset : group->assets()) gathering->assets.push_back(asset);
                return;
            }
            if (auto self = weak.lock()) self->show(std::move(gathering->assets));
        },
        [weak](const Error&) {
            if (auto self = weak.lock()) {
                // A failure counts as loaded too, so the next presentation tries again. Tiles from
                // an earlier listing stay under the notice.
                self->loaded_ = true;
                self->showNotice("无法访问照片");
            }
        });
}

// Replaces the whole grid. tiles_ and assets_ are rebuilt together, so index i means the same
// photo in both, and the tap handlers rely on that.
void PhotoListController::show(std::vector<AssetPtr> assets) {
    // The grid holds its subviews as well; clearing tiles_ alone would leave the old tiles on
    // screen.
    for (auto& tile : tiles_) tile->removeFromSuperview();
    tiles_.clear();
    assets_ = std::move(assets);
    loaded_ = true;
    // Hidden first, so a notice from an earlier empty or failed listing goes away once there are
    // photos.
    notice_->setHidden(true);
    if (assets_.empty()) showNotice("没有照片");

    std::weak_ptr<PhotoListController> weak = weakAs<PhotoListController>();
    for (size_t i = 0; i < assets_.size(); ++i) {
        auto tile = View::create<ImageView>();
        tile->setTag(static_cast<int>(i));
        tile->setAccessibilityIdentifier(assets_[i]->albumFolder() + "/" + assets_[i]->fileName());
        tile->setContentMode(ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setBackgroundColor(Color::lightGray());
        tile->setUserInteractionEnabled(true);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(weak, [i](PhotoListController& list) { list.pickAssetAt(i); });
        tile->addGestureRecognizer(tap);
        grid_->addSubview(tile);
        tiles_.push_back(tile);

        // Thumbnails decode away from the main thread and land on their tile if it is still there.
        std::weak_ptr<ImageView> weakTile = tile;
        // The background work holds the asset itself, because a new listing may replace assets_
        // while the thumbnail decodes.
        AssetPtr asset = assets_[i];
        dispatchGlobal([asset, weakTile] {
            ImagePtr thumbnail = asset->aspectRatioThumbnail();
            dispatchMain([weakTile, thumbnail] {
                if (auto t = weakTile.lock()) t->setImage(thumbnail);
            });
        });
    }
    layoutTiles();
}

void PhotoListController::showNotice(const std::string& text) {
    notice_->setText(text);
    notice_->setFrame(Rect(0, view()->bounds().height() / 3, view()->bounds().width(), 40));
    notice_->setHidden(false);
}

void PhotoListController::viewDidLayoutSubviews() {
    ViewControllerBase::viewDidLayoutSubviews();
    layoutTiles();
}

void PhotoListController::layoutTiles() {
    if (!grid_) return;
    double width = grid_->bounds().width();
    // Four tiles share the width with five gaps, one at each edge and three between: a width of
    // 320 gives (320 - 2 * 5) / 4 = 77.5.
    double side = (width - kSpacing * (kColumns + 1)) / kColumns;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        // The remainder is the column and the quotient the row. At that width tile 5 falls in
        // column 1, row 1, and stands at (81.5, 81.5).
        double x = kSpacing + static_cast<double>(i % kColumns) * (side + kSpacing);
        double y = kSpacing + static_cast<double>(i / kColumns) * (side + kSpacing);
        tiles_[i]->setFrame(Rect(x, y, side, side));
    }
    // Rounds up so a part-filled row counts: 9 tiles give (9 + 3) / 4 = 3 rows and a height of
    // 240.5 at width 320, while no tiles give 0 rows.
    size_t rows = (tiles_.size() + kColumns - 1) / kColumns;
    grid_->setContentSize(Size(width, kSpacing + static_cast<double>(rows) * (side + kSpacing)));
}

void PhotoListController::pickAssetAt(size_t index) {
    // One pick at a time: the full-screen image takes a moment to decode.
    if (picking_ || index >= assets_.size()) return;
    picking_ = true;
    AssetPtr asset = assets_[index];
    ImagePickerSourceType source =
        savedPhotosOnly_ ? ImagePickerSourceType::SavedPhotosAlbum : ImagePickerSourceType::PhotoLibrary;
    std::weak_ptr<PhotoListController> weak = weakAs<PhotoListController>();
    // The asset is held strongly so the decode can finish; the list is held weakly, and if it is
    // gone the image is dropped.
    dispatchGlobal([weak, asset, source] {
        ImagePtr image = asset->fullScreenImage();
        dispatchMain([weak, asset, source, image] {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the image is tested, so a photo that cannot be read does not block
            // the next tap.
            self->picking_ = false;
            if (!image) {
                // Gone, cut or empty: said, and the list stays for another pick.
                auto alert = AlertController::create("无法读取照片", "这张照片已损坏或已不在相册中",
                                                     AlertStyle::Alert);
                alert->addAction(AlertAction::create("确定", AlertActionStyle::Cancel));
                self->present(alert, true);
                return;
            }
            // The picker is looked up after the decode, not at the tap, so a list that has left
            // its picker meanwhile reports nothing.
            if (auto picker = pickerOf(*self)) picker->didPick(image, source, asset->url());
        });
    });
}

// --- camera ---

void CameraCaptureController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    auto root = view();
    Rect bounds = root->bounds();
    root->setBackgroundColor(Color::black());

    auto caption = View::create<Label>(Rect(0, bounds.height() / 2 - 20, bounds.width(), 40));
    caption->setText("相机");
    caption->setTextColor(Color::lightGray());
    caption->setTextAlignment(TextAlignment::Center);
    caption->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin | FlexibleBottomMargin);
    root->addSubview(caption);

    // The buttons belong to this screen's view, so their actions refer back to the screen weakly.
    auto weak = weakAs<CameraCaptureController>();
    auto shutter = View::create<Button>(Rect(bounds.width() / 2 - 40, bounds.height() - 80, 80, 60));
    shutter->setTitle("拍照");
    shutter->setTitleColor(Color::white());
    // Flexible side margins keep the shutter centred when the view is resized, and the flexible
    // top margin keeps it 80 above the bottom edge.
    shutter->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin);
    shutter->addTarget(weak, ControlEvent::TouchUpInside, &CameraCaptureController::takePicture);
    root->addSubview(shutter);

    auto cancel = View::create<Button>(Rect(10, bounds.height() - 80, 60, 60));
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::white());
    cancel->setAutoresizingMask(FlexibleRightMargin | FlexibleTopMargin);
    cancel->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            if (auto picker = pickerOf(*self)) picker->didCancel();
    });
    root->addSubview(cancel);
}

void CameraCaptureController::viewWillAppear(bool animated) {
    ViewControllerBase::viewWillAppear(animated);
    // Kept: a popped screen has already left its navigation controller when it hears it disappears.
    shownIn_ = navigationController();
    if (auto nav = shownIn_.lock()) {
        // Read before hiding, so that viewWillDisappear brings back what was there and not simply
        // a visible bar.
        barWasHidden_ = nav->isNavigationBarHidden();
        nav->setNavigationBarHidden(true, animated);
    }
}

void CameraCaptureController::viewWillDisappear(bool animated) {
    ViewControllerBase::viewWillDisappear(animated);
    // The bar returns before the next screen shows, so a crop editor pushed over the camera has it
    // if it was visible before.
    if (auto nav = shownIn_.lock()) nav->setNavigationBarHidden(barWasHidden_, animated);
}

void CameraCaptureController::takePicture() {
    // One picture at a time; the flag falls in the callback, on success and on failure alike.
    if (taking_) return;
    taking_ = true;
    std::weak_ptr<CameraCaptureController> weak = weakAs<CameraCaptureController>();
    Camera::takePicture([weak](const CameraPicture* picture, const Error* error) {
        auto self = weak.lock();
        if (!self) return;
        self->taking_ = false;
        // A picture without an image counts as a failure as well. No error need come with it,
        // hence the empty text as a fallback.
        if (!picture || !picture->image) {
            auto alert = AlertController::create("无法拍照", error ? error->description : std::string(),
                                                 AlertStyle::Alert);
            alert->addAction(AlertAction::create("确定", AlertActionStyle::Cancel));
            self->present(alert, true);
            return;
        }
        if (auto picker = pickerOf(*self)) picker->didPick(picture->image, ImagePickerSourceType::Camera, "");
    });
}

}  // namespace platform
