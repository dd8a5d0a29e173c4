#pragma once
// The article feed's cells as a list screen uses them: the prototypes "arttext", "artimage",
// "artimage2" and "artimage3", the recommended expert "artexpert", and the feed advertisements
// "VKAD" and "VKAD2" (which the question list shows too), registered on a table.

#include <memory>

namespace platform {
class TableView;
class TableViewCell;
}  // namespace platform

class ArticleModel;
class ListModel;

// Registers the article, expert and advertisement prototypes on `table`.
void registerArticleListCells(platform::TableView& table);

// Fills `cell` when it is an article, expert or advertisement cell of the article list: no
// selection style, the row, then the tag. Returns false for any other cell.
bool fillArticleListCell(const std::shared_ptr<platform::TableViewCell>& cell,
                         const std::shared_ptr<ArticleModel>& row, long tag);

// Fills `cell` when it is an advertisement cell among the questions: the row, then the tag. Returns
// false for any other cell.
bool fillQuestionListAdCell(const std::shared_ptr<platform::TableViewCell>& cell,
                            const std::shared_ptr<ListModel>& row, long tag);

// The cell the article list shows when no prototype comes back for a row: the layout file
// "VKArticleExpertCell".
std::shared_ptr<platform::TableViewCell> loadArticleExpertCell();
