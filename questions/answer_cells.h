#pragma once
// The answer list's cells as the question screen uses them: the prototype "problem"
// (VKProblemAnswerCell) registered on a table, and the nib "VKQuestionAnswerManagerView" (the
// moderator's panel of an answer).

namespace platform {
class TableView;
}

// Registers the nib; the subsystem's registration at launch calls it.
void registerAnswerCellNibs();
// Registers the prototype "problem" on `table`.
void registerAnswerCells(platform::TableView& table);
