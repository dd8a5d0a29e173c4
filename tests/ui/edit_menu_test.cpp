// The edit menu on screen: a row of buttons over its target, the copy item of a responder that can
// copy, hiding on a touch elsewhere with will-hide before did-hide, and a long press on a second label
// that shows that label's own items.

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_controller.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace platform;

// A label that owns an edit menu as the answer text does: a long press makes it first responder and,
// unless a menu shows already, gives the menu its one item.
class MenuLabel : public Label {
  public:
    // The label borrows log and writes to it from the item's action, so the vector must outlive
    // the label.
    MenuLabel(const Rect& frame, std::string item, std::vector<std::string>* log)
        : Label(frame), item_(std::move(item)), log_(log) {
        setUserInteractionEnabled(true);
    }
    // Call this after the label has a shared_ptr owner: shared_from_this() throws in the
    // constructor. The press action holds the label weakly, since a strong pointer would let the
    // label keep itself alive through its own recognizer.
    void attach() {
        auto press = std::make_shared<LongPressGestureRecognizer>();
        std::weak_ptr<MenuLabel> weak = std::static_pointer_cast<MenuLabel>(shared_from_this());
        press->addAction([weak](GestureRecognizer& r) {
            auto self = weak.lock();
            // States other than Began are passed over, so one press sets the menu up once, not
            // again when the finger lifts.
            if (!self || r.state() != GestureState::Began) return;
            // Focus moves before the menu shows, as the copy item depends on what the first
            // responder can do.
            self->becomeFirstResponder();
            auto& menu = MenuController::shared();
            if (menu.isMenuVisible()) return;
            // The shared controller can still hold this item after the label has gone, so the
            // item's action locks a weak pointer as well and then does nothing.
            menu.setMenuItems({{self->item_, [weak] {
                                    if (auto s = weak.lock()) s->log_->push_back(s->item_);
                                }}});
            menu.setTargetRect(self->bounds(), self);
            menu.setMenuVisible(true, true);
        });
        addGestureRecognizer(press);
    }
    bool canBecomeFirstResponder() const override { return true; }
    bool canCopy() const override { return copies; }
    void copy() override { Pasteboard::general().setString(text()); }
    bool copies = true;

  private:
    std::string item_;
    std::vector<std::string>* log_;
};

// Records the four menu notifications in notes_, in one list so that their order across names can
// be compared, and the titles of tapped items in log_.
class EditMenuTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root_ = std::make_shared<ViewControllerBase>();
        window_ = showWindow(root_);
        for (const char* name : {MenuController::kWillShowNotification, MenuController::kDidShowNotification,
                                 MenuController::kWillHideNotification, MenuController::kDidHideNotification})
            tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this](const Notification& n) { notes_.push_back(n.name); }));
    }
    std::shared_ptr<MenuLabel> addLabel(const Rect& frame, const std::string& item, const std::string& text) {
        auto label = View::create<MenuLabel>(frame, item, &log_);
        label->setText(text);
        root_->view()->addSubview(label);
        label->attach();
        return label;
    }
    // Holds the touch for one second of the fixture's time, so the recognizer fires before the
    // finger lifts.
    void longPress(Point p) {
        window_->touchDown(p);
        advance(1);
        window_->touchUp(p);
    }
    std::vector<std::string> buttonTitles() {
        std::vector<std::string> titles;
        if (auto view = MenuController::shared().menuView())
            for (auto& sub : view->subviews())
                if (auto b = std::dynamic_pointer_cast<Button>(sub)) titles.push_back(b->currentTitle());
        return titles;
    }
    // Needs a showing menu. The centre is in window coordinates, as Window::tap() takes them; an
    // unknown title fails the test and gives a default Point.
    Point centreOf(const std::string& title) {
        for (auto& sub : MenuController::shared().menuView()->subviews())
            if (auto b = std::dynamic_pointer_cast<Button>(sub); b && b->currentTitle() == title)
                return b->convertRectTo(b->bounds(), nullptr).center();
        ADD_FAILURE() << "no item " << title;
        return {};
    }
    std::shared_ptr<ViewControllerBase> root_;
    std::shared_ptr<Window> window_;
    std::vector<ObserverToken> tokens_;
    std::vector<std::string> notes_, log_;
};

TEST_F(EditMenuTest, ARowOfButtonsOverTheTargetWithTheCopyItemFirst) {
    auto label = addLabel(Rect(100, 300, 150, 40), "收藏", "答案内容");
    longPress(Point(120, 320));
    auto& menu = MenuController::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    auto view = menu.menuView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->superview(), window_);
    EXPECT_EQ(window_->subviews().back(), view);
    EXPECT_EQ(buttonTitles(), (std::vector<std::string>{MenuController::kCopyTitle, "收藏"}));
    EXPECT_EQ(menu.visibleTitles(), buttonTitles());
    // The label's top edge is at 300 and its middle at 100 + 150 / 2 = 175.
    EXPECT_LE(view->frame().maxY(), 300) << "above the label";
    EXPECT_DOUBLE_EQ(view->frame().midX(), 175) << "centred over it";
    EXPECT_EQ(notes_, (std::vector<std::string>{MenuController::kWillShowNotification,
                                                MenuController::kDidShowNotification}));

    // The tap reaches the label's copy(), which puts its text on the pasteboard, and closes the
    // menu. The local view pointer keeps the removed view alive for the last check.
    window_->tap(centreOf(MenuController::kCopyTitle));
    EXPECT_EQ(Pasteboard::general().string(), std::optional<std::string>("答案内容"));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(menu.menuView(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(EditMenuTest, AnItemTapRunsItsActionAndATouchElsewhereHidesTheMenu) {
    int taps = 0;
    auto button = View::create<Button>(Rect(0, 500, 375, 100));
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    root_->view()->addSubview(button);
    auto label = addLabel(Rect(100, 300, 150, 40), "收藏", "x");
    longPress(Point(120, 320));
    window_->tap(centreOf("收藏"));
    EXPECT_EQ(log_, std::vector<std::string>{"收藏"});

    longPress(Point(120, 320));
    ASSERT_TRUE(MenuController::shared().isMenuVisible());
    // Drops the notes of both showings and the first hide, so only the hide under test is
    // compared.
    notes_.clear();
    window_->tap(Point(50, 550));
    EXPECT_FALSE(MenuController::shared().isMenuVisible());
    EXPECT_EQ(notes_, (std::vector<std::string>{MenuController::kWillHideNotification,
                                                MenuController::kDidHideNotification}));
    EXPECT_EQ(taps, 1) << "the touch that hides the menu still reaches the button";
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(EditMenuTest, ALongPressOnASecondLabelShowsOnlyItsOwnItems) {
    auto first = addLabel(Rect(20, 200, 150, 40), "收藏甲", "甲");
    auto second = addLabel(Rect(20, 400, 150, 40), "收藏乙", "乙");
    second->copies = false;
    longPress(Point(40, 220));
    EXPECT_EQ(buttonTitles(), (std::vector<std::string>{MenuController::kCopyTitle, "收藏甲"}));
    // The first menu is still up when this touch starts. It has to be hidden by the time the press
    // is recognized, or the handler would return early and leave the first label's item in place.
    longPress(Point(40, 420));
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_EQ(buttonTitles(), std::vector<std::string>{"收藏乙"}) << "no copy item: the label can't copy";
    window_->tap(centreOf("收藏乙"));
    EXPECT_EQ(log_, std::vector<std::string>{"收藏乙"});
}

TEST_F(EditMenuTest, WithNoRoomAboveTheMenuGoesUnderItsTarget) {
    addLabel(Rect(0, 20, 150, 30), "收藏", "x");
    longPress(Point(10, 30));
    auto view = MenuController::shared().menuView();
    ASSERT_NE(view, nullptr);
    // The target starts at 20 and ends at 20 + 30 = 50, too little space above for the menu.
    // Centred on x = 75, a wide menu could pass the left edge, hence the second check.
    EXPECT_GE(view->frame().minY(), 50);
    EXPECT_GE(view->frame().minX(), 0) << "kept inside the window";
}

}  // namespace
