/*
 * Shows pictures as tappable tiles: setImages adds the tiles and asks for layout, layoutSubviews
 * puts them in the grid, and touchImage passes on the tag of the tapped one.
 */
#include "common/photo_cotent_view.h"

#include "platform/ui/image_view.h"

using namespace platform;

void PhotoCotentView::setImages(std::vector<ImagePtr> images) {
    images_ = std::move(images);
    for (size_t i = 0; i < images_.size(); ++i) {
        auto tile = View::create<ImageView>();
        tile->setImage(images_[i]);
        tile->setUserInteractionEnabled(true);
        tile->setContentMode(ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(weakAs<PhotoCotentView>(), &PhotoCotentView::touchImage);
        tile->addGestureRecognizer(tap);
        tile->setTag(static_cast<int>(i));
        addSubview(tile);
    }
    setNeedsLayout();
}

void PhotoCotentView::layoutSubviews() {
    const double w = width(), h = height();
    const auto& tiles = subviews();
    // Tile 5 in a 400 by 400 view has column 5 % 4 = 1 and row 5 / 4 = 1, so its frame is (100,
    // 100, 100, 100). A 17th tile would start at the bottom edge, outside the view.
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->setFrame(
            Rect(static_cast<double>(i % 4) * w / 4, static_cast<double>(i / 4) * h / 4, w / 4, h / 4));
}

void PhotoCotentView::touchImage(GestureRecognizer& recognizer) {
    auto tile = recognizer.view();
    if (clickImageBlock_ && tile) clickImageBlock_(tile->tag());
}
