#pragma once
// SelectGroupCell: one circle of a class in the circle chooser: round icon, name, member count and
// the "+" button that adds the circle to the common circles.

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class SelectGroupCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "SelectGroupCell";

    SelectGroupCell();
    std::string className() const override { return "SelectGroupCell"; }
    // Builds the outlets as the nib lays them out, the count in #555555, icon and fonts by width.
    void awakeFromNib();
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override {
        TableViewCell::setSelected(selected, animated);
    }

    const std::shared_ptr<platform::ImageView>& cropImage() const { return cropImage_; }
    const std::shared_ptr<platform::Label>& groupName() const { return groupName_; }
    const std::shared_ptr<platform::Label>& groupCount() const { return groupCount_; }
    const std::shared_ptr<platform::Button>& add() const { return add_; }
    // The nib's left margin of the icon; the row never changes it.
    double ledding() const { return ledding_; }
    double iconSide() const { return iconSide_; }

  private:
    std::shared_ptr<platform::ImageView> cropImage_;
    std::shared_ptr<platform::Label> groupName_;
    std::shared_ptr<platform::Label> groupCount_;
    std::shared_ptr<platform::Button> add_;
    double ledding_ = 20;
    double iconSide_ = 42;
};

// Registers the nib "SelectGroupCell".
void registerSelectGroupCellNib();
