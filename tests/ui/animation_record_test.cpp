// What block animations and layer transitions record: kind, duration, delay, options, spring values,
// a transition's type, side and key — with the end state applied at once and completion on the clock.

#include <gtest/gtest.h>

#include "platform/ui/animation.h"
#include "platform/ui/view.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace platform;

class AnimationRecordTest : public uitest::UiTest {
  protected:
    // The log is static and outlives a test, so it is emptied before each one; the first test
    // counts exactly three records. Clearing follows the base set-up, so that anything recorded
    // there goes too.
    void SetUp() override {
        UiTest::SetUp();
        AnimationLog::clear();
    }
};

TEST_F(AnimationRecordTest, BlockSpringAndViewTransitionsAreRecordedAsAsked) {
    auto view = View::create(Rect(0, 0, 10, 10));
    int done = 0;
    // done grows by one when the completion gets true; a completion called with false would leave
    // it at 0.
    View::animate(
        0.4, 0.1, AnimationCurveEaseOut | AnimationAllowUserInteraction, [&] { view->setAlpha(0.5); },
        [&](bool finished) { done += finished; });
    View::animateWithSpring(0.4, 0, 0.2, 0, AnimationOptionNone, [&] { view->setX(30); });
    View::transition(view, 0.3, TransitionCrossDissolve, [&] { view->setHidden(true); });

    auto records = AnimationLog::records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, AnimationKind::Block);
    EXPECT_DOUBLE_EQ(records[0].duration, 0.4);
    EXPECT_DOUBLE_EQ(records[0].delay, 0.1);
    EXPECT_EQ(records[0].options, AnimationCurveEaseOut | AnimationAllowUserInteraction);
    EXPECT_EQ(records[1].kind, AnimationKind::Spring);
    EXPECT_DOUBLE_EQ(records[1].damping, 0.2);
    EXPECT_DOUBLE_EQ(records[1].velocity, 0);
    EXPECT_EQ(records[2].kind, AnimationKind::ViewTransition);
    EXPECT_EQ(records[2].options, TransitionCrossDissolve);
    // The record holds its view weakly, so it has to be locked before the comparison.
    EXPECT_EQ(records[2].view.lock(), view);

    // End states at once, completion after duration and delay.
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(view->x(), 30);
    EXPECT_TRUE(view->isHidden());
    // The block animation ends at 0.1 + 0.4 = 0.5: at 0.45 its completion is still due, at 0.45 +
    // 0.06 = 0.51 it has run, once.
    advance(0.45);
    EXPECT_EQ(done, 0);
    advance(0.06);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimationRecordTest, OnlyTheNewestRecordsAreKept) {
    // The duration serves as a serial number: kKept + 10 records numbered from 0 push out the ten
    // oldest, 0 to 9, so the front is 10 and the last is kKept + 9.
    for (size_t i = 0; i < AnimationLog::kKept + 10; ++i) View::animate(static_cast<double>(i), [] {});
    auto records = AnimationLog::records();
    ASSERT_EQ(records.size(), AnimationLog::kKept);
    EXPECT_DOUBLE_EQ(records.front().duration, 10);
    EXPECT_DOUBLE_EQ(AnimationLog::last()->duration, static_cast<double>(AnimationLog::kKept + 9));
}

TEST_F(AnimationRecordTest, LayerTransitionsAreListedByKeyWithTypeAndSide) {
    auto label = View::create(Rect(0, 0, 100, 30));
    bool finished = false;
    auto fade = LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4);
    fade.completion = [&](bool f) { finished = f; };
    label->addAnimation(fade, "fadeToast");
    label->addAnimation(
        LayerAnimation::makeTransition(TransitionType::MoveIn, TransitionSubtype::FromRight, 0.3),
        "kCATransition");

    // The listed pointers are read before the clock moves on, since a finished animation leaves
    // the list.
    const LayerAnimation* listed = label->animationForKey("fadeToast");
    ASSERT_NE(listed, nullptr);
    ASSERT_TRUE(listed->transition);
    EXPECT_EQ(listed->transition->type, TransitionType::Fade);
    EXPECT_DOUBLE_EQ(listed->duration, 0.4);
    const LayerAnimation* moveIn = label->animationForKey("kCATransition");
    ASSERT_NE(moveIn, nullptr);
    EXPECT_EQ(moveIn->transition, (LayerTransition{TransitionType::MoveIn, TransitionSubtype::FromRight}));
    EXPECT_TRUE(moveIn->keyPath.empty());

    // 0.3 is just the move-in's length, so it is gone while the fade has 0.1 left; 0.15 more makes
    // 0.45, past the fade's 0.4.
    advance(0.3);
    EXPECT_EQ(label->animationForKey("kCATransition"), nullptr);
    EXPECT_NE(label->animationForKey("fadeToast"), nullptr);
    advance(0.15);
    EXPECT_EQ(label->animationKeys(), std::vector<std::string>{});
    EXPECT_TRUE(finished);
}

}  // namespace
