#pragma once
// DifficultDiseaseCell: one difficult case as a full-width tile of the encyclopedia's text list (a
// tile W wide and 80 high): the picture on the left, the title, up to three green keyword labels
// under it and a rule below.

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class MenuDetailTextModel;

class DifficultDiseaseCell : public platform::View {
  public:
    static std::shared_ptr<DifficultDiseaseCell> initWithFrame(const platform::Rect& frame);
    explicit DifficultDiseaseCell(const platform::Rect& frame = platform::Rect());
    std::string className() const override { return "DifficultDiseaseCell"; }

    void setup();
    // A new keyword label, added to the tile.
    std::shared_ptr<platform::Label> creatDescroiptionLabel();
    void layoutSubviews() override;
    // Shows the entry: its title, its picture, and the first three keywords percent-decoded (labels
    // without a keyword stay empty).
    void setPropertierWithModel(const MenuDetailTextModel& model);

    const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
    const std::shared_ptr<platform::ImageView>& pImageView() const { return pImageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<platform::Label>& secondDescription() const { return secondDescription_; }
    const std::shared_ptr<platform::Label>& thirdDescription() const { return thirdDescription_; }
    const std::shared_ptr<platform::View>& spcaeLine() const { return spcaeLine_; }

  private:
    std::shared_ptr<platform::View> bgView_;
    std::shared_ptr<platform::ImageView> pImageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> descriptionLabel_, secondDescription_, thirdDescription_;
    std::shared_ptr<platform::View> spcaeLine_;
};
