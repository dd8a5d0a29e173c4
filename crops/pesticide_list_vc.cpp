/*
 * Requests the pesticides for a class name and a pesticide name, shows them as bordered,
 * left-aligned tiles and opens the detail screen of the one tapped. Both names must be set before
 * the view loads. The collection view is built before the request goes out, because the reply
 * reloads it. The shared state is dataSouce_: it is unset until the first success, is replaced
 * whole by each later one, and is indexed by row in the collection callbacks.
 */
#include "crops/pesticide_list_vc.h"

#include "common/failure_hint.h"
#include "crops/pesticide_list_detail_vc.h"
#include "crops/query_result_models.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

// Entries keep their order and each gives one model, so a row of the grid is also an index into
// this vector.
std::vector<std::shared_ptr<PesticideListModel>> PesticideListModel::WithObjectTomodel(const Json* array) {
    std::vector<std::shared_ptr<PesticideListModel>> out;
    for (const Json& object : platform::objectEntries(array)) {
        auto model = std::make_shared<PesticideListModel>();
        model->pesticideId = platform::shownText(object, "ID");
        model->pesticideName = platform::shownText(object, "Name");
        model->rowNumber = platform::shownText(object, "RowNumber");
        model->recordCount = platform::shownText(object, "RecordCount");
        out.push_back(std::move(model));
    }
    return out;
}

void PesticideListVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle(pesticideName_);
    initView();
    initData();
}

void PesticideListVC::initView() {
    const double W = Screen::width(), H = Screen::height();
    auto layout = std::make_shared<CollectionViewLeftAlignedLayout>();
    layout->setScrollDirection(CollectionViewScrollDirection::Vertical);
    pesticideCollectionView_ = View::create<CollectionView>(Rect(0, 0, W, H - 64), layout);
    pesticideCollectionView_->setBounces(false);
    pesticideCollectionView_->setBackgroundColor(Color::white());
    pesticideCollectionView_->setShowsVerticalScrollIndicator(false);
    // The screen owns the collection view, so data source and delegate point back weakly; strong
    // references would keep both alive for good.
    pesticideCollectionView_->setDataSource(weakAs<PesticideListVC>());
    pesticideCollectionView_->setDelegate(weakAs<PesticideListVC>());
    // The identifier must equal the one used to dequeue cells in
    // collectionView_cellForItemAtIndexPath.
    pesticideCollectionView_->registerCellClass<CollectionViewCell>("PesticideId");
    view()->addSubview(pesticideCollectionView_);
}

void PesticideListVC::initData() {
    // Weak for the same reason as in the detail screen: a slow reply must neither keep a closed
    // screen alive nor touch it.
    auto weak = weakAs<PesticideListVC>();
    RequestManager::shareWithMessagesManager()
        ->requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
            classifyName_, pesticideName_,
            [weak](const std::optional<Json>& list) {
                auto self = weak.lock();
                if (!self) return;
                hideFailureHint(*self->view());
                // The list is replaced before the reload, since the reload makes the collection
                // view ask for counts, sizes and cells from it.
                self->dataSouce_ = PesticideListModel::WithObjectTomodel(list ? &*list : nullptr);
                self->pesticideCollectionView_->reloadData();
            },
            [weak](const RequestFailure& failure) {
                // The pesticides shown stay; a list left empty says why, and a tap there asks again.
                auto self = weak.lock();
                if (!self) return;
                // A list not yet received and a received list without entries both count as
                // nothing shown.
                const bool shown = self->dataSouce_ && !self->dataSouce_->empty();
                sayListLoadFailure(
                    self->view(), shown, failure, [&] { return self->view()->bounds(); },
                    [weak] {
                        // The tap can come long after this callback has ended, so the retry locks
                        // its own weak reference and does nothing if the screen is gone.
                        if (auto screen = weak.lock()) screen->initData();
                    });
            });
}

// Zero items while the list is unset keeps the cell and size callbacks, which dereference it
// unchecked, from being asked for a row before the first reply.
size_t PesticideListVC::collectionView_numberOfItemsInSection(CollectionView& collectionView,
                                                              size_t section) {
    return dataSouce_ ? dataSouce_->size() : 0;
}

std::shared_ptr<CollectionViewCell> PesticideListVC::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier("PesticideId", indexPath);
    // A reused cell still carries the label of its former row, and without the removal names would
    // pile up on each other. The loop walks a copy, as removing a subview changes the cell's own
    // list.
    const auto old = cell->contentView()->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    // The field holds just the label built last; earlier ones live on in the content views of
    // their cells.
    pesticideItem_ = View::create<Label>(cell->bounds());
    pesticideItem_->setText((*dataSouce_)[indexPath.row]->pesticideName);
    pesticideItem_->setTextAlignment(TextAlignment::Center);
    pesticideItem_->setFont(Font::systemFont(16));
    cell->contentView()->addSubview(pesticideItem_);
    cell->setBorderWidth(1);
    cell->setBorderColor(WnsUtils::colorWithHexString("#EBEBF1"));
    return cell;
}

// The width is measured with the same font size, 16, that the cell's label uses; change both
// together or names may be cut off. A name 64 wide gives a tile 84 by 40, which leaves 10 on
// either side of the centred text.
Size PesticideListVC::collectionView_layout_sizeForItemAtIndexPath(CollectionView& collectionView,
                                                                   CollectionViewFlowLayout& layout,
                                                                   const IndexPath& indexPath) {
    const std::string& name = (*dataSouce_)[indexPath.row]->pesticideName;
    return Size(Label::shownTextSize(name, Font::systemFont(16)).width + 20, 40);
}

EdgeInsets PesticideListVC::collectionView_layout_insetForSectionAtIndex(CollectionView& collectionView,
                                                                         CollectionViewFlowLayout& layout,
                                                                         size_t section) {
    return EdgeInsets{5, 10, 5, 5};
}

void PesticideListVC::collectionView_didSelectItemAtIndexPath(CollectionView& collectionView,
                                                              const IndexPath& indexPath) {
    // The row is checked against the present list, so a tap on a row it doesn't hold opens
    // nothing.
    if (!dataSouce_ || indexPath.row >= dataSouce_->size()) return;
    const auto& record = *(*dataSouce_)[indexPath.row];
    auto detail = ViewControllerBase::create<PesticideListDetailVC>();
    // Name and id go in before the push, because the detail screen reads both as soon as its view
    // loads.
    detail->setPesticideName(record.pesticideName);
    detail->setPesticideId(record.pesticideId);
    pushHidingBottomBar(detail);
}
