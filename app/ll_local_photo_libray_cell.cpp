/*
 * Builds an album row from two subviews, a cropped square poster and a name label, and places them
 * again on each layout pass.
 */
#include "app/ll_local_photo_libray_cell.h"

using namespace platform;

namespace {

// The poster's side and the margins around it in a 54-point row.
constexpr double kPosterSide = 44;
constexpr double kMargin = 5;

}  // namespace

LLLocalPhotoLibrayCell::LLLocalPhotoLibrayCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
    auto poster = View::create<ImageView>();
    poster->setContentMode(ContentMode::ScaleAspectFill);
    poster->setClipsToBounds(true);
    contentView()->addSubview(poster);
    photoImageView_ = poster;

    auto name = View::create<Label>();
    name->setFont(Font::systemFont(16));
    contentView()->addSubview(name);
    photoLibrayName_ = name;
}

void LLLocalPhotoLibrayCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b = contentView()->bounds();
    if (auto poster = photoImageView())
        poster->setFrame(Rect(kMargin * 2, kMargin, kPosterSide, kPosterSide));
    // The name starts at 64 (20 + 44), 10 points past the poster, and is 74 narrower than the row,
    // so 10 stay free on the right. The max stops a narrow row from giving a negative width.
    if (auto name = photoLibrayName())
        name->setFrame(Rect(kMargin * 4 + kPosterSide, 0,
                            std::max(0.0, b.width() - kPosterSide - kMargin * 6), b.height()));
}
