#pragma once
// CropClassifyChildListCell: one crop of the crop picker: its round picture, its name and the follow
// button ("添加" / "已添加"). The screen attaches its own action to the button.

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class CropClassifyChildListCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "CropClassifyChildListCell";

    CropClassifyChildListCell();
    std::string className() const override { return "CropClassifyChildListCell"; }
    // Builds the outlets as the nib lays them out, paints the button #46bc62 and, 320 points wide,
    // sets the name in the 15-point system font.
    void awakeFromNib();
    void layoutSubviews() override;
    // Does nothing: the screen gives the button its action.
    void rightBtnClick(platform::Control& sender) {}
    void setSelected(bool selected, bool animated = false) override {
        TableViewCell::setSelected(selected, animated);
    }

    const std::shared_ptr<platform::ImageView>& picImage() const { return picImage_; }
    const std::shared_ptr<platform::Label>& cropName() const { return cropName_; }
    const std::shared_ptr<platform::Button>& addAndCancle() const { return addAndCancle_; }

  private:
    std::shared_ptr<platform::ImageView> picImage_;
    std::shared_ptr<platform::Label> cropName_;
    std::shared_ptr<platform::Button> addAndCancle_;
};

// Registers the nib "CropClassifyChildListCell".
void registerCropClassifyChildListCellNib();
