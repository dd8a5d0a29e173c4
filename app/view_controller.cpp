/*
 * Runs the home screen: a cycling row of advertisements, a menu of crops and tappable strips that
 * open other screens. On each appearance viewDidAppear chooses the menu: without a stored key the
 * fixed signed-out grid shows, offline the stored crops, and otherwise the server is asked. Its
 * answer passes through loadLocalData or loadData to showMenu. Notifications about the sign-in and
 * the stored grid redraw the same area between appearances. The menu and the signed-out grid share
 * one frame, and the other screens are created by class name through ClassRegistry.
 */
#include "app/view_controller.h"

#include "app/main_advertising_model.h"
#include "app/quick_ask_view.h"
#include "app/yy_cycle_scroll_view.h"
#include "common/app_links.h"
#include "common/item_btn_view.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/button.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/http_service.h"
#include "service/reads_out.h"
#include "service/request_manager.h"
#include "service/service_reply.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/vk_location_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

const char* const kGrey = "#EBEBF1";

// Extra height under the help strip, by screen width.
double bottomExtra(double W) {
    // The widths are compared exactly, so one that is not listed, such as 390, gets the 10 at the
    // end.
    if (W == 320) return 5;
    if (W == 375) return 18;
    if (W == 414) return 31;
    return 10;
}

// The signed-out tiles' top offset and second-row shift, as the crop menu has them.
double tileTop(double W) {
    // An unlisted width such as 390 puts the first row at the very top of the area.
    if (W == 414) return 10;
    if (W == 375) return 5;
    if (W == 320) return 2;
    return 0;
}
double secondRowShift(double W) {
    return W == 414 ? -5 : 0;
}

bool codeIs(const Json& reply, double code) {
    // False when there is no reply code or when it is a text such as "200"; as a number, 200 and
    // 200.0 are equal here.
    const Json* c = member(reply, "code");
    return c && c->is_number() && c->get<double>() == code;
}

}  // namespace

Rect ViewController::menuAreaFrame() {
    // Shared by the crop menu and the signed-out grid, so that either fills the same gap between
    // the two grey strips. On a 320 by 568 screen it starts at 142 + 8 = 150 and is 165 high.
    const double W = Screen::width(), H = Screen::height();
    return Rect(0, H / 4 + 8, W, H * 165 / 568);
}

// --- building ---

void ViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    auto weak = weakAs<ViewController>();
    // The returned observers are kept in members for the life of the screen, so these changes also
    // arrive while another screen covers this one.
    refreshObserver_ = observeForScreen(notification::kRequestMainVCRefreshData, weak, WhileScreen::alive,
                                        &ViewController::refreshData);
    signInObserver_ = observeForScreen(RequestManager::kSignInDidChange, weak, WhileScreen::alive,
                                       &ViewController::signInChanged);
    gridObserver_ = observeForScreen(RequestManager::kHomeGridDidChange, weak, WhileScreen::alive,
                                     &ViewController::homeGridChanged);
    // The order matters: initAccess creates the scroll view that initBodyView fills, and initData
    // needs the cycle view from there at once, since offline it shows the local pictures before it
    // returns.
    initAccess();
    initBodyView();
    initData();
    VKLocationManager::shareLocaion()->locate();
}

void ViewController::initAccess() {
    // The application delegate's context; the service object has the same one from it.
    if (auto context = AppLinks::storeContext())
        context_ = *context;
    else
        context_ = RequestManager::shareWithMessagesManager()->context();
    const double W = Screen::width(), H = Screen::height();
    scrollView_ = View::create<ScrollView>(Rect(0, 0, W, H - 100));
    scrollView_->setBackgroundColor(Color::white());
    scrollView_->setScrollEnabled(true);
    scrollView_->setBounces(true);
    scrollView_->setShowsVerticalScrollIndicator(false);
    // The sum of the parts placed by initBodyView plus a margin. At 320 by 568 this is 142 + 16 +
    // 165 + 140 + 10 + 5 = 478, a little more than the 468 of the visible frame.
    scrollView_->setContentSize(Size(W, H / 4 + 16 + H * 165 / 568 + 2 * H * 70 / 568 + 10 + bottomExtra(W)));
    view()->addSubview(scrollView_);
    LocalData_.clear();
}

void ViewController::initBodyView() {
    const double W = Screen::width(), H = Screen::height();
    view()->setBackgroundColor(WnsUtils::colorWithHexString(kGrey));

    cycleScrollView_ = View::create<YYCycleScrollView>(Rect(0, 0, W, H / 4), 3.0);
    // An advertisement opens nothing.
    cycleScrollView_->setTapActionBlock([](long) {});
    scrollView_->addSubview(cycleScrollView_);

    auto firstStrip = View::create<View>(Rect(0, H / 4, W, 8));
    firstStrip->setBackgroundColor(WnsUtils::colorWithHexString(kGrey));
    scrollView_->addSubview(firstStrip);
    auto secondStrip = View::create<View>(Rect(0, H / 4 + 8 + H * 165 / 568, W, 8));
    secondStrip->setBackgroundColor(WnsUtils::colorWithHexString(kGrey));
    scrollView_->addSubview(secondStrip);

    const Rect bannerFrame(0, H / 4 + 16 + H * 165 / 568, W, H * 70 / 568);
    scrollView_->addSubview(View::create<QuickAskView>(bannerFrame));
    // A clear button of the same size lies over the banner and takes its taps, so it has to be
    // added after it. The help strip below works the same way, with one button for each half.
    auto askButton = View::create<Button>(bannerFrame);
    askButton->setBackgroundColor(Color::clear());
    askButton->addTarget(weakAs<ViewController>(), ControlEvent::TouchUpInside,
                         &ViewController::toChooseGroupVC);
    scrollView_->addSubview(askButton);

    const Rect helpFrame(0, bannerFrame.maxY(), W, H * 70 / 568);
    auto help = View::create<MainHelpView>(helpFrame);
    help->setDelegate(weakAs<ViewController>());
    scrollView_->addSubview(help);
    auto leftButton = View::create<Button>(Rect(0, helpFrame.minY(), W / 2, helpFrame.height()));
    leftButton->setBackgroundColor(Color::clear());
    leftButton->addTarget(weakAs<ViewController>(), ControlEvent::TouchUpInside,
                          &ViewController::ToPesticidesEncyclopedia);
    scrollView_->addSubview(leftButton);
    auto rightButton = View::create<Button>(Rect(W / 2, helpFrame.minY(), W / 2, helpFrame.height()));
    rightButton->setBackgroundColor(Color::clear());
    rightButton->addTarget(weakAs<ViewController>(), ControlEvent::TouchUpInside,
                           &ViewController::ToTrueFalseQuery);
    scrollView_->addSubview(rightButton);
}

// Fills the advertisement row. The local pictures stand in when the phone is offline, when the
// request fails and when the reply yields no records, so the row has pages in each case.
void ViewController::initData() {
    if (!HttpService::checkNetworkStatus()) {
        showAdWithImageArr_withController_isNetWork(localAdArray(), false);
        return;
    }
    auto weak = weakAs<ViewController>();
    RequestManager::shareWithMessagesManager()
        ->requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(
            [weak](const std::optional<Json>& datas) {
                auto self = weak.lock();
                if (!self) return;
                // A missing reply is read as an empty list and so ends in the local pictures too.
                auto records = MainAdvertisingModel::WithObjectTomodel(datas ? *datas : Json::array());
                if (!records.empty())
                    self->showAdWithImageArr_withController_isNetWork(records, true);
                else
                    self->showAdWithImageArr_withController_isNetWork(self->localAdArray(), false);
            },
            [weak](const Error&) {
                if (auto self = weak.lock())
                    self->showAdWithImageArr_withController_isNetWork(self->localAdArray(), false);
            });
}

void ViewController::showAdWithImageArr_withController_isNetWork(const AdEntries& entries, bool isNetWork) {
    isNetWork_ = isNetWork;
    const double W = Screen::width(), H = Screen::height();
    // The views of the former set go first, because page numbers are positions in this list.
    adViews_.clear();
    // Makes one page view and also appends it to adViews_; both branches below use it, so the
    // order of the entries becomes the order of the pages.
    auto makeView = [&] {
        auto imageView = View::create<ImageView>(Rect(0, 0, W, H / 4));
        imageView->setContentMode(ContentMode::ScaleAspectFill);
        imageView->setClipsToBounds(true);
        adViews_.push_back(imageView);
        return imageView;
    };
    if (const auto* records = std::get_if<std::vector<std::shared_ptr<MainAdvertisingModel>>>(&entries)) {
        // The cover is a complete address, loaded as it is.
        for (const auto& record : *records)
            makeView()->setImageWithURL(record ? record->cover : "", "default");
    } else {
        for (const auto& name : std::get<std::vector<std::string>>(entries)) makeView()->setImageNamed(name);
    }
    // The cycle view belongs to this screen and keeps the handler, so a strong capture would keep
    // the screen alive. The list is read at the time of the call, and an index outside it gives no
    // view.
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    cycleScrollView_->setFetchContentViewAtIndex([weak](long pageIndex) -> std::shared_ptr<View> {
        auto self = weak.lock();
        if (!self || pageIndex < 0 || pageIndex >= static_cast<long>(self->adViews_.size())) return nullptr;
        return self->adViews_[static_cast<size_t>(pageIndex)];
    });
    // A copy of the number for this set; the views and the handler that serves them are in place
    // before it is passed on.
    const long count = static_cast<long>(adViews_.size());
    cycleScrollView_->setTotalPagesCount([count] { return count; });
}

// --- appearing ---

void ViewController::refreshData(const Notification& note) {
    // Just notes the wish. The value is used by the next answer in viewDidAppear and dropped when
    // the screen disappears; a notification without the entry clears it.
    isRefresh_ = note.has("isRefresh") ? std::optional<std::string>(note.text("isRefresh")) : std::nullopt;
}

void ViewController::viewDidAppear(bool animated) {
    RootViewController::viewDidAppear(animated);
    const auto key = UserDefaults::standard().stringForKey("uid");
    // Without a key there is nobody to ask for, so what is left of the sign-in is cleared and the
    // fixed grid shows.
    if (!key || key->empty()) {
        initOutNetWorkView();
        return;
    }
    if (!HttpService::checkNetworkStatus()) {
        loadLocalData(std::nullopt);
        return;
    }
    // One read of the followed crops at a time: while one is out (an earlier visit's, the network's
    // return's) a visit sends none; its answer reaches this screen (this visit's handlers, or the
    // grid stored and announced).
    auto reading = ReadsOut::shared().take(readkind::kFollowedCrops);
    if (!reading) {
        // Meanwhile the stored grid shows, as offline.
        loadLocalData(std::nullopt);
        return;
    }
    auto weak = weakAs<ViewController>();
    // Offline, the service answers both blocks at once; only the first answer counts.
    auto answered = std::make_shared<bool>(false);
    // An answer that comes after this login has ended reaches neither block (the request path drops
    // it): signInChanged has shown the grid of the sign-in now.
    // A reply asked before the stored grid changed again replaces it no more.
    const uint64_t gridAskedAt = RequestManager::shareWithMessagesManager()->homeGridChangeCount();
    HttpService::getRequest_params_success_failure(
        ReplyOwner::signIn, Settings::shared().apiBaseAddress() + "/api/pub/user/userfav.ashx",
        {{"action", "ufavcrop"}, {"key", *key}},
        [weak, answered, gridAskedAt, reading](const std::optional<Json>& reply) {
            auto self = weak.lock();
            if (!self || *answered) return;
            *answered = true;
            // A "200" without its list of crops read nothing: it goes as a failed read does.
            if (reply && codeIs(*reply, 200) && listEntriesOf(&*reply)) {
                // With "YES" the answer goes straight to the menu. Otherwise the stored grid is
                // drawn first and the answer follows it. An unset value is not equal to "YES".
                if (self->isRefresh_ == "YES")
                    self->loadData({*reply, gridAskedAt});
                else
                    self->loadLocalData(FollowedCropsReply{*reply, gridAskedAt});
            } else if (reply && codeIs(*reply, -100)) {
                // This code ends the sign-in on the phone. Other codes and unreadable replies keep
                // it and fall back on the stored crops.
                self->initOutNetWorkView();
            } else {
                self->loadLocalData(std::nullopt);
            }
        },
        [weak, answered, reading](const std::optional<Error>&) {
            auto self = weak.lock();
            if (!self || *answered) return;
            *answered = true;
            self->loadLocalData(std::nullopt);
        });
}

void ViewController::signInChanged(const Notification&) {
    // Signed out (the key check, a sign-out elsewhere): the grid of the sign-in that ended goes, and
    // the signed-out one shows, as the next appearance would show it. A new sign-in's crops come with
    // that appearance.
    const auto key = UserDefaults::standard().stringForKey("uid");
    if (!key || key->empty()) buildOutLoginGrid();
}

void ViewController::homeGridChanged(const Notification&) {
    const auto key = UserDefaults::standard().stringForKey("uid");
    // Draws from the store without an answer to pass on, so a change of the grid does not lead to
    // another store of it from here. Signed out, the fixed grid stays.
    if (key && !key->empty()) loadLocalData(std::nullopt);
}

void ViewController::viewDidDisappear(bool animated) {
    RootViewController::viewDidDisappear(animated);
    // A refresh wish lasts for one appearance at most.
    isRefresh_.reset();
}

// --- the menu area ---

void ViewController::loadData(const FollowedCropsReply& answer) {
    // Clears the way for the crop menu, then has the manager turn the reply into rows. gridAskedAt
    // goes with it, so that the manager can tell whether the stored grid has changed since the
    // question was sent.
    if (MenuOutLoginView_) MenuOutLoginView_->setHidden(true);
    auto weak = weakAs<ViewController>();
    RequestManager::shareWithMessagesManager()->requestMainInterfaceDataWithObj_returnObject(
        answer.reply,
        [weak](const std::vector<std::shared_ptr<MainInterfaceListModel>>& rows) {
            if (auto self = weak.lock()) self->showMenu(rows);
        },
        answer.gridAskedAt);
}

void ViewController::loadLocalData(const std::optional<FollowedCropsReply>& answer) {
    // The old menu and the old rows go together, and the rows are read again from the store.
    // Without a context, or when the fetch gives nothing back, LocalData_ stays empty, which
    // counts as having no stored crops.
    removeMenuView();
    LocalData_.clear();
    if (context_) {
        if (auto rows = context_->executeFetchRequest(StoreReads::homeGrid())) {
            for (const auto& row : *rows)
                if (auto crop = std::dynamic_pointer_cast<MainInterfaceListModel>(row))
                    LocalData_.push_back(crop);
        }
    }
    // The stored grid shows at once; an answer goes to the one place that takes a followed-crops
    // answer, which stores it when it differs from the grid and is not older than it (an older one
    // has the crops read again), and the menu shows what it hands back.
    if (!LocalData_.empty()) showMenu(LocalData_);
    if (answer) {
        loadData(*answer);
    } else if (LocalData_.empty()) {
        // A signed-in user whom the server has not refused keeps the key: only the grid shows.
        buildOutLoginGrid();
    }
}

void ViewController::showMenu(const std::vector<std::shared_ptr<MainInterfaceListModel>>& rows) {
    // Replaces the menu rather than updating it. The new one is added last and is white, so it
    // also covers a signed-out grid that is still in the same frame.
    removeMenuView();
    // The menu gets a list of its own, so clearing LocalData_ later does not empty it; the crop
    // objects themselves are shared.
    auto data = std::make_shared<std::vector<MainMenuEntry>>(rows.begin(), rows.end());
    menuView_ = View::create<MainMenuView>(menuAreaFrame(), data);
    menuView_->setBackgroundColor(Color::white());
    menuView_->setDelegate(weakAs<ViewController>());
    scrollView_->addSubview(menuView_);
}

void ViewController::removeMenuView() {
    // Can be called with no menu up. The reset lets the next caller see that none is left.
    if (menuView_) menuView_->removeFromSuperview();
    menuView_.reset();
}

void ViewController::initOutNetWorkView() {
    auto manager = RequestManager::shareWithMessagesManager();
    // Both identifiers are emptied before saveUid, so that the signed-out state is what it finds
    // to save.
    manager->setUid(std::nullopt);
    manager->setUID(std::nullopt);
    manager->saveUid();
    buildOutLoginGrid();
}

// Builds the seven fixed tiles anew. Any earlier grid and its tap recognizers are dropped first,
// so repeated calls do not pile up layers.
void ViewController::buildOutLoginGrid() {
    removeMenuView();
    if (MenuOutLoginView_) MenuOutLoginView_->removeFromSuperview();
    outLoginTaps_.clear();
    const double W = Screen::width(), H = Screen::height();
    MenuOutLoginView_ = View::create<View>(menuAreaFrame());
    MenuOutLoginView_->setBackgroundColor(Color::white());
    MenuOutLoginView_->setHidden(false);

    // Five tiles to a row, with 13 points at each side and four gaps of 20: 26 + 80 are taken off
    // the width. At 320 a tile is 214 / 5 = 42.8 wide, and the fifth ends at 307, again 13 from
    // the edge.
    const double w = (W - 26 - 80) / 5, h = H * 80 / 568;
    const double b = tileTop(W), d = secondRowShift(W);
    for (size_t i = 0; i < 7; ++i) {
        // Tiles 0 to 4 form the first row; 5 and 6 start again at the left. At 320 by 568, tile 6
        // sits at x = 13 + 62.8 = 75.8 and y = 80.
        const double x =
            i < 5 ? 13 + static_cast<double>(i) * (w + 20) : 13 + static_cast<double>(i - 5) * (w + 20);
        const double y = i < 5 ? b : h + d;
        auto tile =
            ItemBtnView::initWithFrame_title_imageStr_type(Rect(x, y, w, h), arrName()[i], arrImage()[i], 1);
        // The tag carries the position to OnTapBtnView, which takes the 200 off again; the two
        // have to change together.
        tile->setTag(200 + static_cast<int>(i));
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(weakAs<ViewController>(), &ViewController::OnTapBtnView);
        tile->addGestureRecognizer(tap);
        outLoginTaps_.push_back(tap);
        MenuOutLoginView_->addSubview(tile);
    }

    // A single page, so the dots are there for the same look as the menu. At a height of 568 they
    // run from 145 to 165, flush with the lower edge of the area.
    pageControl_ = View::create<PageControl>(
        Rect(W / 2 - W * 10 / 320, H * 165 / 568 - H * 20 / 568, W * 10 / 320, H * 20 / 568));
    pageControl_->setNumberOfPages(1);
    pageControl_->setCurrentPageImageNamed("fill");
    pageControl_->setPageImageNamed("stoke");
    pageControl_->setCurrentPage(0);
    MenuOutLoginView_->addSubview(pageControl_);
    scrollView_->addSubview(MenuOutLoginView_);
}

// --- taps ---

void ViewController::toChooseGroupVC() {
    // The screen is found by its name, so this text has to match the name it is registered under.
    // The same holds for the other calls below.
    pushHidingBottomBar(ClassRegistry::instantiate("ChooseGroupVC"));
}

void ViewController::ToPesticidesEncyclopedia() {
    pushHidingBottomBar(ClassRegistry::instantiate("PesticideScienceVC"));
}

void ViewController::ToTrueFalseQuery() {
    pushHidingBottomBar(ClassRegistry::instantiate("QueryVC"));
}

void ViewController::jumpVCMethod_title(const std::string& cropId, const std::string& title) {
    // This id stands for the choice of crops and not for a crop, so the title is not used; any
    // other id opens the page of that crop.
    if (cropId == "155") {
        pushHidingBottomBar(ClassRegistry::instantiate("SelectCropVC"));
        return;
    }
    pushHidingBottomBar(
        ClassRegistry::instantiate("CropDetailVC", {{"titleName", title}, {"cropId", cropId}}));
}

void ViewController::OnTapBtnView(GestureRecognizer& recognizer) {
    auto tile = recognizer.view();
    if (!tile) return;
    // Tag 203 gives 3, which opens the page of "苹果" with id 1. The first six tiles have an id
    // each; the seventh, "更多", has none and opens the crop selection with the whole list of ids.
    // Other tags do nothing.
    const long index = tile->tag() - 200;
    if (index >= 0 && index < 6) {
        pushHidingBottomBar(ClassRegistry::instantiate(
            "CropDetailVC", {{"titleName", arrName()[static_cast<size_t>(index)]},
                             {"cropId", arrCropId()[static_cast<size_t>(index)]}}));
    } else if (index == 6) {
        pushHidingBottomBar(ClassRegistry::instantiate("SelectCropVC", {{"cropIdArr", arrCropId()}}));
    }
}

// --- the fixed lists, built on first use ---

const std::vector<std::string>& ViewController::localAdArray() {
    // Gives "advertising1" to "advertising3". The list is a member, so the reference returned
    // stays valid as long as the screen does.
    if (localAdArray_.empty())
        for (int i = 1; i <= 3; ++i) localAdArray_.push_back("advertising" + std::to_string(i));
    return localAdArray_;
}

const std::vector<std::string>& ViewController::arrName() {
    // Names, ids and pictures belong together by position: entry 0 is "水稻", id 12 and its picture.
    // A change of order has to be made in all three lists.
    if (arrName_.empty()) arrName_ = {"水稻", "葡萄", "黄瓜", "苹果", "番茄", "火龙果", "更多"};
    return arrName_;
}

const std::vector<long>& ViewController::arrCropId() {
    // One entry fewer than the names, since "更多" is not a crop; OnTapBtnView relies on exactly
    // six.
    if (arrCropId_.empty()) arrCropId_ = {12, 2, 33, 1, 29, 27};
    return arrCropId_;
}

const std::vector<std::string>& ViewController::arrImage() {
    // Needs one picture for each of the seven tiles, because buildOutLoginGrid reads positions 0
    // to 6 without a check.
    if (arrImage_.empty())
        arrImage_ = {"crop_shuidao.jpg", "crop_putao.jpg",  "crop_huanggua.jpg",
                     "crop_pingguo.jpg", "crop_fanqie.jpg", "crop_huolongguo.jpg",
                     "addMore"};
    return arrImage_;
}
