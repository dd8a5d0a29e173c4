#pragma once
// Saving where a failed save needs neither a report nor an undo.

namespace platform {
class ManagedObjectContext;
}

// Saves `context`, leaving a failure unreported. A failed save writes nothing and keeps every change
// pending in the context: fetches already answer with it, so the lists and counts show it, and the
// next save writes it. Rows copied from a reply, a read count, a mark: nothing is lost and nothing
// is for the user to do.
void saveOrKeepPending(platform::ManagedObjectContext& context);
