/*
 * Draws one photo tile from three stacked image views and keeps it right while cells are reused. A
 * record passed to sendValue starts a lookup in the photo library, then a decode on a worker, then
 * a step back to the main thread, where the stored url decides whether the picture still belongs
 * here. A tap goes through setSelectFlag instead, which changes tick and shading and leaves the
 * picture alone.
 */
#include "app/ll_local_image_collection_view_cell.h"

#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"

using namespace platform;

namespace {

// The tick mark's size and its margin from the cell's top right corner.
constexpr double kTickSide = 22;
constexpr double kTickMargin = 3;

}  // namespace

LLLocalImageCollectionViewCell::LLLocalImageCollectionViewCell() {
    imageView_ = View::create<ImageView>();
    imageView_->setContentMode(ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    contentView()->addSubview(imageView_);

    // Added after the photo and before the tick, so it lies over the picture but under the tick.
    yinying_ = View::create<ImageView>();
    yinying_->setImageNamed("yinying.png");
    yinying_->setHidden(true);
    contentView()->addSubview(yinying_);
    yinyingImageView_ = yinying_;

    selectImageView_ = View::create<ImageView>();
    selectImageView_->setImageNamed("image_unselect");
    contentView()->addSubview(selectImageView_);
}

std::string LLLocalImageCollectionViewCell::describe() const {
    return (selectFlag_ ? "[x] " : "[ ] ") + url_;
}

void LLLocalImageCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const Rect b = bounds();
    imageView_->setFrame(b);
    yinying_->setFrame(b);
    // In a 100-point tile the tick starts at x = 100 − 22 − 3 = 75 and y = 3.
    selectImageView_->setFrame(Rect(b.width() - kTickSide - kTickMargin, kTickMargin, kTickSide, kTickSide));
}

void LLLocalImageCollectionViewCell::sendValue(const Json& record) {
    // A reused cell may still show the shading of the photo it held before.
    if (auto shading = yinyingImageView()) {
        shading->setImageNamed("yinying.png");
        shading->setHidden(true);
    }
    url_ = stringMember(record, "url");
    // Emptied first, so the previous photo does not stand in for the new one while the lookup
    // runs, or for good if it finds nothing.
    imageView_->setImage(nullptr);
    if (!url_.empty()) {
        auto weak = weakAs<LLLocalImageCollectionViewCell>();
        const std::string url = url_;
        AssetsLibrary().assetForURL(
            url,
            [weak, url](const AssetPtr& asset) {
                if (!asset) return;
                // Decoded on a worker (at the scale the tile needs); lands only on a cell still
                // showing this photo.
                dispatchGlobal([weak, url, asset] {
                    ImagePtr thumbnail = asset->aspectRatioThumbnail();
                    dispatchMain([weak, url, thumbnail] {
                        auto self = weak.lock();
                        if (self && self->url_ == url) self->imageView_->setImage(thumbnail);
                    });
                });
            },
            [](const Error&) {});
    }
    // Any flag other than "1" counts as unticked.
    selectFlag_ = stringMember(record, "flag") == "1";
    selectImageView_->setImageNamed(selectFlag_ ? "image_select" : "image_unselect");
}

void LLLocalImageCollectionViewCell::setSelectFlag(bool selectFlag) {
    selectFlag_ = selectFlag;
    selectImageView_->setImageNamed(selectFlag ? "image_select" : "image_unselect");
    if (auto shading = yinyingImageView()) shading->setHidden(!selectFlag);
}
