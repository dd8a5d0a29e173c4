/*
 * Lays out a menu of crops as pages of ten tiles in a scroll view with a page indicator. The
 * constructor adds the "更多" entries to the caller's list, makes the pages and then fills them with
 * tiles. Taps and scrolling are wired only in setDelegate, which must be called once the menu is
 * held by a shared pointer. After that a tap finds its crop id through a map keyed by tile, and
 * scrolling moves the indicator.
 */
#include "app/main_menu_view.h"

#include "common/item_btn_view.h"
#include "platform/ui/screen.h"
#include "service/second_path_models.h"
#include "service/store_entities.h"

using namespace platform;

namespace {

// Pages that get tiles (tags 100 to 109); entries after them have none.
constexpr int kMaxPages = 10;

// The one "更多" record of a menu.
std::shared_ptr<MainCropList> moreEntry() {
    auto more = std::make_shared<MainCropList>();
    more->name = "更多";
    more->imageName = "addMore";
    more->cropId = "155";
    return more;
}

// Reads one text from whichever kind of record the entry holds, using the matching one of two
// readers. A null record and an unset value both give an empty text.
template <class Row, class Crop>
std::string entryText(const MainMenuEntry& entry, Row fromRow, Crop fromCrop) {
    if (const auto* row = std::get_if<std::shared_ptr<MainInterfaceListModel>>(&entry))
        return *row ? fromRow(**row).value_or("") : std::string();
    const auto& crop = std::get<std::shared_ptr<MainCropList>>(entry);
    return crop ? fromCrop(*crop).value_or("") : std::string();
}

}  // namespace

std::string menuEntryName(const MainMenuEntry& entry) {
    return entryText(
        entry, [](const MainInterfaceListModel& r) { return r.name(); },
        [](const MainCropList& c) { return c.name; });
}

std::string menuEntryImageName(const MainMenuEntry& entry) {
    return entryText(
        entry, [](const MainInterfaceListModel& r) { return r.imageName(); },
        [](const MainCropList& c) { return c.imageName; });
}

std::string menuEntryCropId(const MainMenuEntry& entry) {
    return entryText(
        entry, [](const MainInterfaceListModel& r) { return r.cropId(); },
        [](const MainCropList& c) { return c.cropId; });
}

// The list is changed in place, so a second menu built from the same list would add its "更多"
// entries on top of the first ones.
MainMenuView::MainMenuView(const Rect& frame, MainMenuData menuData) : View(frame) {
    if (!menuData) return;
    auto& list = *menuData;
    const double W = Screen::width(), H = Screen::height();

    // A "更多" after every nine crops, and one closing the list.
    const MainMenuEntry more = moreEntry();
    // Each insertion lengthens the list before the next test. With 9 crops nothing is inserted and
    // the closing entry makes 10; with 10 crops one goes in at index 9, and the closing entry
    // makes 12, so two pages.
    for (size_t k = 0; k < list.size(); ++k)
        if (list.size() > 10 * k + 9) list.insert(list.begin() + static_cast<long>(10 * k + 9), more);
    list.push_back(more);

    const size_t L = list.size();
    // Rounds up to whole pages: 10 entries give 1 page, 12 give 2.
    const size_t P = (L + 9) / 10;
    const double menuHeight = H * 165 / 568;

    scrollView_ = View::create<ScrollView>(Rect(0, 0, W, menuHeight));
    scrollView_->setContentSize(Size(static_cast<double>(P) * W, menuHeight));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    for (size_t p = 0; p <= L / 10; ++p) {
        backView_ = View::create<View>(Rect(static_cast<double>(p) * W, 0, W, H * 160 / 568));
        backView_->setTag(100 + static_cast<int>(p));
        scrollView_->addSubview(backView_);
    }
    addSubview(scrollView_);
    // The pages by their tags 100 to 109, looked up now: once tiles tagged with crop ids exist, a
    // crop id from 100 to 109 would be found in their place.
    std::vector<std::shared_ptr<View>> pages;
    for (int p = 0; p < kMaxPages; ++p) pages.push_back(scrollView_->viewWithTag(100 + p));

    // Five tiles share the width left by margins of 13 on both sides and four gaps of 20. At 320
    // wide a tile is 42.8, and the fifth ends at 307.
    const double w = (W - 26 - 80) / 5;
    const double h = (menuHeight - H * 10 / 568) / 2;
    const double b = W == 414 ? 10 : W == 375 ? 5 : W == 320 ? 2 : 0;
    const double d = W == 414 ? -5 : 0;
    for (size_t i = 0; i < L && i < 10 * kMaxPages; ++i) {
        const auto& page = pages[i / 10];
        const double c = static_cast<double>(i % 5);
        const bool secondRow = (i % 10) / 5 == 1;
        const double x = 13 + c * (w + 20);
        // On a 320 by 568 screen h is 77.5, so the first row starts at 2 and the second at 69.5.
        const double y = secondRow ? b + h - H * 10 / 568 + d : b;
        globleViewMethod_bgView_tag_model(Rect(x, y, w, h), page, static_cast<long>(i), list[i]);
    }

    pageControl_ = View::create<PageControl>(Rect(W / 2 - W * 100 / 320, H * 150 / 568, W * 200 / 320, 10));
    pageControl_->setNumberOfPages(static_cast<long>(P));
    pageControl_->setPageImageNamed("stoke");
    pageControl_->setCurrentPageImageNamed("fill");
    pageControl_->setCurrentPage(0);
    addSubview(pageControl_);
}

void MainMenuView::setDelegate(std::weak_ptr<MainMenuDelegate> d) {
    delegate_ = std::move(d);
    // The menu is owned by now, so what holds it weakly can be wired.
    if (scrollView_) scrollView_->setDelegate(weakAs<MainMenuView>());
    for (const auto& tile : tiles_) {
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(weakAs<MainMenuView>(), &MainMenuView::OnTapBtnView);
        tile->addGestureRecognizer(tap);
    }
    // Emptied so that a later call replaces the delegate without giving the same tiles a second
    // recogniser, which would report one tap twice.
    tiles_.clear();
}

void MainMenuView::globleViewMethod_bgView_tag_model(const Rect& frame, const std::shared_ptr<View>& bgView,
                                                     long, const MainMenuEntry& model) {
    if (!bgView) return;
    auto tile = ItemBtnView::initWithFrame_title_imageStr_type(frame, menuEntryName(model),
                                                               menuEntryImageName(model), 2);
    // The raw pointer serves only as a key and does not keep the tile alive. A tile added after
    // setDelegate gets no tap until setDelegate is called again.
    tileCropIds_[tile.get()] = menuEntryCropId(model);
    bgView->addSubview(tile);
    tiles_.push_back(tile);
}

void MainMenuView::OnTapBtnView(GestureRecognizer& recognizer) {
    auto tile = recognizer.view();
    if (!tile || tile->subviews().empty()) return;
    // Relies on the title label being the tile's last subview; if another kind of view comes last,
    // the cast gives null and the tap is dropped.
    auto title = std::dynamic_pointer_cast<Label>(tile->subviews().back());
    auto delegate = delegate_.lock();
    const auto cropId = tileCropIds_.find(tile.get());
    if (delegate && title && cropId != tileCropIds_.end())
        delegate->jumpVCMethod_title(cropId->second, title->text());
}

void MainMenuView::scrollViewDidScroll(ScrollView& scrollView) {
    const double width = scrollView.width();
    if (width <= 0) return;
    // Half a width is added so the indicator changes at mid-page: at width 320, offset 150 gives
    // page 0 and offset 170 gives page 1.
    pageControl_->setCurrentPage(static_cast<long>((scrollView.contentOffset().x + width / 2) / width));
}
