// Toasts and the waiting overlay on a window of their own.

#include "common/toast_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"
#include "tests/shell/launch_fixture.h"

using namespace platform;

namespace {

// Gives each test a key window of its own, 375 by 667, inside the launch fixture's setup. Being
// key matters to the first test, which passes no view and expects the toast to land here.
class ToastHelperTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        window_ = std::make_shared<Window>(Rect(0, 0, 375, 667));
        window_->setRootViewController(ViewControllerBase::create());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window is dropped before the base fixture is torn down, the reverse of the order in
        // SetUp.
        window_.reset();
        LaunchTest::TearDown();
    }
    // Null when the view holds no overlay; the small-row test relies on that to tell that a toast
    // did not stay on the row.
    std::shared_ptr<ProgressOverlay> overlayOn(const std::shared_ptr<View>& view) {
        return ProgressOverlay::overlayFor(view);
    }
    std::shared_ptr<Window> window_;
};

TEST_F(ToastHelperTest, SuccessAndErrorToastsShowTheirIconAndAreGoneAfterNineTenthsOfASecond) {
    // Both toasts share one signature, so a table of function pointers lets a single body check
    // them; the icon's name is the sole difference expected.
    const struct {
        void (*show)(const std::string&, std::shared_ptr<View>);
        const char* icon;
    } cases[] = {{&ToastHelper::showError_toView, "error.png"},
                 {&ToastHelper::showSuccess_toView, "success.png"}};
    // Checked before the loop because the size comparison there reads the picture's width and
    // height without testing the pointer.
    ASSERT_TRUE(Image::named("error.png") && Image::named("success.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        c.show("网络不给力", nullptr);  // no view: the key window
        auto overlay = overlayOn(window_);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->labelText(), "网络不给力");
        EXPECT_EQ(overlay->mode(), ProgressOverlayMode::CustomView);
        auto icon = std::dynamic_pointer_cast<ImageView>(overlay->customView());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->imageName(), c.icon);
        // The icon shows at its picture's size, above the text inside the box.
        overlay->layoutIfNeeded();
        const ImagePtr picture = Image::named(c.icon);
        EXPECT_EQ(icon->frame().size, Size(picture->width(), picture->height()));
        EXPECT_EQ(icon->superview(), overlay->bezelView());
        EXPECT_LT(icon->frame().maxY(), overlay->label()->frame().minY());

        // The two steps bracket the hiding time: still showing at 0.85 s, hidden at 0.95 s. Hiding
        // ends isShowing at once, but the overlay leaves its view after the fade, hence the third
        // step. With it gone, the next pass finds its own overlay on the window.
        advance(0.85);
        EXPECT_TRUE(overlay->isShowing());
        advance(0.1);
        EXPECT_FALSE(overlay->isShowing()) << "hidden 0.9 s after it appeared";
        advance(ProgressOverlay::kAnimationDuration + 0.01);
        EXPECT_FALSE(overlay->superview()) << "and taken off its view";
    }
}

TEST_F(ToastHelperTest, AHintWithAnIconShowsTheIconAtItsSize) {
    ToastHelper::showHint_icon_view_afterDelay("支付成功", std::string("Checkmark"), window_, 1);
    auto overlay = overlayOn(window_);
    ASSERT_TRUE(overlay);
    overlay->layoutIfNeeded();
    const ImagePtr picture = Image::named("Checkmark");
    ASSERT_TRUE(picture);
    ASSERT_TRUE(overlay->customView());
    EXPECT_EQ(overlay->customView()->frame().size, Size(picture->width(), picture->height()));
}

TEST_F(ToastHelperTest, TheWaitingOverlayStaysUntilItsCallerHidesIt) {
    // Shorter than the window, and a view of its own, so the superview check tells an overlay put
    // on the given view from one put on the window.
    auto content = View::create<View>(Rect(0, 0, 375, 300));
    window_->addSubview(content);
    auto overlay = ToastHelper::showMessag_toView("正在提交", content);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), content);
    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::Indeterminate);
    EXPECT_EQ(overlay->labelText(), "正在提交");
    // Thirty seconds is far past the life of the timed toasts, so an overlay that hid itself would
    // be caught here.
    advance(30);
    EXPECT_TRUE(overlay->isShowing());
    overlay->hide(true);
    advance(ProgressOverlay::kAnimationDuration + 0.01);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(ToastHelperTest, AHintWithoutIconShowsTheTextAloneForTheGivenSeconds) {
    // No icon selects the Text mode and leaves the custom view empty, where the hint above had an
    // image.
    ToastHelper::showHint_icon_view_afterDelay("已复制", std::nullopt, window_, 2);
    auto overlay = overlayOn(window_);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::Text);
    EXPECT_FALSE(overlay->customView());
    // Showing at 1.95 s and hidden at 2.05 s pins the two seconds asked for to within a tenth.
    advance(1.95);
    EXPECT_TRUE(overlay->isShowing());
    advance(0.1);
    EXPECT_FALSE(overlay->isShowing());
}

TEST_F(ToastHelperTest, EachCallMakesItsOwnOverlay) {
    ToastHelper::showError_toView("第一条", window_);
    ToastHelper::showSuccess_toView("第二条", window_);
    // No time passes between the two calls, so both overlays are still attached: the second
    // neither reuses nor replaces the first.
    EXPECT_EQ(ProgressOverlay::overlaysFor(window_).size(), 2u);
}

// An error said after the other toasts waits until the last toast showing in its view's window has
// hidden (on the window or on another view, shown before or while it waits), shows at once when none
// shows, and is not said when its view has left the window by then.
TEST_F(ToastHelperTest, AnErrorAfterOtherToastsWaitsForThemAndNeedsItsViewStillInTheWindow) {
    auto root = window_->rootViewController()->view();
    // The error is due when the latest hint ends, not after the sum of them: hints of 2 s and 1 s
    // shown together give 2, and a 2 s hint shown 0.5 s into the wait gives 0.5 + 2 = 2.5.
    const struct {
        const char* what;
        std::vector<double> others;  // hints of these whole seconds, before it
        double shownMeanwhileAt;     // another hint of 2 s shown at this time while it waits (0: none)
        bool viewLeaves;
        double saidAt;  // -1: never
    } cases[] = {
        {"no other toast", {}, 0, false, 0},
        {"a hint of one second", {1}, 0, false, 1},
        {"two hints, the longer last", {2, 1}, 0, false, 2},
        {"a hint shown while it waits", {1}, 0.5, false, 2.5},
        {"its view leaves the window", {1}, 0, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screenView = View::create(Rect(0, 64, 375, 603));
        root->addSubview(screenView);
        // All of these hints start at the same moment, before the error is asked for.
        for (double seconds : c.others)
            ToastHelper::showHint_icon_view_afterDelay("支付成功", std::string("Checkmark"), window_,
                                                       static_cast<long>(seconds));
        ToastHelper::showErrorAfterOtherToasts_toView("余额获取失败", screenView);
        std::optional<double> saidAt;
        double t = 0;
        // Time is sampled in steps of 0.05 s, so the moment found can be one step off; the
        // tolerance of 0.06 below allows for that. Four seconds leaves room after the latest
        // expected time, 2.5.
        for (; t < 4; t += 0.05) {
            // Adding 0.05 repeatedly does not land exactly on 0.5, so the time is matched within
            // half a step. The neighbouring samples are a whole step away, which keeps this to one
            // hint.
            if (c.shownMeanwhileAt > 0 && std::abs(t - c.shownMeanwhileAt) < 0.025)
                ToastHelper::showHint_icon_view_afterDelay("已复制", std::nullopt, window_, 2);
            // The view leaves about half way through the one-second hint, while the error is still
            // waiting; the superview test keeps it to one removal.
            if (c.viewLeaves && t > 0.5 && screenView->superview()) screenView->removeFromSuperview();
            auto overlay = overlayOn(screenView);
            if (!saidAt && overlay && overlay->labelText() == "余额获取失败") {
                saidAt = t;
                // A hint may still be attached while it fades, so the check is that none is
                // showing rather than that the list is empty.
                for (auto& other : ProgressOverlay::overlaysFor(window_))
                    EXPECT_FALSE(other->isShowing()) << "no other toast shows with it";
            }
            advance(0.05);
        }
        if (c.saidAt < 0) {
            EXPECT_FALSE(saidAt);
        } else {
            ASSERT_TRUE(saidAt);
            EXPECT_NEAR(*saidAt, c.saidAt, 0.06);
        }
        screenView->removeFromSuperview();
        // Lets the error and the hints run out, so the next case starts with no toast to wait for.
        advance(5);
    }
}

// A toast on a view too small for its box (a list row) shows whole: it moves to the window, over the
// row and kept inside the window, above the rows next to it; it still hides itself.
TEST_F(ToastHelperTest, AToastOnASmallRowShowsWholeInTheWindow) {
    auto root = window_->rootViewController()->view();
    // One row in the middle and one at each edge: the last spans 640 to 667, the window's bottom.
    // At an edge the box cannot be centred on the row and also stay inside the window, so the
    // centre is checked for 300 alone, where it is 300 + 27 / 2.
    for (double top : {300.0, 0.0, 640.0}) {
        SCOPED_TRACE(top);
        auto row = View::create(Rect(0, top, 375, 27));
        root->addSubview(row);
        // Added after the row, so it lies in front of it and would cover a box that merely spilled
        // out of the row.
        auto below = View::create(Rect(0, top + 27, 375, 60));
        root->addSubview(below);
        ToastHelper::showError_toView("未登录", row);
        EXPECT_EQ(overlayOn(row), nullptr);
        auto overlay = overlayOn(window_);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->labelText(), "未登录");
        // The box's own bounds are converted to window coordinates, since its frame is relative to
        // the overlay and could not be compared with the window's bounds.
        const Rect box = overlay->bezelView()->convertRectTo(overlay->bezelView()->bounds(), window_.get());
        EXPECT_GT(box.height(), 27) << "larger than the row";
        EXPECT_TRUE(window_->bounds().contains(box)) << "inside the window";
        EXPECT_TRUE(overlay->bounds().contains(overlay->bezelView()->frame())) << "inside its overlay";
        if (top == 300) {
            EXPECT_NEAR(box.midY(), 300 + 13.5, 0.5) << "over the row";
        }
        // The toast's life plus its fade, with a tenth to spare; the next row then finds the
        // window without an overlay.
        advance(ToastHelper::kToastSeconds + ProgressOverlay::kAnimationDuration + 0.1);
        EXPECT_EQ(overlayOn(window_), nullptr);
        row->removeFromSuperview();
        below->removeFromSuperview();
    }
}

}  // namespace
