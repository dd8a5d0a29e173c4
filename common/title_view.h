#pragma once
// TitleView: the title block of the query detail views — a green bar, the title in as many lines as
// it needs, and a hairline at the bottom.

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

class TitleView : public platform::View {
  public:
    TitleView();
    explicit TitleView(const platform::Rect& frame);
    std::string className() const override { return "TitleView"; }

    const std::string& titleName() const { return titleName_; }
    // Stores the title, measures its height into titleH and shows it.
    void setTitleName(const std::string& titleName);
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<platform::Label> spaceLabel() const { return spaceLabel_; }
    std::shared_ptr<platform::View> spaceLine() const { return spaceLine_; }
    unsigned titleH() const { return titleH_; }

    void setup();
    // Height of the text in the 16-point system font within screen width − the bar's right edge − 17.
    double getViewHeightWithText(const std::string& text) const;
    void layoutSubviews() override;

  private:
    std::string titleName_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> spaceLabel_;
    std::shared_ptr<platform::View> spaceLine_;
    unsigned titleH_ = 0;
};
