#pragma once
// The article feed's cells as a list screen uses them: the prototypes "arttext", "artimage",
// "artimage2" and "artimage3" registered on a table.

#include <memory>

namespace platform {
class TableView;
class TableViewCell;
}  // namespace platform

class ArticleModel;

// Registers the four prototypes on `table`.
void registerArticleListCells(platform::TableView& table);

// Fills `cell` when it is an article cell: no selection style, the row, then the tag. Returns false
// for any other cell.
bool fillArticleListCell(const std::shared_ptr<platform::TableViewCell>& cell,
                         const std::shared_ptr<ArticleModel>& row, long tag);
