#pragma once
// The second tile style, with the interface of ItemBtnView: the icon at the tile's left edge, always
// round, and larger grey titles centred on the icon (a wide title hangs over the tile's left edge).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class MainItemBtn : public platform::View {
  public:
    // Type 1: an app image named by `imageStr`; 2: a path on the static-resource host; other: none.
    // A tile titled "更多" always takes the app image.
    static std::shared_ptr<MainItemBtn> initWithFrame_title_imageStr_type(const platform::Rect& frame,
                                                                          const std::string& title,
                                                                          const std::string& imageStr,
                                                                          int64_t type);

    explicit MainItemBtn(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "MainItemBtn"; }

    std::shared_ptr<platform::ImageView> iconView() const { return iconView_; }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }

  private:
    void build(const std::string& title, const std::string& imageStr, int64_t type);

    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<platform::Label> titleLabel_;
};
