/*
 * Shows a fixed column of categories and loads the types of the chosen one as tiles beside it.
 * viewDidLoad sets the categories and the choice, builds both lists, and only then starts the
 * first load. A tap on a category moves the marks, drops the old tiles if the category differs,
 * and loads again; a tap on a tile opens a web page for that type. selectName_ ties the parts
 * together: it decides which row is marked and which category goes into the page's address. Load
 * numbers keep a late reply from replacing newer tiles.
 */
#include "crops/pesticide_science_vc.h"

#include "common/failure_hint.h"
#include "common/failure_text.h"
#include "common/jump_view_controller.h"
#include "crops/hex_color.h"
#include "crops/share_page_address.h"
#include "platform/foundation/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/text_measurer.h"
#include "service/data_service.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// Shared by the column, its rows and the gaps between them, so they read as one surface; the
// tiles' borders use it too.
constexpr const char* kScienceBackground = "#EBEBF1";

using crop_colors::hex;

// A size by screen width: 320, 375 and 414 points, and any other width.
double bySize(double at320, double at375, double at414, double other) {
    const double w = Screen::width();
    if (w == 320) return at320;
    if (w == 375) return at375;
    if (w == 414) return at414;
    return other;
}

// Two sevenths of the screen: a width of 350 gives 100. Both lists and the row contents use this
// function, so the columns keep meeting at one edge.
double categoryWidth() {
    return 2 * Screen::width() / 7;
}

}  // namespace

void PesticideScienceVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("农药百科");
    // Set before initView, because the table asks for its sections and compares each title with
    // selectName_ to mark the chosen row.
    leftTitle_ = {"杀虫剂", "杀菌剂", "除草剂", "调节剂", "农药混剂"};
    selectName_ = leftTitle_[0];
    // The view first: a load that fails at once (offline) says so over it.
    initView();
    initData(selectName_);
}

void PesticideScienceVC::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
}

// Can be called again at any time, as category taps and the retry do. The reply handlers hold
// their own copy of the name and only a weak reference to the screen, so a pending request does
// not keep a closed screen alive.
void PesticideScienceVC::initData(const std::string& name) {
    auto weak = weakAs<PesticideScienceVC>();
    // Each load of the types is numbered: only the newest one's end reaches the tiles, so a late end
    // of a load that a later tap replaced (of another category, or of the same one asked again)
    // changes nothing.
    const uint64_t load = ++typesLoads_;
    DataService::getWithUrl_param_modelClass_responseBlock<PesticideScienceModel>(
        ReplyOwner::everyone, Settings::shared().apiBaseAddress() + "/ashx/bk/bk_Pest.ashx",
        {{"action", "type"}, {"Name", name}},
        firstAnswerOnly(
            [weak, name, load](const DataService::Result& result, const std::optional<Error>& error) {
                auto self = weak.lock();
                if (!self || self->typesLoads_ != load) return;
                // A failure is said; the tiles shown stay, and an empty category says it over the
                // tiles' place, where a tap (or on a category) asks again.
                if (auto failure = listLoadFailure(result, error))
                    return sayListLoadFailure(
                        self->view(), !self->rightDataSouce_.empty(), *failure,
                        [&] { return self->typesFrame(); },
                        [weak, name] {
                            if (auto screen = weak.lock()) screen->initData(name);
                        });
                // A good reply removes the word of an earlier failure, even when it brings no
                // types.
                hideFailureHint(*self->view());
                self->rightDataSouce_ = DataService::modelsAs<PesticideScienceModel>(result);
                // The tiles are read straight from rightDataSouce_, so the reload must follow
                // every replacement of it.
                if (self->rightCollectionView_) self->rightCollectionView_->reloadData();
            }));
}

// Covers what the category column leaves, less 60 at the bottom. With a screen of 350 by 600 it
// starts at 100 and is 250 wide and 540 high. The failure word uses the same frame, so it stands
// where the tiles would.
Rect PesticideScienceVC::typesFrame() const {
    const double W = Screen::width(), H = Screen::height(), L = categoryWidth();
    return Rect(L, 0, W - L, H - 60);
}

void PesticideScienceVC::initView() {
    const double H = Screen::height(), L = categoryWidth();

    leftTabView_ = View::create<TableView>(Rect(0, 0, L, H), TableViewStyle::Plain);
    leftTabView_->setBackgroundColor(hex(kScienceBackground));
    leftTabView_->setBounces(false);
    leftTabView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    leftTabView_->setTableHeaderView(leftTabViewHeaderView());
    // Rows are dequeued under this name in tableView_cellForRowAtIndexPath; the two strings must
    // stay equal.
    leftTabView_->registerCellClass<TableViewCell>("leftCell");
    leftTabView_->setDataSource(weakAs<PesticideScienceVC>());
    leftTabView_->setDelegate(weakAs<PesticideScienceVC>());
    // The column is added before the tiles' view; the two frames only touch, as both take their
    // edge from categoryWidth().
    view()->addSubview(leftTabView_);

    auto layout = std::make_shared<CollectionViewLeftAlignedLayout>();
    layout->setScrollDirection(CollectionViewScrollDirection::Vertical);
    rightCollectionView_ = View::create<CollectionView>(typesFrame(), layout);
    rightCollectionView_->setBackgroundColor(Color::white());
    rightCollectionView_->setBounces(false);
    rightCollectionView_->setShowsVerticalScrollIndicator(false);
    rightCollectionView_->registerCellClass<CollectionViewCell>("rightId");
    rightCollectionView_->setDataSource(weakAs<PesticideScienceVC>());
    rightCollectionView_->setDelegate(weakAs<PesticideScienceVC>());
    view()->addSubview(rightCollectionView_);
}

std::shared_ptr<View> PesticideScienceVC::leftTabViewHeaderView() {
    auto header = View::create<View>(Rect(0, 0, categoryWidth(), 10));
    header->setBackgroundColor(hex(kScienceBackground));
    return header;
}

// --- category table ---

size_t PesticideScienceVC::numberOfSectionsInTableView(TableView& tableView) {
    return leftTitle_.size();
}

size_t PesticideScienceVC::tableView_numberOfRowsInSection(TableView& tableView, size_t section) {
    return 1;
}

std::shared_ptr<TableViewCell> PesticideScienceVC::tableView_cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("leftCell", indexPath);
    // A reused cell still holds the button and marker of its earlier section. Left in place they
    // would pile up, and their old tags could be found by viewWithTag in leftBtnClick.
    const auto old = cell->contentView()->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    cell->setBackgroundColor(hex(kScienceBackground));
    cell->contentView()->setBackgroundColor(hex(kScienceBackground));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);

    const double L = categoryWidth();
    // The table's own row height may be unset, and the button and marker need a real number, so 44
    // stands in.
    const double cellHeight = tableView.rowHeight() > 0 ? tableView.rowHeight() : 44;
    const int section = static_cast<int>(indexPath.section);
    // The mark comes from selectName_, not from the old button, so a row that is built again shows
    // the current choice.
    const bool chosen = leftTitle_[indexPath.section] == selectName_;

    // Leaves 5 points on the left and 10 on the right, the latter for the marker: in a column 100
    // wide the button runs from 5 to 90 and the marker from 90 to 100.
    auto button = View::create<Button>(Rect(5, 0, L - 15, cellHeight));
    button->setBackgroundColor(Color::white());
    button->setTitle(leftTitle_[indexPath.section]);
    button->setTitleColor(hex("#7a7e81"), ControlStateNormal);
    button->setTitleColor(hex("#46bc62"), ControlStateSelected);
    button->titleLabel()->setFont(Font::systemFont(bySize(15, 16, 17, 16)));
    // The tag carries the section to leftBtnClick: sections 0 to 4 become 100 to 104, and their
    // markers 105 to 109.
    button->setTag(kButtonTag + section);
    button->setSelected(chosen);
    button->addTarget(weakAs<PesticideScienceVC>(), ControlEvent::TouchUpInside,
                      &PesticideScienceVC::leftBtnClick);
    cell->contentView()->addSubview(button);

    // The marker: from the button's right edge to the cell's, vertically centred, 20 high.
    auto marker = View::create<ImageView>(
        Rect(button->frame().maxX(), (cellHeight - 20) / 2, L - button->frame().maxX(), 20));
    marker->setImageNamed("spaceImage");
    marker->setTag(kMarkerTag + section);
    marker->setHidden(!chosen);
    cell->contentView()->addSubview(marker);
    return cell;
}

std::shared_ptr<View> PesticideScienceVC::tableView_viewForFooterInSection(TableView& tableView,
                                                                           size_t section) {
    auto footer = View::create<View>(Rect(0, 0, categoryWidth(), 10));
    footer->setBackgroundColor(hex(kScienceBackground));
    return footer;
}

// Equal to the height of the footer view above; change both together.
double PesticideScienceVC::tableView_heightForFooterInSection(TableView& tableView, size_t section) {
    return 10;
}

// Moves the marks directly on the existing rows instead of reloading the table, then records the
// choice and loads its types. A tap on the category already chosen keeps its tiles and asks the
// server again.
void PesticideScienceVC::leftBtnClick(Control& sender) {
    const int tapped = sender.tag();
    // Five is the number of categories and also the distance between kButtonTag and kMarkerTag. A
    // sixth category would give its button tag 105, which is the first marker's.
    for (int t = kButtonTag; t < kButtonTag + 5; ++t) {
        // The category list's own rows hold them; nothing else on the screen is looked at.
        auto button = std::dynamic_pointer_cast<Button>(leftTabView_->viewWithTag(t));
        auto marker = leftTabView_->viewWithTag(t + 5);
        // A row that is not built has no button or marker to find, hence the null checks; it takes
        // its mark from selectName_ when it is built.
        if (button) button->setSelected(t == tapped);
        if (marker) marker->setHidden(t != tapped);
    }
    // Tag 102 gives index 2, the third category. A sender with a tag outside the range ends here,
    // with no load and the choice unchanged.
    const int index = tapped - kButtonTag;
    if (index < 0 || index >= static_cast<int>(leftTitle_.size())) return;
    const std::string& chosen = leftTitle_[static_cast<size_t>(index)];
    // Another category: the tiles and the word of the one left go at the tap, so no tile of it is
    // offered under the category marked while that one's types load.
    if (chosen != selectName_) {
        // The list is emptied before the reload, so the collection counts zero tiles at once.
        rightDataSouce_.clear();
        if (rightCollectionView_) rightCollectionView_->reloadData();
        hideFailureHint(*view());
    }
    selectName_ = chosen;
    auto* button = dynamic_cast<Button*>(&sender);
    // The button's title is the category's own text, set when the row was built, so either branch
    // asks for the same name.
    initData(button ? button->currentTitle() : selectName_);
}

// --- type collection ---

size_t PesticideScienceVC::collectionView_numberOfItemsInSection(CollectionView& collectionView,
                                                                 size_t section) {
    return rightDataSouce_.size();
}

std::shared_ptr<CollectionViewCell> PesticideScienceVC::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier("rightId", indexPath);
    // Removes the label of the tile this cell showed before, or two names would lie over each
    // other.
    const auto old = cell->contentView()->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    auto label = View::create<Label>(cell->bounds());
    // A type without a name still gets a tile, with empty text.
    label->setText(rightDataSouce_[indexPath.row]->name.value_or(""));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(hex("#666666"));
    label->setFont(Font::systemFont(bySize(13, 14, 15, 14)));
    cell->contentView()->addSubview(label);
    cell->setBorderWidth(1);
    cell->setBorderColor(hex(kScienceBackground));
    return cell;
}

// Gives half the width, or the whole width for a long name. With a collection 300 wide, a name up
// to 140 points wide gets a tile of 140 and a longer one gets 290. Two half tiles and the 5-point
// side insets leave 10 between them. The name is measured at 16 points, larger than the 13 to 15
// it is drawn in, so the choice leans towards the wide tile.
Size PesticideScienceVC::collectionView_layout_sizeForItemAtIndexPath(CollectionView& collectionView,
                                                                      CollectionViewFlowLayout& layout,
                                                                      const IndexPath& indexPath) {
    const double C = collectionView.width();
    const std::string name = rightDataSouce_[indexPath.row]->name.value_or("");
    const double textWidth = Label::shownTextSize(name, Font::systemFont(16)).width;
    return Size(textWidth > C / 2 - 10 ? C - 10 : C / 2 - 10, 40);
}

EdgeInsets PesticideScienceVC::collectionView_layout_insetForSectionAtIndex(CollectionView& collectionView,
                                                                            CollectionViewFlowLayout& layout,
                                                                            size_t section) {
    return EdgeInsets{10, 5, 5, 5};
}

void PesticideScienceVC::collectionView_didSelectItemAtIndexPath(CollectionView& collectionView,
                                                                 const IndexPath& indexPath) {
    // The tile list can be emptied by a category tap, so the row is checked before it is used.
    if (indexPath.row >= rightDataSouce_.size()) return;
    auto page = ViewControllerBase::create<JumpViewController>();
    // The category comes first, as pesticideType, and the tapped type second, as
    // pesticideTypeName; the order of the values must follow the order in the pattern.
    page->setHtmlAddress(
        sharePageAddress("%@/pages/index/pesticide-list.html?pesticideType=%@&pesticideTypeName=%@",
                         {selectName_, rightDataSouce_[indexPath.row]->name.value_or("")}));
    pushHidingBottomBar(page);
}
