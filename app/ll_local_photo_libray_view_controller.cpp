/*
 * Lists the albums of the photo library that hold something and passes the chosen one on by name.
 * Loading the view builds the table, empties two parallel vectors and starts the enumeration,
 * whose callback appends to both and reloads the table. Rows read both vectors by the same index.
 * A tap writes the album's name and the search mode into the shared SomeEssentialWords and goes
 * back one screen, while cancelling goes back two.
 */
#include "app/ll_local_photo_libray_view_controller.h"

#include <algorithm>

#include "app/ll_local_photo_libray_cell.h"
#include "common/picture_source_words.h"
#include "platform/device/photo_library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/storyboard.h"
#include "service/some_essential_words.h"

using namespace platform;

void LLLocalPhotoLibrayViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // The table has to exist before gatherAlbums runs, because the callback there reloads it
    // without a null test.
    initTableView();
    view()->setBackgroundColor(Color::white());
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(Color::white());
    photoInfo_.clear();
    photoLibray_.clear();
    gatherAlbums();
    setFrameTitle();
    addCancelButtonToPhotoLibrayLists();
}

void LLLocalPhotoLibrayViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        auto bar = nav->navigationBar();
        bar->setTitleColor(Color::white());
        bar->setTitleFont(Font::systemFont(18));
    }
}

void LLLocalPhotoLibrayViewController::initTableView() {
    tableView_ = View::create<TableView>(view()->bounds());
    tableView_->setDelegate(weakAs<LLLocalPhotoLibrayViewController>());
    tableView_->setDataSource(weakAs<LLLocalPhotoLibrayViewController>());
    view()->addSubview(tableView_);
}

void LLLocalPhotoLibrayViewController::gatherAlbums() {
    // The callbacks hold the screen weakly: an answer that comes after the user has left does
    // nothing and does not keep the screen alive.
    auto weak = weakAs<LLLocalPhotoLibrayViewController>();
    AssetsLibrary().enumerateGroupsWithTypes(
        AssetsGroupAll,
        [weak](const AssetsGroupPtr& group, bool&) {
            auto self = weak.lock();
            if (!self || !group) return;  // null: the enumeration has ended
            // No filter: photos and videos count alike.
            const size_t count = group->numberOfAssets();
            if (count > 0) {
                // Name and poster are pushed as a pair, so one index means the same album in both
                // vectors. An empty album goes into neither.
                self->photoInfo_.push_back(
                    Json{{"groupname", group->name()}, {"groupcount", std::to_string(count)}});
                self->photoLibray_.push_back(group->posterImage());
            }
            // Reloading after each group lets rows appear while the enumeration is still going on.
            self->tableView_->reloadData();
        },
        [weak](const Error&) {
            if (auto self = weak.lock()) picturewords::showPhotoAccessRefused(self->view());
        });
}

void LLLocalPhotoLibrayViewController::setFrameTitle() {
    auto title = View::create<Label>(Rect(0, 0, 40, 40));
    title->setText("相册列表");
    title->setFont(Font::systemFont(18));
    title->setTextColor(Color::white());
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Color::clear());
    // 40 points hold no more than "相…" of the title: the label grows to its text (the bar centres it).
    title->setWidth(std::max(title->width(), title->sizeThatFits(Size()).width));
    navigationItem()->setTitleView(title);
}

void LLLocalPhotoLibrayViewController::addCancelButtonToPhotoLibrayLists() {
    // A left item of zero size stands where the back button would, which leaves "取消" on the right
    // as the way out without a choice.
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withCustomView(View::create<View>(Rect(0, 0, 0, 0))));
    auto cancel = View::create<Button>(Rect(0, 10, 45, 25));
    cancel->setTitle("取消");
    cancel->titleLabel()->setFont(Font::systemFont(16));
    cancel->setTitleColor(Color::white());
    cancel->setBackgroundColor(Color::clear());
    cancel->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    cancel->addTarget(weakAs<LLLocalPhotoLibrayViewController>(), ControlEvent::TouchUpInside,
                      &LLLocalPhotoLibrayViewController::cancelButton);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(cancel));
}

// The smaller of the two sizes keeps each row index valid in both vectors, which the cell method
// reads without a check.
size_t LLLocalPhotoLibrayViewController::tableView_numberOfRowsInSection(TableView&, size_t) {
    // One row per album gathered, the last one too.
    return std::min(photoInfo_.size(), photoLibray_.size());
}

std::shared_ptr<TableViewCell> LLLocalPhotoLibrayViewController::tableView_cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    // A cell is sought in three places in turn: the reuse queue, the layout file, then plain code.
    // The cast turns a cell of another type into null, so that too falls through to the next
    // source.
    auto cell = std::dynamic_pointer_cast<LLLocalPhotoLibrayCell>(
        tableView.dequeueReusableCellWithIdentifier(LLLocalPhotoLibrayCell::kIdentifier));
    if (!cell)
        cell = std::dynamic_pointer_cast<LLLocalPhotoLibrayCell>(
            Nib::instantiate(LLLocalPhotoLibrayCell::kNibName));
    if (!cell) cell = View::create<LLLocalPhotoLibrayCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json& entry = photoInfo_[indexPath.row];
    // A reused cell still holds its former album's picture and text, so both are set on each pass.
    if (auto poster = cell->photoImageView()) poster->setImage(photoLibray_[indexPath.row]);
    if (auto name = cell->photoLibrayName())
        name->setText(stringMember(entry, "groupname") + "(" + stringMember(entry, "groupcount") + ")");
    return cell;
}

double LLLocalPhotoLibrayViewController::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return 54;
}

void LLLocalPhotoLibrayViewController::tableView_didSelectRowAtIndexPath(TableView&,
                                                                         const IndexPath& indexPath) {
    if (indexPath.row >= photoInfo_.size()) return;
    auto words = SomeEssentialWords::shareWords();
    // Both values are written before the pop, so the screen underneath finds them when it appears.
    // The bare name is handed over, without the count the row shows: "Trip", not "Trip(12)".
    words->setTextForSearch(stringMember(photoInfo_[indexPath.row], "groupname"));
    words->setDoSearchAllPhotos(false);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void LLLocalPhotoLibrayViewController::cancelButton() {
    auto nav = navigationController();
    if (!nav) return;
    // Back past the picker to the screen that opened it.
    const auto stack = nav->viewControllers();
    // The last entry is this list and the one before it the picker, so in a stack of 3 the target
    // is index 0. With fewer than 3 the unsigned subtraction would wrap round, hence the root
    // instead.
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3], true);
    else
        nav->popToRootViewControllerAnimated(true);
}
