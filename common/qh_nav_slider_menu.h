#pragma once
// QHNavSliderMenu: a horizontal strip of tabs, one button per title. The chosen tab is marked by its
// title colour and, in the text mode, by a line that slides under it; the strip scrolls to keep it
// in view. Taps go to the delegate.
//
//   auto menu = QHNavSliderMenu::initWithFrame_andStyleModel_andDelegate_showType(
//       Rect(0, 64, W - 50, 50), style, weakAs<VKBringMoneyViewController>(), 0);

#include <cstdint>
#include <memory>
#include <string>

#include "common/qh_nav_slider_menu_style_model.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

class QHNavSliderMenuDelegate {
  public:
    virtual ~QHNavSliderMenuDelegate() = default;
    // A change of tab.
    virtual void navSliderMenuDidSelectAtRow(int64_t row) = 0;
    // The chosen tab tapped again.
    virtual void navSliderMenuDidReSelectAtRow(int64_t row) {}
    virtual void navScrollViewDidScroll(platform::Point contentOffset) {}
};

class QHNavSliderMenu : public platform::View, public platform::ScrollViewDelegate {
  public:
    static constexpr int kButtonTagBase = 10102;

    // Type 0: text tabs with a sliding line; 1: an image above each title, no line.
    static std::shared_ptr<QHNavSliderMenu> initWithFrame_andStyleModel_andDelegate_showType(
        const platform::Rect& frame, std::shared_ptr<QHNavSliderMenuStyleModel> styleModel,
        std::weak_ptr<QHNavSliderMenuDelegate> delegate, int64_t type);

    explicit QHNavSliderMenu(const platform::Rect& frame);
    std::string className() const override { return "QHNavSliderMenu"; }

    const std::shared_ptr<QHNavSliderMenuStyleModel>& styleModel() const { return styleModel_; }
    std::weak_ptr<QHNavSliderMenuDelegate> sliderDelegate() const { return sliderDelegate_; }
    void setSliderDelegate(std::weak_ptr<QHNavSliderMenuDelegate> d) { sliderDelegate_ = std::move(d); }
    int64_t menuType() const { return menuType_; }
    int64_t curSelectRow() const { return curSelectRow_; }
    int64_t currentSelectIndex() const { return currentSelectIndex_; }
    std::shared_ptr<platform::ScrollView> contentScrollView() const { return contentScrollView_; }
    std::shared_ptr<platform::View> bottomTabLine() const { return bottomTabLine_; }
    // The button of tab `row` (tag 10102 + row), or null.
    std::shared_ptr<platform::Button> buttonAtRow(int64_t row) const;

    void initSliderTopNavView(int64_t type);
    // Chooses a tab; with `tellDelegate` the delegate hears of it. An index outside the tabs is ignored.
    void selectAtRow_andDelegate(int64_t row, bool tellDelegate);
    void sliderBtnSelectEvent(platform::Button& sender);
    void adjustToScrollView(int64_t row);
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  private:
    std::shared_ptr<QHNavSliderMenuStyleModel> styleModel_;
    std::weak_ptr<QHNavSliderMenuDelegate> sliderDelegate_;
    int64_t menuType_ = 0;
    int64_t curSelectRow_ = -1;
    int64_t currentSelectIndex_ = 0;
    std::shared_ptr<platform::ScrollView> contentScrollView_;
    std::shared_ptr<platform::View> bottomTabLine_;
};
