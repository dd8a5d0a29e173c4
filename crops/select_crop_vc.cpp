#include "crops/select_crop_vc.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "common/acts_under_way.h"
#include "common/failure_hint.h"
#include "common/failure_text.h"
#include "common/screen_observer.h"
#include "crops/circle_navigation.h"
#include "crops/crop_classify_child_list_cell.h"
#include "crops/hex_color.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/animation.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/table_view_cell.h"
#include "service/data_service.h"
#include "service/http_service.h"
#include "service/pending_save.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr const char* kClassBackground = "#EBEBF1";
constexpr const char* kFollowGreen = "#46bc62";
constexpr const char* kFollowedGrey = "#d0d1d3";

using crop_colors::hex;

std::string api(const char* path) {
    return Settings::shared().apiBaseAddress() + path;
}

double leftWidth() {
    return 2 * Screen::width() / 5;
}

std::string idText(const std::optional<int64_t>& id) {
    return id ? std::to_string(*id) : std::string("(null)");
}

}  // namespace

void SelectCropVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // The store's context and the title.
    managedObjectContext_ = RequestManager::shareWithMessagesManager()->context();
    setTitle("作物");
    // The two lists, first: a load that fails at once says so over them.
    initView();
    // Online: load the crop classes; offline the screen says so and a tap asks again.
    loadCropClasses();
    // The followed marks are the sign-in's: a sign-in that ends takes them along, and the next
    // appearance asks for the next sign-in's.
    signInObserver_ = observeForScreen(RequestManager::kSignInDidChange, weakAs<SelectCropVC>(),
                                       WhileScreen::alive, &SelectCropVC::forgetFollowedCrops);
}

void SelectCropVC::forgetFollowedCrops() {
    cropIdArr_.clear();
    if (rightTableView_) rightTableView_->reloadData();
}

void SelectCropVC::markFollowed(const std::optional<int64_t>& cropId, bool followed) {
    if (!cropId) return;
    std::erase(cropIdArr_, *cropId);
    if (followed) cropIdArr_.push_back(*cropId);
}

void SelectCropVC::loadCropClasses() {
    if (!HttpService::checkNetworkStatus()) return sayClassesFailed(RequestFailure::noReply());
    rightDataSouce_.clear();
    initData();
}

void SelectCropVC::sayClassesFailed(const RequestFailure& failure) {
    // Classes already shown stay; only an empty screen gets the word.
    std::weak_ptr<SelectCropVC> weak = weakAs<SelectCropVC>();
    sayListLoadFailure(
        view(), !dataSouce_.empty(), failure, [this] { return view()->bounds(); },
        [weak] {
            if (auto self = weak.lock()) self->loadCropClasses();
        });
}

void SelectCropVC::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    if (HttpService::checkNetworkStatus()) requestFollowedCrops();
}

void SelectCropVC::requestFollowedCrops() {
    Parameters params{{"action", "ufavcrop"}};
    if (auto key = UserDefaults::standard().stringForKey("uid")) params.emplace_back("key", *key);
    requestFollowedCropList(params);
}

// --- requests ---

void SelectCropVC::initData() {
    auto weak = weakAs<SelectCropVC>();
    DataService::getWithUrl_param_modelClass_responseBlock<CropListModel>(
        ReplyOwner::everyone, api("/api/pub/cropclass.ashx"), {{"action", "list"}},
        firstAnswerOnly([weak](const DataService::Result& result, const std::optional<Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            if (auto failure = listLoadFailure(result, error)) return self->sayClassesFailed(*failure);
            hideFailureHint(*self->view());
            self->dataSouce_ = DataService::modelsAs<CropListModel>(result);
            if (self->leftTableView_) self->leftTableView_->reloadData();
        }));
}

void SelectCropVC::rightTableViewRequestNet(int64_t classId) {
    if (dataSouce_.empty()) return;
    auto weak = weakAs<SelectCropVC>();
    DataService::getWithUrl_param_modelClass_responseBlock<CropClassifyListModel>(
        ReplyOwner::everyone, api("/api/pub/crop.ashx"),
        {{"action", "list"}, {"clid", std::to_string(classId)}},
        firstAnswerOnly(
            [weak, classId](const DataService::Result& result, const std::optional<Error>& error) {
                auto self = weak.lock();
                // A reply for a class the user has left since is dropped: the crop list always
                // belongs to the class marked.
                if (!self || self->chosenClassId_ != classId) return;
                self->rightDataSouce_ = DataService::modelsAs<CropClassifyListModel>(result);
                if (self->rightTableView_) self->rightTableView_->reloadData();
                // The emptied crop list says why, and a tap there asks again.
                if (!self->rightTableView_) return;
                if (auto failure = listLoadFailure(result, error))
                    showLoadFailure(self->view(), self->rightTableView_->frame(), *failure, [weak, classId] {
                        if (auto screen = weak.lock()) screen->rightTableViewRequestNet(classId);
                    });
                else
                    hideFailureHint(*self->view());
            }));
}

void SelectCropVC::requestFollowedCropList(const Parameters& params) {
    auto weak = weakAs<SelectCropVC>();
    DataService::getWithUrl_param_modelClass_responseBlock<MainCropList>(
        ReplyOwner::signIn, api("/api/pub/user/userfav.ashx"), params,
        [weak](const DataService::Result& result, const std::optional<Error>& error) {
            auto self = weak.lock();
            // No list came (or it came for a sign-in that has ended since), or the server refused
            // the read (-100: signed out on the server; any other refusing code): the marks shown
            // stay, and the read is made again at the picker's next appearance. Only a list read is
            // the followed crops.
            if (!self || listLoadFailure(result, error)) return;
            self->cropIdArr_.clear();
            // A crop whose id is no whole number marks nothing (never crop 0).
            for (const auto& crop : DataService::modelsAs<MainCropList>(result))
                if (const auto id = replyfield::idNumber(crop->cropId.value_or("")).known())
                    self->cropIdArr_.push_back(*id);
            if (self->rightTableView_) self->rightTableView_->reloadData();
        });
}

// --- layout ---

void SelectCropVC::initView() {
    const double W = Screen::width(), H = Screen::height();

    leftTableView_ = View::create<TableView>(Rect(0, 0, 2 * W / 5, H), TableViewStyle::Grouped);
    leftTableView_->setBounces(false);
    leftTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    leftTableView_->setBackgroundColor(hex(kClassBackground));
    leftTableView_->setTableHeaderView(leftTableViewHeadView());
    leftTableView_->setDataSource(weakAs<SelectCropVC>());
    leftTableView_->setDelegate(weakAs<SelectCropVC>());
    view()->addSubview(leftTableView_);

    rightTableView_ = View::create<TableView>(Rect(2 * W / 5, 0, 3 * W / 5, H - 60), TableViewStyle::Plain);
    rightTableView_->setTableFooterView(View::create<View>());
    rightTableView_->setBounces(false);
    rightTableView_->setShowsVerticalScrollIndicator(false);
    rightTableView_->setBackgroundColor(Color::white());
    rightTableView_->registerNib(CropClassifyChildListCell::kNibName, "rightCell");
    rightTableView_->setDataSource(weakAs<SelectCropVC>());
    rightTableView_->setDelegate(weakAs<SelectCropVC>());
    view()->addSubview(rightTableView_);
    accessSeparator();

    toastLable_ = View::create<Label>(Rect(0, 0, W, 30));
    toastLable_->setTextAlignment(TextAlignment::Center);
    toastLable_->setTextColor(Color::white());
    toastLable_->setBackgroundColor(Color::rgb255(255, 165, 0));
    toastLable_->setHidden(true);
    view()->addSubview(toastLable_);
}

std::shared_ptr<View> SelectCropVC::leftTableViewHeadView() {
    auto header = View::create<View>(Rect(0, 0, leftWidth(), 13));
    header->setBackgroundColor(hex(kClassBackground));
    return header;
}

void SelectCropVC::accessSeparator() {
    if (rightTableView_) rightTableView_->setSeparatorInset(EdgeInsets(0, 0, 0, 0));
}

// --- tables ---

size_t SelectCropVC::numberOfSectionsInTableView(TableView& tableView) {
    return &tableView == leftTableView_.get() ? dataSouce_.size() : 1;
}

size_t SelectCropVC::tableView_numberOfRowsInSection(TableView& tableView, size_t) {
    return &tableView == leftTableView_.get() ? 1 : rightDataSouce_.size();
}

double SelectCropVC::tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return &tableView == leftTableView_.get() ? 50 : 80;
}

double SelectCropVC::tableView_heightForHeaderInSection(TableView& tableView, size_t) {
    return &tableView == leftTableView_.get() ? 2 : 0;
}

double SelectCropVC::tableView_heightForFooterInSection(TableView& tableView, size_t) {
    return &tableView == leftTableView_.get() ? 5 : 0;
}

void SelectCropVC::tableView_willDisplayCell_forRowAtIndexPath(TableView&,
                                                               const std::shared_ptr<TableViewCell>& cell,
                                                               const IndexPath&) {
    cell->setSeparatorInset(EdgeInsets(0, 15, 0, 15));
}

std::shared_ptr<TableViewCell> SelectCropVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
    if (&tableView == leftTableView_.get()) return classCell(indexPath.section);
    return cropCell(tableView, indexPath.row);
}

std::shared_ptr<TableViewCell> SelectCropVC::classCell(size_t section) {
    // Built afresh each time it shows: class rows are never reused.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "leftCell");
    cell->setBackgroundColor(hex(kClassBackground));
    cell->contentView()->setBackgroundColor(hex(kClassBackground));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const double L = leftWidth(), rowHeight = 50;
    const int n = static_cast<int>(dataSouce_.size());

    auto button = View::create<Button>(Rect(0, 0, L - 20, rowHeight));
    button->setBackgroundColor(Color::white());
    button->setTitle(dataSouce_[section]->name.value_or(""));
    button->setTitleColor(hex("#7a7e81"), ControlStateNormal);
    button->setTitleColor(hex(kFollowGreen), ControlStateSelected);
    button->setTag(kClassButtonTag + static_cast<int>(section));
    button->addTarget(weakAs<SelectCropVC>(), ControlEvent::TouchUpInside, &SelectCropVC::leftBtnClick);
    cell->contentView()->addSubview(button);

    auto marker = View::create<ImageView>(
        Rect(button->frame().maxX(), (rowHeight - 20) / 2, L - button->frame().maxX(), 20));
    marker->setImageNamed("spaceImage");
    marker->setHidden(true);
    marker->setTag(n + kClassButtonTag + static_cast<int>(section));
    cell->contentView()->addSubview(marker);

    if (section == 0) {
        // The first class always opens on the crops of the fixed class 4, whatever its own id.
        button->setSelected(true);
        marker->setHidden(false);
        chosenClassId_ = kFirstClassId;
        rightTableViewRequestNet(kFirstClassId);
    }
    return cell;
}

std::shared_ptr<TableViewCell> SelectCropVC::cropCell(TableView& tableView, size_t row) {
    auto cell = std::dynamic_pointer_cast<CropClassifyChildListCell>(
        tableView.dequeueReusableCellWithIdentifier("rightCell"));
    if (!cell)
        cell = std::dynamic_pointer_cast<CropClassifyChildListCell>(
            Nib::instantiate(CropClassifyChildListCell::kNibName));
    if (!cell) return std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const auto& crop = rightDataSouce_[row];
    auto button = cell->addAndCancle();
    // The follow button is green until the crop turns out to be followed.
    button->setBackgroundColor(hex(kFollowGreen));
    // A followed crop shows the grey, selected button; any other the "+" one.
    const bool followed =
        crop->cropId && std::find(cropIdArr_.begin(), cropIdArr_.end(), *crop->cropId) != cropIdArr_.end();
    if (followed) {
        button->setSelected(true);
        button->setBackgroundColor(hex(kFollowedGrey));
        button->setImageNamed("nil.jpg", ControlStateSelected);
    } else {
        button->setSelected(false);
        button->setImageNamed("+", ControlStateNormal);
    }
    // The crop's round picture.
    auto picture = cell->picImage();
    picture->setCornerRadius(picture->width() > 0 ? picture->width() / 2 : 28);
    picture->setClipsToBounds(true);
    picture->setImageWithURL(Settings::shared().staticResourceAddress() + crop->Imgurls.value_or(""),
                             "defaultSmall.jpg");
    // The crop's name.
    cell->cropName()->setText(crop->name.value_or(""));
    // The button's action, tag, titles and look.
    button->removeAllActions();  // a reused row keeps one action
    button->addTarget(weakAs<SelectCropVC>(), ControlEvent::TouchUpInside, &SelectCropVC::rightBtnClick);
    button->setTag(kFollowButtonTag + static_cast<int>(row));
    button->setTitle("添加", ControlStateNormal);
    button->setTitle("已添加", ControlStateSelected);
    button->setTitleColor(Color::white(), ControlStateNormal);
    button->setTitleColor(Color::white(), ControlStateSelected);
    button->setCornerRadius(2);
    button->setClipsToBounds(true);
    // Busy while its own crop's follow or unfollow is out, not another's that this cell showed, from
    // this screen or a question screen of the crop.
    ActsUnderWay::shared().show(*button, ItemAct::Kind::cropFollow, idText(crop->cropId));
    return cell;
}

// --- taps ---

void SelectCropVC::leftBtnClick(Control& sender) {
    const int tapped = sender.tag();
    const int n = static_cast<int>(dataSouce_.size());
    for (int i = 0; i < n; ++i) {
        auto button = std::dynamic_pointer_cast<Button>(leftTableView_->viewWithTag(kClassButtonTag + i));
        auto marker = leftTableView_->viewWithTag(n + kClassButtonTag + i);
        const bool chosen = kClassButtonTag + i == tapped;
        if (button) button->setSelected(chosen);
        if (marker) marker->setHidden(!chosen);
    }
    const int index = tapped - kClassButtonTag;
    if (index < 0 || index >= n) return;
    chosenClassId_ = dataSouce_[static_cast<size_t>(index)]->cropId;
    if (chosenClassId_) rightTableViewRequestNet(*chosenClassId_);
}

void SelectCropVC::rightBtnClick(Control& sender) {
    const int index = sender.tag() - kFollowButtonTag;
    if (index < 0 || static_cast<size_t>(index) >= rightDataSouce_.size()) return;
    const auto crop = rightDataSouce_[static_cast<size_t>(index)];
    auto* button = dynamic_cast<Button*>(&sender);
    if (!button) return;
    // Following needs a signed-in user: otherwise the login page.
    if (!RequestManager::shareWithMessagesManager()->uid()) return circlenav::pushLoginPage(*this);
    // One request a tap, the crop's: while a follow or unfollow of the crop is out from anywhere, the
    // tap does nothing; the crop's button waits until the answer (or the failure) has been handled.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::cropFollow, idText(crop->cropId));
    if (!busy) return;
    // The look flips before the server answers.
    if (button->isSelected()) {
        button->setImageNamed("+", ControlStateNormal);
        button->setSelected(false);
    } else {
        button->setImageNamed("nil.jpg", ControlStateSelected);
        button->setSelected(true);
    }
    if (button->isSelected()) {
        // Followed now: the button's picture and colour swap, and the follow is sent.
        button->setImageNamed("nil.jpg", ControlStateSelected);
        button->setBackgroundColor(button->backgroundColor() == hex(kFollowGreen) ? hex(kFollowedGrey)
                                                                                  : hex(kFollowGreen));
        follow(crop, busy);
    } else {
        // Unfollowed now: the unfollow is sent.
        unfollow(crop, busy);
    }
}

void SelectCropVC::postFollowChange(const char* path, const std::string& cropId,
                                    std::shared_ptr<BusyHold> busy, std::function<void()> changeGrid,
                                    std::function<void(SelectCropVC&)> onAccepted, std::string failureText) {
    auto weak = weakAs<SelectCropVC>();
    // Offline the request path answers twice at once (no reply, then the failure): the first decides.
    auto decided = std::make_shared<bool>(false);
    auto refused = [weak, busy, decided, failureText] {
        if (*decided) return;
        *decided = true;
        // Nothing was stored: the crop table draws every button from the followed ids again, which
        // puts the tapped one back, and the notice says that the change did not go through.
        if (auto self = weak.lock()) {
            if (self->rightTableView_) self->rightTableView_->reloadData();
            self->showToast(failureText);
            self->hideToastLater();
        }
        busy->release();
    };
    auto manager = RequestManager::shareWithMessagesManager();
    // The follow is its doer's mark: an answer that comes after that sign-in ended reaches neither
    // block (the request path's rule), so it stores, marks and says nothing for whoever is signed in
    // now; the button lets go with the dropped blocks.
    HttpService::postRequest_params_success_failure(
        ReplyOwner::doersMark, api(path), {{"cropid", cropId}, {"key", manager->uid().value_or("")}},
        [weak, busy, decided, refused, changeGrid, onAccepted](const std::optional<Json>& reply) {
            if (*decided) return;
            if (circlenav::codeAsInteger(reply) != 200) return refused();
            *decided = true;
            // The accepted change reaches the stored home grid whether or not the picker is still
            // there; what the picker shows and says only while it is.
            changeGrid();
            if (auto self = weak.lock()) onAccepted(*self);
            busy->release();
        },
        [refused](const std::optional<Error>&) { refused(); });
}

void SelectCropVC::hideToastLater() {
    auto weak = weakAs<SelectCropVC>();
    dispatchAfter(1.0, [weak] {
        if (auto s = weak.lock()) s->hiddenToastLable();
    });
}

void SelectCropVC::follow(const std::shared_ptr<CropClassifyListModel>& crop,
                          std::shared_ptr<BusyHold> busy) {
    const std::string cropId = idText(crop->cropId);
    postFollowChange(
        "/api/pub/user/userfav.ashx?action=addfavcrop", cropId, std::move(busy),
        [crop, cropId] {
            RequestManager::shareWithMessagesManager()->addFollowedCropToHomeGrid(cropId, crop->name,
                                                                                  crop->Imgurls);
        },
        [crop](SelectCropVC& self) {
            self.markFollowed(crop->cropId, true);
            self.requestFollowedCrops();
            self.showToast("关注" + crop->name.value_or("") + "成功");
            self.hideToastLater();
        },
        "关注" + crop->name.value_or("") + "失败");
}

void SelectCropVC::unfollow(const std::shared_ptr<CropClassifyListModel>& crop,
                            std::shared_ptr<BusyHold> busy) {
    const std::string cropId = idText(crop->cropId);
    postFollowChange(
        "/api/pub/user/userfav.ashx?action=refavcrop", cropId, std::move(busy),
        [cropId] { RequestManager::shareWithMessagesManager()->removeUnfollowedCropFromHomeGrid(cropId); },
        [crop](SelectCropVC& self) {
            self.markFollowed(crop->cropId, false);
            self.showToast("已取消关注" + crop->name.value_or(""));
            self.hideToastLater();
            self.requestFollowedCrops();
        },
        "取消关注" + crop->name.value_or("") + "失败");
}

void SelectCropVC::showToast(const std::string& text) {
    toastLable_->addAnimation(
        LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4), "toastFade");
    toastLable_->setText(text);
    toastLable_->setHidden(false);
}

void SelectCropVC::hiddenToastLable() {
    toastLable_->addAnimation(
        LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4), "toastFade");
    toastLable_->setHidden(true);
}
