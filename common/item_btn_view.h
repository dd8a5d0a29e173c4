#pragma once
// ItemBtnView: a tile with a round icon above a one-line title (the crop menu, the share sheet, the
// topic tiles and the circle picker). Built once, in code, for the main screen's width.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class ItemBtnView : public platform::View {
  public:
    // Type 1: an app image named by `imageStr`; 2: a path on the static-resource host; other: none.
    // A tile titled "更多" always takes the app image.
    static std::shared_ptr<ItemBtnView> initWithFrame_title_imageStr_type(const platform::Rect& frame,
                                                                          const std::string& title,
                                                                          const std::string& imageStr,
                                                                          int64_t type,
                                                                          bool isCornerRadius = false);

    explicit ItemBtnView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "ItemBtnView"; }

    bool isCornerRadius() const { return isCornerRadius_; }
    void setIsCornerRadius(bool r) { isCornerRadius_ = r; }
    // The icon and the title label: the tile's first and last subviews.
    std::shared_ptr<platform::ImageView> iconView() const { return iconView_; }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }

  private:
    void build(const std::string& title, const std::string& imageStr, int64_t type);

    bool isCornerRadius_ = false;
    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<platform::Label> titleLabel_;
};
