/*
 * Builds a row with a title, three pictures side by side and a read count, and computes its frames
 * and height by hand. registerNib supplies the factory; awakeFromNib has the views and constraints
 * built if they are not there yet, then adjusts the constants to the screen width.
 * setValueWithDataModel fills in the article, and layoutContentForWidth reads the constants back
 * to place the views. The constraint objects are thus the shared store of the spacings, so
 * awakeFromNib has to run before the first layout.
 */
#include "crops/fruit_detail_second_cell.h"

#include <algorithm>
#include <cmath>

#include "crops/fruit_detail_cell.h"
#include "platform/foundation/text.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "service/second_path_models.h"
#include "service/wns_utils.h"

using namespace platform;
using fruitdetail::byScreenWidth;

namespace {

// The nib's layout: 10 from each side, the pictures 4:3 less the aspect constants, the title 20 high.
constexpr double kSide = 10;
// These four do not depend on the screen width, so they are plain numbers; the spacings that vary
// live in the constraints, where awakeFromNib can change them.
constexpr double kTitleHeight = 20;
constexpr double kTitleToPictures = 8;
constexpr double kPicturesToCount = 6;
constexpr double kCountHeight = 15;

}  // namespace

void FruitDetailSecondCell::registerNib() {
    Nib::registerView(kNibName, [] {
        auto cell = View::create<FruitDetailSecondCell>();
        // No separate loadNibContent call is needed here: awakeFromNib makes it when the
        // constraints are still unset.
        cell->awakeFromNib();
        return cell;
    });
}

// As the one-picture row, the nib's row shows no selection highlight.
FruitDetailSecondCell::FruitDetailSecondCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void FruitDetailSecondCell::loadNibContent() {
    auto title = View::create<Label>();
    title->setFont(Font::named("Helvetica", 16));
    auto remark = View::create<Label>();
    remark->setFont(Font::systemFont(11));
    std::shared_ptr<ImageView> pictures[3];
    for (auto& picture : pictures) {
        picture = View::create<ImageView>();
        // Filling keeps the picture's proportions and lets it run past its frame, so the clipping
        // set next is what keeps it off its neighbours.
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
    }
    auto content = contentView();
    // The content view has to take the views before this method ends: the outlets set below are
    // weak and would be empty once the local pointers are gone.
    content->addSubview(title);
    for (const auto& picture : pictures) content->addSubview(picture);
    content->addSubview(remark);
    title_ = title;
    remarkLabel_ = remark;
    firstImage_ = pictures[0];
    secondImage_ = pictures[1];
    thirdImage_ = pictures[2];

    using A = LayoutAttribute;
    const auto R = LayoutRelation::Equal;
    title_top_ = LayoutConstraint::create(title, A::Top, R, content, A::Top, 1, 13, "title_top");
    // The content view is the first item here, so a positive constant is the space left below the
    // read count.
    remar_bottom_ = LayoutConstraint::create(content, A::Bottom, R, remark, A::Bottom, 1, 10, "remar_bottom");
    seconde_ledding_ = LayoutConstraint::create(pictures[1], A::Leading, R, pictures[0], A::Trailing, 1, 8,
                                                "seconde_ledding");
    three_ledding_ =
        LayoutConstraint::create(pictures[2], A::Leading, R, pictures[1], A::Trailing, 1, 8, "three_ledding");
    aspect_ = LayoutConstraint::create(pictures[0], A::Height, R, pictures[0], A::Width, 0.75, 0, "aspect");
    second_aspect_ =
        LayoutConstraint::create(pictures[1], A::Height, R, pictures[1], A::Width, 0.75, 0, "second_aspect");
    three_aspect_ =
        LayoutConstraint::create(pictures[2], A::Height, R, pictures[2], A::Width, 0.75, 0, "three_aspect");
    for (const auto& c : {title_top_, remar_bottom_, seconde_ledding_, three_ledding_, aspect_,
                          second_aspect_, three_aspect_})
        content->addConstraint(c);
}

void FruitDetailSecondCell::awakeFromNib() {
    // title_top_ doubles as the sign that the content exists, so a second call reapplies the sizes
    // without adding the views again.
    if (!title_top_) loadNibContent();
    auto title = title_.lock();
    auto remark = remarkLabel_.lock();
    // The title is clipped at its end.
    title->setLineBreakMode(LineBreakMode::Clipping);
    // Sizes by screen width; NAN keeps the nib's constant.
    auto set = [](const std::shared_ptr<LayoutConstraint>& c, double value) {
        // NAN equals nothing, itself included, so only isnan can spot it. For the bottom spacing,
        // a 375 screen sets 16 while a 414 screen keeps the 10 from loadNibContent.
        if (!std::isnan(value)) c->setConstant(value);
    };
    set(title_top_, byScreenWidth(9, 14, 14, 13));
    set(remar_bottom_, byScreenWidth(10, 16, NAN, NAN));
    for (const auto& c : {seconde_ledding_, three_ledding_}) set(c, byScreenWidth(6, NAN, NAN, NAN));
    for (const auto& c : {aspect_, second_aspect_, three_aspect_}) set(c, byScreenWidth(-10, NAN, NAN, NAN));
    // Both fonts have a value for every width, so they need no NAN case and replace the ones
    // loadNibContent gave.
    title->setFont(Font::named("Helvetica", byScreenWidth(15, 16, 17, 16)));
    remark->setFont(Font::systemFont(byScreenWidth(11, 13, 13, 11)));
    // The read count in dark grey.
    remark->setTextColor(WnsUtils::colorWithHexString("444444"));
}

void FruitDetailSecondCell::setValueWithDataModel(const CropDetailModel& model) {
    // The covers, complete addresses. A picture whose entry the list lacks loads nothing and
    // shows the placeholder, so a reused row keeps no picture of the article it showed before.
    const std::vector<std::string> covers = split(model.cover.value_or(""), ",");
    const std::shared_ptr<ImageView> views[] = {firstImage(), secondImage(), thirdImage()};
    // A cover text "a.jpg,b.jpg" gives the first two views an address and the third an empty one;
    // a fourth address would go unused.
    for (size_t i = 0; i < 3; ++i)
        if (views[i])
            views[i]->setImageWithURL(i < covers.size() ? covers[i] : std::string(), "defaultSmall.jpg",
                                      fruitdetail::progressiveLoad());
    // The title and the read count.
    if (auto title = title_.lock()) title->setText(model.title.value_or(""));
    if (auto remark = remarkLabel_.lock()) remark->setText(fruitdetail::readCountText(model.readCount));
    setNeedsLayout();
}

std::optional<double> FruitDetailSecondCell::layoutContentForWidth(double width) {
    auto title = title_.lock();
    auto remark = remarkLabel_.lock();
    if (!title || !remark) return std::nullopt;
    title->setFrame(Rect(kSide, title_top_->constant(), std::max(0.0, width - 2 * kSide), kTitleHeight));

    const double gaps = seconde_ledding_->constant() + three_ledding_->constant();
    // The width left after both sides and both gaps is shared equally. On a 320 screen with a row
    // as wide, the gaps are 6 + 6, so each picture is (320 - 20 - 12) / 3 = 96 wide.
    const double pictureWidth = std::max(0.0, (width - 2 * kSide - gaps) / 3);
    const double pictureTop = title->frame().maxY() + kTitleToPictures;
    const std::shared_ptr<LayoutConstraint> aspects[] = {aspect_, second_aspect_, three_aspect_};
    const std::shared_ptr<ImageView> views[] = {firstImage(), secondImage(), thirdImage()};
    // bottom starts at the pictures' top and grows to the lowest picture edge, so the read count
    // clears the tallest of the three even if their aspect constants come to differ.
    double x = kSide, bottom = pictureTop;
    for (size_t i = 0; i < 3; ++i) {
        // The 96 wide picture gets 96 * 0.75 - 10 = 62. The negative constant would push the
        // height of a very narrow picture below zero, hence the floor.
        const double h = std::max(0.0, pictureWidth * aspects[i]->multiplier() + aspects[i]->constant());
        views[i]->setFrame(Rect(x, pictureTop, pictureWidth, h));
        bottom = std::max(bottom, pictureTop + h);
        // The first step uses the gap before the second picture, the next one the gap before the
        // third: 10, 112, 214 in the example, ending at 310, which leaves the same 10 on the
        // right. The step after the third picture has no effect.
        x += pictureWidth + (i == 0 ? seconde_ledding_->constant() : three_ledding_->constant());
    }
    remark->setFrame(Rect(kSide, bottom + kPicturesToCount, std::max(0.0, width - 2 * kSide), kCountHeight));
    // Rounded up so that a fractional height does not cut the row short. In the example the title
    // ends at 29, the pictures run from 37 to 99, the count from 105 to 120, and the row is 130
    // high.
    return std::ceil(remark->frame().maxY() + remar_bottom_->constant());
}
