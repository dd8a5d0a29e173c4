#pragma once
// The crop page's article row with three pictures in a line under the title (an article with two
// pictures or more), made from the nib "FruitDetailSecondCell" and registered by the crop page under
// the reuse identifier "SecondCell". The title stays on one clipped line; the read count ("%@阅")
// stands under the pictures.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class CropDetailModel;

class FruitDetailSecondCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "FruitDetailSecondCell";
    static constexpr const char* kReuseIdentifier = "SecondCell";
    // Registers the nib (its views built, then awakeFromNib).
    static void registerNib();

    FruitDetailSecondCell();
    std::string className() const override { return "FruitDetailSecondCell"; }

    void awakeFromNib();
    void setValueWithDataModel(const CropDetailModel& model);
    std::optional<double> layoutContentForWidth(double width) override;

    std::shared_ptr<platform::Label> title() const { return title_.lock(); }
    std::shared_ptr<platform::ImageView> firstImage() const { return firstImage_.lock(); }
    std::shared_ptr<platform::ImageView> secondImage() const { return secondImage_.lock(); }
    std::shared_ptr<platform::ImageView> thirdImage() const { return thirdImage_.lock(); }
    std::shared_ptr<platform::Label> remarkLabel() const { return remarkLabel_.lock(); }
    const std::shared_ptr<platform::LayoutConstraint>& title_top() const { return title_top_; }
    const std::shared_ptr<platform::LayoutConstraint>& remar_bottom() const { return remar_bottom_; }
    const std::shared_ptr<platform::LayoutConstraint>& seconde_ledding() const { return seconde_ledding_; }
    const std::shared_ptr<platform::LayoutConstraint>& three_ledding() const { return three_ledding_; }
    const std::shared_ptr<platform::LayoutConstraint>& aspect() const { return aspect_; }
    const std::shared_ptr<platform::LayoutConstraint>& second_aspect() const { return second_aspect_; }
    const std::shared_ptr<platform::LayoutConstraint>& three_aspect() const { return three_aspect_; }

  private:
    // The nib's views and constraints with their starting constants.
    void loadNibContent();

    // The outlets are weak, as the nib's; the content view holds the views.
    std::weak_ptr<platform::Label> title_, remarkLabel_;
    std::weak_ptr<platform::ImageView> firstImage_, secondImage_, thirdImage_;
    std::shared_ptr<platform::LayoutConstraint> title_top_, remar_bottom_, seconde_ledding_, three_ledding_;
    std::shared_ptr<platform::LayoutConstraint> aspect_, second_aspect_, three_aspect_;
};
