#pragma once
// The view tree: a rectangle with a place in its superview, appearance, subviews, layout, hit testing
// and gesture recognisers. Views live in shared_ptr; a view holds its subviews strongly and its
// superview by a plain pointer, which the superview clears when it lets the view go.
//
//   auto card = View::create<View>(Rect(10, 10, 300, 80));
//   card->setBackgroundColor(Color::white());
//   parent->addSubview(card);
//
// Geometry follows the phone's model: a view keeps its centre (in the superview's space), its bounds
// (its own space; bounds.origin is where its content is scrolled to) and a transform about its centre.
// frame() is computed from those three.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/animation.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/responder.h"

namespace platform {

class GestureRecognizer;
class LayoutConstraint;
class ViewControllerBase;
class Window;
struct LayerAnimation;

// How a view's frame follows its superview's size changes (when the superview autoresizes subviews).
enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// How content (an image) is placed in a view's bounds.
enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// Options of the block animations; they change nothing headless but are recorded for tests.
enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationCurveEaseInOut = 0,
    AnimationCurveEaseIn = 1 << 16,
    AnimationCurveEaseOut = 2 << 16,
    AnimationCurveLinear = 3 << 16,
    AnimationAllowUserInteraction = 1 << 1,
    AnimationBeginFromCurrentState = 1 << 2,
    TransitionFlipFromLeft = 1 << 20,
    TransitionFlipFromRight = 2 << 20,
    TransitionCrossDissolve = 5 << 20,
};

class View : public Responder {
  public:
    // View::create<Label>(…) is std::make_shared<Label>(…), spelled the same for every view class.
    template <class T = View, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    // A view as its nib would give it: made, then its own `awakeFromNib()` set-up.
    template <class T, class... Args>
    static std::shared_ptr<T> fromNib(Args&&... args) {
        auto view = create<T>(std::forward<Args>(args)...);
        view->awakeFromNib();
        return view;
    }

    View();
    explicit View(const Rect& frame);
    ~View() override;

    // The class name the tree dump prints ("View", "Label", "Button", …); subclasses override.
    virtual std::string className() const { return "View"; }
    // Text this view adds to the tree dump (label text, button title, image name); empty by default.
    virtual std::string describe() const { return {}; }
    // A row of a list (a table or collection cell): text measured inside it is bounded (see Label).
    virtual bool isListRow() const { return false; }

    // --- geometry ---
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center) { center_ = center; }
    Transform transform() const { return transform_; }
    void setTransform(const Transform& t) { transform_ = t; }

    // Frame accessors: each reads the frame, each setter keeps the other values.
    double x() const { return frame().minX(); }
    double y() const { return frame().minY(); }
    double width() const { return frame().width(); }
    double height() const { return frame().height(); }
    Size size() const { return frame().size; }
    Point origin() const { return frame().origin; }
    double centerX() const { return center_.x; }
    double centerY() const { return center_.y; }
    void setX(double x);
    void setY(double y);
    void setWidth(double width);
    void setHeight(double height);
    void setSize(Size size);
    void setOrigin(Point origin);
    void setCenterX(double x) { center_.x = x; }
    void setCenterY(double y) { center_.y = y; }

    // --- appearance ---
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
    double alpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a; }
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden) { hidden_ = hidden; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> c) { borderColor_ = c; }
    // Own tint, else the superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> c) { tintColor_ = c; }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode m) { contentMode_ = m; }
    void setOpaque(bool o) { opaque_ = o; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }

    // --- hierarchy ---
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Null also while the superview is still being constructed (not yet owned by a shared_ptr).
    std::shared_ptr<View> superview() const;
    // The window this view is in, or null when its root is no window.
    std::shared_ptr<Window> window() const;
    // Adding a view that has a superview moves it; adding it to its own superview brings it to the front.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOf(const View* ancestor) const;
    // Root of the tree this view is in (itself when it has no superview).
    std::shared_ptr<View> rootView();

    // Whether the view would show: it and every ancestor not hidden and with alpha above 0.01.
    bool isVisibleInTree() const;

    // --- layout ---
    // Position subviews. Called by layoutIfNeeded(); override and call View::layoutSubviews() first.
    virtual void layoutSubviews() {}
    // Marks the view; its layout runs on the loop's next turn or at the next layoutIfNeeded().
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs pending layout of this view and of its subtree now, parents before children.
    void layoutIfNeeded();
    // The size the view would like within `size`; by default its current size.
    virtual Size sizeThatFits(Size size) const { return bounds_.size; }
    // Sets the size to sizeThatFits(current size), keeping the origin.
    void sizeToFit();
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }

    // Named constraints the view's own layout code reads (there is no solver).
    void addConstraint(std::shared_ptr<LayoutConstraint> constraint);
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    std::shared_ptr<LayoutConstraint> constraintWithIdentifier(const std::string& identifier) const;

    // --- coordinates ---
    // A point or rectangle of this view's space in `other`'s space; null means the window (the root's
    // superview space).
    Point convertPointTo(Point p, const View* other) const;
    Point convertPointFrom(Point p, const View* other) const;
    Rect convertRectTo(const Rect& r, const View* other) const;
    Rect convertRectFrom(const Rect& r, const View* other) const;
    Point convertPointTo(Point p, const std::shared_ptr<View>& other) const {
        return convertPointTo(p, other.get());
    }
    Point convertPointFrom(Point p, const std::shared_ptr<View>& other) const {
        return convertPointFrom(p, other.get());
    }
    Rect convertRectTo(const Rect& r, const std::shared_ptr<View>& other) const {
        return convertRectTo(r, other.get());
    }
    Rect convertRectFrom(const Rect& r, const std::shared_ptr<View>& other) const {
        return convertRectFrom(r, other.get());
    }

    // --- touches ---
    // The deepest visible, interactive view under `p` (in this view's space), front-most first. A view
    // that is hidden, nearly transparent or not interactive takes no touch, nor does anything inside
    // it; a point outside a view's bounds reaches none of its subviews.
    virtual std::shared_ptr<View> hitTest(Point p);
    virtual bool pointInside(Point p) const { return bounds_.contains(p); }

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const;

    std::shared_ptr<Responder> nextResponder() const override;
    // Resigns the first responder if it is this view or inside it (force: even if it refuses).
    bool endEditing(bool force = false);

    // --- animation (see animation.cpp) ---
    // `changes` apply at once; `completion(true)` runs `duration` (+ delay) seconds later on the main
    // loop's clock, or at once when the duration is 0 or less.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                        std::function<void(bool)> completion = {});
    static void animateWithSpring(double duration, double delay, double damping, double velocity,
                                  unsigned options, const std::function<void()>& changes,
                                  std::function<void(bool)> completion = {});
    static void transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                           const std::function<void()>& changes, std::function<void(bool)> completion = {});
    // Layer animations by key (a shake, a spin): they change no property; each stays listed until its
    // time is over, then goes and its completion runs with true. Replacing or removing one early runs
    // its completion with false.
    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    const LayerAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

  protected:
    // Hierarchy hooks.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    // For constructors, which can't hand out `this` yet: the recogniser learns its view on first use.
    void addGestureRecognizerEarly(std::shared_ptr<GestureRecognizer> recognizer);
    // Called after the bounds' size changed (the default lays out and autoresizes subviews).
    virtual void boundsSizeDidChange(Size oldSize);

  private:
    friend class ViewControllerBase;
    struct Running;

    void attach(std::shared_ptr<View> view, size_t index);
    void markSubtreeDirty();
    void detachFromSuperview();
    void notifyMovedToWindow(Window* oldWindow);
    void resizeWithSuperview(Size oldSize, Size newSize);
    Point toSuperview(Point p) const;
    Point fromSuperview(Point p) const;
    Point toScreen(Point p) const;
    Point fromScreen(Point p) const;
    Window* windowRaw() const;

    Point center_;
    Rect bounds_;
    Transform transform_;
    std::optional<Color> backgroundColor_;
    std::optional<Color> borderColor_;
    std::optional<Color> tintColor_;
    double alpha_ = 1;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = false;
    bool subtreeNeedsLayout_ = false;  // this view or one below it waits for layout
    unsigned autoresizingMask_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::vector<std::shared_ptr<View>> subviews_;
    // Raw: the superview owns this view through its subviews, and clears the link when it lets the
    // view go or dies. That lets constructors build their subviews.
    View* superview_ = nullptr;
    std::weak_ptr<ViewControllerBase> controller_;  // set while this is a controller's root view
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<Running>> animations_;
};

}  // namespace platform
