#pragma once
// What the four earning-article rows have in common: the title, the three counts (forwards, total
// reads, the user's own reads, each a grey label and a green value), the row index they are told and
// the count text; and the rows with two or three cover pictures in a line under the title.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"

class BringMoneyArticleModel;

class VKBringMoneyArticleCell : public platform::TableViewCell {
  public:
    explicit VKBringMoneyArticleCell(std::string reuseIdentifier);

    // Fills the title and the counts; each row adds its abstract and pictures.
    virtual void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row);
    void setSelfTag(int64_t row) { selfTag_ = row; }
    int64_t selfTag() const { return selfTag_; }
    platform::AttributedString attributeWithString_BegainLocation_AndLenth(const std::string& text,
                                                                           size_t location,
                                                                           size_t length) const;

    const std::shared_ptr<platform::Label>& articleTitle() const { return articleTitle_; }
    const std::shared_ptr<platform::Label>& myReadCount() const { return myReadCount_; }

  protected:
    // Lays the three counts side by side at `y`; returns the bottom of the row.
    double layoutCounts(double y, double width);

    std::shared_ptr<platform::Label> articleTitle_, takeCount_, readCount_, myReadCount_;

  private:
    int64_t selfTag_ = 0;
};

class VKBringMoneyPicturesCell : public VKBringMoneyArticleCell {
  public:
    VKBringMoneyPicturesCell(std::string reuseIdentifier, size_t pictures);

    // The title, the covers in order (one per picture view) and the counts; no abstract.
    void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) override;
    // Loads the address with the size suffix "@1e_1c_400w_300h" into the view.
    void setimageView_ForUrlStr(platform::ImageView& imageView, const std::string& urlStr);
    std::optional<double> layoutContentForWidth(double width) override;

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictures_;
};
