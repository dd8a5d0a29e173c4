// Toasts and the waiting overlay on a window of their own.

#include "common/toast_helper.h"

#include <gtest/gtest.h>

#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"
#include "tests/shell/launch_fixture.h"

using namespace platform;

namespace {

class ToastHelperTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        window_ = std::make_shared<Window>(Rect(0, 0, 375, 667));
        window_->setRootViewController(ViewControllerBase::create());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        window_.reset();
        LaunchTest::TearDown();
    }
    std::shared_ptr<ProgressOverlay> overlayOn(const std::shared_ptr<View>& view) {
        return ProgressOverlay::overlayFor(view);
    }
    std::shared_ptr<Window> window_;
};

TEST_F(ToastHelperTest, SuccessAndErrorToastsShowTheirIconAndAreGoneAfterNineTenthsOfASecond) {
    const struct {
        void (*show)(const std::string&, std::shared_ptr<View>);
        const char* icon;
    } cases[] = {{&ToastHelper::showError_toView, "error.png"},
                 {&ToastHelper::showSuccess_toView, "success.png"}};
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
    auto content = View::create<View>(Rect(0, 0, 375, 300));
    window_->addSubview(content);
    auto overlay = ToastHelper::showMessag_toView("正在提交", content);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), content);
    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::Indeterminate);
    EXPECT_EQ(overlay->labelText(), "正在提交");
    advance(30);
    EXPECT_TRUE(overlay->isShowing());
    overlay->hide(true);
    advance(ProgressOverlay::kAnimationDuration + 0.01);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(ToastHelperTest, AHintWithoutIconShowsTheTextAloneForTheGivenSeconds) {
    ToastHelper::showHint_icon_view_afterDelay("已复制", std::nullopt, window_, 2);
    auto overlay = overlayOn(window_);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::Text);
    EXPECT_FALSE(overlay->customView());
    advance(1.95);
    EXPECT_TRUE(overlay->isShowing());
    advance(0.1);
    EXPECT_FALSE(overlay->isShowing());
}

TEST_F(ToastHelperTest, EachCallMakesItsOwnOverlay) {
    ToastHelper::showError_toView("第一条", window_);
    ToastHelper::showSuccess_toView("第二条", window_);
    EXPECT_EQ(ProgressOverlay::overlaysFor(window_).size(), 2u);
}

// A toast on a view too small for its box (a list row) shows whole: it moves to the window, over the
// row and kept inside the window, above the rows next to it; it still hides itself.
TEST_F(ToastHelperTest, AToastOnASmallRowShowsWholeInTheWindow) {
    auto root = window_->rootViewController()->view();
    for (double top : {300.0, 0.0, 640.0}) {
        SCOPED_TRACE(top);
        auto row = View::create(Rect(0, top, 375, 27));
        root->addSubview(row);
        auto below = View::create(Rect(0, top + 27, 375, 60));
        root->addSubview(below);
        ToastHelper::showError_toView("未登录", row);
        EXPECT_EQ(overlayOn(row), nullptr);
        auto overlay = overlayOn(window_);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->labelText(), "未登录");
        const Rect box = overlay->bezelView()->convertRectTo(overlay->bezelView()->bounds(), window_.get());
        EXPECT_GT(box.height(), 27) << "larger than the row";
        EXPECT_TRUE(window_->bounds().contains(box)) << "inside the window";
        EXPECT_TRUE(overlay->bounds().contains(overlay->bezelView()->frame())) << "inside its overlay";
        if (top == 300) {
            EXPECT_NEAR(box.midY(), 300 + 13.5, 0.5) << "over the row";
        }
        advance(ToastHelper::kToastSeconds + ProgressOverlay::kAnimationDuration + 0.1);
        EXPECT_EQ(overlayOn(window_), nullptr);
        row->removeFromSuperview();
        below->removeFromSuperview();
    }
}

}  // namespace
