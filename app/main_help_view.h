#pragma once
// The white strip at the bottom of the home page: the pesticide encyclopedia on the left half, the
// registration check on the right, a thin line between them. It handles no touches: the home screen
// lays a transparent button over each half.

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class MainHelpViewDelegate {
  public:
    virtual ~MainHelpViewDelegate() = default;
    virtual void ToPesticidesEncyclopedia() = 0;
    virtual void ToTrueFalseQuery() = 0;
};

class MainHelpView : public platform::View {
  public:
    explicit MainHelpView(const platform::Rect& frame);
    std::string className() const override { return "MainHelpView"; }

    std::weak_ptr<MainHelpViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MainHelpViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::ImageView>& pesticImage() const { return pesticImage_; }
    const std::shared_ptr<platform::Label>& pesticLabel() const { return pesticLabel_; }
    const std::shared_ptr<platform::Label>& pesticDescription() const { return pesticDescription_; }
    const std::shared_ptr<platform::ImageView>& queryImage() const { return queryImage_; }
    const std::shared_ptr<platform::Label>& queryLabel() const { return queryLabel_; }
    const std::shared_ptr<platform::Label>& queryDescription() const { return queryDescription_; }
    const std::shared_ptr<platform::Label>& spaceLine() const { return spaceLine_; }

    void setUpAllViews();
    void layoutSubviews() override;

  private:
    std::weak_ptr<MainHelpViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> pesticImage_;
    std::shared_ptr<platform::Label> pesticLabel_;
    std::shared_ptr<platform::Label> pesticDescription_;
    std::shared_ptr<platform::ImageView> queryImage_;
    std::shared_ptr<platform::Label> queryLabel_;
    std::shared_ptr<platform::Label> queryDescription_;
    std::shared_ptr<platform::Label> spaceLine_;
};
