// The screens' own overlay and hints, on the launched app's window.

#include "common/uiviewcontroller_hud.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"
#include "tests/shell/launch_fixture.h"

using namespace platform;

namespace {

class UIViewControllerHUDTest : public LaunchTest {
  protected:
    // Asks the running app for its top controller, so it has to come after launch().
    std::shared_ptr<ViewControllerBase> screen() { return ui().topViewController(); }
};

TEST_F(UIViewControllerHUDTest, EachScreenKeepsItsOwnOverlayUntilItIsGone) {
    launch();
    auto first = ViewControllerBase::create();
    auto second = ViewControllerBase::create();
    EXPECT_FALSE(UIViewControllerHUD::HUD(*first));

    // These overlays are never put on a view: the test compares identities, so their size and
    // content play no part.
    auto a = View::create<ProgressOverlay>(Rect(0, 0, 10, 10));
    auto b = View::create<ProgressOverlay>(Rect(0, 0, 10, 10));
    UIViewControllerHUD::setHUD(*first, a);
    UIViewControllerHUD::setHUD(*second, b);
    EXPECT_EQ(UIViewControllerHUD::HUD(*first), a);
    EXPECT_EQ(UIViewControllerHUD::HUD(*second), b);
    // Replaces the first screen's overlay, after which both screens hold b. Both must go before b
    // can be freed, which the weak pointer below checks.
    UIViewControllerHUD::setHUD(*first, b);
    EXPECT_EQ(UIViewControllerHUD::HUD(*first), b);

    // A gone screen lets its overlay go.
    std::weak_ptr<ProgressOverlay> kept = b;
    b.reset();
    first.reset();
    second.reset();
    // A controller made after the others were freed may get the memory of one of them; it must
    // still start without an overlay.
    auto third = ViewControllerBase::create();
    EXPECT_FALSE(UIViewControllerHUD::HUD(*third));
    EXPECT_TRUE(kept.expired());
}

TEST_F(UIViewControllerHUDTest, HudInViewIsKeptUntilHideHudTakesItAway) {
    launch();
    auto controller = screen();
    auto view = controller->view();
    UIViewControllerHUD::showHudInView_hint(*controller, view, "正在提交");
    // The overlay shown is also the one stored for the controller, which is how hideHud finds it
    // without being given a view.
    auto hud = UIViewControllerHUD::HUD(*controller);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), view);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), "正在提交");
    EXPECT_NO_THROW(ui().find(platform::testing::Query::text("正在提交")));

    // It stays as long as nobody hides it.
    advance(30);
    EXPECT_TRUE(hud->isShowing());

    UIViewControllerHUD::hideHud(*controller);
    // Hiding ends isShowing at once, while the overlay stays attached until its fade is over; the
    // two states are checked apart.
    EXPECT_FALSE(hud->isShowing());
    advance(ProgressOverlay::kAnimationDuration + 0.01);
    EXPECT_FALSE(hud->superview());
    EXPECT_TRUE(ui().findAll(platform::testing::Query::text("正在提交")).empty());
}

TEST_F(UIViewControllerHUDTest, HintShowsTheTextAloneBelowTheCentreForTwoSeconds) {
    // The base offset is 200 on a screen 568 high and 150 for the other heights here. The extra is
    // added to it: 200 + (-40.5) = 159.5. A float holds -40.5 exactly, so the comparison as
    // doubles does not suffer from rounding.
    const struct {
        Size screen;
        float extra;
        double offset;
    } cases[] = {
        {{320, 568}, 0, 200},
        {{375, 667}, 0, 150},
        {{320, 480}, 0, 150},
        {{320, 568}, -40.5f, 159.5},
    };
    launch({320, 568});
    auto controller = screen();
    // Covers the whole screen, so it is what a touch at the hint's centre must reach.
    auto button = View::create<Button>(controller->view()->bounds());
    controller->view()->addSubview(button);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.height << " " << c.extra);
        // The offset follows the screen's height at the time of the call.
        Screen::setSize(c.screen);
        // An extra of 0 takes the call without an offset, so both entry points are covered by one
        // table.
        if (c.extra == 0)
            UIViewControllerHUD::showHint(*controller, "已复制");
        else
            UIViewControllerHUD::showHint_yOffset(*controller, "已复制", c.extra);
        auto window = ui().window();
        auto hint = ProgressOverlay::overlayFor(window);
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->mode(), ProgressOverlayMode::Text);
        EXPECT_EQ(hint->labelText(), "已复制");
        EXPECT_EQ(hint->margin(), 10);
        EXPECT_DOUBLE_EQ(hint->yOffset(), c.offset);
        EXPECT_FALSE(UIViewControllerHUD::HUD(*controller)) << "a hint is not the kept overlay";
        hint->layoutIfNeeded();
        // The offset counts from the window's middle to the box's middle, downwards; half a point
        // allows for rounding in layout.
        EXPECT_NEAR(hint->bezelView()->frame().midY(), window->bounds().midY() + c.offset, 0.5);

        // Touches pass through it to the screen below.
        const Point middle(window->bounds().midX(), window->bounds().midY() + c.offset);
        EXPECT_EQ(window->hitTest(middle), button);

        advance(1.95);
        EXPECT_TRUE(hint->isShowing());
        advance(0.1);
        EXPECT_FALSE(hint->isShowing());
        // The hint must be off the window before the next size is tried, or overlayFor could find
        // this one instead of the new one.
        advance(ProgressOverlay::kAnimationDuration + 0.01);
        EXPECT_FALSE(hint->superview());
    }
}

}  // namespace
