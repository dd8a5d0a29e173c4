#pragma once
// QHNavSliderMenuStyleModel: the look of a slider menu. Empty fields are filled by the menu when it
// is built.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/color.h"
#include "platform/image/image.h"
#include "platform/ui/text/font.h"

struct QHNavSliderMenuStyleModel {
    std::vector<std::string> menuTitles;
    std::vector<platform::ImagePtr> menuImagesNormal;
    std::vector<platform::ImagePtr> menuImagesSelect;
    std::optional<platform::Color> sliderMenuTextColorForNormal;
    std::optional<platform::Color> sliderMenuTextColorForSelect;
    std::optional<platform::Color> lineColor;
    float lineHeight = 0;
    std::optional<platform::Font> titleLableFont;
    float menuHorizontalSpacing = 0;
    float menuWidth = 0;
    bool sizeToFitScreenWidth = false;
    bool sizeInMiddle = false;
    bool autoSuitLineViewWithdForBtnTitle = false;
    bool donotScrollTapViewWhileScroll = false;
    bool hideViewBottomLineView = false;

    // Centred, fixed tabs in the 17-point system font with a 4-point line as wide as the title.
    static std::shared_ptr<QHNavSliderMenuStyleModel> menuStyleModelForHome();
};
