/*
 * Checks the view tree: geometry, layout, subview order, coordinate conversion, hit testing,
 * constraints, animations and construction. Layout is deferred: a change marks a view, and the
 * work runs on the next loop turn or in layoutIfNeeded. Animations set the final value at once and
 * leave just their ending to the fixture's manual clock. The two helper views cover layout in code
 * and a view that fills itself while it is being constructed.
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/main_thread.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/window.h"
#include "tests/support/main_thread_probe.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class ViewTest : public uitest::UiTest {};

TEST_F(ViewTest, TreeChangesReportACallFromAnotherThread) {
    if (!kMainThreadChecks) GTEST_SKIP() << "main-thread checks are on in debug builds only";
    auto parent = View::create(Rect(0, 0, 100, 100));
    auto a = View::create(Rect(0, 0, 10, 10));
    auto b = View::create(Rect(0, 0, 10, 10));
    // b is attached up front so that the calls for front and back have a subview to move.
    parent->addSubview(b);
    const std::function<void()> calls[] = {
        [&] { parent->addSubview(a); },        [&] { parent->bringSubviewToFront(b); },
        [&] { parent->sendSubviewToBack(b); }, [&] { a->removeFromSuperview(); },
        [&] { parent->insertSubview(a, 0); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_TRUE(testsupport::mentions(testsupport::mainThreadViolationsOf(calls[i]), "View::")) << i;
        // The same change run with the flag false must report nothing, which shows that the report
        // depends on the thread and not on the change.
        EXPECT_TRUE(testsupport::mainThreadViolationsOf(calls[i], false).empty()) << i;
    }
}

// Setting the centre keeps the size: 200 - 100 / 2 puts x at 150. Setting the width or size keeps
// the origin, so the centre moves instead; at the end centerY is 5 + 10 / 2 = 10.
TEST_F(ViewTest, FrameAccessorsMoveOnlyWhatTheyName) {
    auto v = View::create(Rect(10, 20, 100, 50));
    v->setCenterX(200);
    EXPECT_EQ(v->frame(), Rect(150, 20, 100, 50));
    v->setWidth(40);
    EXPECT_EQ(v->frame(), Rect(150, 20, 40, 50));
    v->setY(5);
    EXPECT_EQ(v->frame(), Rect(150, 5, 40, 50));
    v->setSize(Size(10, 10));
    EXPECT_EQ(v->frame(), Rect(150, 5, 10, 10));
    EXPECT_DOUBLE_EQ(v->centerY(), 10);
}

// The view turns about its centre (50, 10). A quarter turn swaps the sides to 20 by 100, so the
// frame starts at 50 - 10 = 40 and 10 - 50 = -40, while bounds keeps the size before the turn. The
// checks allow a small error because M_PI / 2 is not exact.
TEST_F(ViewTest, RotationKeepsCentreAndBoundsAndReportsTheBoundingFrame) {
    auto v = View::create(Rect(0, 0, 100, 20));
    v->setTransform(Transform::rotation(M_PI / 2));
    Rect f = v->frame();
    EXPECT_NEAR(f.minX(), 40, 1e-9);
    EXPECT_NEAR(f.minY(), -40, 1e-9);
    EXPECT_NEAR(f.width(), 20, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);
    EXPECT_EQ(v->bounds().size, Size(100, 20));
}

// A header and a body laid out by width, as screens do for 320 and 414.
class TwoPartView : public View {
  public:
    using View::View;
    // The parts are created here but not attached. A test adds those it needs, and layoutSubviews
    // sets both frames either way.
    std::shared_ptr<View> header = View::create();
    std::shared_ptr<View> body = View::create();
    // Counts the layout passes, so tests can tell a pass that was merged or skipped from one that
    // ran.
    int layouts = 0;
    void layoutSubviews() override {
        View::layoutSubviews();
        ++layouts;
        double w = width();
        // At a width of 320 the header is 40 high and the body gets 568 - 40 = 528; at 414 it is
        // 50 and the body gets 736 - 50 = 686. The body is inset by 10 on both sides, hence w -
        // 20.
        double headerHeight = w <= 320 ? 40 : 50;
        header->setFrame(Rect(0, 0, w, headerHeight));
        body->setFrame(Rect(10, headerHeight, w - 20, height() - headerHeight));
    }
};

TEST_F(ViewTest, LayoutFollowsScreenWidthOnTheNextLoopTurn) {
    struct Case {
        double width;
        Rect header, body;
    } cases[] = {{320, Rect(0, 0, 320, 40), Rect(10, 40, 300, 528)},
                 {414, Rect(0, 0, 414, 50), Rect(10, 50, 394, 686)}};
    for (auto& c : cases) {
        Screen::setSize({c.width, c.width == 320 ? 568.0 : 736.0});
        auto root = View::create<TwoPartView>(Screen::bounds());
        root->addSubview(root->header);
        root->addSubview(root->body);
        EXPECT_EQ(root->layouts, 0) << "layout waits for the loop";
        loop().runUntilIdle();
        // Creating the view and adding two subviews lead to one pass, not one for each change.
        EXPECT_EQ(root->layouts, 1);
        EXPECT_EQ(root->header->frame(), c.header) << c.width;
        EXPECT_EQ(root->body->frame(), c.body) << c.width;
    }
}

TEST_F(ViewTest, LayoutIfNeededRunsPendingLayoutOnceAndOnlyWhenMarked) {
    auto root = View::create<TwoPartView>(Rect(0, 0, 320, 100));
    root->addSubview(root->header);
    root->layoutIfNeeded();
    root->layoutIfNeeded();
    // The first call clears the mark, so the second finds nothing to do.
    EXPECT_EQ(root->layouts, 1);
    root->setFrame(Rect(0, 0, 414, 100));  // a size change asks for layout
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 2);
    EXPECT_EQ(root->header->width(), 414);
    root->setFrame(Rect(5, 5, 414, 100));  // a move does not
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 2);
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected;
    } cases[] = {
        {AutoresizingNone, Rect(20, 10, 280, 40)},
        {FlexibleWidth, Rect(20, 10, 374, 40)},
        {FlexibleLeftMargin, Rect(114, 10, 280, 40)},
        {FlexibleWidth | FlexibleHeight, Rect(20, 10, 374, 208)},
        // Width 280 and both margins of 20 share the 94 points in proportion: 5.875 / 82.25 / 5.875.
        {FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin, Rect(25.875, 10, 362.25, 40)},
    };
    for (auto& c : cases) {
        auto parent = View::create(Rect(0, 0, 320, 200));
        auto child = View::create(Rect(20, 10, 280, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The parent grows by 94 across and 168 down, and the child's flexible parts absorb it: a
        // width of 280 becomes 374, a left margin of 20 becomes 114, a height of 40 becomes 208.
        // Parts that are not flexible keep their size.
        parent->setFrame(Rect(0, 0, 414, 368));
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }
}

// The list runs from back to front, so index 0 is the rearmost view and the last one is in front.
TEST_F(ViewTest, SubviewOrderOperations) {
    auto p = View::create();
    auto a = View::create(), b = View::create(), c = View::create();
    p->addSubview(a);
    p->addSubview(b);
    p->insertSubview(c, 0);
    EXPECT_EQ(p->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    p->bringSubviewToFront(c);
    EXPECT_EQ(p->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    p->sendSubviewToBack(b);
    // a is already a subview, so it is moved and not added twice: the order goes from b, a, c to
    // b, c, a.
    p->insertSubviewAbove(a, c);
    EXPECT_EQ(p->subviews(), (std::vector<std::shared_ptr<View>>{b, c, a}));
    auto other = View::create();
    other->addSubview(c);  // moving takes it out of its old superview
    EXPECT_EQ(p->subviews(), (std::vector<std::shared_ptr<View>>{b, a}));
    EXPECT_EQ(c->superview(), other);
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(p->subviews().size(), 1u);
}

// The search looks at a view before its subviews, so of the two views tagged 7 the outer one,
// middle, is found. When the block ends parent and middle are released, while child lives on
// through the outer pointer and must then report no superview.
TEST_F(ViewTest, SuperviewIsWeakAndViewWithTagSearchesDepthFirst) {
    auto child = View::create();
    {
        auto parent = View::create();
        auto middle = View::create();
        middle->setTag(7);
        parent->addSubview(middle);
        middle->addSubview(child);
        child->setTag(7);
        auto deep = View::create();
        deep->setTag(9);
        child->addSubview(deep);
        EXPECT_EQ(parent->viewWithTag(9), deep);
        EXPECT_EQ(parent->viewWithTag(7), middle);
        EXPECT_EQ(parent->viewWithTag(3), nullptr);
    }
    EXPECT_EQ(child->superview(), nullptr) << "a released parent leaves no dangling superview";
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsScrollAndRotation) {
    auto root = View::create(Rect(0, 0, 375, 667));
    auto panel = View::create(Rect(10, 100, 200, 200));
    auto scrolled = View::create(Rect(0, 50, 200, 100));
    scrolled->setBounds(Rect(0, 30, 200, 100));  // content scrolled up by 30
    root->addSubview(panel);
    panel->addSubview(scrolled);
    // The scroll offset is taken off and the origins are added: y is 30 - 30 + 50 + 100 = 150 and
    // x is 5 + 0 + 10 = 15.
    EXPECT_EQ(scrolled->convertPointTo(Point(5, 30), root), Point(15, 150));
    EXPECT_EQ(root->convertPointTo(Point(15, 150), scrolled), Point(5, 30));
    // No window is involved here; a null target converts to the top of the tree, which is root.
    EXPECT_EQ(scrolled->convertRectTo(Rect(0, 30, 10, 10), nullptr), Rect(10, 150, 10, 10));

    auto turned = View::create(Rect(0, 0, 100, 20));
    root->addSubview(turned);
    turned->setTransform(Transform::rotation(M_PI / 2));
    // The point lies 50 to the right of the centre (50, 10). The quarter turn puts it 50 below the
    // centre, at (50, 60).
    Point p = turned->convertPointTo(Point(100, 10), root);  // right edge middle turns to the bottom
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, 60, 1e-9);
}

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
    auto root = View::create(Rect(0, 0, 300, 300));
    auto back = View::create(Rect(0, 0, 300, 300));
    auto front = View::create(Rect(50, 50, 100, 100));
    auto inner = View::create(Rect(10, 10, 20, 20));
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    // In front's coordinates the point is (15, 15), inside inner, so the deepest view wins. The
    // next point is (50, 50) there, past inner, and goes to front itself.
    EXPECT_EQ(root->hitTest(Point(65, 65)), inner);
    EXPECT_EQ(root->hitTest(Point(100, 100)), front);
    EXPECT_EQ(root->hitTest(Point(10, 10)), back);
    EXPECT_EQ(root->hitTest(Point(400, 10)), nullptr);

    struct Case {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"hidden", [&] { front->setHidden(true); }, [&] { front->setHidden(false); }},
        {"transparent", [&] { front->setAlpha(0.0); }, [&] { front->setAlpha(1); }},
        {"not interactive", [&] { front->setUserInteractionEnabled(false); },
         [&] { front->setUserInteractionEnabled(true); }},
    };
    for (auto& c : cases) {
        c.change();
        // back lies under front and covers the same point, so it receives the touch when front is
        // ruled out.
        EXPECT_EQ(root->hitTest(Point(65, 65)), back)
            << c.what << ": neither it nor its subviews take the touch";
        c.undo();
    }
    // A subview sticking out of its parent takes no touch outside the parent's bounds.
    auto sticking = View::create(Rect(90, 90, 50, 50));
    front->addSubview(sticking);
    // The point is (95, 95) in front, inside both views. The next one is (110, 110): still within
    // sticking but outside front's 100 by 100 bounds, so front is passed over and back is hit.
    EXPECT_EQ(root->hitTest(Point(145, 145)), sticking);
    EXPECT_EQ(root->hitTest(Point(160, 160)), back);
}

TEST_F(ViewTest, ConstraintConstantChangeAsksTheOwnerForLayout) {
    auto root = View::create<TwoPartView>(Rect(0, 0, 320, 480));
    root->addSubview(root->body);
    auto c = LayoutConstraint::create(root->body, LayoutAttribute::Bottom, LayoutRelation::Equal, root,
                                      LayoutAttribute::Bottom, 1, -50, "bodyBottom");
    root->addConstraint(c);
    // Runs the pending layout first, so the pass counted later can only come from the changed
    // constant.
    root->layoutIfNeeded();
    int before = root->layouts;
    root->constraintWithIdentifier("bodyBottom")->setConstant(-266);
    EXPECT_TRUE(root->needsLayout());
    loop().runUntilIdle();
    EXPECT_EQ(root->layouts, before + 1);
    EXPECT_EQ(c->constant(), -266);
    EXPECT_EQ(root->constraintWithIdentifier("missing"), nullptr);
}

TEST_F(ViewTest, BlockAnimationAppliesAtOnceAndCompletesAfterItsDuration) {
    auto v = View::create(Rect(0, 0, 10, 10));
    bool finished = false;
    View::animate(
        0.25, [&] { v->setAlpha(0.2); }, [&](bool done) { finished = done; });
    EXPECT_DOUBLE_EQ(v->alpha(), 0.2);
    advance(0.249);
    EXPECT_FALSE(finished);
    advance(0.001);
    EXPECT_TRUE(finished);

    bool delayed = false;
    // Delay and duration add up to 0.5, so the completion is still missing at 0.49. The delay does
    // not hold back the change itself: y is 40 straight away.
    View::animate(
        0.3, 0.2, AnimationOptionNone, [&] { v->setY(40); }, [&](bool) { delayed = true; });
    EXPECT_EQ(v->y(), 40);
    advance(0.49);
    EXPECT_FALSE(delayed);
    advance(0.01);
    EXPECT_TRUE(delayed);
}

TEST_F(ViewTest, LayerAnimationStaysListedForItsRunsAndReportsHowItEnded) {
    auto v = View::create(Rect(0, 0, 10, 10));
    std::vector<bool> ends;
    LayerAnimation shake;
    shake.keyPath = "transform.rotation.z";
    shake.values = {-0.1, 0.1, -0.1};
    shake.duration = 0.1;
    shake.repeatCount = 3;
    shake.completion = [&](bool f) { ends.push_back(f); };
    v->addAnimation(shake, "rotation");
    EXPECT_NE(v->animationForKey("rotation"), nullptr);
    // Three runs of 0.1 take 0.3 in all, so the animation is still listed at 0.29 and gone at
    // 0.31.
    advance(0.29);
    EXPECT_NE(v->animationForKey("rotation"), nullptr);
    advance(0.02);
    EXPECT_EQ(v->animationForKey("rotation"), nullptr);
    EXPECT_EQ(ends, std::vector<bool>{true});

    v->addAnimation(shake, "rotation");
    v->addAnimation(shake, "rotation");  // replacing ends the first one unfinished
    // Removal ends the second one unfinished too, so two false entries follow the earlier true.
    v->removeAnimation("rotation");
    EXPECT_EQ(ends, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(v->animationKeys().empty());
}

}  // namespace

namespace {

// A card that builds its parts in its constructor, as code-built views do.
class Card : public platform::View {
  public:
    // The members below are initialised before this body runs, so title and tap exist here. No
    // shared pointer owns the card yet, so the links from the parts back to it have to be
    // completed after construction.
    explicit Card(const platform::Rect& frame) : View(frame) {
        title->setTag(5);
        addSubview(title);
        addGestureRecognizer(tap);
    }
    std::shared_ptr<platform::View> title = platform::View::create(platform::Rect(8, 8, 100, 20));
    std::shared_ptr<platform::TapGestureRecognizer> tap = std::make_shared<platform::TapGestureRecognizer>();
};

TEST_F(ViewTest, ConstructorsMayAddSubviewsAndRecognizers) {
    // Once create returns, the links made in the constructor must work in both directions: title
    // finds its superview, and its origin converts to (8, 8) in the card.
    auto card = platform::View::create<Card>(platform::Rect(0, 0, 200, 40));
    EXPECT_EQ(card->title->superview(), card);
    EXPECT_EQ(card->viewWithTag(5), card->title);
    EXPECT_EQ(card->title->convertPointTo(platform::Point(0, 0), card), platform::Point(8, 8));
    ASSERT_EQ(card->gestureRecognizers().size(), 1u);
    EXPECT_EQ(card->tap->view(), card) << "the recogniser learns its view once the card is owned";
    auto parent = platform::View::create();
    parent->addSubview(card);
    card->addSubview(parent);  // a cycle is refused
    EXPECT_TRUE(parent->superview() == nullptr);
}

}  // namespace
