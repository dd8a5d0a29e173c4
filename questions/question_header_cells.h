#pragma once
// The question screen's first-row cells as a table uses them: the prototypes "text"
// (VKProblemTextCell) and "image" (VKProblemImageCell). The shared base VKProblemHeaderCell knows
// neither; this registration is the one place that knows both.

namespace platform {
class TableView;
}

// Registers the prototypes "text" and "image" of the question screen on `table`.
void registerQuestionHeaderCells(platform::TableView& table);
