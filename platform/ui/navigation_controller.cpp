/*
 * Keeps a stack of screens as child controllers, shows the top one under a navigation bar and
 * moves between them. Push, the pops and setViewControllers each work out the stack they want and
 * hand it to transitionTo, which changes the parents, puts in the new view, rebuilds the bar and
 * tells the tab bar, the delegate and the screens, in that order. The bar holds no stack of its
 * own: showItems rebuilds it from the top item, and layoutSubviews places the pieces. Changes to a
 * screen's item come back through a handler that rebuilds the bar again.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/controller_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"

namespace platform {

namespace {
constexpr double kBarMargin = 16;
constexpr double kItemSpacing = 8;
constexpr double kPopFraction = 1.0 / 3;
constexpr double kPopVelocity = 500;
}  // namespace

// --- bar ---

NavigationBar::NavigationBar() : View(Rect(0, 0, Screen::width(), kHeight)) {
    setBackgroundColor(Color::rgba(0.97, 0.97, 0.97, 1));
}

void NavigationBar::setBarTintColor(std::optional<Color> c) {
    barTintColor_ = c;
    // No tint brings back the grey set in the constructor, so the two values must stay the same.
    setBackgroundColor(c ? c : std::optional<Color>(Color::rgba(0.97, 0.97, 0.97, 1)));
}

// The font is kept for labels made later by showItems, and a label on show is updated at once. A
// new font changes the title's width, hence the new layout; a colour does not need one.
void NavigationBar::setTitleFont(std::optional<Font> f) {
    titleFont_ = f;
    if (titleLabel_) titleLabel_->setFont(f ? *f : Font::boldSystemFont(17));
    setNeedsLayout();
}

void NavigationBar::setTitleColor(std::optional<Color> c) {
    titleColor_ = c;
    if (titleLabel_) titleLabel_->setTextColor(c ? *c : Color::black());
}

// Rebuilds the bar from nothing on each call: the old pieces come off first, then a title, the
// left items or a back button, and the right items go in. A null item leaves the bar empty.
void NavigationBar::showItems(const std::shared_ptr<NavigationItem>& top,
                              const std::optional<std::string>& topTitle,
                              std::optional<std::string> backTitle, std::function<void()> backAction) {
    for (auto& v : leftViews_) v->removeFromSuperview();
    for (auto& v : rightViews_) v->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    if (titleView_) titleView_->removeFromSuperview();
    if (backButton_) backButton_->removeFromSuperview();
    titleLabel_.reset();
    titleView_.reset();
    backButton_.reset();
    item_ = top;
    if (!top) {
        setNeedsLayout();
        return;
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    } else {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(titleFont_ ? *titleFont_ : Font::boldSystemFont(17));
        titleLabel_->setTextColor(titleColor_ ? *titleColor_ : Color::black());
        titleLabel_->setTextAlignment(TextAlignment::Center);
        // The item's own title wins over the controller's title; without either the label is
        // blank.
        titleLabel_->setText(top->title() ? *top->title() : topTitle.value_or(""));
        addSubview(titleLabel_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        auto v = item->barView();
        leftViews_.push_back(v);
        addSubview(v);
    }
    // Left items replace the back button. It also needs a back title, which the controller passes
    // only when there is a screen below.
    if (leftViews_.empty() && backTitle && !top->hidesBackButton()) {
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle("‹ " + *backTitle);
        backButton_->addAction(ControlEvent::TouchUpInside, [backAction](Control&) {
            if (backAction) backAction();
        });
        backButton_->sizeToFit();
        backButton_->setHeight(44);
        addSubview(backButton_);
    }
    for (auto& item : top->rightBarButtonItems()) {
        auto v = item->barView();
        rightViews_.push_back(v);
        addSubview(v);
    }
    setNeedsLayout();
    // Places the new pieces now instead of at the next layout pass.
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    double w = bounds().width();
    // The middle of the part below the status bar, where the items are centred.
    double midY = kStatusBarHeight + (bounds().height() - kStatusBarHeight) / 2;
    double left = kBarMargin;
    // Moves `left` past each view, so that after the last one it marks where free space begins.
    auto placeLeft = [&](const std::shared_ptr<View>& v) {
        v->setFrame(Rect(left, midY - v->height() / 2, v->width(), v->height()));
        left += v->width() + kItemSpacing;
    };
    if (backButton_) placeLeft(backButton_);
    for (auto& v : leftViews_) placeLeft(v);
    double right = w - kBarMargin;
    // Goes inward from the right edge, so the first item ends up outermost.
    for (auto& v : rightViews_) {
        right -= v->width();
        v->setFrame(Rect(right, midY - v->height() / 2, v->width(), v->height()));
        right -= kItemSpacing;
    }
    // The title is centred on the bar, as narrow as the items beside it need.
    double side = std::max(left, w - right);
    // Both sides reserve the width of the wider one, which keeps the title centred without
    // touching the items. On a bar 320 wide with `left` at 90 and `right` at 270, the sides need
    // 90 and 50, so 90 is taken twice and 140 remains. The max covers items that reach past the
    // middle.
    double room = std::max(0.0, w - 2 * side);
    if (titleView_) {
        // A custom title view keeps its own size; only the label is narrowed to the room.
        titleView_->setCenter(Point(w / 2, midY));
    } else if (titleLabel_) {
        Size s = titleLabel_->sizeThatFits(Size());
        s.width = std::min(s.width, room);
        titleLabel_->setFrame(Rect(w / 2 - s.width / 2, midY - s.height / 2, s.width, s.height));
    }
}

// --- controller ---

class PopPanRecognizer : public PanGestureRecognizer {
  public:
    explicit PopPanRecognizer(NavigationController* nav) : nav_(nav) {}
    std::string className() const override { return "NavigationPopPanGestureRecognizer"; }
    // Not owning. The controller's destructor sets it to null, because others may hold the
    // recognizer longer than the controller lives.
    NavigationController* nav_;

  protected:
    // Without a delegate the platform's own rule applies: something to go back to.
    bool acceptsStart(Point) const override {
        // With a delegate set, the stack check here is skipped, so a pan can also start on the
        // root screen.
        if (!delegate().expired()) return true;
        return nav_ && nav_->viewControllers().size() > 1;
    }
};

NavigationController::NavigationController(std::shared_ptr<ViewControllerBase> root) {
    if (root) {
        // The root is adopted without a transition, so the flag that transitionTo would work out
        // is set here.
        hidesBottomBar_ = root->hidesBottomBarWhenPushed();
        adoptChild(std::move(root));
    }
    // The bar and the pan exist before the view is loaded, so callers can set them up early;
    // loadView puts them into the view.
    bar_ = std::make_shared<NavigationBar>();
    auto pan = std::make_shared<PopPanRecognizer>(this);
    popPan_ = pan;
}

NavigationController::~NavigationController() {
    if (auto pan = std::dynamic_pointer_cast<PopPanRecognizer>(popPan_)) pan->nav_ = nullptr;
}

// Without an item of its own the stack uses that of its bottom screen, so pushing a screen does
// not change the tab.
std::shared_ptr<TabBarItem> NavigationController::tabBarItem() {
    if (tabBarItem_) return tabBarItem_;
    if (!childViewControllers().empty()) return childViewControllers().front()->tabBarItem();
    return ViewControllerBase::tabBarItem();
}

std::shared_ptr<ViewControllerBase> NavigationController::topViewController() const {
    return childViewControllers().empty() ? nullptr : childViewControllers().back();
}

// Only the top screen counts as shown; the screens it covers are left out.
std::vector<std::shared_ptr<ViewControllerBase>> NavigationController::childrenForAppearance() const {
    auto top = topViewController();
    if (!top) return {};
    return {top};
}

void NavigationController::placeShownChildViews() {
    auto root = viewIfLoaded();
    auto top = topViewController();
    if (!root || !top) return;
    // The top screen may have let its view go while this stack was off screen: view() loads it again.
    auto topView = top->view();
    if (topView->superview() == root) return;
    topView->setFrame(contentFrame());
    // Below the bar, so that the content does not cover it.
    root->insertSubviewBelow(topView, bar_);
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    return bar_;
}

std::shared_ptr<PanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
    return popPan_;
}

void NavigationController::loadView() {
    // The root view and the recognizer belong to this controller, so a strong reference in their
    // callbacks would keep the controller alive forever.
    std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
    auto root = std::make_shared<ControllerRootView>(Screen::bounds(), [weak] {
        if (auto self = weak.lock()) self->layoutContent();
    });
    setView(root);
    root->addSubview(bar_);
    popPan_->addTarget(weak, &NavigationController::handleNavigationTransition);
    root->addGestureRecognizer(popPan_);
    if (auto top = topViewController()) root->insertSubviewBelow(top->view(), bar_);
    updateNavigationBar();
    // Gives the top view its frame, which was not set when it was inserted above.
    layoutContent();
}

void NavigationController::viewDidLayoutSubviews() {
    ViewControllerBase::viewDidLayoutSubviews();
}

// The area for a screen: everything when the bar is hidden, otherwise the part below it. Before
// the view is loaded the screen's bounds stand in, and the height does not go below zero.
Rect NavigationController::contentFrame() const {
    auto v = viewIfLoaded();
    Rect b = v ? v->bounds() : Screen::bounds();
    if (barHidden_) return Rect(0, 0, b.width(), b.height());
    return Rect(0, NavigationBar::kHeight, b.width(), std::max(0.0, b.height() - NavigationBar::kHeight));
}

void NavigationController::layoutContent() {
    auto v = viewIfLoaded();
    if (!v) return;
    bar_->setFrame(Rect(0, 0, v->bounds().width(), NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    v->bringSubviewToFront(bar_);
    for (auto& child : childViewControllers()) {
        auto cv = child->viewIfLoaded();
        // Skips children whose views are not in this view, such as covered screens. During a
        // transition both the old and the new top can be in it.
        if (cv && cv->superview() == v) cv->setFrame(contentFrame());
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (barHidden_ == hidden) return;
    // Set before the layout, because both the bar's visibility and contentFrame read it.
    barHidden_ = hidden;
    layoutContent();
}

void NavigationController::updateNavigationBar() {
    // A change handler that fires while the bar is being rebuilt leads back here; the flag drops
    // that nested call.
    if (updatingBar_) return;
    updatingBar_ = true;
    showTopItem();
    updatingBar_ = false;
}

void NavigationController::showTopItem() {
    auto& stack = childViewControllers();
    if (stack.empty()) {
        bar_->showItems(nullptr, std::nullopt, std::nullopt, {});
        return;
    }
    auto top = stack.back();
    std::optional<std::string> backTitle;
    if (stack.size() > 1) {
        // The back button names the screen below the top: its back item first, then its item's
        // title, then its own title, and "Back" if it has none of these.
        auto below = stack[stack.size() - 2];
        auto item = below->navigationItem();
        if (item->backBarButtonItem())
            backTitle = item->backBarButtonItem()->title();
        else if (item->title())
            backTitle = *item->title();
        else if (below->title())
            backTitle = *below->title();
        else
            backTitle = "Back";
    }
    std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
    // Later changes of the item (and of the items below, whose titles the back button shows) rebuild
    // the bar while that controller is on this stack.
    for (auto& c : stack) {
        // The handler is stored in the child's own item, so a strong reference would make the
        // child keep itself alive. Handlers are not removed from screens that leave; the parent
        // check makes them do nothing.
        std::weak_ptr<ViewControllerBase> weakChild = c;
        c->navigationItem()->setChangeHandler([weak, weakChild] {
            auto self = weak.lock();
            auto child = weakChild.lock();
            if (self && child && child->parentViewController().get() == self.get())
                self->updateNavigationBar();
        });
    }
    bar_->showItems(top->navigationItem(), top->title(), backTitle, [weak] {
        if (auto self = weak.lock()) self->popViewControllerAnimated(true);
    });
}

void NavigationController::notifyTabBar() {
    if (auto tab = tabBarController()) tab->updateTabBarVisibility();
}

// Replaces the stack with the given one; an empty stack is ignored. The order matters: will-move
// calls come before any parent changes, the delegate hears of the new screen once stack and bar
// are up to date, and the did-calls are left to the end of the transition.
void NavigationController::transitionTo(std::vector<std::shared_ptr<ViewControllerBase>> stack,
                                        bool animated) {
    if (stack.empty()) return;
    // Keeps this controller alive until the end of the method, even if one of the calls below lets
    // go of its last owner.
    auto keep = sharedAs<NavigationController>();
    // A transition still running ends first, so its did-calls come before this one's will-calls.
    if (transition_) {
        auto running = transition_;
        // Cleared before finish(), so that a stack change made from one of its did-calls does not
        // find the same transition and finish it again.
        transition_.reset();
        running->finish();
    }
    // A copy, because the child list itself is rewritten below.
    auto oldStack = childViewControllers();
    auto oldTop = topViewController();
    auto newTop = stack.back();
    auto contains = [](const std::vector<std::shared_ptr<ViewControllerBase>>& v,
                       const std::shared_ptr<ViewControllerBase>& c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Going from A, B, C to A, D, the leaving screens are B and C and the arriving one is D. A
    // stays and gets no move calls.
    std::vector<std::shared_ptr<ViewControllerBase>> leaving, arriving;
    for (auto& c : oldStack)
        if (!contains(stack, c)) leaving.push_back(c);
    for (auto& c : stack)
        if (!contains(oldStack, c)) arriving.push_back(c);
    for (auto& c : leaving) c->willMoveToParentViewController(nullptr);
    for (auto& c : arriving) c->willMoveToParentViewController(this);
    for (auto& c : leaving) dropChild(c);
    // Staying screens are dropped and adopted again too, so that the child list follows the order
    // of the new stack.
    for (auto& c : stack) {
        dropChild(c);
        adoptChild(c);
    }
    auto root = viewIfLoaded();
    // Without a loaded view there is nothing to insert into; loadView puts in the top view later.
    if (root && newTop != oldTop) {
        auto topView = newTop->view();
        topView->setFrame(contentFrame());
        root->insertSubviewBelow(topView, bar_);
    }
    // One such screen anywhere in the stack is enough: if the second of three screens hides the
    // bottom bar, it stays hidden under the third as well.
    hidesBottomBar_ =
        std::any_of(stack.begin(), stack.end(), [](auto& c) { return c->hidesBottomBarWhenPushed(); });
    updateNavigationBar();
    // Comes after hidesBottomBar_ is set, so the tab bar does not see the old value.
    notifyTabBar();
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *newTop, animated);
    // Appearance calls are meant for a visible change only. A stack that is off screen, or keeps
    // its top screen, passes empty lists, while the move and delegate calls still happen.
    bool onScreen = isOnScreen() && newTop != oldTop;
    std::vector<std::shared_ptr<ViewControllerBase>> disappearing, appearing;
    if (onScreen && oldTop) disappearing.push_back(oldTop);
    if (onScreen) appearing.push_back(newTop);
    std::weak_ptr<NavigationController> weak = keep;
    std::vector<std::shared_ptr<ViewControllerBase>> offScreen = leaving;
    // A screen covered by a push stays in the stack, but its view has to come off like those of
    // the leaving screens.
    if (oldTop && oldTop != newTop && !contains(offScreen, oldTop)) offScreen.push_back(oldTop);
    AppearanceTransition::start(
        transition_, disappearing, appearing, animated,
        [weak, offScreen] {
            auto self = weak.lock();
            if (!self) return;
            // Looked up when the callback runs, so a screen that has become the top again by then
            // keeps its view.
            auto top = self->topViewController();
            for (auto& c : offScreen) {
                auto v = c->viewIfLoaded();
                if (c != top && v && v->superview() == self->viewIfLoaded()) v->removeFromSuperview();
            }
        },
        [weak, leaving, arriving, newTop, animated] {
            auto self = weak.lock();
            // The leaving screens get their did-move call even when this controller is gone, so
            // this comes before the check of self.
            for (auto& c : leaving) c->didMoveToParentViewController(nullptr);
            if (!self) return;
            for (auto& c : arriving) c->didMoveToParentViewController(self.get());
            if (auto d = self->delegate_.lock()) d->didShowViewController(*self, *newTop, animated);
        });
    // Only an animated transition is kept, for the next stack change to finish early if it is
    // still running.
    if (!animated) transition_.reset();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewControllerBase>> controllers,
                                              bool animated) {
    transitionTo(std::move(controllers), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewControllerBase> controller, bool animated) {
    if (!controller) return;
    auto& stack = childViewControllers();
    // A screen already on this stack, or one that has another parent, is not pushed; the call then
    // does nothing.
    if (std::find(stack.begin(), stack.end(), controller) != stack.end() ||
        controller->parentViewController())
        return;
    // `stack` refers to the live child list, so the new stack is built in a copy.
    auto next = stack;
    next.push_back(std::move(controller));
    transitionTo(std::move(next), animated);
}

std::shared_ptr<ViewControllerBase> NavigationController::popViewControllerAnimated(bool animated) {
    auto stack = childViewControllers();
    // The root screen cannot be popped; the caller gets null.
    if (stack.size() <= 1) return nullptr;
    auto popped = stack.back();
    stack.pop_back();
    transitionTo(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewControllerBase>> NavigationController::popToViewController(
    const std::shared_ptr<ViewControllerBase>& controller, bool animated) {
    auto stack = childViewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    // Nothing to pop when the screen is not on the stack or is already on top.
    if (it == stack.end() || it + 1 == stack.end()) return {};
    // The popped screens are returned from the lowest up: going from A, B, C, D to B gives C, D.
    // They are copied out before the erase.
    std::vector<std::shared_ptr<ViewControllerBase>> popped(it + 1, stack.end());
    stack.erase(it + 1, stack.end());
    transitionTo(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewControllerBase>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (childViewControllers().empty()) return {};
    return popToViewController(childViewControllers().front(), animated);
}

void NavigationController::handleNavigationTransition(GestureRecognizer& recognizer) {
    // The views do not follow the finger; the pan is judged once, when it ends, and a cancelled
    // one does nothing.
    if (recognizer.state() != GestureState::Ended) return;
    auto pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    auto v = viewIfLoaded();
    // Checked again here because a delegate may have let the pan start with only the root on the
    // stack.
    if (!pan || !v || viewControllers().size() <= 1) return;
    Point t = pan->translationInView(v.get());
    Point speed = pan->velocityInView(v.get());
    // Either distance or speed is enough. In a view 320 wide a pan of 120 goes back at any speed,
    // since a third is about 107; a pan of 40 needs a speed above 500.
    if (t.x >= v->bounds().width() * kPopFraction || speed.x > kPopVelocity) popViewControllerAnimated(true);
}

}  // namespace platform
