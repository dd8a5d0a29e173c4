/*
 * Ties each header cell's own reuse identifier to a factory returning a new cell, so the table
 * needs neither class.
 */
#include "questions/question_header_cells.h"

#include "platform/ui/table_view.h"
#include "questions/vk_problem_image_cell.h"
#include "questions/vk_problem_text_cell.h"

void registerQuestionHeaderCells(platform::TableView& table) {
    table.registerCell(VKProblemTextCell::kReuseIdentifier, [] { return VKProblemTextCell::create(); });
    table.registerCell(VKProblemImageCell::kReuseIdentifier, [] { return VKProblemImageCell::create(); });
}
