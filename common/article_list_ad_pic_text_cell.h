#pragma once
// ArticleListAdPicTextCell: a sponsor record as a small picture on the left with the title and a
// two-line abstract beside it, the badge "广告" and the more button on the title's line. The crop
// page's list shows it for a record whose "ShowType" is 1 and sets its height.

#include <memory>
#include <string>

#include "common/article_list_ad_cell.h"

class ArticleListAdPicTextCell : public ArticleListAdCell {
  public:
    static std::shared_ptr<ArticleListAdPicTextCell> initWithStyle_reuseIdentifier(
        platform::TableViewCellStyle style, const std::string& reuseIdentifier);
    ArticleListAdPicTextCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {});
    std::string className() const override { return "ArticleListAdPicTextCell"; }

    const std::shared_ptr<platform::ImageView>& picImage() const { return picImage_; }
    const std::shared_ptr<platform::Label>& contextLabel() const { return contextLabel_; }
    const std::string& desTextl() const { return desTextl_; }

    // Fills the row from a sponsor record ("cover", "ProductName", "abs", "ID") and keeps the record.
    void setValueWithDataDic(const platform::Json& dic);
    void layoutSubviews() override;

    // The abstract as the row shows it at the current screen width: longer than the limit N (27 at
    // 320, 29 at 375, 31 at 414, 29 at any other), its first N - 2 characters; otherwise whole.
    static std::string shownAbstract(const std::string& abs);

  private:
    void setUpAllSubViews();

    std::shared_ptr<platform::ImageView> picImage_;
    std::shared_ptr<platform::Label> contextLabel_;
    std::string desTextl_;
};
