#pragma once
// The earning-article row with one cover picture (row kind "bringMoneyOne"): the title and the
// abstract beside the picture, the abstract cut after 25 characters, and the three counts.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"

class BringMoneyArticleModel;

class VKBringMoneyImageViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "bringMoneyOne";
    VKBringMoneyImageViewCell();
    std::string className() const override { return "VKBringMoneyImageViewCell"; }

    void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row);
    void setSelfTag(int64_t row) { selfTag_ = row; }
    platform::AttributedString attributeWithString_BegainLocation_AndLenth(const std::string& text,
                                                                           size_t location,
                                                                           size_t length) const;
    std::optional<double> layoutContentForWidth(double width) override;

    // The abstract as this row shows it: 26 characters or more become the first 25 and " ······".
    static std::string shownAbstract(const std::string& abstract);

    const std::shared_ptr<platform::ImageView>& articleImageVIew() const { return articleImageVIew_; }
    const std::shared_ptr<platform::Label>& articleTitle() const { return articleTitle_; }
    const std::shared_ptr<platform::Label>& articleABS() const { return articleABS_; }
    const std::shared_ptr<platform::Label>& takeArticleCount() const { return takeArticleCount_; }
    const std::shared_ptr<platform::Label>& readCount() const { return readCount_; }
    const std::shared_ptr<platform::Label>& myReadCount() const { return myReadCount_; }
    int64_t selfTag() const { return selfTag_; }

  private:
    std::shared_ptr<platform::ImageView> articleImageVIew_;
    std::shared_ptr<platform::Label> articleTitle_, articleABS_, takeArticleCount_, readCount_, myReadCount_;
    int64_t selfTag_ = 0;
};
