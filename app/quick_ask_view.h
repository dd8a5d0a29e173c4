#pragma once
// The home screen's banner that invites the user to ask a question: icon, title, a line of text, an
// arrow and a thin bottom line. It has no action of its own; the home screen lays a transparent
// button over it.

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class QuickAskView : public platform::View {
  public:
    explicit QuickAskView(const platform::Rect& frame);
    std::string className() const override { return "QuickAskView"; }

    const std::shared_ptr<platform::ImageView>& askImage() const { return askImage_; }
    const std::shared_ptr<platform::Label>& askLabel() const { return askLabel_; }
    const std::shared_ptr<platform::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<platform::Label>& spaceLine() const { return spaceLine_; }
    const std::shared_ptr<platform::ImageView>& askAimImage() const { return askAimImage_; }

    void setUpViews();
    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::ImageView> askImage_;
    std::shared_ptr<platform::Label> askLabel_;
    std::shared_ptr<platform::Label> descriptionLabel_;
    std::shared_ptr<platform::Label> spaceLine_;
    std::shared_ptr<platform::ImageView> askAimImage_;
};
