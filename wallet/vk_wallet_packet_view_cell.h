#pragma once
// VKWalletPacketViewCell: a red-packet row of the wallet history (reuse identifier "packet"): the
// other party's round avatar, what happened, from or to whom, the date, the amount and where the
// money went.

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class VKPackedLIstModel;

class VKWalletPacketViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "packet";

    VKWalletPacketViewCell();
    std::string className() const override { return "VKWalletPacketViewCell"; }

    // Sizes the row for the screen width, once, when the cell is made.
    void awakeFromNib();
    void setCellInfo(const std::shared_ptr<VKPackedLIstModel>& model);
    void setSelected(bool selected, bool animated = false) override;
    std::optional<double> layoutContentForWidth(double width) override;

    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& packetInfo() const { return packetInfo_; }
    const std::shared_ptr<platform::Label>& packetFrom() const { return packetFrom_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Label>& moneyCount() const { return moneyCount_; }
    const std::shared_ptr<platform::Label>& moneyInfo() const { return moneyInfo_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }

  private:
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> packetInfo_, packetFrom_, time_, moneyCount_, moneyInfo_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_;
};
