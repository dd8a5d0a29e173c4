#pragma once
// delAdView: the small dark "不感兴趣" panel of an advertisement row. A tap hides it, posts
// "deleCurrentRow" with the row's cell and the view that holds the row, and tells the server that
// the user does not want this advertisement.

#include <memory>
#include <string>

#include "platform/foundation/json.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// A row that shows advertisements answers its record (a dictionary with "ID").
class AdDataHolder {
  public:
    virtual ~AdDataHolder() = default;
    virtual const platform::Json& adData() const = 0;
};

class delAdView : public platform::View {
  public:
    explicit delAdView(const platform::Rect& frame = {});
    std::string className() const override { return "delAdView"; }

    std::shared_ptr<platform::ImageView> adImageView() const { return adImageView_; }
    std::shared_ptr<platform::Label> adLabel() const { return adLabel_; }

    void setupViews();
    void layoutSubviews() override;
    void deleteAd();

  private:
    std::shared_ptr<platform::ImageView> adImageView_;
    std::shared_ptr<platform::Label> adLabel_;
};
