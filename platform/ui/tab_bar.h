#pragma once
// The tab bar: one TabBarButton per item, evenly spread by default. An app's own bar subclasses
// TabBar, calls TabBar::layoutSubviews() and then moves the buttons (found among its subviews as
// TabBarButton) and adds its own views (a centre button, a dot).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text/font.h"

namespace platform {

class TabBar;

class TabBarItem {
  public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::string imageName, std::string selectedImageName);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& imageName() const { return imageName_; }
    void setImageNamed(std::string name);
    const std::string& selectedImageName() const { return selectedImageName_; }
    void setSelectedImageNamed(std::string name);
    // Whether the images keep their own colours instead of the bar's tint.
    void setImageOriginal(bool o) { imageOriginal_ = o; }
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge);
    // Title font and colour for the normal and the selected state.
    void setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, bool selected = false);
    std::optional<Font> titleFont(bool selected) const;
    std::optional<Color> titleColor(bool selected) const;
    Point titlePositionAdjustment() const { return titleOffset_; }
    void setTitlePositionAdjustment(Point offset);
    EdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(const EdgeInsets& insets);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

  private:
    friend class TabBar;
    void changed();
    std::string title_, imageName_, selectedImageName_;
    bool imageOriginal_ = false;
    std::optional<std::string> badge_;
    std::optional<Font> fonts_[2];
    std::optional<Color> colors_[2];
    Point titleOffset_;
    EdgeInsets imageInsets_;
    bool enabled_ = true;
    int tag_ = 0;
    std::weak_ptr<TabBar> bar_;
};

// The button of one item: image above title, a badge at the image's top right.
class TabBarButton : public Control {
  public:
    static constexpr double kImageSide = 25;

    TabBarButton(std::shared_ptr<TabBarItem> item, size_t index);
    std::string className() const override { return "TabBarButton"; }
    // Title in quotes and the badge ("badge=3") when shown.
    std::string describe() const override;

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    size_t index() const { return index_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Label> badgeLabel() const { return badgeLabel_; }
    // Reads the item again (title, images, badge, colours for the selected state).
    void refresh(const Color& tint, const Color& unselectedTint);
    void layoutSubviews() override;

  private:
    std::shared_ptr<TabBarItem> item_;
    size_t index_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> badgeLabel_;
};

class TabBarDelegate {
  public:
    virtual ~TabBarDelegate() = default;
    virtual void tabBarDidSelectItem(TabBar& bar, TabBarItem& item) {}
};

class TabBar : public View {
  public:
    static constexpr double kDefaultHeight = 49;

    TabBar();
    explicit TabBar(const Rect& frame);
    std::string className() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    // Replaces the buttons with one per item.
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    std::vector<std::shared_ptr<TabBarButton>> buttons() const;

    std::weak_ptr<TabBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TabBarDelegate> d) { delegate_ = std::move(d); }
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c);
    const std::string& backgroundImageName() const { return backgroundImageName_; }
    void setBackgroundImageNamed(std::string name) { backgroundImageName_ = std::move(name); }
    const std::string& shadowImageName() const { return shadowImageName_; }
    void setShadowImageNamed(std::string name) { shadowImageName_ = std::move(name); }
    void setTranslucent(bool t) { translucent_ = t; }

    // A tap on a button: the owner (a tab bar controller) decides; then the delegate hears of it.
    void buttonTapped(size_t index);
    // Set by the tab bar controller that owns the bar: returns whether the item got selected.
    std::function<bool(size_t index)> selectionHandler;

    // Spreads the buttons evenly over the width.
    void layoutSubviews() override;
    // Re-reads every item (titles, badges, colours).
    void refreshButtons();

  private:
    void itemChanged();
    friend class TabBarItem;
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::shared_ptr<TabBarItem> selected_;
    std::weak_ptr<TabBarDelegate> delegate_;
    std::optional<Color> barTintColor_;
    std::optional<Color> unselectedTint_;
    std::string backgroundImageName_, shadowImageName_;
    bool translucent_ = true;
};

}  // namespace platform
