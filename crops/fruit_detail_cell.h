#pragma once
// The crop page's article row with one picture on the left (an article with fewer than two
// pictures): the cover, the title on one clipped line, the abstract on at most two lines, and the
// read count ("%@阅") at the bottom right. The crop page sets the row's height.

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class CropDetailModel;

namespace fruitdetail {
// The value of a size table for the screen width: 320, 375, 414, any other width.
double byScreenWidth(double at320, double at375, double at414, double other);
// The pictures of both rows show blurred while they arrive, then fade in.
platform::ImageLoadOptions progressiveLoad();
// The read count as both rows show it, "12阅": a count the article lacks (absent, null, no number)
// reads 0, as the page counts it when the article is opened.
std::string readCountText(const std::string& readCount);
}  // namespace fruitdetail

class FruitDetailCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<FruitDetailCell> initWithStyle_reuseIdentifier(platform::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier);
    FruitDetailCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                    std::string reuseIdentifier = {});
    std::string className() const override { return "FruitDetailCell"; }

    void layoutSubviews() override;
    void setValueWithDataModel(const CropDetailModel& model);

    // The abstract as the row shows it at the current screen width: longer than the limit L, its
    // first L - 2 characters; otherwise whole.
    static std::string shownAbstract(const std::string& abs);

    const std::shared_ptr<platform::ImageView>& picImage() const { return picImage_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& contextLabel() const { return contextLabel_; }
    const std::shared_ptr<platform::Label>& remarkLabel() const { return remarkLabel_; }
    const std::string& desTextl() const { return desTextl_; }

  private:
    void setUpAllSubViews();

    std::shared_ptr<platform::ImageView> picImage_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> contextLabel_;
    std::shared_ptr<platform::Label> remarkLabel_;
    std::string desTextl_;
};
