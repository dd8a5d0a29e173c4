#include "articles/article_list_cells.h"

#include "articles/vk_article_image_cell.h"
#include "articles/vk_article_text_cell.h"
#include "articles/vk_article_three_image_cell.h"
#include "articles/vk_article_two_image_cell.h"
#include "platform/ui/table_view.h"

void registerArticleListCells(platform::TableView& table) {
    table.registerCell(VKArticleTextCell::kReuseIdentifier, [] { return VKArticleTextCell::create(); });
    table.registerCell(VKArticleImageCell::kReuseIdentifier, [] { return VKArticleImageCell::create(); });
    table.registerCell(VKArticleTwoImageCell::kReuseIdentifier, [] { return VKArticleTwoImageCell::create(); });
    table.registerCell(VKArticleThreeImageCell::kReuseIdentifier, [] { return VKArticleThreeImageCell::create(); });
}

bool fillArticleListCell(const std::shared_ptr<platform::TableViewCell>& cell, const std::shared_ptr<ArticleModel>& row,
                         long tag) {
    auto article = std::dynamic_pointer_cast<VKArticleListCell>(cell);
    if (!article) return false;
    article->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    article->setArticleCellInfoWithModel(row);
    article->setSelfTag(tag);
    return true;
}
