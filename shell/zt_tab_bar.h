#pragma once
// The app's tab bar: four item buttons in the slots 0, 1, 3 and 4 of five, a plus button in the
// middle slot, and a small red dot over the "问专家" icon that marks new questions.

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/tab_bar.h"

class ZTTabBar;

// The bar's delegate; a delegate that is only a plain tab bar delegate does not answer the plus button.
class ZTTabBarDelegate : public platform::TabBarDelegate {
  public:
    virtual void tabBarDidClickPlusButton(ZTTabBar& tabBar) = 0;
};

class ZTTabBar : public platform::TabBar {
  public:
    ZTTabBar();
    explicit ZTTabBar(const platform::Rect& frame);
    std::string className() const override { return "ZTTabBar"; }

    std::shared_ptr<platform::Button> plusBtn() const { return plusBtn_.lock(); }
    std::shared_ptr<platform::Label> doteLabel() const { return doteLabel_.lock(); }

    // The plus button's action: tells the delegate when it answers tabBarDidClickPlusButton.
    void plusBtnClick();
    void layoutSubviews() override;

  private:
    void build();
    std::weak_ptr<platform::Button> plusBtn_;
    std::weak_ptr<platform::Label> doteLabel_;
};
