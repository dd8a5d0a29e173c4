#pragma once
// A list's first page replaces the rows the list kept in the store.

#include <functional>

#include "platform/store/fetch_request.h"

namespace platform {
class ManagedObjectContext;
}

// Deletes the rows `oldRows` fetches, has `addPage` insert the page's rows (without saving), and writes
// both in one save: the store file goes from the old page to the new one in one transaction, so a kill
// at any moment leaves one of the two, never a list emptied and not yet filled.
//
// A save put off until another program lets go of the file's write lock counts as done: the new page
// is what the list shows, and it reaches the file with the context's next save. A save that fails
// (and a fetch of the old rows that fails) takes this replace back: the old rows are shown again, the
// page's rows are dropped, the file is untouched; a row of the list that was itself never saved goes
// either way. False then, and the caller treats the page as one that did not load.
bool replaceListRows(platform::ManagedObjectContext& context, const platform::FetchRequest& oldRows,
                     const std::function<void()>& addPage);

// Deletes the recommended expert's rows of the article feed (`articles`) or the question feed, without
// saving: the expert a load brings takes the place of any stored before it, so a list shows one.
void deleteExpertRows(platform::ManagedObjectContext& context, bool articles);
