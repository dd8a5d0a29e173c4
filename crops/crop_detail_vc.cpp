#include "crops/crop_detail_vc.h"

#include <atomic>
#include <thread>
#include <utility>

#include "common/ad_browser.h"
#include "common/advertisement_link.h"
#include "common/article_list_ad_big_image_cell.h"
#include "common/article_list_ad_pic_text_cell.h"
#include "common/custom_back_normal_foot.h"
#include "common/failure_hint.h"
#include "common/item_btn_view.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "crops/circle_navigation.h"
#include "crops/fruit_detail_cell.h"
#include "crops/fruit_detail_second_cell.h"
#include "crops/menu_detail_vc.h"
#include "crops/menu_model.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/url.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/screen.h"
#include "service/data_service.h"
#include "service/http_service.h"
#include "service/items_once.h"
#include "service/second_path_models.h"
#include "service/shown_value.h"
#include "service/wns_utils.h"

using namespace platform;
using fruitdetail::byScreenWidth;

namespace {

constexpr const char* kCollectionIdentifier = "CollectionIdenfiter";
constexpr const char* kFirstCellIdentifier = "firstCell";
constexpr const char* kAdPicTextIdentifier = "AdPicTextIdenfiter";
constexpr const char* kAdBigPicIdentifier = "kAdBigPicIdenfiter";
constexpr const char* kGroupBackground = "#EBEBF1";
constexpr double kRowMargin = 10;

}  // namespace

CropDetailVC::~CropDetailVC() = default;

void CropDetailVC::setCropId(std::optional<std::string> cropId) {
    if (cropId != cropId_ && loadInFlight_) {
        // The load on its way asked for the other crop: its reply will be dropped, and nothing
        // waits for it any more.
        ++generation_;
        loadInFlight_ = false;
        if (isViewLoaded()) {
            endFooterRefreshing();
            hideIndicator();
        }
    }
    cropId_ = std::move(cropId);
}

// --- opening ---

void CropDetailVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    initAccess();
    initView();
    initData();
}

void CropDetailVC::initAccess() {
    // Title, white ground, the first page, the loading indicator on.
    setTitle(titleName_);
    view()->setBackgroundColor(Color::white());
    page_ = 1;
    isShowChrysanthemum_ = true;
    // Drop an advertisement row when one of its cells asks to be removed.
    std::weak_ptr<CropDetailVC> weak = weakAs<CropDetailVC>();
    deleteObserver_ = observeForScreen(notification::kDeleCurrentRow, weak, WhileScreen::alive,
                                       &CropDetailVC::deleteCurrentItem);
}

void CropDetailVC::initView() {
    // The list.
    const double W = Screen::width(), H = Screen::height();
    tableView_ = View::create<TableView>(Rect(0, 0, W, H - 64), TableViewStyle::Plain);
    tableView_->setDelegate(weakAs<CropDetailVC>());
    tableView_->setDataSource(weakAs<CropDetailVC>());
    tableView_->setSeparatorColor(WnsUtils::colorWithHexString("CbCbCb"));
    tableView_->setShowsVerticalScrollIndicator(true);
    FruitDetailSecondCell::registerNib();
    tableView_->registerNib(FruitDetailSecondCell::kNibName, FruitDetailSecondCell::kReuseIdentifier);
    tableView_->setTableFooterView(View::create<View>(Rect()));
    accessSeparator();
    tableView_->setTableHeaderView(tableViewHead());
    view()->addSubview(tableView_);
}

void CropDetailVC::accessSeparator() {
    // The rows' margins: the platform's rows have separator insets, not layout margins.
    tableView_->setSeparatorInset(EdgeInsets(0, kRowMargin, 0, kRowMargin));
}

std::shared_ptr<View> CropDetailVC::tableViewHead() {
    const double W = Screen::width(), H = Screen::height();
    // The grid's height.
    const double g = W == 320 ? 160 : W == 375 ? H * 140 / 568 : H * 145 / 568;
    // The grey ground, the grid 8 below its top, the grey band under the grid.
    auto header = View::create<View>(Rect(0, 0, W, g + 16));
    auto ground = View::create<View>(Rect(0, 0, W, g));
    ground->setBackgroundColor(WnsUtils::colorWithHexString(kGroupBackground));
    header->addSubview(ground);

    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setScrollDirection(CollectionViewScrollDirection::Vertical);
    groupCollectionView_ = View::create<CollectionView>(Rect(0, 8, W, g), layout);
    groupCollectionView_->setBackgroundColor(Color::white());
    groupCollectionView_->setScrollEnabled(false);
    groupCollectionView_->setBounces(false);
    groupCollectionView_->setShowsVerticalScrollIndicator(false);
    groupCollectionView_->registerCellClass<CollectionViewCell>(kCollectionIdentifier);
    groupCollectionView_->setDelegate(weakAs<CropDetailVC>());
    groupCollectionView_->setDataSource(weakAs<CropDetailVC>());
    header->addSubview(groupCollectionView_);

    auto band = View::create<View>(Rect(0, g + 8, W, 8));
    band->setBackgroundColor(WnsUtils::colorWithHexString(kGroupBackground));
    header->addSubview(band);
    return header;
}

// --- loading ---

void CropDetailVC::initData() {
    // The page's parameters, with the user's key when signed in.
    Parameters params = {{"action", "listappios"},
                         {"CropID", cropId_.value_or("")},
                         {"pagIndex", std::to_string(page_)},
                         {"pagsize", std::to_string(kPageSize)}};
    if (auto key = UserDefaults::standard().stringForKey("uid"); key && !key->empty())
        params.push_back({"key", *key});
    // The loading indicator on a clear bezel, unless the load came from a pull.
    if (isShowChrysanthemum_ && !loadingSpinner_) {
        loadingSpinner_ = ToastHelper::showMessag_toView("", view());
        if (loadingSpinner_ && loadingSpinner_->bezelView())
            loadingSpinner_->bezelView()->setBackgroundColor(Color::clear());
    }
    // The request leaves from a worker; its reply comes back to the main queue.
    const uint64_t generation = ++generation_;
    loadInFlight_ = true;
    const std::string url = Settings::shared().apiBaseAddress() + kListPath;
    std::weak_ptr<CropDetailVC> weak = weakAs<CropDetailVC>();
    dispatchGlobal([weak, url, params, generation, crop = cropId_] {
        const auto caller = std::this_thread::get_id();
        auto answered = std::make_shared<std::atomic<bool>>(false);
        DataService::getWithUrl_param_modelClass_responseBlock<CropDetailModel>(
            ReplyOwner::everyone, url, params,
            [weak, generation, crop, caller, answered](const DataService::Result& result,
                                                       const std::optional<Error>& error) {
                // Offline the data layer answers twice, at once, on this worker: the first decides.
                if (answered->exchange(true)) return;
                Reply reply;
                reply.generation = generation;
                reply.cropId = crop;
                reply.rows = DataService::modelsAs<CropDetailModel>(result);
                const bool noReply = error || std::this_thread::get_id() == caller;
                reply.failed = noReply || !std::holds_alternative<DataService::Models>(result);
                if (reply.failed && !noReply) {
                    reply.failure = DataService::refusalOf(result).value_or(RequestFailure());
                    reply.failure.kind = RequestFailure::Kind::Refused;
                }
                dispatchMain([weak, reply] {
                    if (auto self = weak.lock()) self->handleReply(reply);
                });
            });
    });
}

void CropDetailVC::handleReply(const Reply& reply) {
    // A reply of a load that has since been replaced, or of another crop, changes nothing.
    if (reply.generation != generation_ || reply.cropId != cropId_) return;
    loadInFlight_ = false;
    // The next load asks for the following page only when this one came back (empty or not).
    if (!reply.failed) page_ += 1;
    if (!reply.failed) hideFailureHint(*view());
    // A page with rows: add them.
    if (!reply.rows.empty()) return appendRows(reply.rows);
    // Only a page that came back empty means no more data; after a failure the footer stays
    // ready to ask for the same page again.
    if (!reply.failed && dataSouce_.size() >= 21) {
        if (auto footer = refreshFooter(*tableView_)) footer->endRefreshingWithNoMoreData();
        return hideIndicator();
    }
    appendRows({});
    // Said once the waiting indicator has gone.
    if (reply.failed) sayLoadFailed(reply.failure);
}

void CropDetailVC::sayLoadFailed(const RequestFailure& failure) {
    // A later page: the toast, and the footer asks for the same page again. The first page: the
    // list under the tiles says it too, and a tap there asks again.
    std::weak_ptr<CropDetailVC> weak = weakAs<CropDetailVC>();
    sayListLoadFailure(
        view(), !dataSouce_.empty(), failure,
        [this] {
            const auto header = tableView_->tableHeaderView();
            const double top = header ? header->frame().height() : 0;
            const Rect list = tableView_->frame();
            return Rect(0, top, list.width(), std::max(0.0, list.height() - top));
        },
        [weak] {
            auto self = weak.lock();
            if (!self || self->loadInFlight_) return;
            self->isShowChrysanthemum_ = true;
            self->initData();
        });
}

void CropDetailVC::appendRows(const std::vector<std::shared_ptr<CropDetailModel>>& rows) {
    // Each article once: one a later page repeats stands in its place with the newer values.
    addPageOnce(dataSouce_, rows, [](const std::shared_ptr<CropDetailModel>& row) { return row->artId; });
    tableView_->reloadData();
    if (!dataSouce_.empty() && dataSouce_.size() <= 22) setRefreshFooter(*tableView_, createFooter());
    endFooterRefreshing();
    hideIndicator();
}

std::shared_ptr<CustomBackNormalFoot> CropDetailVC::createFooter() {
    // The footer that loads the next page.
    footer_ = CustomBackNormalFoot::footerWithRefreshingTarget(
        weakAs<CropDetailVC>(), [](CropDetailVC& vc) { vc.loadMoreTableViewData(LoadMoreSender::Footer); });
    // Its titles for each state.
    footer_->setTitle("上拉显示下20条", RefreshState::Idle);
    footer_->setTitle("释放显示下20条", RefreshState::Pulling);
    footer_->setTitle("正在加载", RefreshState::Refreshing);
    footer_->setTitle("已无更多数据", RefreshState::NoMoreData);
    // A tap on the footer loads the next page too.
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(weakAs<CropDetailVC>(), [](CropDetailVC& vc, GestureRecognizer&) {
        vc.loadMoreTableViewData(LoadMoreSender::Tap);
    });
    footer_->addGestureRecognizer(tap);
    // Room under the list for the footer.
    tableView_->setContentInset(EdgeInsets(0, 0, kFooterInsetBottom, 0));
    footer_->setIgnoredScrollViewContentInsetBottom(kFooterInsetBottom);
    return footer_;
}

void CropDetailVC::loadMoreTableViewData(LoadMoreSender sender) {
    // A page already on its way: this pull or tap is ignored; that page's reply ends the footer.
    if (loadInFlight_) return;
    // The indicator only for a tap, not for a pull.
    isShowChrysanthemum_ = sender == LoadMoreSender::Tap;
    // Offline: end the footer and ask nothing.
    if (!HttpService::checkNetworkStatus()) return endFooterRefreshing();
    // `page` already names the page after the last one that came back.
    initData();
}

void CropDetailVC::endFooterRefreshing() {
    if (auto footer = refreshFooter(*tableView_)) footer->endRefreshing();
}

void CropDetailVC::hideIndicator() {
    if (auto spinner = std::exchange(loadingSpinner_, nullptr)) spinner->hide(true);
}

// --- lists ---

const std::vector<std::shared_ptr<MenuModel>>& CropDetailVC::menuDataSouce() {
    if (!menuDataSouce_) menuDataSouce_ = MenuModel::WithObjectTomodel(MenuModel::resourceArray());
    return *menuDataSouce_;
}

bool CropDetailVC::isAdvertisement(const CropDetailModel& row) {
    if (!row.ad || row.ad->is_null()) return false;
    return !describe(*row.ad).empty();
}

bool CropDetailVC::isPicTextAdvertisement(const CropDetailModel& row) {
    if (!row.ad || !row.ad->is_object()) return false;
    const Json* showType = member(*row.ad, "ShowType");
    return showType && showType->is_number() && showType->get<double>() == 1;
}

// --- tiles ---

size_t CropDetailVC::collectionView_numberOfItemsInSection(CollectionView&, size_t) {
    return menuDataSouce().size();
}

std::shared_ptr<CollectionViewCell> CropDetailVC::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCollectionIdentifier, indexPath);
    if (!cell) return cell;
    // A reused cell drops the tile it showed before.
    for (const auto& old : cell->contentView()->subviews()) old->removeFromSuperview();
    const auto& item = menuDataSouce().at(indexPath.row);
    cell->contentView()->addSubview(
        ItemBtnView::initWithFrame_title_imageStr_type(cell->bounds(), item->name, item->imageUrl, 1));
    return cell;
}

Size CropDetailVC::collectionView_layout_sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                                                const IndexPath&) {
    const double W = Screen::width();
    return Size(W / 6, W == 414 ? 80 : 70);
}

double CropDetailVC::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                                    CollectionViewFlowLayout&,
                                                                                    size_t) {
    return 0;
}

double CropDetailVC::collectionView_layout_minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                               CollectionViewFlowLayout&,
                                                                               size_t) {
    return Screen::width() == 414 ? 3 : 2;
}

EdgeInsets CropDetailVC::collectionView_layout_insetForSectionAtIndex(CollectionView&,
                                                                      CollectionViewFlowLayout&, size_t) {
    return EdgeInsets(5, byScreenWidth(5, 5, 10, 8), 0, 5);
}

void CropDetailVC::collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath) {
    const auto& tiles = menuDataSouce();
    if (indexPath.row >= tiles.size()) return;
    const MenuModel& tile = *tiles[indexPath.row];
    // The web bridge hands this name to the topic's pages.
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey(titleName_, kCropNameKey);
    (void)defaults.synchronize();  // the value is in the defaults either way; durability is best effort
    // The topic screen of the tag 10 + n.
    const std::string cropId = cropId_.value_or("");
    auto topic = ViewControllerBase::create<MenuDetailVC>();
    topic->setDiseaseName(tile.name);
    topic->setTitleName(titleName_ + tile.name);
    topic->setCropId(cropId);
    topic->setBtnTag(10 + static_cast<int>(indexPath.row));
    // The topic table's settings of that tag; a position beyond the table gets none.
    MenuDetailVC::applyTopicTable(*topic, indexPath.row, cropId, titleName_);
    // Open the topic screen without the bottom bar.
    pushHidingBottomBar(topic);
}

// --- rows ---

size_t CropDetailVC::tableView_numberOfRowsInSection(TableView&, size_t) {
    return dataSouce_.size();
}

std::shared_ptr<TableViewCell> CropDetailVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
    const CropDetailModel& row = *dataSouce_.at(indexPath.row);
    if (isAdvertisement(row)) {
        if (isPicTextAdvertisement(row)) {
            auto cell = std::dynamic_pointer_cast<ArticleListAdPicTextCell>(
                tableView.dequeueReusableCellWithIdentifier(kAdPicTextIdentifier));
            if (!cell)
                cell = ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(TableViewCellStyle::Default,
                                                                               kAdPicTextIdentifier);
            cell->setValueWithDataDic(*row.ad);
            return cell;
        }
        auto cell = std::dynamic_pointer_cast<ArticleListAdBigImageCell>(
            tableView.dequeueReusableCellWithIdentifier(kAdBigPicIdentifier));
        if (!cell)
            cell = ArticleListAdBigImageCell::initWithStyle_reuseIdentifier(TableViewCellStyle::Default,
                                                                            kAdBigPicIdentifier);
        cell->setValueWithDataDic(*row.ad);
        return cell;
    }
    if (integerValue(row.picCount) < 2) {
        auto cell = std::dynamic_pointer_cast<FruitDetailCell>(
            tableView.dequeueReusableCellWithIdentifier(kFirstCellIdentifier));
        if (!cell)
            cell = FruitDetailCell::initWithStyle_reuseIdentifier(TableViewCellStyle::Default,
                                                                  kFirstCellIdentifier);
        cell->setValueWithDataModel(row);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<FruitDetailSecondCell>(
        tableView.dequeueReusableCellWithIdentifier(FruitDetailSecondCell::kReuseIdentifier));
    if (!cell) return std::make_shared<TableViewCell>();
    cell->setValueWithDataModel(row);
    return cell;
}

double CropDetailVC::tableView_heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    const CropDetailModel& row = *dataSouce_.at(indexPath.row);
    if (isAdvertisement(row) && !isPicTextAdvertisement(row)) return Screen::height() * 225 / 667;
    if (isAdvertisement(row) || integerValue(row.picCount) < 2) return byScreenWidth(85, 98, 98, 90);
    return byScreenWidth(150, 176, 172, 150);
}

void CropDetailVC::tableView_willDisplayCell_forRowAtIndexPath(TableView&,
                                                               const std::shared_ptr<TableViewCell>& cell,
                                                               const IndexPath&) {
    cell->setSeparatorInset(EdgeInsets(0, kRowMargin, 0, kRowMargin));
}

void CropDetailVC::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row >= dataSouce_.size()) return;
    const auto row = dataSouce_[indexPath.row];
    if (isAdvertisement(*row)) return openAdvertisement(*row);
    openArticle(*row, indexPath);
}

void CropDetailVC::openAdvertisement(const CropDetailModel& row) {
    // A usable link: text of 4 characters or more that is a page address.
    const std::string link = platform::stringMember(*row.ad, "link");
    if (!adlink::opens(link, 4)) return;
    auto page = ViewControllerBase::create<AdBrowser>();
    page->setHtmlString(link);
    page->setDataObj(*row.ad);
    pushHidingBottomBar(page);
}

void CropDetailVC::openArticle(CropDetailModel& row, const IndexPath& indexPath) {
    // One more read, kept in the row.
    row.readCount = shown::countTextStepped(row.readCount, 1);
    // The visible cell shows the new read count.
    auto cell = tableView_->cellForRowAtIndexPath(indexPath);
    if (auto one = std::dynamic_pointer_cast<FruitDetailCell>(cell))
        one->remarkLabel()->setText(fruitdetail::readCountText(row.readCount));
    if (auto three = std::dynamic_pointer_cast<FruitDetailSecondCell>(cell))
        if (auto remark = three->remarkLabel()) remark->setText(fruitdetail::readCountText(row.readCount));
    // The article screen, given the row's values that it has.
    Json properties = Json::object();
    const auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value) properties[key] = *value;
    };
    put("articleId", row.artId);
    put("articleTitle", row.title);
    put("createDate", row.createDate);
    put("readCount", row.readCount);
    put("remarkCount", row.remarkCount);
    put("shareContent", row.abs);
    put("source", row.from);
    put("author", row.author);
    pushHidingBottomBar(ClassRegistry::instantiate("MainArticleDetailVC", properties));
}

// --- removing an advertisement ---

void CropDetailVC::deleteCurrentItem(const Notification& note) {
    // The values arrive as views of whatever class the poster held them as.
    const auto viewAt = [&](const char* key) -> std::shared_ptr<View> {
        const auto it = note.userInfo.find(key);
        return it == note.userInfo.end() ? nullptr : it->second.object<View>();
    };
    // Only a removal posted from a list is ours to look at.
    if (!std::dynamic_pointer_cast<TableView>(viewAt("baseClass"))) return;
    // A row of another screen's list is not looked for here.
    const auto indexPath =
        tableView_->indexPathForCell(std::dynamic_pointer_cast<TableViewCell>(viewAt("CurrentCell")));
    if (!indexPath || indexPath->row >= dataSouce_.size()) return;
    // Remove the row and its data.
    dataSouce_.erase(dataSouce_.begin() + static_cast<std::ptrdiff_t>(indexPath->row));
    tableView_->deleteRowsAtIndexPaths({*indexPath}, TableViewRowAnimation::Left);
}
