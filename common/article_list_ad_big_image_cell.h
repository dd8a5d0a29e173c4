#pragma once
// ArticleListAdBigImageCell: a sponsor record as a title line over a large picture, with the badge
// "广告" and the more button beside the title. The crop page's list shows it for a record whose
// "ShowType" is not 1; the sponsored article places one, made with a frame, in its header and hides
// the badge and the more button there.
//
//   auto row = ArticleListAdBigImageCell::initWithFrame(container->bounds());
//   row->setValueWithDataDic(adData);
//   row->hiddenDeleteView();

#include <memory>
#include <string>

#include "common/article_list_ad_cell.h"

class ArticleListAdBigImageCell : public ArticleListAdCell {
  public:
    static std::shared_ptr<ArticleListAdBigImageCell> initWithStyle_reuseIdentifier(
        platform::TableViewCellStyle style, const std::string& reuseIdentifier);
    // The row outside a table, built the same way.
    static std::shared_ptr<ArticleListAdBigImageCell> initWithFrame(const platform::Rect& frame);
    ArticleListAdBigImageCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                              std::string reuseIdentifier = {});
    std::string className() const override { return "ArticleListAdBigImageCell"; }

    const std::shared_ptr<platform::ImageView>& adImageView() const { return adImageView_; }

    // Fills the row from a sponsor record ("cover", "ProductName", "ID") and keeps the record.
    void setValueWithDataDic(const platform::Json& dic);
    // Hides the more button, the badge and the panel for the life of the row.
    void hiddenDeleteView();
    void layoutSubviews() override;

  private:
    void setupAllViews();

    std::shared_ptr<platform::ImageView> adImageView_;
};
