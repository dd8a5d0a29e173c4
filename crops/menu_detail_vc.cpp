/*
 * Runs one topic screen from its opener's settings to the page of a chosen entry. The settings
 * must be in place before the view loads, because loading copies the text parameters, makes one
 * loader per text tab and sends the first picture and names requests. A tap on a tab switches
 * between the table and the collection, which is built on first use, and asks again for a text
 * list. Replies find their list by the loader that sent them, and shownTextTab_ and changeStyle_
 * decide what the collection draws. A tapped entry's ids become a page address chosen by
 * diseaseName_.
 */
#include "crops/menu_detail_vc.h"

#include <algorithm>

#include "common/failure_hint.h"
#include "common/jump_view_controller.h"
#include "crops/circle_navigation.h"
#include "crops/difficult_disease_cell.h"
#include "crops/hex_color.h"
#include "crops/menu_detail_pic_text_cell.h"
#include "crops/share_page_address.h"
#include "platform/foundation/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr const char* kMenuBackground = "#EBEBF1";
constexpr const char* kAccent = "#46bc62";
constexpr const char* kTextCellId = "textId";
constexpr const char* kHeaderId = "headId";
constexpr int kPictureTab = 10;
constexpr int kNamesTab = 11;
constexpr int kAliasesTab = 12;
// This is a topic tag, 10 plus position 7, to be compared with btnTag_. The three constants above
// are tab tags, which use some of the same numbers for another purpose.
constexpr int kDifficultCasesTopic = 17;

using crop_colors::hex;

std::string apiAddress(const std::string& handler) {
    return Settings::shared().apiBaseAddress() + handler;
}

// Removes every subview of a reused cell's content view.
void emptyContentView(CollectionViewCell& cell) {
    // The list is copied first, so removing a subview can't disturb the loop that walks it.
    const auto old = cell.contentView()->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
}

}  // namespace

// The order matters twice: a name's index is the position that applyTopicTable switches on, and 10
// plus it is the topic's tag. The page address is also chosen by comparing diseaseName_ with these
// same spellings, so a changed name has to change there too.
const std::vector<std::string>& MenuDetailVC::topicNames() {
    static const std::vector<std::string> names = {"病害",     "虫害",     "草害",     "缺素",    "施肥方案",
                                                   "土壤修复", "生理胁迫", "疑难杂症", "种苗大全"};
    return names;
}

// Call it before the view loads, since viewDidLoad builds the tabs and sends the requests from
// these values. It leaves the topic tag, the screen title, diseaseName and cropId to the opener,
// and the aliases' request and several page addresses need that cropId.
bool MenuDetailVC::applyTopicTable(MenuDetailVC& screen, size_t position, const std::string& cropId,
                                   const std::string& cropName) {
    const std::vector<std::string> pictureTabs = {"看图模式", "文字模式"};
    // The three nutrition topics share their handlers and differ by "flag".
    auto soilTopic = [&](const char* flag) {
        screen.setTitleArr(pictureTabs);
        screen.setPicUrlBody("/ashx/Fertiliz/fe_SoilSolution.ashx");
        // The page index stays 1: this screen sends no request for a later page.
        screen.setPicParams({{"action", "listpic"},
                             {"CropID", cropId},
                             {"flag", flag},
                             {"pagsize", "1000"},
                             {"pagindex", "1"}});
        screen.setTextUrlBody("/ashx/Fertiliz/fe_PhyChemProperty.ashx");
        screen.setTextParams({{"action", "listapp"}, {"CropID", cropId}, {"flag", flag}});
    };
    // Diseases and pests share their handler and differ by the category.
    auto diseaseTopic = [&](const char* kind, const char* cateId) {
        // Three titles give the tabs 10, 11 and 12, and the third is what makes viewDidLoad create
        // the aliases' loader. For 病害 the text tabs read 病害学名 and 病害别名.
        screen.setTitleArr({"看图识病", std::string(kind) + "学名", std::string(kind) + "别名"});
        screen.setPicUrlBody("/api/pub/cropdisease.ashx");
        screen.setPicParams({{"action", "cropdis"},
                             {"cropid", cropId},
                             {"cateid", cateId},
                             {"psize", "1000"},
                             {"pidx", "1"}});
        screen.setTextUrlBody("/api/pub/cropdisease.ashx");
        screen.setTextParams({{"action", "list"}, {"cropid", cropId}, {"cateid", cateId}});
        // The category is kept apart from the text parameters because loadTextTab builds the
        // aliases' request from cropId_ and cateId_.
        screen.setCateId(cateId);
    };
    switch (position) {
        case 0:
            diseaseTopic("病害", "1");
            return true;
        case 1:
            diseaseTopic("虫害", "3");
            return true;
        case 2:
            screen.setTitleArr(pictureTabs);
            screen.setPicUrlBody("/ashx/weed/wd_Solution.ashx");
            screen.setPicParams(
                {{"action", "listpic"}, {"CropID", cropId}, {"pagSize", "1000"}, {"pagIndex", "1"}});
            screen.setTextUrlBody("/ashx/weed/wd_ControlTec.ashx");
            screen.setTextParams({{"action", "listapp"}, {"crop", cropId}});
            // The weed page's address is the one that carries the crop's name, so this topic has
            // to store it.
            screen.setCropName(cropName);
            return true;
        case 3:
            // The flag doesn't follow the tile's position: position 3 sends 3, while positions 5
            // and 6 send 1 and 2.
            soilTopic("3");
            return true;
        case 4:
            screen.setTitleArr(pictureTabs);
            screen.setPicUrlBody("/ashx/Fertiliz/fe_FertilizSolution.ashx");
            screen.setPicParams(
                {{"action", "varpic"}, {"CropID", cropId}, {"pagsize", "1000"}, {"pagindex", "1"}});
            screen.setTextUrlBody("/ashx/Fertiliz/fe_FertilizSolution.ashx");
            screen.setTextParams({{"action", "varieties"}, {"crop", cropId}});
            return true;
        case 5:
            soilTopic("1");
            return true;
        case 6:
            soilTopic("2");
            return true;
        case 7:
            screen.setTitleArr(pictureTabs);
            screen.setPicUrlBody("/ashx/dd/dd_DifficultDis.ashx");
            screen.setPicParams(
                {{"action", "listpic"}, {"Crop", cropId}, {"pagsize", "1000"}, {"pagindex", "1"}});
            screen.setTextUrlBody("/ashx/dd/dd_DifficultDis.ashx");
            screen.setTextParams({{"action", "listtitle"}, {"crop", cropId}, {"type", ""}});
            screen.setIsDifficuteDisease(true);
            return true;
        case 8:
            screen.setTitleArr(pictureTabs);
            screen.setPicUrlBody("/api/pub/cropvar.ashx");
            screen.setPicParams(
                {{"action", "piclist"}, {"cropid", cropId}, {"psize", "1000"}, {"pidx", "1"}});
            screen.setTextUrlBody("/api/pub/cropvar.ashx");
            screen.setTextParams({{"action", "list"}, {"cropid", cropId}});
            return true;
        default:
            return false;
    }
}

void MenuDetailVC::setTitleArr(std::vector<std::string> titles) {
    // The copy has to come before the move; the other way round titleArr_ would take a moved-from
    // list.
    titleArr_ = titles;
    titleTextArr_ = std::move(titles);
}

// --- screen ---

void MenuDetailVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // A copy of the opener's text parameters, with which the names' tab asks again on each later
    // tap.
    baseDic_ = textParams_;
    picModel_ = std::make_shared<MenuDetailPicModel>();
    // Every text tab gets its own list and loader; the names' tab is there even without its title.
    const int lastTab = std::max(kNamesTab, static_cast<int>(titleTextArr_.size()) + kFirstTabTag - 1);
    textTabs_.clear();
    for (int tab = kNamesTab; tab <= lastTab; ++tab)
        textTabs_.push_back({tab, std::make_shared<MenuDetailTextModel>(), {}});

    setTitle(titleName_);
    view()->setBackgroundColor(hex(kMenuBackground));

    // The buttons have to exist before the first one is selected below, and textTabs_ before
    // initDataOfText sets the delegates. The requests go out before the table is made, so the
    // reply handlers check the table and the collection for null and an early reply is simply
    // stored.
    creatTitBtn();
    initDataOfPic();
    initDataOfText();
    initView();

    const int n = static_cast<int>(titleTextArr_.size());
    if (auto first = tabButton(kFirstTabTag)) first->setSelected(true);
    // The last divider would stand at the screen's right edge with no tab after it, so it is
    // hidden. With three tabs that is index 2, and the test of n keeps the index inside the list.
    if (n > 0 && static_cast<size_t>(n) <= tabDividers_.size())
        tabDividers_[static_cast<size_t>(n) - 1]->setHidden(true);
}

void MenuDetailVC::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
}

// Turns a tag back into an index, so 10 gives 0 and 12 gives 2. A tag below 10 or past the last
// title gives null, as does any tag before the buttons are built, so callers test the result.
std::shared_ptr<Button> MenuDetailVC::tabButton(int tag) const {
    const int index = tag - kFirstTabTag;
    if (index < 0 || static_cast<size_t>(index) >= tabButtons_.size()) return nullptr;
    return tabButtons_[static_cast<size_t>(index)];
}

void MenuDetailVC::creatTitBtn() {
    const double W = Screen::width();
    const double n = static_cast<double>(titleTextArr_.size());
    for (size_t i = 0; i < titleTextArr_.size(); ++i) {
        // The tabs share the width equally: on a screen 375 wide, three titles give buttons 125
        // wide at 0, 125 and 250. Without titles the loop doesn't run, so nothing is divided by
        // zero.
        auto button = View::create<Button>(Rect(i * W / n, 0, W / n, 50));
        button->setBackgroundColor(Color::white());
        button->setTag(kFirstTabTag + static_cast<int>(i));
        button->setTitle(titleTextArr_[i]);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->setTitleColor(Color::black(), ControlStateNormal);
        button->setTitleColor(hex(kAccent), ControlStateSelected);
        // The target is weak because the screen holds its buttons; a strong one would close a
        // cycle and keep both alive.
        button->addTarget(weakAs<MenuDetailVC>(), ControlEvent::TouchUpInside, &MenuDetailVC::btnChangeEvent);

        // Each divider stands one point inside its button's right edge, at 124, 249 and 374 in the
        // example of 375 points and three tabs. It is added after its button so that it is drawn
        // on top of it.
        auto divider = View::create<View>(Rect((i + 1) * W / n - 1, 10, 0.5, 30));
        divider->setBackgroundColor(hex(kAccent));
        divider->setTag(kFirstDividerTag + static_cast<int>(i));

        view()->addSubview(button);
        view()->addSubview(divider);
        tabButtons_.push_back(button);
        tabDividers_.push_back(divider);
    }
}

// Serves the first load as well as the repeats after a failure, from the hint or from a tap on the
// pictures' tab. The delegate is set before the request so that the answer has somewhere to go.
void MenuDetailVC::initDataOfPic() {
    picModel_->setDelegate(weakAs<MenuDetailVC>());
    if (!picUrlBody_.empty())
        picModel_->requestHttpDataWithUrl_params_btnTag(apiAddress(picUrlBody_), picParams_, btnTag_);
}

void MenuDetailVC::initDataOfText() {
    // All text loaders get their delegate here, but only the names are asked for now. The aliases
    // wait until their tab is tapped.
    for (auto& list : textTabs_) list.loader->setDelegate(weakAs<MenuDetailVC>());
    // The names' tab's list, with the parameters the opener set.
    auto* names = textTabList(kNamesTab);
    if (names && !textUrlBody_.empty())
        names->loader->requestHttpDataWithUrl_params_btnTag(apiAddress(textUrlBody_), textParams_, btnTag_);
}

// The pointer leads into textTabs_ and holds until viewDidLoad refills that vector. The pictures'
// tab has no list here and gives null, which btnChangeEvent uses to tell text tabs from other
// tags.
MenuDetailVC::TextTabList* MenuDetailVC::textTabList(int tab) {
    for (auto& list : textTabs_)
        if (list.tab == tab) return &list;
    return nullptr;
}

// Compares addresses, not contents: the loader object itself identifies the tab, so a reply needs
// no tab number. Null means that the loader belongs to no current tab.
MenuDetailVC::TextTabList* MenuDetailVC::textTabListOf(const MenuDetailTextModel& loader) {
    for (auto& list : textTabs_)
        if (list.loader.get() == &loader) return &list;
    return nullptr;
}

std::shared_ptr<MenuDetailTextModel> MenuDetailVC::textLoaderOfTab(int tab) const {
    for (const auto& list : textTabs_)
        if (list.tab == tab) return list.loader;
    return nullptr;
}

// Gives an empty list shared by all screens when no tab matches, as before the view loads, so
// callers can ask for its size at once. The reference is to the tab's live entries, which the next
// reply replaces.
const MenuDetailTextModel::Entries& MenuDetailVC::textDataSouce() const {
    static const MenuDetailTextModel::Entries none;
    for (const auto& list : textTabs_)
        if (list.tab == shownTextTab_) return list.entries;
    return none;
}

void MenuDetailVC::loadTextTab(int tab) {
    auto* list = textTabList(tab);
    if (!list || textUrlBody_.empty()) return;
    // The names ask with the parameters the screen opened with, the aliases by "nick".
    const Parameters params = tab == kAliasesTab
                                  ? Parameters{{"action", "nick"}, {"cropid", cropId_}, {"cateid", cateId_}}
                                  : baseDic_;
    list->loader->requestHttpDataWithUrl_params_btnTag(apiAddress(textUrlBody_), params, btnTag_);
}

void MenuDetailVC::initView() {
    const double W = Screen::width(), H = Screen::height();
    // The table starts right below the row of tab buttons, which is 50 high.
    picTextView_ = View::create<TableView>(Rect(0, 50, W, H - 104), TableViewStyle::Plain);
    picTextView_->setDataSource(weakAs<MenuDetailVC>());
    picTextView_->setDelegate(weakAs<MenuDetailVC>());
    picTextView_->setBounces(true);
    // Rows take their height from their content, and the estimate of 400 serves for rows not yet
    // measured.
    picTextView_->setRowHeight(kTableViewAutomaticDimension);
    picTextView_->setEstimatedRowHeight(400);
    picTextView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    picTextView_->setShowsVerticalScrollIndicator(false);
    picTextView_->setTableHeaderView(creatTableViewHeadView());
    view()->addSubview(picTextView_);
}

// The band is 8 high in the background colour, like the text collection's section header, so both
// lists start at the same distance below the tabs.
std::shared_ptr<View> MenuDetailVC::creatTableViewHeadView() {
    auto header = View::create<View>(Rect(0, 0, Screen::width(), 8));
    header->setBackgroundColor(hex(kMenuBackground));
    return header;
}

// The first tap on a text tab builds the collection; later taps keep the same one and only show
// and reload it. Code that can run before that tap has to test collectionTextView_ for null.
void MenuDetailVC::initCollectionView() {
    if (!collectionTextView_) {
        const double W = Screen::width(), H = Screen::height();
        // Lines packed from the left at the item spacing: a short last line stays in the columns.
        auto layout = std::make_shared<platform::CollectionViewLeftAlignedLayout>();
        layout->setScrollDirection(CollectionViewScrollDirection::Vertical);
        layout->setHeaderReferenceSize(Size(W, 8));
        collectionTextView_ = View::create<CollectionView>(Rect(0, 50, W, H - 114), layout);
        collectionTextView_->setDelegate(weakAs<MenuDetailVC>());
        collectionTextView_->setDataSource(weakAs<MenuDetailVC>());
        collectionTextView_->setBounces(true);
        collectionTextView_->setShowsVerticalScrollIndicator(false);
        collectionTextView_->setBackgroundColor(Color::white());
        // Cells and headers are dequeued under these two identifiers, so each must be registered
        // before the first reload.
        collectionTextView_->registerCellClass<CollectionViewCell>(kTextCellId);
        collectionTextView_->registerSupplementaryViewClass<CollectionReusableView>(
            kCollectionElementKindSectionHeader, kHeaderId);
        view()->addSubview(collectionTextView_);
    }
    collectionTextView_->setHidden(false);
    // The reload is needed on each call because the tap has just changed shownTextTab_, and
    // perhaps changeStyle_, from which the count, cells, sizes and spacing are read.
    collectionTextView_->reloadData();
}

// Handles a tap on a tab, and also the retry of a failed text list, which passes that tab's
// button. Tapping the tab already shown is therefore not ignored: for a text tab it sends the
// request again.
void MenuDetailVC::btnChangeEvent(Control& sender) {
    const int tapped = sender.tag();
    const int n = static_cast<int>(titleTextArr_.size());
    // With three titles the loop covers the tags 10 to 12. Selecting by comparison leaves exactly
    // the tapped button selected, whichever was selected before.
    for (int tag = kFirstTabTag; tag <= n + 9; ++tag)
        if (auto button = tabButton(tag)) button->setSelected(tag == tapped);

    // The word of a failed list belongs to the list shown: another tab loads its own.
    hideFailureHint(*view());
    if (tapped == kPictureTab) {
        if (btnTag_ == kDifficultCasesTopic) changeStyle_ = false;
        picTextView_->setHidden(false);
        if (collectionTextView_) collectionTextView_->setHidden(true);
        // The pictures failed to load: coming back to them asks again.
        if (picLoadFailed_) initDataOfPic();
    } else if (textTabList(tapped)) {
        // Tiles are drawn only for the difficult cases' names tab. Other topics never change the
        // flag, so it stays false and they show names in columns. It has to be set before
        // initCollectionView reloads the collection.
        if (btnTag_ == kDifficultCasesTopic) changeStyle_ = tapped == kNamesTab;
        picTextView_->setHidden(true);
        // The collection shows the tapped tab's own entries at once, and asks for them again.
        shownTextTab_ = tapped;
        loadTextTab(tapped);
        initCollectionView();
    }
}

// The branch is chosen by diseaseName_, not by btnTag_, so the opener must set a name spelled as
// in topicNames. Each list holds one value less than its address has "%@" marks, since the first
// mark stands for the host. The values must keep the order of the remaining marks.
std::optional<std::string> MenuDetailVC::pageAddressWithDiseaseId_withVadId_withSolutionId(
    const std::optional<std::string>& diseaseId, const std::optional<std::string>& vadId,
    const std::optional<std::string>& solutionId) const {
    // An absent value goes into the address empty, never as "(null)".
    const std::string disease = diseaseId.value_or(""), vad = vadId.value_or(""),
                      solution = solutionId.value_or("");
    const std::string& name = diseaseName_;
    if (name == "病害") return sharePageAddress("%@/pages/index/disease-info.html?diseaseId=%@", {disease});
    if (name == "虫害")
        return sharePageAddress("%@/pages/index/disease-worm-info.html?diseaseId=%@", {disease});
    if (name == "草害")
        return sharePageAddress("%@/pages/index/disease-grass-info.html?cropId=%@&diseaseId=%@&cropName=%@",
                                {cropId_, disease, cropName_});
    // The entry's diseaseId goes last here, into tecId, while vadId fills cropVarId. The soil and
    // stress topics below use the same order.
    if (name == "缺素")
        return sharePageAddress(
            "%@/pages/index/fertilize-nutrition-info.html?cropId=%@&cropVarId=%@&solutionId=%@&tecId=%@",
            {cropId_, vad, solution, disease});
    // Here diseaseId itself is the cropVarId, and the other two ids are not used.
    if (name == "施肥方案")
        return sharePageAddress("%@/pages/index/fertilize-crop-info.html?cropVarId=%@", {disease});
    if (name == "土壤修复")
        return sharePageAddress(
            "%@/pages/index/fertilize-soil-info.html?cropId=%@&cropVarId=%@&solutionId=%@&tecId=%@",
            {cropId_, vad, solution, disease});
    if (name == "生理胁迫")
        return sharePageAddress(
            "%@/pages/index/fertilize-bio-info.html?cropId=%@&cropVarId=%@&solutionId=%@&tecId=%@",
            {cropId_, vad, solution, disease});
    if (name == "疑难杂症")
        return sharePageAddress("%@/pages/index/questions-info.html?questionId=%@", {disease});
    if (name == "种苗大全")
        return sharePageAddress("%@/pages/index/seeding-info.html?seedingId=%@", {disease});
    // The name matches no topic, and the caller then sets no address on the page.
    return std::nullopt;
}

void MenuDetailVC::jumpToWebViewWithDiseaseId_withVadId_withSolutionId(
    const std::optional<std::string>& diseaseId, const std::optional<std::string>& vadId,
    const std::optional<std::string>& solutionId) {
    // The sign-in test comes first: without a uid the tap leads to the login page, and no entry
    // page is made.
    if (!RequestManager::shareWithMessagesManager()->uid()) return circlenav::pushLoginPage(*this);
    auto page = ViewControllerBase::create<JumpViewController>();
    if (auto address = pageAddressWithDiseaseId_withVadId_withSolutionId(diseaseId, vadId, solutionId))
        page->setHtmlAddress(*address);
    pushHidingBottomBar(page);
}

// --- picture table ---

size_t MenuDetailVC::numberOfSectionsInTableView(TableView& tableView) {
    // Each entry is a section of its own with a single row, so that the section footer can serve
    // as the gap between entries. The entry's index is therefore indexPath.section, and the row is
    // always 0.
    return dataSouce_.size();
}

size_t MenuDetailVC::tableView_numberOfRowsInSection(TableView& tableView, size_t section) {
    return 1;
}

std::shared_ptr<TableViewCell> MenuDetailVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
    // A cell is reused when the table has one and otherwise built from its nib. Both paths are
    // cast, so a cell of another type ends as null and is not filled.
    auto cell = std::dynamic_pointer_cast<MenuDetailPicTextCell>(
        tableView.dequeueReusableCellWithIdentifier(MenuDetailPicTextCell::kReuseIdentifier));
    if (!cell)
        cell = std::dynamic_pointer_cast<MenuDetailPicTextCell>(
            Nib::instantiate(MenuDetailPicTextCell::kNibName));
    if (cell && indexPath.section < dataSouce_.size())
        cell->setPropertiesWithModel(*dataSouce_[indexPath.section]);
    return cell;
}

double MenuDetailVC::tableView_heightForFooterInSection(TableView& tableView, size_t section) {
    // This is the gap of 10 between two picture entries.
    return 10;
}

void MenuDetailVC::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // The section is checked against the current list, because a reply can replace the entries
    // with a shorter list.
    if (indexPath.section >= dataSouce_.size()) return;
    const auto& entry = *dataSouce_[indexPath.section];
    jumpToWebViewWithDiseaseId_withVadId_withSolutionId(entry.diseaseId, entry.vadId, entry.solutionId);
}

void MenuDetailVC::returnPicObjRefreshData(const MenuDetailPicModel::Entries& entries) {
    picLoadFailed_ = false;
    // The entries are stored even when the table doesn't exist yet. The failure hint goes only
    // while the table is visible, because otherwise the hint on screen may belong to a text tab.
    dataSouce_ = entries;
    if (picTextView_) picTextView_->reloadData();
    if (picTextView_ && !picTextView_->isHidden()) hideFailureHint(*view());
}

void MenuDetailVC::returnPicObjLoadFailed(const RequestFailure& failure) {
    // Set before the visibility test, so that a failure behind a text tab is remembered and the
    // next tap on the pictures' tab asks again.
    picLoadFailed_ = true;
    // Only the pictures' own tab says so; its own entries, if it has any, stay.
    if (!picTextView_ || picTextView_->isHidden()) return;
    // The retry may be kept as long as the hint is shown, so it holds the screen weakly and does
    // nothing once the screen is gone.
    std::weak_ptr<MenuDetailVC> weak = weakAs<MenuDetailVC>();
    sayListLoadFailure(
        view(), !dataSouce_.empty(), failure, [this] { return picTextView_->frame(); },
        [weak] {
            if (auto self = weak.lock()) self->initDataOfPic();
        });
}

// Text tabs need no failure flag like the pictures' one, since each tap on them sends a request
// anyway.
void MenuDetailVC::returnTextObjLoadFailed(const MenuDetailTextModel& loader, const RequestFailure& failure) {
    const TextTabList* list = textTabListOf(loader);
    // A tab not shown says nothing now: choosing it asks again.
    if (!list || list->tab != shownTextTab_ || !collectionTextView_ || collectionTextView_->isHidden())
        return;
    std::weak_ptr<MenuDetailVC> weak = weakAs<MenuDetailVC>();
    // The retry keeps the tab's number, not the list pointer, which would dangle if textTabs_ were
    // refilled before the tap.
    const int tab = list->tab;
    sayListLoadFailure(
        view(), !list->entries.empty(), failure, [this] { return collectionTextView_->frame(); },
        [weak, tab] {
            auto self = weak.lock();
            if (!self) return;
            // The tab loads its list again, as a tap on it does.
            if (auto button = self->tabButton(tab)) self->btnChangeEvent(*button);
        });
}

// --- text collection ---

size_t MenuDetailVC::collectionView_numberOfItemsInSection(CollectionView& collectionView, size_t section) {
    // The count and the cells both read the list of shownTextTab_, so a change of that field must
    // be followed by a reload.
    return textDataSouce().size();
}

std::shared_ptr<CollectionViewCell> MenuDetailVC::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kTextCellId, indexPath);
    // An index past the current entries gives the cell back as it was dequeued, without reading
    // the list.
    if (!cell || indexPath.row >= textDataSouce().size()) return cell;
    // A reused cell still carries its former label or tile, and the new one would otherwise be
    // laid over it.
    emptyContentView(*cell);
    const auto& entry = *textDataSouce()[indexPath.row];
    if (changeStyle_) {
        auto tile = DifficultDiseaseCell::initWithFrame(cell->bounds());
        tile->setPropertierWithModel(entry);
        cell->contentView()->addSubview(tile);
        // A cell that showed a name before keeps no border as a tile.
        cell->setBorderWidth(0);
    } else {
        auto label = View::create<Label>(Rect(0, 0, cell->width(), cell->height()));
        label->setText(entry.name.value_or(""));
        label->setFont(Font::systemFont(14));
        label->setTextAlignment(TextAlignment::Center);
        cell->contentView()->addSubview(label);
        // The border is set each time because the cell may have been a tile before, with its
        // border width at 0.
        cell->setBorderWidth(1);
        cell->setBorderColor(hex(kMenuBackground));
    }
    return cell;
}

EdgeInsets MenuDetailVC::collectionView_layout_insetForSectionAtIndex(CollectionView& collectionView,
                                                                      CollectionViewFlowLayout& layout,
                                                                      size_t section) {
    // The side insets of 5 belong to the width sum of the name cells; full-width tiles leave no
    // room for any.
    return changeStyle_ ? EdgeInsets{0, 0, 0, 0} : EdgeInsets{5, 5, 0, 5};
}

Size MenuDetailVC::collectionView_layout_sizeForItemAtIndexPath(CollectionView& collectionView,
                                                                CollectionViewFlowLayout& layout,
                                                                const IndexPath& indexPath) {
    const double W = Screen::width();
    // On a screen 375 wide a name gets 375 / 3 - 10 = 115. Three of them make 345, two gaps of 10
    // make 365, and the side insets of 5 fill the 375. A change to the width, the gap or the
    // insets has to keep this sum, or the third column drops to the next line.
    return changeStyle_ ? Size(W, 80) : Size(W / 3 - 10, 40);
}

double MenuDetailVC::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
    CollectionView& collectionView, CollectionViewFlowLayout& layout, size_t section) {
    // Three names and two gaps of 10 fill a row exactly; the left-aligned lines then put the names of
    // a short last row under those above (with no spacing the full rows spread their spare 20 points
    // and the last row did not).
    return changeStyle_ ? 0 : 10;
}

double MenuDetailVC::collectionView_layout_minimumLineSpacingForSectionAtIndex(
    CollectionView& collectionView, CollectionViewFlowLayout& layout, size_t section) {
    // Name rows are 40 high and 10 apart, so a new one starts every 50 points, while tiles follow
    // each other without a gap.
    return changeStyle_ ? 0 : 10;
}

// Headers are reused like cells, so the old band is removed before a new one is added; otherwise
// bands would pile up with each reload. The kind is passed on as received, and only the section
// header kind was registered.
std::shared_ptr<CollectionReusableView>
MenuDetailVC::collectionView_viewForSupplementaryElementOfKind_atIndexPath(CollectionView& collectionView,
                                                                           const std::string& kind,
                                                                           const IndexPath& indexPath) {
    auto header = collectionView.dequeueReusableSupplementaryViewOfKind(kind, kHeaderId, indexPath);
    if (!header) return header;
    const auto old = header->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    auto band = View::create<View>(Rect(0, 0, Screen::width(), 8));
    band->setBackgroundColor(hex(kMenuBackground));
    header->addSubview(band);
    reusableView_ = header;
    return header;
}

void MenuDetailVC::collectionView_didSelectItemAtIndexPath(CollectionView& collectionView,
                                                           const IndexPath& indexPath) {
    if (indexPath.row >= textDataSouce().size()) return;
    const auto& entry = *textDataSouce()[indexPath.row];
    // The text entry spells its field solutionID, the picture entry solutionId. The solution
    // topics (tags 12 to 16) fill it and vadId; for the others both are absent and count as empty
    // in an address.
    jumpToWebViewWithDiseaseId_withVadId_withSolutionId(entry.diseaseId, entry.vadId, entry.solutionID);
}

void MenuDetailVC::returnTextObjRefreshData(const MenuDetailTextModel& loader,
                                            const std::optional<MenuDetailTextModel::Entries>& entries) {
    TextTabList* list = textTabListOf(loader);
    if (!list) return;
    // The list is stored before the test of the shown tab, so a late reply for another tab is
    // ready when that tab is chosen. A reply without usable entries empties the list and doesn't
    // keep the old one.
    list->entries = entries.value_or(MenuDetailTextModel::Entries{});
    // Another tab's list changes nothing on screen until that tab is chosen.
    if (list->tab != shownTextTab_ || !collectionTextView_) return;
    // While the pictures are shown the collection is hidden, and a hint on screen is then theirs
    // and must stay. The collection is still reloaded, so its cells match the new entries.
    if (!collectionTextView_->isHidden()) hideFailureHint(*view());
    collectionTextView_->reloadData();
}
