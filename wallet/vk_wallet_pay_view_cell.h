#pragma once
// VKWalletPayViewCell: a recharge or withdrawal row of the wallet history (reuse identifier "pay"):
// the kind and its result, the date and time, and the signed amount.

#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class VKPackedLIstModel;

class VKWalletPayViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "pay";

    VKWalletPayViewCell();
    std::string className() const override { return "VKWalletPayViewCell"; }

    void awakeFromNib() {}
    void setCellInfo(const std::shared_ptr<VKPackedLIstModel>& model);
    void setSelected(bool selected, bool animated = false) override;
    std::optional<double> layoutContentForWidth(double width) override;

    // "2016-05-03T12:34:56.123" -> "2016-05-03 12:34:56": the character at index 10 becomes a space
    // and the text is cut to 19 characters; a text shorter than 19 characters shows as it is.
    static std::string payTimeText(const std::string& payTime);

    const std::shared_ptr<platform::Label>& payInfo() const { return payInfo_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Label>& moneyCount() const { return moneyCount_; }

  private:
    std::shared_ptr<platform::Label> payInfo_, time_, moneyCount_;
};
