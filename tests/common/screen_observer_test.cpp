// Observers and reply handlers that hold their screen, cell or view weakly: they act while it lives
// (and, for a screen that asks, while it is on top), never once it is gone, and a cell cannot ask to
// be on top.

#include "common/screen_observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

using namespace platform;

namespace {

// Registers handlers through observeForScreen and replyForScreen, posts notes by name on the
// shared NotificationCenter, and checks what reached the target. A screen that records each note's
// text and a view that counts its calls serve as targets. An observer stays registered only while
// its token lives, so each test keeps the tokens in a local or in a list. Targets are handed over
// as weak pointers, so dropping the last strong reference is how a test makes one go away.
class HearingScreen : public ViewControllerBase {
  public:
    void heard(const Notification& note) { notes.push_back(note.text("n")); }
    std::vector<std::string> notes;
};

class HearingView : public View {
  public:
    void heard() { ++count; }
    int count = 0;
};

// Stores n under the key "n", which HearingScreen::heard reads back, so the recorded list shows
// which posts arrived and in what order.
void postNumbered(const char* name, const char* n) {
    NotificationCenter::defaultCenter().post(name, {{"n", NotificationValue(n)}});
}

TEST(ObserveForScreen, ActsAsItsWhenAsksWhileTheScreenIsCoveredAndNeverOnceItIsGone) {
    struct Case {
        WhileScreen when;
        std::vector<std::string> heard;  // of "1" on top, "2" covered, "3" on top again
    } cases[] = {
        {WhileScreen::alive, {"1", "2", "3"}},
        {WhileScreen::onTop, {"1", "3"}},
    };
    // The token dies at the end of each pass, so the second pass posts under the same name without
    // the first pass's observer.
    for (const auto& c : cases) {
        auto screen = ViewControllerBase::create<HearingScreen>();
        auto nav = ViewControllerBase::create<NavigationController>(screen);
        auto token = observeForScreen("screenObserverNote", std::weak_ptr<HearingScreen>(screen), c.when,
                                      &HearingScreen::heard);
        postNumbered("screenObserverNote", "1");
        // Pushed without animation, so the screen is covered by the time the next line checks it.
        nav->pushViewController(ViewControllerBase::create<ViewControllerBase>(), false);
        ASSERT_FALSE(screen->isOnTop());
        postNumbered("screenObserverNote", "2");
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(screen->isOnTop());
        postNumbered("screenObserverNote", "3");
        EXPECT_EQ(screen->notes, c.heard);

        // The observer holds the screen weakly: once the stack lets it go it is gone, and a later
        // note reaches nothing.
        std::weak_ptr<HearingScreen> weak = screen;
        // The stack holds its root screen, so both references must go before the weak pointer
        // expires. The token is still held, so the last post finds a registered observer with no
        // screen behind it.
        nav.reset();
        screen.reset();
        EXPECT_TRUE(weak.expired()) << "the observer must not keep its screen alive";
        postNumbered("screenObserverNote", "4");
    }
}

TEST(ObserveForScreen, ACellOrViewActsWhileAliveWithAHandlerThatTakesNoNote) {
    auto view = View::create<HearingView>();
    auto token = observeForScreen("viewObserverNote", std::weak_ptr<HearingView>(view), WhileScreen::alive,
                                  &HearingView::heard);
    NotificationCenter::defaultCenter().post("viewObserverNote");
    NotificationCenter::defaultCenter().post("viewObserverNote");
    EXPECT_EQ(view->count, 2);
    std::weak_ptr<HearingView> weak = view;
    view.reset();
    EXPECT_TRUE(weak.expired()) << "the observer must not keep its view alive";
    // No check follows: the test passes if this post does not call into the destroyed view.
    NotificationCenter::defaultCenter().post("viewObserverNote");
}

TEST(ObserveForScreen, AScreensListKeepsEachObserverUntilTheListGoes) {
    auto view = View::create<HearingView>();
    std::vector<ObserverToken> observers;
    // Registering the same name, view and handler twice gives two observers, not one, so the
    // single post below brings count to 2.
    observeForScreen(observers, "viewObserverNote", std::weak_ptr<HearingView>(view), WhileScreen::alive,
                     &HearingView::heard);
    observeForScreen(observers, "viewObserverNote", std::weak_ptr<HearingView>(view), WhileScreen::alive,
                     &HearingView::heard);
    EXPECT_THROW(observeForScreen(observers, "viewObserverNote", std::weak_ptr<HearingView>(view),
                                  WhileScreen::onTop, &HearingView::heard),
                 std::logic_error);
    ASSERT_EQ(observers.size(), 2u) << "a refused observer takes no place in the list";
    NotificationCenter::defaultCenter().post("viewObserverNote");
    EXPECT_EQ(view->count, 2);
    observers.clear();
    NotificationCenter::defaultCenter().post("viewObserverNote");
    EXPECT_EQ(view->count, 2) << "the list's tokens unregister their observers";
}

TEST(ObserveForScreen, OnTopIsRefusedForAnObjectWithoutANavigationStack) {
    auto view = View::create<HearingView>();
    const std::weak_ptr<HearingView> weak = view;
    EXPECT_THROW(
        std::ignore = observeForScreen("viewObserverNote", weak, WhileScreen::onTop, &HearingView::heard),
        std::logic_error);
    // The refusal comes when the reply is made; nobody has to call the reply to see it.
    EXPECT_THROW(replyForScreen(weak, WhileScreen::onTop, &HearingView::heard), std::logic_error);
    // Nothing was registered by the refused call.
    NotificationCenter::defaultCenter().post("viewObserverNote");
    EXPECT_EQ(view->count, 0);
}

TEST(ReplyForScreen, ACellsReplyActsOnlyWhileTheCellLives) {
    auto view = View::create<HearingView>();
    // The reply stays in scope to the end but holds the view weakly, so view.reset() below really
    // destroys it.
    auto reply = replyForScreen(std::weak_ptr<HearingView>(view), WhileScreen::alive, &HearingView::heard);
    reply();
    EXPECT_EQ(view->count, 1);
    view.reset();
    reply();  // the cell is gone: nothing to call, nothing to crash on
}

}  // namespace
