#pragma once
// The small feed advertisement row ("VKAD2", any server ShowType but 0): the picture as sent at the
// left, the title and the abstract beside it; the more button slides out "不感兴趣".

#include <memory>

#include "common/feed_ad_cell.h"
#include "platform/ui/layout_constraint.h"

class VKADSmallImageTableViewCell : public FeedADCell {
  public:
    static constexpr const char* kReuseIdentifier = "VKAD2";
    static std::shared_ptr<VKADSmallImageTableViewCell> create();
    VKADSmallImageTableViewCell();
    std::string className() const override { return "VKADSmallImageTableViewCell"; }

    const std::shared_ptr<platform::Label>& adABS() const { return adABS_; }
    // The picture's width.
    const std::shared_ptr<platform::LayoutConstraint>& imageWidth() const { return imageWidth_; }

    std::optional<double> layoutContentForWidth(double width) override;

  protected:
    std::string pictureAddress(const std::string& cover) const override { return cover; }
    std::string titleText(const std::string& title) const override { return title; }
    void showAbstract(const std::string& abstract) override;
    // Abstract 13 / 14 / 15, picture 80 / 87 / 90 wide.
    void awakeMemberSizes(bool narrow, bool wide) override;

  private:
    std::shared_ptr<platform::Label> adABS_;
    std::shared_ptr<platform::LayoutConstraint> imageWidth_;
};
