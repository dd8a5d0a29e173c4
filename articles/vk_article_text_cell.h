#pragma once
// The article row without cover pictures (prototype "arttext"): the "文" mark before the whole
// title, the abstract, and the identity name beside the badge once it has two characters.

#include <memory>

#include "articles/vk_article_list_cell.h"

class VKArticleTextCell : public VKArticleListCell {
  public:
    static constexpr const char* kReuseIdentifier = "arttext";
    static std::shared_ptr<VKArticleTextCell> create();
    VKArticleTextCell();
    std::string className() const override { return "VKArticleTextCell"; }

    const std::shared_ptr<platform::LayoutConstraint>& textToButtomHeight() const {
        return textToButtomHeight_;
    }

    // This prototype's names of the like and answer items.
    void zan() { zanArticle(); }
    void anserArticle() { answerArticle(); }

  protected:
    std::string confirmedEditText() const override { return "文章已经过系统编辑，无需继续编辑！"; }
    platform::Font titleFont(bool narrow, bool wide) const override;
    bool showsAbstract() const override { return true; }
    bool showsIdentityName(size_t units) const override { return units >= 2; }
    void setBottomConstants(bool hasLikeLine, bool hasAbstract) override;
    double layoutBody(double top, double width) override;

  private:
    std::shared_ptr<platform::LayoutConstraint> textToButtomHeight_;
};
