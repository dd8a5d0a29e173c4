#pragma once
// What the two sponsor rows share (ArticleListAdBigImageCell, ArticleListAdPicTextCell): the
// sponsor record, the title, the badge "广告", the more button with the image "more" and the
// delAdView panel it shows and hides. A member builds its views in its own order with the makers
// below and places the badge, the more button and the panel on its title's line.

#include <memory>
#include <string>

#include "common/del_ad_view.h"
#include "platform/foundation/json.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class ArticleListAdCell : public platform::TableViewCell, public AdDataHolder {
  public:
    const platform::Json& adData() const override { return adData_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& adLabel() const { return adLabel_; }
    const std::shared_ptr<platform::Button>& adButton() const { return adButton_; }
    const std::shared_ptr<delAdView>& adView() const { return adView_; }

    // The more button's action: shows the panel when it is hidden, hides it when it shows.
    void showDelView();

    // The value of a size table for the screen width: 320, 375, 414, any other width.
    static double byScreenWidth(double at320, double at375, double at414, double other);

  protected:
    ArticleListAdCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // The picture: fills its frame with its proportions kept, clipping what overflows.
    static std::shared_ptr<platform::ImageView> makePicture();
    // The title in Helvetica by screen width, clipped at its end.
    void addTitle();
    // The badge, the more button and the hidden panel, in this order.
    void addBadgeMoreButtonAndPanel();
    // The more button 12 from the row's right edge, the badge and the panel left of it, all centred
    // on the line whose middle is `centerY`.
    void layoutBadgeMoreButtonAndPanel(double rowWidth, double centerY);
    // The filling both rows share: the panel hidden, the cover loaded into `picture` when the record
    // has one, the record kept and the title set from "ProductName".
    void fillRecord(const platform::Json& dic, platform::ImageView& picture);

  private:
    platform::Json adData_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> adLabel_;
    std::shared_ptr<platform::Button> adButton_;
    std::shared_ptr<delAdView> adView_;
};
