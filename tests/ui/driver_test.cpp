// The UI test driver on real screens: finding visible views by text, tag, class and accessibility id;
// tapping, typing, swiping, selecting rows; alerts; the clock; and the dump of what is shown.

#include "platform/ui/testing/driver.h"

#include <gtest/gtest.h>

#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text_field.h"
#include "tests/support/loop_fixture.h"
#include "tests/ui/table_test_support.h"

namespace {

using namespace platform;
using platform::testing::Driver;
using platform::testing::DriverError;
using platform::testing::Query;
using platform::testing::SwipeDirection;
using platform::testing::TypeMode;

// Counts what the field's delegate is asked.
struct FieldWatcher : TextFieldDelegate {
    // Goes up once for each proposed change, refused ones included, so it tells typing by
    // character from typing as a whole.
    int asked = 0;
    bool refuseDigits = false;
    bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) override {
        ++asked;
        // One digit anywhere refuses the whole replacement. An empty replacement holds none and
        // passes.
        return !(refuseDigits && replacement.find_first_of("0123456789") != std::string::npos);
    }
};

// A small screen with one view for each thing the driver must tell apart: plain text, a
// placeholder, a tagged button, a hidden label and one outside the screen. Its counters show what
// the driver's actions really set off.
class LoginScreen : public ViewControllerBase {
  public:
    std::string className() const override { return "LoginScreen"; }
    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        auto root = view();
        welcome = View::create<Label>(Rect(20, 80, 280, 30));
        welcome->setText("欢迎使用");
        root->addSubview(welcome);
        phone = View::create<TextField>(Rect(20, 130, 280, 40));
        phone->setPlaceholder("请输入手机号");
        phone->setDelegate(watcher);
        phone->addAction(ControlEvent::EditingChanged, [this](Control&) { ++edits; });
        root->addSubview(phone);
        login = View::create<Button>(Rect(20, 200, 280, 44));
        login->setTitle("登录");
        login->setTag(7);
        // Passes a weak reference, since the screen owns the button and a strong one back would
        // keep both alive.
        login->addTarget(weakAs<LoginScreen>(), ControlEvent::TouchUpInside, &LoginScreen::loginBtnClick);
        root->addSubview(login);
        hint = View::create<Label>(Rect(20, 260, 280, 20));
        hint->setText("提示");
        hint->setHidden(true);
        root->addSubview(hint);
        // Starts at x 400, while the tests launch this screen 320 wide.
        aside = View::create<Label>(Rect(400, 0, 50, 20));  // right of the screen
        aside->setText("右边");
        root->addSubview(aside);
    }
    void loginBtnClick() {
        ++logins;
        // The delayed task holds only a weak reference, so it does not keep a closed screen alive
        // and does nothing if the screen is gone when it runs.
        std::weak_ptr<LoginScreen> weak = weakAs<LoginScreen>();
        // The reply comes a little later.
        RunLoop::main().schedule(0.5, [weak] {
            if (auto self = weak.lock()) self->hint->setHidden(false);
        });
    }

    // Created together with the screen, so that it exists by the time `viewDidLoad()` makes it the
    // field's delegate.
    std::shared_ptr<FieldWatcher> watcher = std::make_shared<FieldWatcher>();
    std::shared_ptr<Label> welcome, hint, aside;
    std::shared_ptr<TextField> phone;
    std::shared_ptr<Button> login;
    int logins = 0, edits = 0;
};

class DriverTest : public testsupport::LoopTest {
  protected:
    void TearDown() override {
        // The tests run at sizes of their own, and the screen size is static state, so a fixed one
        // is set again for whatever runs next.
        Screen::setSize(Size(375, 667));
        LoopTest::TearDown();
    }
    // In force for the whole test, so that text measures do not depend on the fonts of the
    // machine.
    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
};

TEST_F(DriverTest, FindsAButtonByItsTitleAndTapsIt) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    EXPECT_EQ(ui.window()->frame(), Rect(0, 0, 320, 568));
    // The result is the button itself, not the label inside it that carries the same title.
    EXPECT_EQ(ui.find(Query::text("登录")), screen->login);
    ui.tap(Query::text("登录"));
    EXPECT_EQ(screen->logins, 1);
    // The tap alone does not move the clock. The hint shows only once the 0.5 seconds of the
    // scheduled reply have passed.
    EXPECT_FALSE(ui.exists(Query::text("提示")));
    ui.advance(0.5);
    EXPECT_TRUE(ui.exists(Query::text("提示")));
}

TEST_F(DriverTest, FindsOnlyVisibleViewsByEachKindOfQuery) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    screen->welcome->setAccessibilityIdentifier("welcome");
    struct Case {
        Query query;
        std::shared_ptr<View> expected;  // null: none visible
    };
    for (const Case& c :
         {Case{Query::text("欢迎使用"), screen->welcome},
          Case{Query::textContaining("欢迎"), screen->welcome},
          Case{Query::text("请输入手机号"), screen->phone},  // placeholder of an empty field
          Case{Query::tag(7), screen->login}, Case{Query::className("TextField"), screen->phone},
          Case{Query::accessibilityId("welcome"), screen->welcome},
          Case{Query::text("提示"), nullptr},     // hidden
          Case{Query::text("右边"), nullptr}}) {  // off screen
        // `findAll` returns an empty list when nothing matches, whereas `find` throws.
        auto found = ui.findAll(c.query);
        if (c.expected)
            EXPECT_EQ(found, (std::vector<std::shared_ptr<View>>{c.expected})) << c.query.description();
        else
            EXPECT_TRUE(found.empty()) << c.query.description();
    }
    // Inside a clipping box, only the part that shows counts.
    auto box = View::create<View>(Rect(0, 300, 100, 50));
    box->setClipsToBounds(true);
    // The label starts 120 from the left of a box only 100 wide, so it lies wholly outside the box
    // but still on the screen. Clipping alone decides whether it shows.
    auto inner = View::create<Label>(Rect(120, 0, 50, 20));
    inner->setText("裁掉");
    box->addSubview(inner);
    screen->view()->addSubview(box);
    EXPECT_FALSE(ui.exists(Query::text("裁掉")));
    box->setClipsToBounds(false);
    EXPECT_TRUE(ui.exists(Query::text("裁掉")));
    // The screen has other labels; `within` limits the search to what is inside the box.
    EXPECT_EQ(ui.findAll(Query::type<Label>("labels").within(box)).size(), 1u);
}

TEST_F(DriverTest, ErrorsNameTheQueryAndTheCandidates) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    try {
        ui.tap(Query::text("注册"));
        // Reached only if the call above did not throw; it fails the test and returns from it.
        FAIL() << "no error";
    } catch (const DriverError& e) {
        EXPECT_NE(std::string(e.what()).find("no visible view with text \"注册\""), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("\"登录\""), std::string::npos) << e.what();  // what is shown
    }
    // A second visible label with the same text makes the query ambiguous. `find` then throws
    // instead of picking one, and its message lists each candidate with its frame.
    auto second = View::create<Label>(Rect(20, 300, 100, 20));
    second->setText("欢迎使用");
    screen->view()->addSubview(second);
    try {
        ui.find(Query::text("欢迎使用"));
        FAIL() << "no error";
    } catch (const DriverError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("2 visible views with text \"欢迎使用\""), std::string::npos) << m;
        EXPECT_NE(m.find("Label (20,300,100,20)"), std::string::npos) << m;
    }
    EXPECT_THROW(ui.type(Query::text("登录"), "x"), DriverError);  // not a field
    EXPECT_THROW(ui.pressAlertAction("确定"), DriverError);        // no alert
    // Tag 7 does exist, but it belongs to a button, so asking for it as a text field is an error
    // too.
    EXPECT_THROW(ui.find<TextField>(Query::tag(7)), DriverError);
}

TEST_F(DriverTest, TypesPerCharacterOrAsAWhole) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    ui.type(Query::text("请输入手机号"), "138");
    EXPECT_EQ(screen->phone->text(), "138");
    EXPECT_TRUE(screen->phone->isFirstResponder());
    // Three characters are three separate changes: the delegate is asked and EditingChanged sent
    // for each. Typing as a whole below adds just one to both counts.
    EXPECT_EQ(screen->watcher->asked, 3);
    EXPECT_EQ(screen->edits, 3);

    // Typing adds to the text already there, so "138" becomes "1380013".
    ui.type(screen->phone, "0013", TypeMode::Whole);
    EXPECT_EQ(screen->phone->text(), "1380013");
    EXPECT_EQ(screen->watcher->asked, 4);
    EXPECT_EQ(screen->edits, 4);

    // The delegate's no counts per key: letters go in, digits don't.
    screen->watcher->refuseDigits = true;
    ui.type(screen->phone, "a1b");
    EXPECT_EQ(screen->phone->text(), "1380013ab");
    EXPECT_EQ(ui.find(Query::text("1380013ab")), screen->phone);
}

TEST_F(DriverTest, TapReachesGesturesAndRowsAndFallsBackWhenCovered) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    // A label with a tap recogniser on its (interactive) container.
    auto card = View::create<View>(Rect(0, 300, 320, 60));
    auto caption = View::create<Label>(Rect(10, 10, 200, 20));
    caption->setText("查看详情");
    card->addSubview(caption);
    int cardTaps = 0;
    card->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++cardTaps; }));
    screen->view()->addSubview(card);
    // The label has no recognizer of its own; the touch on it has to reach the one on the card
    // around it.
    ui.tap(Query::text("查看详情"));
    EXPECT_EQ(cardTaps, 1);

    // An interactive overlay covers the button: the tap goes to the button directly.
    auto overlay = View::create<View>(Rect(0, 190, 320, 70));
    screen->view()->addSubview(overlay);
    ui.tap(Query::text("登录"));
    EXPECT_EQ(screen->logins, 1);
    // … and to the card's recogniser when its label is covered.
    overlay->setFrame(Rect(0, 300, 320, 60));
    ui.tap(Query::text("查看详情"));
    EXPECT_EQ(cardTaps, 2);

    // A busy button takes the tap and does nothing, reached or covered; the dump says it is busy.
    auto hold = holdBusy(*screen->login);
    ui.tap(Query::text("登录"));
    overlay->setFrame(Rect(0, 190, 320, 70));
    ui.tap(Query::text("登录"));
    EXPECT_EQ(screen->logins, 1);
    EXPECT_NE(ui.dumpWithState(screen->view()).find("Button (20,200,280,44) \"登录\" tag=7 busy"),
              std::string::npos)
        << ui.dumpWithState(screen->view());
    // Ends the busy state. The button is still covered, so the tap that follows also shows that
    // the direct way works again.
    hold->release();
    ui.tap(Query::text("登录"));
    EXPECT_EQ(screen->logins, 2);
}

class ListScreen : public ViewControllerBase {
  public:
    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        table = View::create<TableView>(view()->bounds());
        table->registerCellClass<tabletest::NoteCell>("note");
        // Row names count from 0, so the row at index 80 is "第80" and the last index is 99.
        rows->sections = {tabletest::Rows::numbered(100, "第")};
        // Needed for the swipe test, which deletes a row.
        rows->editable = true;
        table->setDataSource(rows);
        table->setDelegate(rows);
        view()->addSubview(table);
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<tabletest::Rows> rows = std::make_shared<tabletest::Rows>();
};

TEST_F(DriverTest, SelectsRowsByTapAndByIndexAndSwipesThem) {
    auto screen = ViewControllerBase::create<ListScreen>();
    auto ui = Driver::launch(screen, Size(320, 480));
    ui.tap(Query::text("第2"));
    EXPECT_EQ(screen->rows->log, (std::vector<std::string>{"select 第2"}));

    // Row 80 is far below the screen, so the driver has to scroll to it before selecting; row 2 is
    // gone from view afterwards. Index 100 is one past the end and throws.
    ui.selectRow(screen->table, IndexPath{0, 80});
    EXPECT_EQ(screen->rows->log.back(), "select 第80");
    EXPECT_TRUE(ui.exists(Query::text("第80")));
    EXPECT_FALSE(ui.exists(Query::text("第2")));
    EXPECT_THROW(ui.selectRow(screen->table, IndexPath{0, 100}), DriverError);

    // The swipe to the left uncovers the row's delete button, which is then found by its text like
    // any other view. Tapping it must commit the deletion and remove the row.
    ui.swipe(Query::text("第81"), SwipeDirection::Left, 120);
    ui.tap(Query::text("删除"));
    EXPECT_EQ(screen->rows->log.back(), "commit 第81");
    EXPECT_FALSE(ui.exists(Query::text("第81")));

    // A swipe up scrolls the list.
    double before = screen->table->contentOffset().y;
    ui.swipe(screen->table, SwipeDirection::Up, 200);
    EXPECT_EQ(screen->table->contentOffset().y, before + 200);
}

TEST_F(DriverTest, PressesAnActionOfThePresentedAlert) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    std::vector<std::string> pressed;
    auto alert = AlertController::create(std::nullopt, "登陆已失效，请重新登陆！", AlertStyle::Alert);
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Default,
                                         [&](AlertAction& a) { pressed.push_back(a.title()); }));
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    screen->present(alert, true);
    // The alert is presented with animation, so the loop has to run before it counts as the top
    // controller.
    ui.runUntilIdle();
    EXPECT_EQ(ui.topViewController(), alert);
    try {
        // No action has this title. The error must list those that exist, and the alert stays up
        // for the next press.
        ui.pressAlertAction("好的");
        FAIL() << "no error";
    } catch (const DriverError& e) {
        EXPECT_NE(std::string(e.what()).find("\"确定\" \"取消\""), std::string::npos) << e.what();
    }
    ui.pressAlertAction("确定");
    // Gives the alert time to go away; only then is the login screen on top again.
    ui.advance(1);
    EXPECT_EQ(pressed, (std::vector<std::string>{"确定"}));
    EXPECT_EQ(ui.topViewController(), screen);
}

TEST_F(DriverTest, DumpAndTextsShowWhatIsOnScreen) {
    auto screen = ViewControllerBase::create<LoginScreen>();
    auto ui = Driver::launch(screen, Size(320, 568));
    // The hidden hint and the label off the screen are left out, and the empty field gives its
    // placeholder.
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"欢迎使用", "请输入手机号", "登录"}));
    // Unlike `texts()`, the dump keeps the hidden label and marks it, but it too leaves out the
    // one off the screen. The button's tag is missing here; `dumpWithState()` is the one that
    // prints it.
    EXPECT_EQ(ui.dump(screen->view()),
              "View (0,0,320,568)\n"
              "  Label (20,80,280,30) \"欢迎使用\"\n"
              "  TextField (20,130,280,40) placeholder=\"请输入手机号\"\n"
              "  Button (20,200,280,44) \"登录\"\n"
              "  Label (20,260,280,20) \"提示\" hidden\n");
    ui.type(Query::text("请输入手机号"), "138");
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"欢迎使用", "138", "登录"}));
    // `rfind` with start 0 can match only at the very beginning, so this checks how the dump
    // starts and leaves the rest open.
    EXPECT_EQ(ui.dump().rfind("Window (0,0,320,568)\n  View (0,0,320,568)\n", 0), 0u) << ui.dump();
}

}  // namespace
