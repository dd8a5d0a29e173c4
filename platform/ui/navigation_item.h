#pragma once
// What a controller shows in a navigation bar: its title or title view, bar button items on the left
// and right, and the back item the next screen's back button uses.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/image/image.h"
#include "platform/ui/view.h"

namespace platform {

// A bar item: a title, an image, or a custom view (whose own controls act). The bar shows a title or
// image item as a Button (barView()); a tap on it runs the item's actions.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& imageName() const { return imageName_; }
    std::shared_ptr<View> customView() const { return customView_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> c);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    void addAction(Action action);
    // An action on a target held weakly; `f` as f(target, item) or f(target).
    template <class T, class F>
    void addTarget(const std::weak_ptr<T>& target, F f) {
        addAction([target, f](BarButtonItem& item) {
            if (auto t = target.lock()) {
                if constexpr (std::is_invocable_v<F, T&, BarButtonItem&>)
                    std::invoke(f, *t, item);
                else
                    std::invoke(f, *t);
            }
        });
    }
    template <class T, class F>
    void addTarget(const std::shared_ptr<T>& target, F f) {
        addTarget(std::weak_ptr<T>(target), f);
    }
    // Runs the actions (what a tap on the item does); nothing when disabled.
    void press();

    // The view a bar shows for this item: the custom view, or a button made once for it.
    std::shared_ptr<View> barView();

  private:
    void updateButton();
    std::string title_;
    std::string imageName_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<View> button_;
    std::vector<Action> actions_;
    std::optional<Color> tintColor_;
    bool enabled_ = true;
    int tag_ = 0;
};

// Every setter tells the bar showing the item, so a change made after a push (in will-appear, or when
// a reply arrives) shows at once.
class NavigationItem {
  public:
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) {
        title_ = std::move(title);
        changed();
    }
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view) {
        titleView_ = std::move(view);
        changed();
    }

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return left_.empty() ? nullptr : left_.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    // The item the next screen's back button shows (its title); its actions are not used: back pops.
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        back_ = std::move(item);
        changed();
    }
    bool hidesBackButton() const { return hidesBackButton_; }

    // Called after each change; the navigation controller showing the item sets it.
    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

  private:
    void changed() {
        if (changeHandler_) changeHandler_();
    }
    std::function<void()> changeHandler_;
    std::optional<std::string> title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_, right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};

}  // namespace platform
