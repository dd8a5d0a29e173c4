/*
 * Ties the answer cells' identifiers to factories that call each class's create().
 */
#include "questions/answer_cells.h"

#include "platform/ui/storyboard.h"
#include "platform/ui/table_view.h"
#include "questions/vk_problem_answer_cell.h"
#include "questions/vk_question_answer_manager_view.h"

void registerAnswerCellNibs() {
    platform::Nib::registerView(VKQuestionAnswerManagerView::kNibName,
                                [] { return VKQuestionAnswerManagerView::create(); });
}

// Has to run before the table dequeues a "problem" cell, as AnswerListInterimVC::viewDidLoad()
// does.
void registerAnswerCells(platform::TableView& table) {
    table.registerCell(VKProblemAnswerCell::kReuseIdentifier, [] { return VKProblemAnswerCell::create(); });
}
