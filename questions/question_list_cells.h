#pragma once
// The question list's cells as a list screen uses them: the prototypes "text", "image", "image2",
// "image3" and "expert" registered on a table, and the nibs "VKManagerView" (the moderator strip)
// and "VKExpertViewCell".

namespace platform {
class TableView;
}

// Registers the nibs; the subsystem's registration at launch calls it.
void registerQuestionListNibs();
// Registers the five prototypes on `table`.
void registerQuestionListCells(platform::TableView& table);
