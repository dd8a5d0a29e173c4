#pragma once
// CropHeaderTableViewCell: the first row of a circle feed: the crop's round icon, its name and its
// member count.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/json.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class RequestManager;

class CropHeaderTableViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "crop";
    static constexpr double kIconWidth = 60;

    CropHeaderTableViewCell();
    std::string className() const override { return "CropHeaderTableViewCell"; }
    // Fills the row from a crop dictionary (`Name`, `UserCount`, `path`); none leaves it blank.
    void setCellInfoWithDic(const std::optional<platform::Json>& dic);
    void setSelected(bool selected, bool animated = false) override {
        TableViewCell::setSelected(selected, animated);
    }
    std::optional<double> layoutContentForWidth(double width) override;

    const std::shared_ptr<platform::ImageView>& cropIMageV() const { return cropIMageV_; }
    const std::shared_ptr<platform::Label>& cropName() const { return cropName_; }
    const std::shared_ptr<platform::Label>& cropCoverCount() const { return cropCoverCount_; }
    double iconWidth() const { return kIconWidth; }

    void awakeFromNib();

  private:
    std::shared_ptr<platform::ImageView> cropIMageV_;
    std::shared_ptr<platform::Label> cropName_;
    std::shared_ptr<platform::Label> cropCoverCount_;
    std::shared_ptr<RequestManager> manager_;
};
