// STAND-IN until the app's application delegate exists (see demo_app.h).

#include "tools/yzt/demo_app.h"

#include <vector>

#include "platform/foundation/date_format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_client.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "platform/wechat/chat_app.h"

namespace yztdemo {

using namespace platform;

namespace {

// The demo's accent colour. The search button, the navigation bars and the tab titles share it, so
// a change here recolours them together.
const Color kGreen = colorFromHex("#46bc62");
const Color kGrayText = Color::rgb255(102, 102, 102);

// The frame is used as given and not grown to fit the text, so the caller picks a height with
// enough room: 80 for the planting tips, 20 for the status line.
std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, double size, Color color) {
    auto label = View::create<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

// --- 首页 ---

class DemoDetailScreen : public ViewControllerBase {
  public:
    // The name is taken by value, so this screen keeps its own copy and the row it came from can
    // later be deleted from the home list.
    explicit DemoDetailScreen(std::string crop) : crop_(std::move(crop)) {}
    std::string className() const override { return "DemoDetailScreen"; }
    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        setTitle(crop_);
        view()->setBackgroundColor(Color::white());
        // Widths are derived from the view: w - 30 leaves 15 on either side, so a width of 375
        // gives labels 345 wide. The heading ends at 20 + 30 = 50, and the tips start 10 below it.
        const double w = view()->width();
        view()->addSubview(makeLabel(Rect(15, 20, w - 30, 30), crop_ + "的种植要点", 20, Color::black()));
        auto tips = makeLabel(
            Rect(15, 60, w - 30, 80),
            "选用抗病品种，适时播种，合理密植；施足基肥，及时追肥；注意病虫害的预防与防治。", 15, kGrayText);
        view()->addSubview(tips);
        // A long press on the tips copies them and says so in a toast.
        tips->setUserInteractionEnabled(true);
        // Held weakly because the handler belongs to a label inside this very view; a strong
        // pointer would have the view keep itself alive.
        std::weak_ptr<View> screen = view();
        auto press = std::make_shared<LongPressGestureRecognizer>([screen](GestureRecognizer& r) {
            auto shown = screen.lock();
            // A long press reports several states while the finger is down. Acting on Began alone
            // gives one toast per press, and the lock covers a view that is already gone.
            if (!shown || r.state() != GestureState::Began) return;
            auto toast = ProgressOverlay::showAddedTo(shown, true);
            toast->setMode(ProgressOverlayMode::Text);
            toast->setLabelText("已复制种植要点");
            // Each press adds a new overlay, so each must leave the view once hidden or they would
            // pile up above the tips.
            toast->setRemoveFromSuperViewOnHide(true);
            toast->hide(true, 1.5);
        });
        tips->addGestureRecognizer(press);
    }

  private:
    std::string crop_;
};

// Home tab. The screen is both data source and delegate of its table, with crops_ as the model
// behind row counts, cell texts, selection and deletion. The status line is filled in later by the
// sign-in reply.
class DemoHomeScreen : public ViewControllerBase, public TableViewDataSource, public TableViewDelegate {
  public:
    std::string className() const override { return "DemoHomeScreen"; }

    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        setTitle("首页");
        view()->setBackgroundColor(Color::rgb255(244, 244, 244));
        // With w = 375 the search field spans 15 to 280 and the button 290 to 360, which leaves a
        // gap of 10 and a right margin of 15. Change w - 110 and w - 85 together to keep them
        // apart.
        const double w = view()->width();

        auto header = View::create<View>(Rect(0, 0, w, 150));
        header->setBackgroundColor(Color::white());
        // Read once, when the view loads, so a nickname stored later does not change this
        // greeting. A missing value selects the general slogan.
        const std::optional<std::string> nickname = UserDefaults::standard().stringForKey("nickname");
        header->addSubview(makeLabel(Rect(15, 10, w - 30, 24),
                                     nickname ? "欢迎，" + *nickname : "种植户、农资商与农业专家的交流平台", 16,
                                     Color::black()));
        // Kept as a member because the sign-in handlers rewrite it. This text stands until a reply
        // or an error arrives.
        status_ = makeLabel(Rect(15, 38, w - 30, 20), "正在连接示例服务器…", 13, kGrayText);
        status_->setAccessibilityIdentifier("serverStatus");
        header->addSubview(status_);

        search_ = View::create<TextField>(Rect(15, 68, w - 110, 34));
        search_->setBorderStyle(TextBorderStyle::RoundedRect);
        search_->setPlaceholder("搜索作物");
        search_->setAccessibilityIdentifier("search");
        header->addSubview(search_);

        auto ask = View::create<Button>(Rect(w - 85, 68, 70, 34));
        ask->setTitle("搜索");
        ask->setTitleColor(Color::white());
        ask->setBackgroundColor(kGreen);
        ask->setCornerRadius(5);
        ask->setTag(101);
        // The button sits in this screen's own view tree, so it gets a weak target; a strong one
        // would form an ownership cycle. The same holds for the table's data source and delegate.
        ask->addTarget(weakAs<DemoHomeScreen>(), ControlEvent::TouchUpInside, &DemoHomeScreen::searchTapped);
        header->addSubview(ask);
        header->addSubview(makeLabel(Rect(15, 116, w - 30, 24), "常见作物", 14, kGrayText));

        table_ = View::create<TableView>(view()->bounds());
        table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        table_->setRowHeight(48);
        table_->setTableHeaderView(header);
        // The identifier must match the one asked for in tableView_cellForRowAtIndexPath.
        table_->registerCell("crop", [] { return std::make_shared<TableViewCell>(); });
        table_->setDataSource(weakAs<DemoHomeScreen>());
        table_->setDelegate(weakAs<DemoHomeScreen>());
        view()->addSubview(table_);
        // Comes last because its handlers write to status_, which has to exist by then.
        fetchServerStatus();
    }

    // The section is ignored: the table is treated as a single list.
    size_t tableView_numberOfRowsInSection(TableView&, size_t) override { return crops_.size(); }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        // A dequeued cell may have shown another crop before, so whatever differs between rows has
        // to be set again here.
        auto cell = t.dequeueReusableCellWithIdentifier("crop", p);
        cell->textLabel()->setText(crops_[p.row]);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    // Clears the highlight first, so the row is not still selected when the user comes back.
    // Outside a navigation stack the pointer is null and the tap opens nothing.
    void tableView_didSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
        t.deselectRowAtIndexPath(p, true);
        auto detail = ViewControllerBase::create<DemoDetailScreen>(crops_[p.row]);
        detail->setHidesBottomBarWhenPushed(true);
        if (auto nav = navigationController()) nav->pushViewController(detail, true);
    }

    // A swipe to the left offers to delete a crop from the list.
    bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& t, TableViewCellEditingStyle,
                                                        const IndexPath& p) override {
        // The model changes before the table is told, because the table compares its row count
        // with the data source: deleting one of 20 crops must find 19 here. With the order
        // reversed the two would disagree.
        crops_.erase(crops_.begin() + static_cast<long>(p.row));
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Automatic);
    }

  private:
    // Deletions change only this vector and are not stored, so a newly created home screen starts
    // with the full list again.
    std::vector<std::string> crops_ = {"水稻", "小麦", "玉米", "大豆", "棉花", "油菜", "花生",
                                       "马铃薯", "番茄", "黄瓜", "辣椒", "茄子", "白菜", "柑橘",
                                       "苹果", "葡萄", "茶叶", "甘蔗",   "香蕉", "草莓"};

    // Signs in with the sample account to show that data comes from the API server, then reads the
    // account's name with the login key.
    void fetchServerStatus() {
        // Replies can arrive after the screen is gone. The weak pointer lets the handlers notice
        // that and stop, without the request keeping the screen alive.
        std::weak_ptr<DemoHomeScreen> weak = weakAs<DemoHomeScreen>();
        HttpClient::shared().postForm(
            Settings::shared().apiBaseAddressWithSlash() + "api/pub/login.ashx?action=login",
            {{"tel", "13800000000"}, {"pwd", "demo-password"}},
            [weak](const HttpResponse& response) {
                auto self = weak.lock();
                if (!self) return;
                std::optional<Json> reply = parseJson(response.body);
                // Success needs both a body that parses as JSON and a code of "200" inside it.
                // Anything else counts as a failed login, while a request that gets no response
                // ends in the error handler below.
                if (!reply || storedText(*reply, "code") != "200") {
                    self->status_->setText("示例服务器：登录失败");
                    return;
                }
                self->status_->setText("示例服务器：登录成功，用户 " + storedText(*reply, "UID"));
                // Nested in the first handler because its key is the "datas" field of the login
                // reply. Both of its handlers are empty, so the status line keeps the login result
                // whatever happens here.
                HttpClient::shared().get(
                    Settings::shared().apiBaseAddressWithSlash() + "api/pub/user/userinfo.ashx",
                    {{"action", "getinfo"}, {"key", storedText(*reply, "datas")}}, [](const HttpResponse&) {},
                    [](const Error&) {});
            },
            [weak](const Error&) {
                if (auto self = weak.lock()) self->status_->setText("示例服务器无法连接");
            });
    }

    // Gives up the keyboard focus before the alert appears. An empty field brings a prompt to
    // enter a name, while "水稻" gives "正在搜索：水稻". The alert is the whole effect: the crop list is
    // not filtered, and neither action has a handler.
    void searchTapped() {
        search_->resignFirstResponder();
        const std::string text = search_->text();
        auto alert = AlertController::create("搜索", text.empty() ? "请输入作物名称" : "正在搜索：" + text,
                                             AlertStyle::Alert);
        alert->addAction(AlertAction::create("确定"));
        alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
        present(alert, true);
    }

    // These three are null until viewDidLoad has run.
    std::shared_ptr<Label> status_;
    std::shared_ptr<TextField> search_;
    std::shared_ptr<TableView> table_;
};

// --- 圈子 ---

class DemoCircleScreen : public ViewControllerBase, public ScriptMessageHandler, public WebNavigationDelegate {
  public:
    explicit DemoCircleScreen(Log log) : log_(std::move(log)) {}
    std::string className() const override { return "DemoCircleScreen"; }

    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        setTitle("圈子");
        view()->setBackgroundColor(Color::white());
        const Rect b = view()->bounds();
        WebViewConfiguration config;
        // Registered before the web view is created from this configuration, so the name "yzt" is
        // in place when the page's first script runs.
        config.userContentController->addScriptMessageHandler(weakAs<DemoCircleScreen>(), "yzt");
        // The bottom 40 are left for the message label: at a height of 600 the web view ends at
        // 560, where the label begins. On a resize the web view stretches and the label's flexible
        // top margin keeps it at the bottom.
        web_ = View::create<WebView>(Rect(0, 0, b.width(), b.height() - 40), config);
        web_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        web_->setNavigationDelegate(weakAs<DemoCircleScreen>());
        view()->addSubview(web_);
        lastMessage_ =
            makeLabel(Rect(10, b.height() - 40, b.width() - 20, 40), "尚未收到页面消息", 13, kGrayText);
        lastMessage_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
        view()->addSubview(lastMessage_);
        // Loading starts once the delegate and label are set, so the callbacks find both. The path
        // brings its own leading slash here, unlike those joined to apiBaseAddressWithSlash on the
        // home screen.
        web_->loadRequest(
            URLRequest::withURL(Settings::shared().apiBaseAddress() + "/pages/demo/circle.html"));
    }

    void userContentController_didReceiveScriptMessage(UserContentController&,
                                                       const ScriptMessage& m) override {
        // The demo only reports what came and from where; the app decides whom it trusts.
        const std::string origin = m.frameInfo.securityOrigin.toString();
        log_("script message \"" + m.name + "\" from " + origin + ": " + writeJson(m.body, false));
        lastMessage_->setText("页面消息（" + origin + "）：" + writeJson(m.body, false));
        // A page may ask to show another page.
        if (m.body.is_object() && m.body.value("name", "") == "openPage" && m.body.contains("url") &&
            m.body["url"].is_string()) {
            // Reached only for an object whose name is "openPage" and whose url is a string. The
            // return skips the event call below, since the current page is being left.
            web_->loadRequest(URLRequest::withURL(m.body["url"].get<std::string>()));
            return;
        }
        // Answers every other message, including an "openPage" without a string url, by calling
        // back into the page.
        web_->evaluateJavaScript("kweb.doEvent()");
    }
    void webView_didFinishNavigation(WebView& web, const WebNavigation&) override {
        log_("page loaded: " + web.URL() + " \"" + web.title() + "\"");
    }
    void webView_didFailNavigation_withError(WebView&, const WebNavigation& n, const Error& error) override {
        log_("page failed: " + n.url + " (" + error.domain + " " + std::to_string(error.code) + ")");
    }

  private:
    Log log_;
    std::shared_ptr<WebView> web_;
    std::shared_ptr<Label> lastMessage_;
};

// --- 消息 ---

class DemoMessagesScreen : public ViewControllerBase {
  public:
    std::string className() const override { return "DemoMessagesScreen"; }
    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        setTitle("消息");
        view()->setBackgroundColor(Color::white());
        count_ = makeLabel(Rect(15, 20, view()->width() - 30, 30), "暂无新消息", 17, Color::black());
        view()->addSubview(count_);
        // The date is taken once, at load, and does not move on at midnight.
        const DateComponents today = dateComponents(RunLoop::main().now());
        view()->addSubview(makeLabel(Rect(15, 56, view()->width() - 30, 20),
                                     "今天是 " + std::to_string(today.year) + "年" + std::to_string(today.month) +
                                         "月" + std::to_string(today.day) + "日",
                                     13, kGrayText));
    }
    // A push may come before this tab was ever opened, when count_ is still null. Loading the view
    // first creates the label with its "no messages" text, which is then replaced: the first push
    // shows a count of 1. Nothing resets the count, so it grows for the life of the screen.
    void pushArrived(const std::string& type) {
        ++received_;
        loadViewIfNeeded();
        count_->setText("收到 " + std::to_string(received_) + " 条推送（最近一条类型 " + type + "）");
        // The tab shows the navigation controller's item; the icon shows the same count.
        if (auto nav = navigationController()) nav->tabBarItem()->setBadgeValue(std::to_string(received_));
        Application::shared().setApplicationIconBadgeNumber(received_);
    }

  private:
    std::shared_ptr<Label> count_;
    int received_ = 0;
};

// The tab item goes on the navigation controller, not on the root screen, because that controller
// is the tab bar's child. pushArrived relies on this when it sets the badge.
std::shared_ptr<NavigationController> inNavigation(std::shared_ptr<ViewControllerBase> root,
                                                   const std::string& title) {
    auto nav = ViewControllerBase::create<NavigationController>(root);
    nav->navigationBar()->setBarTintColor(kGreen);
    nav->navigationBar()->setTitleColor(Color::white());
    nav->navigationBar()->setTintColor(Color::white());
    auto item = std::make_shared<TabBarItem>(title, "", "");
    item->setTitleTextAttributes(std::nullopt, kGreen, true);
    nav->setTabBarItem(item);
    return nav;
}

// Owns the window and keeps a direct pointer to the messages screen, so pushes reach it whichever
// tab is showing. Lifecycle events are only logged.
class DemoAppDelegate : public ApplicationDelegate, public ChatAppDelegate {
  public:
    explicit DemoAppDelegate(Log log) : log_(std::move(log)) {}

    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        ChatApp::registerApp(Settings::shared().wechatAppId(), "微信支付");
        messages_ = ViewControllerBase::create<DemoMessagesScreen>();
        auto tabs = ViewControllerBase::create<TabBarController>();
        tabs->addChildViewController(inNavigation(ViewControllerBase::create<DemoHomeScreen>(), "首页"));
        tabs->addChildViewController(inNavigation(ViewControllerBase::create<DemoCircleScreen>(log_), "圈子"));
        tabs->addChildViewController(inNavigation(messages_, "消息"));
        // Held in a member so that the window outlives this method.
        window_ = std::make_shared<Window>(Screen::bounds());
        window_->setRootViewController(tabs);
        window_->makeKeyAndVisible();
        log_("launched the demo screens (stand-in for the app's delegate)");
        return true;
    }
    void applicationDidEnterBackground(Application&) override { log_("entered the background"); }
    void applicationWillEnterForeground(Application&) override { log_("coming to the foreground"); }
    void applicationWillTerminate(Application&) override { log_("terminating"); }
    void applicationDidReceiveMemoryWarning(Application&) override { log_("memory warning received"); }
    bool openURL(Application&, const std::string& url, const LaunchOptions&) override {
        // Passing this as the chat delegate is what routes the parsed answer to onResp.
        return ChatApp::handleOpenURL(url, this);
    }
    void onResp(const ChatResponse& r) override {
        // Any kind other than Pay and Auth is logged as "send-message".
        const char* kind = r.kind == ChatResponseKind::Pay    ? "pay"
                           : r.kind == ChatResponseKind::Auth ? "auth"
                                                              : "send-message";
        log_(std::string("chat-app response: ") + kind + ", code " + std::to_string(r.errCode));
    }
    // A payload without a type still counts and is shown as "(none)". messages_ is created in
    // didFinishLaunching, so pushes must come after launch.
    void didReceiveRemoteNotification(Application&, const UserInfo& payload) override {
        auto type = payload.find("type");
        const std::string text = type == payload.end() ? "(none)" : type->second.text();
        log_("push received, type " + text);
        messages_->pushArrived(text);
    }

  private:
    Log log_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<DemoMessagesScreen> messages_;
};

}  // namespace

// The function is also copied into the circle screen, so whatever it refers to must outlive both
// the delegate and that screen.
std::shared_ptr<ApplicationDelegate> makeDemoApplicationDelegate(Log log) {
    return std::make_shared<DemoAppDelegate>(std::move(log));
}

}  // namespace yztdemo
