/*
 * Presets one look and returns it as a fresh model, so changing the result affects no other menu;
 * titles, images and menu width stay unset for the caller.
 */
#include "common/qh_nav_slider_menu_style_model.h"

#include "common/qh_util.h"

std::shared_ptr<QHNavSliderMenuStyleModel> QHNavSliderMenuStyleModel::menuStyleModelForHome() {
    auto model = std::make_shared<QHNavSliderMenuStyleModel>();
    model->sizeToFitScreenWidth = true;
    model->hideViewBottomLineView = true;
    model->titleLableFont = platform::Font::systemFont(17);
    model->lineHeight = 4;
    model->sliderMenuTextColorForNormal = QHUtil::colorWithHexString("333333");
    // Same as the normal colour, so the line marks the chosen tab, not its title.
    model->sliderMenuTextColorForSelect = QHUtil::colorWithHexString("333333");
    model->lineColor = QHUtil::colorWithHexString("ff807a");
    model->autoSuitLineViewWithdForBtnTitle = true;
    model->sizeInMiddle = true;
    model->menuHorizontalSpacing = 40;
    return model;
}
