/*
 * Gives a screen controller its working life: its view is made on first demand, parents and
 * children are linked, appearance calls are sent in pairs, and other controllers are shown modally
 * over it. A parent owns its children, while a child points back with a raw pointer. Modal links
 * are kept on the topmost ancestor, so any controller in a tree can present or dismiss for the
 * whole tree. Presenting and dismissing both update the links and views, then pass lists of
 * leaving and arriving controllers to `AppearanceTransition::start`, which sends the "will" calls
 * at once and the "did" calls when the transition finishes.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/console.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"

namespace platform {

ViewControllerBase::ViewControllerBase() = default;

ViewControllerBase::~ViewControllerBase() {
    // Children may be held elsewhere and outlive this controller, so their raw parent pointers
    // must be cleared here.
    for (auto& child : children_) child->parent_ = nullptr;
    if (view_) view_->controller_.reset();
}

// --- view ---

std::shared_ptr<View> ViewControllerBase::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(View::create(Screen::bounds()));
    }
    // A view set while the controller was still being constructed has no link back yet, because no
    // shared_ptr owned the controller then; the link is made here.
    if (view_->controller_.expired())
        view_->controller_ = weakAs<ViewControllerBase>();  // empty when not owned
    if (!viewDidLoadCalled_) {
        // Set before the hook runs, so that a `viewDidLoad()` which calls `view()` gets the view
        // instead of recursing.
        viewDidLoadCalled_ = true;
        // Keeps the view alive if `viewDidLoad()` replaces it; the replacement is then what gets
        // returned.
        auto keep = view_;
        viewDidLoad();
    }
    return view_;
}

// Null means unload, which is refused while on screen. Swapping one view for another leaves
// `viewDidLoadCalled_` alone, so `viewDidLoad()` does not run a second time for the new view.
void ViewControllerBase::setView(std::shared_ptr<View> view) {
    if (view_ == view) return;
    if (!view) {
        unloadView();
        return;
    }
    if (view_) view_->controller_.reset();
    view_ = std::move(view);
    if (view_)
        view_->controller_ =
            weak_from_this().expired() ? std::weak_ptr<ViewControllerBase>() : weakAs<ViewControllerBase>();
}

void ViewControllerBase::unloadView() {
    if (!view_ || isOnScreen()) return;
    // Taken out of the member first, so hooks that run during the removal already find this
    // controller without a view.
    auto old = std::move(view_);
    view_.reset();
    old->controller_.reset();
    old->removeFromSuperview();
    bool loaded = viewDidLoadCalled_;
    // Lets the next `view()` call load afresh and run `viewDidLoad()` again. `viewDidUnload()`
    // runs only if `viewDidLoad()` had run.
    viewDidLoadCalled_ = false;
    if (loaded) viewDidUnload();
}

void ViewControllerBase::loadView() {
    setView(View::create(Screen::bounds()));
}

// --- title and items ---

void ViewControllerBase::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    // As on the phone: the title names the screen in its navigation bar and in its tab.
    navigationItem()->setTitle(title_);
    // The tab item takes a plain string, so a missing title becomes an empty one.
    tabBarItem()->setTitle(title_ ? *title_ : std::string());
    titleDidChange();
}

std::shared_ptr<NavigationItem> ViewControllerBase::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewControllerBase::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>();
    return tabBarItem_;
}

// The current title is not copied to the new item; it gets one at the next `setTitle()`. After
// null, `tabBarItem()` makes an empty item on demand.
void ViewControllerBase::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
}

// --- containers ---

std::shared_ptr<ViewControllerBase> ViewControllerBase::parentViewController() const {
    // The result is also null while the parent has no shared_ptr owner, as during its construction
    // or destruction.
    if (!parent_) return nullptr;
    return std::static_pointer_cast<ViewControllerBase>(parent_->weak_from_this().lock());
}

// Moves the child out of its old parent before linking it here, so it is not listed twice. Sends
// no appearance calls.
void ViewControllerBase::adoptChild(std::shared_ptr<ViewControllerBase> child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (auto old = child->parentViewController()) old->dropChild(child);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewControllerBase::dropChild(const std::shared_ptr<ViewControllerBase>& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    // The pointer is cleared before this because erasing may destroy the child.
    children_.erase(it);
}

void ViewControllerBase::addChildViewController(std::shared_ptr<ViewControllerBase> child) {
    if (!child || child->parent_ == this) return;
    // Runs before the link changes, so the hook still sees the old parent.
    child->willMoveToParentViewController(this);
    adoptChild(std::move(child));
}

std::shared_ptr<NavigationController> ViewControllerBase::navigationController() const {
    // Starts at the parent, so a navigation controller nested in another finds the outer one, not
    // itself.
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

bool ViewControllerBase::pushHidingBottomBar(const std::shared_ptr<ViewControllerBase>& screen,
                                             bool animated) {
    auto nav = navigationController();
    if (!screen || !nav) return false;
    // Set before the push so that the flag is already in place when the navigation controller
    // takes the screen.
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, animated);
    return true;
}

bool ViewControllerBase::isOnTop() const {
    auto nav = navigationController();
    // True only for the top screen itself, not for a child inside it.
    return nav && nav->topViewController().get() == this;
}

std::shared_ptr<TabBarController> ViewControllerBase::tabBarController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    return nullptr;
}

std::shared_ptr<Responder> ViewControllerBase::nextResponder() const {
    if (view_) {
        if (auto up = view_->superview()) return up;
    }
    return parentViewController();
}

// --- appearance ---

void ViewControllerBase::beginAppearanceTransition(bool appearing, bool animated) {
    // A hook may release the last other owner; this keeps the controller alive to the end of the
    // call.
    auto keep = weak_from_this().lock();
    if (appearing) {
        // A repeated call stops here and does not reach the children. A reversal does pass: a
        // controller told to disappear while Appearing goes straight to Disappearing and never
        // gets `viewDidAppear()` for the cut-off start.
        if (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing) return;
        appearState_ = AppearState::Appearing;
        lastAppearanceAnimated_ = animated;
        loadViewIfNeeded();
        placeShownChildViews();
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing) return;
        appearState_ = AppearState::Disappearing;
        lastAppearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& child : childrenForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewControllerBase::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        // Uses the flag saved by the matching begin call, so both halves report the same
        // `animated` value.
        viewDidAppear(lastAppearanceAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(lastAppearanceAnimated_);
    } else {
        // No begin call is waiting, so a stray or second end call does nothing, for the children
        // too.
        return;
    }
    for (auto& child : childrenForAppearance()) child->endAppearanceTransition();
}

// Runs once, from the timer or early from `start()`. The order matters: the container's view
// changes, then the "did" calls, then the completion, which therefore sees settled states.
void AppearanceTransition::finish() {
    if (finished) return;
    finished = true;
    if (timer) RunLoop::main().cancel(timer);
    timer = 0;
    // Drop the step once run: a finished transition kept by its container must not keep the
    // controllers that left alive.
    auto before = std::move(beforeDidCalls);
    beforeDidCalls = nullptr;
    if (before) before();
    for (auto& c : controllers) c->endAppearanceTransition();
    auto done = std::move(completion);
    controllers.clear();
    if (done) done();
}

std::shared_ptr<AppearanceTransition> AppearanceTransition::start(
    std::shared_ptr<AppearanceTransition>& pending,
    const std::vector<std::shared_ptr<ViewControllerBase>>& disappearing,
    const std::vector<std::shared_ptr<ViewControllerBase>>& appearing, bool animated,
    std::function<void()> beforeDidCalls, std::function<void()> completion) {
    if (pending) {
        // The local copy keeps the old transition alive while it finishes, and the slot is emptied
        // first. Finishing it before the new "will" calls keeps each controller's calls in pairs.
        auto previous = pending;
        pending.reset();
        previous->finish();
    }
    auto t = std::make_shared<AppearanceTransition>();
    t->beforeDidCalls = std::move(beforeDidCalls);
    t->completion = std::move(completion);
    for (auto& c : disappearing) {
        if (!c) continue;
        t->controllers.push_back(c);
        c->beginAppearanceTransition(false, animated);
    }
    for (auto& c : appearing) {
        if (!c) continue;
        t->controllers.push_back(c);
        c->beginAppearanceTransition(true, animated);
    }
    if (animated) {
        pending = t;
        t->timer = RunLoop::main().schedule(ViewControllerBase::kTransitionDuration, [t] {
            // The timer has fired, so `finish()` must not try to cancel it.
            t->timer = 0;
            t->finish();
        });
    } else {
        // Without animation everything, completion included, has run before `start()` returns, and
        // `pending` stays empty.
        t->finish();
    }
    return t;
}

// --- modal presentation ---

std::shared_ptr<ViewControllerBase> ViewControllerBase::presentationRoot() {
    auto root = sharedAs<ViewControllerBase>();
    while (auto up = root->parentViewController()) root = up;
    return root;
}

std::shared_ptr<ViewControllerBase> ViewControllerBase::presentingViewController() const {
    for (const ViewControllerBase* c = this; c; c = c->parent_)
        if (auto p = c->presenting_.lock()) return p;
    return nullptr;
}

std::shared_ptr<ViewControllerBase> ViewControllerBase::presentedViewController() const {
    const ViewControllerBase* root = this;
    while (root->parent_) root = root->parent_;
    return root->presented_;
}

bool ViewControllerBase::isBeingPresented() const {
    return beingPresented_;
}

void ViewControllerBase::present(std::shared_ptr<ViewControllerBase> controller, bool animated,
                                 std::function<void()> completion) {
    if (!controller) return;
    auto root = presentationRoot();
    // A refused call drops its completion without running it.
    if (root->presented_ || controller->presenting_.lock() || controller->parent_ || controller == root) {
        consoleLog("present: " + root->className() + " is already presenting or " + controller->className() +
                   " is in use; ignored");
        return;
    }
    root->presented_ = controller;
    controller->presenting_ = root;
    controller->beingPresented_ = true;
    // Loaded after the links are set, so `viewDidLoad()` can already ask for
    // `presentingViewController()`.
    auto presentedView = controller->view();
    auto rootView = root->viewIfLoaded();
    auto window = rootView ? rootView->window() : nullptr;
    if (window) {
        presentedView->setFrame(window->bounds());
        presentedView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        window->addSubview(presentedView);
    }
    bool fullScreen = controller->modalStyle_ == ModalPresentationStyle::FullScreen;
    bool onScreen = root->isOnScreen();
    std::vector<std::shared_ptr<ViewControllerBase>> disappearing, appearing;
    // With the root on screen, a full-screen presentation makes the root disappear and the
    // controller appear; in other styles the root stays Appeared. Off screen both lists are empty,
    // but the completion still runs.
    if (onScreen && fullScreen) disappearing.push_back(root);
    if (onScreen) appearing.push_back(controller);
    // The step is stored in a transition the root itself holds, so a strong capture of the root
    // would form a cycle until it finished.
    std::weak_ptr<ViewControllerBase> weakRoot = root, weakPresented = controller;
    AppearanceTransition::start(
        root->modalTransition_, disappearing, appearing, animated,
        [weakRoot, weakPresented, fullScreen] {
            auto r = weakRoot.lock();
            auto p = weakPresented.lock();
            if (p) p->beingPresented_ = false;
            // A dismissal during the animation has already cleared `presented_`; the root's view
            // must then stay where it is.
            if (!r || !p || r->presented_ != p || !fullScreen) return;
            // The covered screen leaves the window until the dismissal puts it back.
            auto covered = r->viewIfLoaded();
            auto holder = covered ? covered->superview() : nullptr;
            if (!holder) return;
            auto& subs = holder->subviews();
            // With subviews [covered, presented] the index is 0; removal leaves [presented], and
            // inserting at 0 on dismissal puts the covered view back underneath.
            r->coveredSuperview_ = holder;
            r->coveredIndex_ =
                static_cast<size_t>(std::find(subs.begin(), subs.end(), covered) - subs.begin());
            covered->removeFromSuperview();
        },
        std::move(completion));
}

// What this tree presents goes first, and only otherwise the tree itself. If A presents B and B
// presents C, a call on B removes C, and a second call removes B. With nothing to dismiss, the
// completion does not run.
void ViewControllerBase::dismiss(bool animated, std::function<void()> completion) {
    auto root = presentationRoot();
    if (root->presented_) {
        root->dismissPresented(animated, std::move(completion));
    } else if (auto presenting = root->presenting_.lock()) {
        presenting->dismissPresented(animated, std::move(completion));
    }
}

void ViewControllerBase::dismissPresented(bool animated, std::function<void()> completion) {
    auto keep = sharedAs<ViewControllerBase>();
    // Everything presented above this controller goes; only the top one is on screen.
    std::vector<std::shared_ptr<ViewControllerBase>> chain;
    // If A presents B and B presents C, a call on A collects B, then C, and C is the top. The list
    // also keeps them alive once the links are cleared.
    for (auto p = presented_; p; p = p->presentationRoot()->presented_) chain.push_back(p);
    if (chain.empty()) return;
    auto top = chain.back();
    // Read before the views and links change.
    bool topOnScreen = top->isOnScreen();
    // Put the covered view back where it was, under the presented views.
    if (view_ && !view_->superview()) {
        if (auto holder = coveredSuperview_.lock()) holder->insertSubview(view_, coveredIndex_);
    }
    coveredSuperview_.reset();
    for (auto& p : chain) {
        auto pr = p->presentationRoot();
        pr->presenting_.reset();
        pr->presented_.reset();
        pr->beingPresented_ = false;
    }
    // The links must be cleared before `start()`, which may finish a presentation still under way;
    // its step checks them before taking the root's view out.
    presented_.reset();
    // False when the presentation was not full screen: this controller never disappeared, so it
    // gets no appearance calls. Disappearing counts too, for a dismissal that interrupts the
    // presentation.
    bool selfCovered = appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing;
    std::vector<std::shared_ptr<ViewControllerBase>> disappearing, appearing;
    if (topOnScreen) disappearing.push_back(top);
    if (topOnScreen && selfCovered) appearing.push_back(keep);
    // Presented controllers in between were not on screen; they only leave.
    AppearanceTransition::start(
        modalTransition_, disappearing, appearing, animated,
        [chain] {
            // The views stay in the window through the animation and are gone by the time
            // `viewDidDisappear()` runs.
            for (auto& p : chain)
                if (auto v = p->viewIfLoaded()) v->removeFromSuperview();
        },
        std::move(completion));
}

}  // namespace platform
