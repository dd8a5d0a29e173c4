/*
 * Keeps a tree of views and works out their geometry, layout, coordinates and touch targets. A
 * view's position is its center, its size and content origin are its bounds, and the frame is
 * derived from these and the transform. Size changes pass down to the subviews and mark the view
 * for layout; the marks climb to the root, and a pass posted on the main run loop walks back down
 * along them. Parents own their subviews through shared pointers, while each subview holds a raw
 * pointer back, so attaching, detaching and destruction must keep both sides in step. Subviews are
 * ordered back to front, which decides who gets a touch first.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/main_thread.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/gesture.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {

View::View() = default;

// Sets the fields directly rather than through setFrame(), so no layout is requested here.
View::View(const Rect& frame) : center_(frame.center()), bounds_(Point{}, frame.size) {}

// Subviews may outlive this view when someone else holds them; clearing their raw back pointer
// keeps it from dangling.
View::~View() {
    for (auto& sub : subviews_) sub->superview_ = nullptr;
}

// --- geometry ---

Rect View::frame() const {
    // The rectangle is built around (0, 0) so that the transform acts about the view's center, and
    // is moved into place afterwards.
    Rect local(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height);
    Rect r = transform_.isIdentity() ? local : transform_.apply(local);
    return r.offsetBy(center_.x, center_.y);
}

// The bounds origin is left alone, so a scrolled view keeps its content position. A pure move
// requests no layout.
void View::setFrame(const Rect& f) {
    Size old = bounds_.size;
    center_ = f.center();
    bounds_.size = f.size;
    if (!(old == f.size)) boundsSizeDidChange(old);
}

// The center stays put, so a new size grows or shrinks the view on both sides: an untransformed
// view spanning x 0 to 100 that is set 140 wide then spans -20 to 120. A change of origin alone
// requests no layout.
void View::setBounds(const Rect& b) {
    Size old = bounds_.size;
    bounds_ = b;
    if (!(old == b.size)) boundsSizeDidChange(old);
}

void View::boundsSizeDidChange(Size oldSize) {
    setNeedsLayout();
    if (autoresizesSubviews_) {
        // Iterates over a copy, which keeps the subviews alive and the loop valid if a resize
        // changes the subview list.
        for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
            sub->resizeWithSuperview(oldSize, bounds_.size);
    }
}

void View::setX(double x) {
    Rect f = frame();
    f.origin.x = x;
    setFrame(f);
}
void View::setY(double y) {
    Rect f = frame();
    f.origin.y = y;
    setFrame(f);
}
void View::setWidth(double w) {
    Rect f = frame();
    f.size.width = w;
    setFrame(f);
}
void View::setHeight(double h) {
    Rect f = frame();
    f.size.height = h;
    setFrame(f);
}
void View::setSize(Size s) {
    setFrame(Rect(frame().origin, s));
}
void View::setOrigin(Point o) {
    setFrame(Rect(o, frame().size));
}

// Shares a change of the superview's length among the flexible parts of one axis (leading margin,
// length, trailing margin) in proportion to their current sizes, or evenly when those are all zero.
static void autoresizeAxis(double& pos, double& len, double oldSuper, double newSuper, bool flexLead,
                           bool flexLen, bool flexTrail) {
    double delta = newSuper - oldSuper;
    if (delta == 0 || (!flexLead && !flexLen && !flexTrail)) return;
    // Taken before anything moves, since the shares depend on the old sizes.
    double lead = pos, trail = oldSuper - pos - len;
    double total = (flexLead ? lead : 0) + (flexLen ? len : 0) + (flexTrail ? trail : 0);
    int count = flexLead + flexLen + flexTrail;
    auto share = [&](bool flex, double part) {
        if (!flex) return 0.0;
        // Example: lead 20, length 60, trail 20 in a superview going from 100 to 140, with length
        // and trail flexible. The flexible total is 80, so the length takes 40 * 60 / 80 = 30 and
        // becomes 90, and the trail is left with 30.
        return total > 0 ? delta * part / total : delta / count;
    };
    // The trailing share is not computed: it is whatever the new lead and length leave over.
    double dLead = share(flexLead, lead), dLen = share(flexLen, len);
    pos += dLead;
    // A superview that shrinks a lot can't push the length below zero.
    len = std::max(0.0, len + dLen);
}

void View::resizeWithSuperview(Size oldSize, Size newSize) {
    if (autoresizingMask_ == AutoresizingNone) return;
    Rect f = frame();
    unsigned m = autoresizingMask_;
    // Both axes are worked out before the single setFrame(), which passes a size change on to this
    // view's own subviews.
    autoresizeAxis(f.origin.x, f.size.width, oldSize.width, newSize.width, m & FlexibleLeftMargin,
                   m & FlexibleWidth, m & FlexibleRightMargin);
    autoresizeAxis(f.origin.y, f.size.height, oldSize.height, newSize.height, m & FlexibleTopMargin,
                   m & FlexibleHeight, m & FlexibleBottomMargin);
    setFrame(f);
}

// --- appearance ---

Color View::tintColor() const {
    // The nearest view with a tint of its own wins, starting with this one; with none up to the
    // root, the default blue is used.
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::rgb255(0, 122, 255);
}

// Searches depth first, this view before its subviews and those from back to front, so with
// duplicate tags the first in that order is returned.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return std::static_pointer_cast<View>(weak_from_this().lock());
    for (auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// One hidden or nearly transparent ancestor is enough to hide the view. Being in a window is not
// checked.
bool View::isVisibleInTree() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ <= 0.01) return false;
    return true;
}

// --- hierarchy ---

Window* View::windowRaw() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // A tree whose root is not a Window gives null, which is how a view outside a window is
    // recognised.
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

std::shared_ptr<Window> View::window() const {
    Window* w = windowRaw();
    return w ? std::static_pointer_cast<Window>(w->weak_from_this().lock()) : nullptr;
}

std::shared_ptr<View> View::rootView() {
    View* v = this;
    while (v->superview_) v = v->superview_;
    return std::static_pointer_cast<View>(v->weak_from_this().lock());
}

std::shared_ptr<View> View::superview() const {
    return superview_ ? std::static_pointer_cast<View>(superview_->weak_from_this().lock()) : nullptr;
}

// A view counts as its own descendant; attach() and endEditing() rely on that.
bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor) return true;
    return false;
}

// The caller must hold a shared pointer to this view: the erase may drop the superview's
// reference, and superview_ is written after it.
void View::detachFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Told while the view is still in the list and still has its superview.
    parent->willRemoveSubview(this);
    auto& subs = parent->subviews_;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [this](auto& s) { return s.get() == this; }),
               subs.end());
    superview_ = nullptr;
}

void View::attach(std::shared_ptr<View> view, size_t index) {
    assertMainThread(__PRETTY_FUNCTION__);
    // Refuses null, and refuses this view or one of its ancestors, which would close the tree into
    // a loop.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    // Read before the view is detached, since afterwards its root no longer leads to the old
    // window.
    Window* oldWindow = view->windowRaw();
    View* oldParent = view->superview_;
    if (oldParent != this) view->willMoveToSuperview(this);
    // A view already in this superview only moves to the new index.
    if (oldParent) {
        if (oldParent == this) {
            auto it = std::find(subviews_.begin(), subviews_.end(), view);
            size_t oldIndex = static_cast<size_t>(it - subviews_.begin());
            subviews_.erase(it);
            // Erasing shifts later positions down by one. In [A, B, C], moving A to index 2
            // becomes index 1 after the erase and gives [B, A, C].
            if (index > oldIndex) --index;
        } else {
            view->detachFromSuperview();
        }
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    view->superview_ = this;
    if (view->needsLayout_ || view->subtreeNeedsLayout_) {
        // markSubtreeDirty() stops at a view already marked, so the mark is cleared first;
        // otherwise the climb would end here and the new ancestors would not learn that this
        // subtree waits for layout.
        view->subtreeNeedsLayout_ = false;
        view->markSubtreeDirty();
    }
    // A move within the same superview changes only the order, so no move callbacks are sent.
    if (oldParent != this) {
        view->didMoveToSuperview();
        didAddSubview(view.get());
        view->notifyMovedToWindow(oldWindow);
    }
    setNeedsLayout();
}

void View::notifyMovedToWindow(Window* oldWindow) {
    Window* now = windowRaw();
    // Nothing changed for this view, and its subviews share the same root, so the walk stops here.
    if (now == oldWindow) return;
    // A first responder that leaves the window gives up its status.
    if (!now && isFirstResponder()) resignFirstResponder();
    didMoveToWindow();
    // Each subview is visited too, so a first responder deep inside a removed subtree is also
    // asked to resign.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyMovedToWindow(oldWindow);
}

void View::addSubview(std::shared_ptr<View> view) {
    attach(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
    attach(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // With an unknown sibling the view goes to the front. The index is counted before the move;
    // attach() corrects it if the view already sits lower in this superview.
    attach(std::move(view),
           it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1);
}

// The view takes the sibling's index and pushes it one up; with an unknown sibling it goes to the
// front here too.
void View::insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attach(std::move(view),
           it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()));
}

void View::removeFromSuperview() {
    assertMainThread(__PRETTY_FUNCTION__);
    View* parent = superview_;
    if (!parent) return;
    // The superview's reference may be the last one: hold the view until it is out.
    std::shared_ptr<View> keep;
    for (auto& s : parent->subviews_)
        if (s.get() == this) keep = s;
    // The order matters: the old window is read while the view is still in the tree, and the
    // window callbacks come after the detach, when windowRaw() gives the new state.
    Window* oldWindow = windowRaw();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow);
    parent->setNeedsLayout();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    // The last subview is the front one, the first that hitTest() tries.
    subviews_.push_back(view);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
}

// --- layout ---

void View::markSubtreeDirty() {
    // Stopping at the first marked view keeps repeated requests cheap. It relies on the ancestors
    // of a marked view being marked as well, or the pass from the root would not reach it.
    for (View* v = this; v && !v->subtreeNeedsLayout_; v = v->superview_) v->subtreeNeedsLayout_ = true;
}

void View::setNeedsLayout() {
    if (needsLayout_) {
        markSubtreeDirty();
        return;
    }
    needsLayout_ = true;
    markSubtreeDirty();
    // The pass starts at the root so that parents place children before those lay out their own;
    // it only walks into subtrees that wait for layout.
    std::weak_ptr<Responder> weak = weak_from_this();
    if (weak.expired()) return;  // not yet owned by a shared_ptr (during construction)
    // Holds the view weakly, so a waiting pass doesn't keep it alive, and looks up the root when
    // it runs, since the view may have moved by then.
    RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<View>(weak.lock());
        if (!self) return;
        if (auto root = self->rootView()) root->layoutIfNeeded();
    });
}

void View::layoutIfNeeded() {
    if (!needsLayout_ && !subtreeNeedsLayout_) return;
    // Keeps the view alive if a callback below removes it from its superview.
    auto keep = weak_from_this().lock();
    subtreeNeedsLayout_ = false;
    if (needsLayout_) {
        // Both marks are cleared before the callbacks, so a request made during layout marks the
        // view again instead of being lost.
        needsLayout_ = false;
        auto controller = controller_.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Runs after this view's own layout, so subviews it has just resized or added are laid out in
    // the same pass.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    setFrame(Rect(frame().origin, s));
}

void View::addConstraint(std::shared_ptr<LayoutConstraint> constraint) {
    if (!constraint) return;
    constraints_.push_back(std::move(constraint));
    setNeedsLayout();
}

std::shared_ptr<LayoutConstraint> View::constraintWithIdentifier(const std::string& identifier) const {
    for (auto& c : constraints_)
        if (c->identifier() == identifier) return c;
    return nullptr;
}

// --- coordinates ---

Point View::toSuperview(Point p) const {
    // The middle of the bounds lands on the center, so a shifted bounds origin scrolls the
    // content. With bounds (0, 50, 100, 100) and center (50, 50), the point (10, 60) becomes (-40,
    // -40) from the middle and (10, 10) in the superview.
    Point q{p.x - bounds_.midX(), p.y - bounds_.midY()};
    if (!transform_.isIdentity()) q = transform_.apply(q);
    return {center_.x + q.x, center_.y + q.y};
}

// Undoes toSuperview() step by step in reverse: center, transform, bounds.
Point View::fromSuperview(Point p) const {
    Point q{p.x - center_.x, p.y - center_.y};
    if (!transform_.isIdentity()) q = transform_.inverted().apply(q);
    return {q.x + bounds_.midX(), q.y + bounds_.midY()};
}

Point View::toScreen(Point p) const {
    // The root's own center and transform are applied too, so the result lies in the space outside
    // the root.
    for (const View* v = this; v; v = v->superview_) p = v->toSuperview(p);
    return p;
}

Point View::fromScreen(Point p) const {
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_) chain.push_back(v);
    // Each step needs a point in the superview's coordinates, so the chain is walked from the root
    // down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

// Going through screen coordinates lets the two views be in different trees. A null view stands
// for the screen itself.
Point View::convertPointTo(Point p, const View* other) const {
    Point s = toScreen(p);
    return other ? other->fromScreen(s) : s;
}

Point View::convertPointFrom(Point p, const View* other) const {
    Point s = other ? other->toScreen(p) : p;
    return fromScreen(s);
}

// The smallest upright rectangle around four points, in whatever order a transform has left them.
static Rect boundingBox(const Point (&ps)[4]) {
    double x0 = ps[0].x, x1 = ps[0].x, y0 = ps[0].y, y1 = ps[0].y;
    for (auto& p : ps) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectTo(const Rect& r, const View* other) const {
    // All four corners are converted because a rotation can make any of them the outermost. A
    // square of side 100 turned by 45 degrees gives a box about 141 wide.
    Point ps[4] = {convertPointTo({r.minX(), r.minY()}, other), convertPointTo({r.maxX(), r.minY()}, other),
                   convertPointTo({r.minX(), r.maxY()}, other), convertPointTo({r.maxX(), r.maxY()}, other)};
    return boundingBox(ps);
}

Rect View::convertRectFrom(const Rect& r, const View* other) const {
    Point ps[4] = {
        convertPointFrom({r.minX(), r.minY()}, other), convertPointFrom({r.maxX(), r.minY()}, other),
        convertPointFrom({r.minX(), r.maxY()}, other), convertPointFrom({r.maxX(), r.maxY()}, other)};
    return boundingBox(ps);
}

// --- touches ---

std::shared_ptr<View> View::hitTest(Point p) {
    // A view ruled out here takes its whole subtree with it, and the touch goes on to whatever
    // lies behind.
    if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01) return nullptr;
    // Subviews are not tried when the point misses this view, even if they stick out beyond it.
    if (!pointInside(p)) return nullptr;
    // Front to back, so of overlapping subviews the front one gets the touch; this view takes it
    // when none does.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto sub = *it;
        if (auto hit = sub->hitTest(sub->fromSuperview(p))) return hit;
    }
    return std::static_pointer_cast<View>(weak_from_this().lock());
}

Point Touch::locationIn(const View* v) const {
    return v ? v->convertPointFrom(windowLocation, nullptr) : windowLocation;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view at a time. Adding it again to the same view moves it to the
    // end of the list instead of listing it twice.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    // In a constructor the view can't hand itself out yet; the recogniser learns it on first use.
    recognizer->view_ = std::static_pointer_cast<View>(weak_from_this().lock());
    gestureRecognizers_.push_back(std::move(recognizer));
}

// Leaves the recognizer's view unset; gestureRecognizers() fills it in once a shared pointer owns
// this view.
void View::addGestureRecognizerEarly(std::shared_ptr<GestureRecognizer> recognizer) {
    if (recognizer) gestureRecognizers_.push_back(std::move(recognizer));
}

const std::vector<std::shared_ptr<GestureRecognizer>>& View::gestureRecognizers() const {
    for (auto& r : gestureRecognizers_) {
        if (r->view_.expired()) {
            if (auto self = std::const_pointer_cast<Responder>(weak_from_this().lock()))
                r->view_ = std::static_pointer_cast<View>(self);
        }
    }
    return gestureRecognizers_;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    (*it)->view_.reset();
    // The view link is cleared before the erase, which may release the recognizer.
    gestureRecognizers_.erase(it);
}

// A view with a controller hands events to it before the superview.
std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = controller_.lock()) return controller;
    return superview();
}

bool View::endEditing(bool force) {
    auto current = Responder::currentFirstResponder();
    auto view = std::dynamic_pointer_cast<View>(current);
    // True also when nothing is being edited or the first responder lies outside this subtree:
    // there is nothing to end.
    if (!view || !view->isDescendantOf(this)) return true;
    if (view->resignFirstResponder()) return true;
    if (!force) return false;
    // A forced end takes the status away even from a view that refuses.
    view->forceResignFirstResponder();
    return true;
}

}  // namespace platform
