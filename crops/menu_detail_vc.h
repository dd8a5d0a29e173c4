#pragma once
// MenuDetailVC: one topic of a crop's encyclopedia (diseases, pests, weeds, ... seedlings). Under a
// row of two or three tab buttons (tags 10, 11, 12) it shows the picture list (tab 10, a table of
// MenuDetailPicTextCell rows) or the text list (tabs 11 and 12, a collection of names in three
// columns, or for the difficult cases full-width DifficultDiseaseCell tiles after tab 11). An entry
// opens its page on the share-page host in a JumpViewController, or the login page when signed out.
//
// Each tab owns its list and the loader that asks for it: the pictures (tab 10), the names (tab 11,
// also loaded when the screen opens) and, for diseases and pests, the aliases (tab 12). A reply fills
// the list of the loader that sent the request, whichever tab is shown when it comes, and a tab shows
// only its own entries: one whose list did not come shows the failure's word with "点击重试".
//
// The crop page makes it with create(), sets the topic's tag (10 + the tile's position), titles and
// crop, and fills the rest from the topic table with applyTopicTable().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "crops/menu_detail_pic_model.h"
#include "crops/menu_detail_text_model.h"
#include "platform/foundation/encoding.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/table_view.h"

class MenuDetailVC : public ChirdViewController,
                     public platform::TableViewDataSource,
                     public platform::TableViewDelegate,
                     public platform::CollectionViewDataSource,
                     public platform::CollectionViewDelegateFlowLayout,
                     public MenuDetailPicModelDelegate,
                     public MenuDetailTextModelDelegate {
  public:
    // The first tab button's tag; the dividers after the buttons carry 15, 16, 17.
    static constexpr int kFirstTabTag = 10;
    static constexpr int kFirstDividerTag = 15;
    // The nine topics in the order of the crop page's tiles (the tile at position n is the topic
    // with the tag 10 + n).
    static const std::vector<std::string>& topicNames();

    // Sets the tab titles, the two request addresses with their parameters and the extra settings
    // (cateId, cropName, isDifficuteDisease) that the topic table gives for the tile at `position`
    // (0 to 8, the topic tag 10 + position) of the crop `cropId` named `cropName`. A position beyond
    // the table sets nothing and gives false.
    static bool applyTopicTable(MenuDetailVC& screen, size_t position, const std::string& cropId,
                                const std::string& cropName);

    std::string className() const override { return "MenuDetailVC"; }

    // --- set by the opener ---
    int btnTag() const { return btnTag_; }
    void setBtnTag(int tag) { btnTag_ = tag; }
    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string v) { titleName_ = std::move(v); }
    const std::string& diseaseName() const { return diseaseName_; }
    void setDiseaseName(std::string v) { diseaseName_ = std::move(v); }
    const std::string& cropId() const { return cropId_; }
    void setCropId(std::string v) { cropId_ = std::move(v); }
    const std::vector<std::string>& titleArr() const { return titleArr_; }
    // Also sets titleTextArr.
    void setTitleArr(std::vector<std::string> titles);
    const std::vector<std::string>& titleTextArr() const { return titleTextArr_; }
    // Handler paths (appended to the API base address; empty: no request) and their parameters.
    const std::string& picUrlBody() const { return picUrlBody_; }
    void setPicUrlBody(std::string v) { picUrlBody_ = std::move(v); }
    const platform::Parameters& picParams() const { return picParams_; }
    void setPicParams(platform::Parameters v) { picParams_ = std::move(v); }
    const std::string& textUrlBody() const { return textUrlBody_; }
    void setTextUrlBody(std::string v) { textUrlBody_ = std::move(v); }
    const platform::Parameters& textParams() const { return textParams_; }
    void setTextParams(platform::Parameters v) { textParams_ = std::move(v); }
    const std::string& cateId() const { return cateId_; }
    void setCateId(std::string v) { cateId_ = std::move(v); }
    const std::string& cropName() const { return cropName_; }
    void setCropName(std::string v) { cropName_ = std::move(v); }
    bool isDifficuteDisease() const { return isDifficuteDisease_; }
    void setIsDifficuteDisease(bool v) { isDifficuteDisease_ = v; }

    // --- screen ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void creatTitBtn();
    void initDataOfPic();
    void initDataOfText();
    void initView();
    std::shared_ptr<platform::View> creatTableViewHeadView();
    void initCollectionView();
    void btnChangeEvent(platform::Control& sender);
    // Opens the entry's page (signed in) or the login page (signed out).
    void jumpToWebViewWithDiseaseId_withVadId_withSolutionId(const std::optional<std::string>& diseaseId,
                                                             const std::optional<std::string>& vadId,
                                                             const std::optional<std::string>& solutionId);
    // The address of an entry's page for this topic; none for a topic outside the page table. Every
    // value is percent-encoded as a query component and an absent one is written empty.
    std::optional<std::string> pageAddressWithDiseaseId_withVadId_withSolutionId(
        const std::optional<std::string>& diseaseId, const std::optional<std::string>& vadId,
        const std::optional<std::string>& solutionId) const;

    // --- picture table ---
    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForFooterInSection(platform::TableView& tableView, size_t section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // --- text collection ---
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    platform::EdgeInsets collectionView_layout_insetForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    platform::Size collectionView_layout_sizeForItemAtIndexPath(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        const platform::IndexPath& indexPath) override;
    double collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    double collectionView_layout_minimumLineSpacingForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    std::shared_ptr<platform::CollectionReusableView>
    collectionView_viewForSupplementaryElementOfKind_atIndexPath(
        platform::CollectionView& collectionView, const std::string& kind,
        const platform::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;

    // --- loader delegates ---
    void returnPicObjRefreshData(const MenuDetailPicModel::Entries& entries) override;
    // Fills the list of the text tab whose loader is `loader`; the collection shows it when that tab
    // is the one chosen.
    void returnTextObjRefreshData(const MenuDetailTextModel& loader,
                                  const std::optional<MenuDetailTextModel::Entries>& entries) override;
    // A list that did not load, while its tab is shown, says so: over its own entries only as a
    // toast, and a tab with none shows the word with "点击重试" (a tap there, or on its tab, asks again).
    void returnPicObjLoadFailed(const RequestFailure& failure) override;
    void returnTextObjLoadFailed(const MenuDetailTextModel& loader, const RequestFailure& failure) override;

    // --- state ---
    const platform::Parameters& baseDic() const { return baseDic_; }
    const std::shared_ptr<MenuDetailPicModel>& picModel() const { return picModel_; }
    // The loader of the names' tab (11), and that of the text tab `tab`; null before the screen loads
    // and for a tab the topic does not have.
    std::shared_ptr<MenuDetailTextModel> TextModel() const { return textLoaderOfTab(kFirstTabTag + 1); }
    std::shared_ptr<MenuDetailTextModel> textLoaderOfTab(int tab) const;
    const MenuDetailPicModel::Entries& dataSouce() const { return dataSouce_; }
    // The entries of the text tab chosen last (the names' tab until another is chosen): what the
    // collection shows.
    const MenuDetailTextModel::Entries& textDataSouce() const;
    const std::shared_ptr<platform::TableView>& picTextView() const { return picTextView_; }
    const std::shared_ptr<platform::CollectionView>& collectionTextView() const {
        return collectionTextView_;
    }
    bool changeStyle() const { return changeStyle_; }
    const std::shared_ptr<platform::CollectionReusableView>& reusableView() const { return reusableView_; }

  private:
    // A text tab's own list: the loader that asks for it and the entries of its latest reply.
    struct TextTabList {
        int tab = 0;
        std::shared_ptr<MenuDetailTextModel> loader;
        MenuDetailTextModel::Entries entries;
    };
    TextTabList* textTabList(int tab);
    // The list whose loader is `loader`: the one its reply belongs to.
    TextTabList* textTabListOf(const MenuDetailTextModel& loader);
    // Asks for the list of the text tab `tab` with its own parameters.
    void loadTextTab(int tab);

    int btnTag_ = 0;
    std::string titleName_, diseaseName_, cropId_;
    std::vector<std::string> titleArr_, titleTextArr_;
    // The tab buttons and their dividers, in tab order, held by the screen that built them.
    std::vector<std::shared_ptr<platform::Button>> tabButtons_;
    std::vector<std::shared_ptr<platform::View>> tabDividers_;
    // The tab button with `tag` (kFirstTabTag onwards), or null.
    std::shared_ptr<platform::Button> tabButton(int tag) const;
    std::string picUrlBody_, textUrlBody_;
    platform::Parameters picParams_, textParams_;
    std::string cateId_, cropName_;
    bool isDifficuteDisease_ = false;

    platform::Parameters baseDic_;
    std::shared_ptr<MenuDetailPicModel> picModel_;
    MenuDetailPicModel::Entries dataSouce_;
    // Tabs 11 and (for diseases and pests) 12, made when the screen loads.
    std::vector<TextTabList> textTabs_;
    // The text tab whose list the collection shows.
    int shownTextTab_ = kFirstTabTag + 1;
    std::shared_ptr<platform::TableView> picTextView_;
    std::shared_ptr<platform::CollectionView> collectionTextView_;
    bool changeStyle_ = false;
    std::shared_ptr<platform::CollectionReusableView> reusableView_;
    // The latest picture load failed: the pictures' tab asks again when it is chosen.
    bool picLoadFailed_ = false;
};
