#pragma once
// CropDetailVC: the page of one crop. Inside one table: as its header, the grid of the crop's nine
// encyclopedia tiles (from the resource file "MenuItemDataSouce"), then the crop's articles, 20 a
// page, with the sponsor advertisements the server mixes in, and a load-more footer. The home
// screen's crop menu makes it by class name with `titleName` and `cropId`.
//
// Each load carries its crop and a generation number; a reply for a load that has since been
// replaced is dropped. The page number moves on only when a page came back; a failed page is asked
// for again by the next load-more, and a load-more while a load is on its way is ignored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/table_view.h"
#include "service/request_failure.h"

namespace platform {
class ProgressOverlay;
}

class CropDetailModel;
class CustomBackNormalFoot;
class MenuModel;

class CropDetailVC : public ChirdViewController,
                     public platform::TableViewDataSource,
                     public platform::TableViewDelegate,
                     public platform::CollectionViewDataSource,
                     public platform::CollectionViewDelegateFlowLayout {
  public:
    static constexpr const char* kCropNameKey = "CropName";
    static constexpr const char* kListPath = "/ASHX/ad/ad_Material.ashx";
    static constexpr int kPageSize = 20;
    static constexpr double kFooterInsetBottom = 67;
    // Who asked for the next page: the footer (a pull) or a tap on it.
    enum class LoadMoreSender { Footer, Tap };

    ~CropDetailVC() override;
    std::string className() const override { return "CropDetailVC"; }

    // --- set before the push ---
    const std::optional<std::string>& cropId() const { return cropId_; }
    // A new crop drops the reply of a load that is still on its way.
    void setCropId(std::optional<std::string> cropId);
    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string titleName) { titleName_ = std::move(titleName); }

    // --- screen ---
    void viewDidLoad() override;
    void initAccess();
    void initView();
    std::shared_ptr<platform::View> tableViewHead();
    // Loads the page `page`.
    void initData();
    // A new load-more footer, kept in `footer`.
    std::shared_ptr<CustomBackNormalFoot> createFooter();
    void loadMoreTableViewData(LoadMoreSender sender);
    void accessSeparator();
    void deleteCurrentItem(const platform::Notification& note);

    // --- lazy lists ---
    const std::vector<std::shared_ptr<MenuModel>>& menuDataSouce();
    std::vector<std::shared_ptr<CropDetailModel>>& dataSouce() { return dataSouce_; }

    // --- tiles ---
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    platform::Size collectionView_layout_sizeForItemAtIndexPath(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        const platform::IndexPath& indexPath) override;
    double collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    double collectionView_layout_minimumLineSpacingForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    platform::EdgeInsets collectionView_layout_insetForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;

    // --- rows ---
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;
    void tableView_willDisplayCell_forRowAtIndexPath(platform::TableView& tableView,
                                                     const std::shared_ptr<platform::TableViewCell>& cell,
                                                     const platform::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // --- state ---
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::CollectionView>& groupCollectionView() const {
        return groupCollectionView_;
    }
    int64_t page() const { return page_; }
    bool isShowChrysanthemum() const { return isShowChrysanthemum_; }
    const std::shared_ptr<CustomBackNormalFoot>& footer() const { return footer_; }
    bool isLoading() const { return loadInFlight_; }

    // Whether a row is an advertisement: its `ad` is neither null nor a value whose text is empty.
    static bool isAdvertisement(const CropDetailModel& row);
    // Whether an advertisement takes the picture-and-text cell: its `ShowType` is the number 1.
    static bool isPicTextAdvertisement(const CropDetailModel& row);

  private:
    // What a reply of the list carries back: the load it answers and what came.
    struct Reply {
        uint64_t generation = 0;
        std::optional<std::string> cropId;
        std::vector<std::shared_ptr<CropDetailModel>> rows;
        bool failed = false;
        RequestFailure failure;  // when failed
    };
    void handleReply(const Reply& reply);
    // Step 4 of a load: append, reload, footer, indicator.
    void sayLoadFailed(const RequestFailure& failure);
    void appendRows(const std::vector<std::shared_ptr<CropDetailModel>>& rows);
    void endFooterRefreshing();
    // Hides the spinner the load showed, by its handle; a toast on the page stays for its time.
    void hideIndicator();
    void openArticle(CropDetailModel& row, const platform::IndexPath& indexPath);
    void openAdvertisement(const CropDetailModel& row);

    std::optional<std::string> cropId_;
    std::string titleName_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::CollectionView> groupCollectionView_;
    int64_t page_ = 1;
    std::optional<std::vector<std::shared_ptr<MenuModel>>> menuDataSouce_;
    std::vector<std::shared_ptr<CropDetailModel>> dataSouce_;
    bool isShowChrysanthemum_ = true;
    // The spinner of the load on its way (a tap's, not a pull's), if it shows one.
    std::shared_ptr<platform::ProgressOverlay> loadingSpinner_;
    std::shared_ptr<CustomBackNormalFoot> footer_;
    // The number of the newest load; a reply of any other is dropped.
    uint64_t generation_ = 0;
    bool loadInFlight_ = false;
    platform::ObserverToken deleteObserver_;
};
