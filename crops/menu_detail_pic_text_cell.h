#pragma once
// MenuDetailPicTextCell: one entry of an encyclopedia topic's picture list, made from the nib
// "MenuDetailPicTextCell" and reused under "cellId": the picture with the number of pictures on its
// corner, a green mark before the entry's name, and the description cut at 30 characters. The row
// sizes itself to its description.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class MenuDetailPicModel;

class MenuDetailPicTextCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "MenuDetailPicTextCell";
    static constexpr const char* kReuseIdentifier = "cellId";
    // Registers the nib (its views built, then awakeFromNib).
    static void registerNib();

    MenuDetailPicTextCell();
    std::string className() const override { return "MenuDetailPicTextCell"; }

    void awakeFromNib();
    // Sets every view of the row, so a reused row keeps nothing of the entry it showed before.
    void setPropertiesWithModel(const MenuDetailPicModel& model);
    std::optional<double> layoutContentForWidth(double width) override;

    // The description as the row shows it: shorter than 30 characters whole, otherwise its first
    // 30 characters followed by "....".
    static std::string shownDescription(const std::optional<std::string>& sysptom);

    std::shared_ptr<platform::Label> cropName() const { return cropName_.lock(); }
    std::shared_ptr<platform::ImageView> cropImage() const { return cropImage_.lock(); }
    std::shared_ptr<platform::Label> des() const { return des_.lock(); }
    std::shared_ptr<platform::Label> picCount() const { return picCount_.lock(); }
    std::shared_ptr<platform::Label> decorateLable() const { return decorateLable_.lock(); }

  private:
    void loadNibContent();

    // The outlets are weak, as the nib's; the content view holds the views.
    std::weak_ptr<platform::Label> cropName_, des_, picCount_, decorateLable_;
    std::weak_ptr<platform::ImageView> cropImage_;
};
