#pragma once
// Pull-to-refresh headers and load-more footers of scroll views (tables, collections): the shared
// base. A component sits in its scroll view (as a subview), follows the scroll view's offset and the
// end of a drag, and moves through its states:
//
//   Idle ─(pulled far enough)→ Pulling ─(released)→ Refreshing ─(endRefreshing)→ Idle
//                               └(pushed back)→ Idle                └(endRefreshingWithNoMoreData)→
//                               NoMoreData
//
// Entering Refreshing runs the refreshing action on the main loop's next turn (not inside the call),
// so an action may end the refresh at once. Subclasses (the app's own footer) override prepare()
// (once, before first use), placeSubviews() (each layout) and setState() (calling the base first;
// state() still holds the old state until the base runs).
//
//   auto header = View::create<RefreshNormalHeader>();
//   header->setRefreshingTarget(weakAs<EmergencyVC>(), &EmergencyVC::loadNewData);
//   setRefreshHeader(*tableView, header);

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace platform {

// The grey of the components' state and time texts.
inline const Color kRefreshTextColor = Color::rgb255(90, 90, 90);

// The numbering the app uses.
enum class RefreshState { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };

class RefreshComponent : public View, public ScrollViewDelegate {
  public:
    using Action = std::function<void(RefreshComponent& sender)>;

    RefreshComponent();
    ~RefreshComponent() override;
    std::string className() const override { return "RefreshComponent"; }

    // --- the refreshing action ---
    void setRefreshingBlock(std::function<void()> block);
    // `f` is called as f(target, component) or f(target); the target is held weakly.
    template <class T, class F>
    void setRefreshingTarget(const std::weak_ptr<T>& target, F f) {
        action_ = [target, f](RefreshComponent& sender) {
            if (auto t = target.lock()) {
                if constexpr (std::is_invocable_v<F, T&, RefreshComponent&>)
                    std::invoke(f, *t, sender);
                else
                    std::invoke(f, *t);
            }
        };
    }
    template <class T, class F>
    void setRefreshingTarget(const std::shared_ptr<T>& target, F f) {
        setRefreshingTarget(std::weak_ptr<T>(target), f);
    }

    // --- state ---
    RefreshState state() const { return state_; }
    // Subclasses call the base first. Setting the current state again does nothing.
    virtual void setState(RefreshState state);
    bool isRefreshing() const {
        return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh;
    }
    void beginRefreshing();
    // Back to Idle (from Refreshing, or from Pulling when a host gives up).
    void endRefreshing();

    // How far it is pulled out, 0…1 and beyond; with automaticallyChangeAlpha the alpha follows it
    // (except while refreshing, when it shows fully).
    double pullingPercent() const { return pullingPercent_; }
    virtual void setPullingPercent(double percent);
    bool automaticallyChangeAlpha() const { return autoAlpha_; }
    void setAutomaticallyChangeAlpha(bool a);

    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }
    // The scroll view's insets before this component changed them.
    EdgeInsets scrollViewOriginalInset() const { return originalInset_; }

    // --- hooks ---
    // Once, before the component is first placed or changes state. Call the base first.
    virtual void prepare() {}
    // Places the component in its scroll view and its subviews. Call the base first.
    virtual void placeSubviews() {}
    virtual void scrollViewContentOffsetDidChange() {}
    // Hosts that are plain scroll views call it after changing the content size; tables and
    // collection views do it themselves.
    virtual void scrollViewContentSizeDidChange();
    // The finger left the scroll view.
    virtual void scrollViewDidEndDraggingHook() {}
    // The scroll view's content inset changed (the scroll view tells it).
    virtual void scrollViewContentInsetDidChange() {}

    void layoutSubviews() override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

  protected:
    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;
    // Called after it was attached to (or is about to leave) a scroll view.
    virtual void didAttach(ScrollView& scrollView) {}
    virtual void willDetach(ScrollView& scrollView) {}
    void ensurePrepared();
    // Runs the action on the next turn of the main loop.
    void executeRefreshingCallback();
    void setOriginalInset(const EdgeInsets& insets) { originalInset_ = insets; }

  private:
    RefreshState state_ = RefreshState::Idle;
    Action action_;
    std::weak_ptr<ScrollView> scrollView_;
    EdgeInsets originalInset_;
    double pullingPercent_ = 0;
    bool autoAlpha_ = false;
    bool prepared_ = false;
};

class RefreshHeader;
class RefreshFooter;

// The scroll view's header or footer: setting one replaces (removes) the one before; null removes.
void setRefreshHeader(ScrollView& scrollView, std::shared_ptr<RefreshHeader> header);
std::shared_ptr<RefreshHeader> refreshHeader(const ScrollView& scrollView);
void setRefreshFooter(ScrollView& scrollView, std::shared_ptr<RefreshFooter> footer);
std::shared_ptr<RefreshFooter> refreshFooter(const ScrollView& scrollView);
// Tells the scroll view's refresh components that its content size changed.
void notifyRefreshContentSizeChanged(ScrollView& scrollView);
// Tells the scroll view's refresh components that its content inset changed.
void notifyRefreshContentInsetChanged(ScrollView& scrollView);

}  // namespace platform
