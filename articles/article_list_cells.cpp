/*
 * Ties the feed's cell classes to a table: registration gives it a creator for each reuse
 * identifier, and the fill functions later find out a cell's class by a cast and hand it the row.
 * A false result means the cell was left untouched, so the caller can treat it as another kind.
 */
#include "articles/article_list_cells.h"

#include "articles/vk_article_expert_cell.h"
#include "articles/vk_article_image_cell.h"
#include "articles/vk_article_text_cell.h"
#include "articles/vk_article_three_image_cell.h"
#include "articles/vk_article_two_image_cell.h"
#include "common/vk_ad_small_image_table_view_cell.h"
#include "common/vk_ad_table_view_cell.h"
#include "platform/ui/table_view.h"

void registerArticleListCells(platform::TableView& table) {
    table.registerCell(VKArticleTextCell::kReuseIdentifier, [] { return VKArticleTextCell::create(); });
    table.registerCell(VKArticleImageCell::kReuseIdentifier, [] { return VKArticleImageCell::create(); });
    table.registerCell(VKArticleTwoImageCell::kReuseIdentifier,
                       [] { return VKArticleTwoImageCell::create(); });
    table.registerCell(VKArticleThreeImageCell::kReuseIdentifier,
                       [] { return VKArticleThreeImageCell::create(); });
    table.registerCell(VKArticleExpertCell::kReuseIdentifier, [] { return VKArticleExpertCell::create(); });
    table.registerCell(VKADTableViewCell::kReuseIdentifier, [] { return VKADTableViewCell::create(); });
    table.registerCell(VKADSmallImageTableViewCell::kReuseIdentifier,
                       [] { return VKADSmallImageTableViewCell::create(); });
}

namespace {

// No selection style, the row, then the tag (which for an advertisement depends on the row).
template <class Cell>
bool fillAs(const std::shared_ptr<platform::TableViewCell>& cell, const std::shared_ptr<ArticleModel>& row,
            long tag) {
    // A null cell or one of another class casts to null, and the function returns before changing
    // anything, so the next type can be tried on the same cell.
    auto typed = std::dynamic_pointer_cast<Cell>(cell);
    if (!typed) return false;
    typed->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    typed->setArticleCellInfoWithModel(row);
    typed->setSelfTag(tag);
    return true;
}

}  // namespace

bool fillArticleListCell(const std::shared_ptr<platform::TableViewCell>& cell,
                         const std::shared_ptr<ArticleModel>& row, long tag) {
    // The || stops at the first type that fits, so a cell is filled once at most.
    return fillAs<VKArticleListCell>(cell, row, tag) || fillAs<VKArticleExpertCell>(cell, row, tag) ||
           fillAs<FeedADCell>(cell, row, tag);
}

bool fillQuestionListAdCell(const std::shared_ptr<platform::TableViewCell>& cell,
                            const std::shared_ptr<ListModel>& row, long tag) {
    // Unlike the article list, this path takes a ListModel and leaves the selection style as it
    // is.
    auto ad = std::dynamic_pointer_cast<FeedADCell>(cell);
    if (!ad) return false;
    // The tag depends on the row's type: fill first.
    ad->setCellInfoWithModel(row);
    ad->setSelfTag(tag);
    return true;
}

// Builds a new cell on each call, without going through a table's reuse.
std::shared_ptr<platform::TableViewCell> loadArticleExpertCell() {
    return VKArticleExpertCell::create();
}
