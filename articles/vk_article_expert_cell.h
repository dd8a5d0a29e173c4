#pragma once
// The recommended expert among the article rows (reuse identifier "artexpert", layout file
// "VKArticleExpertCell"): avatar, nickname, identity badge and name, level, likes and fans, a follow
// button, and a more button that slides out the change button. Change and an accepted follow post
// "changeArticleExpert", on which the ask-expert tab replaces the expert; a touch on the avatar posts
// "jumpToUserInfo". The row is a stored ArticleModel of kind "artexpert": personID, name, icon,
// identities, textArticle identity name, contenKey level, bestReplay likes, confirm fans.
//
//   auto cell = VKArticleExpertCell::create();
//   cell->setArticleCellInfoWithModel(row);
//   cell->setSelfTag(indexPath.row + 200);

#include <memory>

#include "common/expert_row_cell.h"

class ArticleModel;

class VKArticleExpertCell : public ExpertRowCell {
  public:
    static constexpr const char* kReuseIdentifier = "artexpert";
    static constexpr const char* kNibName = "VKArticleExpertCell";
    static std::shared_ptr<VKArticleExpertCell> create();
    void awakeFromNib() override;
    VKArticleExpertCell();
    std::string className() const override { return "VKArticleExpertCell"; }

    void setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model);

  protected:
};
