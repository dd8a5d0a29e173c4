#pragma once
// The large feed advertisement row ("VKAD", server ShowType 0): a one-line title without spaces, at
// most 16 characters, over the picture at "@1e_1c_702w_352h"; the more button slides out "不感兴趣".

#include <memory>

#include "common/feed_ad_cell.h"

class VKADTableViewCell : public FeedADCell {
  public:
    static constexpr const char* kReuseIdentifier = "VKAD";
    static std::shared_ptr<VKADTableViewCell> create();
    VKADTableViewCell();
    std::string className() const override { return "VKADTableViewCell"; }

    std::optional<double> layoutContentForWidth(double width) override;

  protected:
    std::string pictureAddress(const std::string& cover) const override;
    // Every space removed; 17 characters or more: the first 16, without an ellipsis.
    std::string titleText(const std::string& title) const override;
};
