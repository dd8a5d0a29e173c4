#pragma once
// The earning-article row without a picture (row kind "BringMoneyText"): the title, the whole
// abstract and the three counts. Rows of no known kind show here too.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"

class BringMoneyArticleModel;

class VKbringMoneyTextViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "BringMoneyText";
    VKbringMoneyTextViewCell();
    std::string className() const override { return "VKbringMoneyTextViewCell"; }

    void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row);
    void setSelfTag(int64_t row) { selfTag_ = row; }
    platform::AttributedString attributeWithString_BegainLocation_AndLenth(const std::string& text,
                                                                           size_t location,
                                                                           size_t length) const;
    std::optional<double> layoutContentForWidth(double width) override;

    const std::shared_ptr<platform::Label>& articleTitle() const { return articleTitle_; }
    const std::shared_ptr<platform::Label>& articleABS() const { return articleABS_; }
    const std::shared_ptr<platform::Label>& takeCount() const { return takeCount_; }
    const std::shared_ptr<platform::Label>& readCount() const { return readCount_; }
    const std::shared_ptr<platform::Label>& myReadCount() const { return myReadCount_; }
    int64_t selfTag() const { return selfTag_; }

  private:
    std::shared_ptr<platform::Label> articleTitle_, articleABS_, takeCount_, readCount_, myReadCount_;
    int64_t selfTag_ = 0;
};
