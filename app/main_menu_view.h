#pragma once
// The signed-in user's crop menu on the home screen: a horizontally paged grid of two rows of five
// tiles, every page closed by a "更多" tile, with a page indicator below. A tap tells the delegate
// the crop id and the crop name.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/view.h"

class MainInterfaceListModel;
class MainCropList;

// One entry of the menu: a stored crop row of the home grid, or the menu's own "更多" record.
using MainMenuEntry = std::variant<std::shared_ptr<MainInterfaceListModel>, std::shared_ptr<MainCropList>>;
// The mutable list the caller hands over; the menu inserts its "更多" entries into it.
using MainMenuData = std::shared_ptr<std::vector<MainMenuEntry>>;

std::string menuEntryName(const MainMenuEntry& entry);
std::string menuEntryImageName(const MainMenuEntry& entry);
std::string menuEntryCropId(const MainMenuEntry& entry);

class MainMenuDelegate {
  public:
    virtual ~MainMenuDelegate() = default;
    // The crop's id as the server sent it (a text, exact to every digit), never read into a number.
    virtual void jumpVCMethod_title(const std::string& cropId, const std::string& title) = 0;
};

class MainMenuView : public platform::View, public platform::ScrollViewDelegate {
  public:
    // With no list, an empty view of the frame.
    MainMenuView(const platform::Rect& frame, MainMenuData menuData);
    std::string className() const override { return "MainMenuView"; }

    std::weak_ptr<MainMenuDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MainMenuDelegate> d);
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::View>& backView() const { return backView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

    void globleViewMethod_bgView_tag_model(const platform::Rect& frame,
                                           const std::shared_ptr<platform::View>& bgView, long tag,
                                           const MainMenuEntry& model);
    void OnTapBtnView(platform::GestureRecognizer& recognizer);
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  private:
    std::weak_ptr<MainMenuDelegate> delegate_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::View> backView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    // Tiles wait for their tap recogniser until the menu is owned (the recogniser holds it weakly).
    std::vector<std::shared_ptr<platform::View>> tiles_;
    // Each tile's crop id as sent, by tile: an id has more digits than a view's tag holds.
    std::map<const platform::View*, std::string> tileCropIds_;
};
