#pragma once
// Private to service/: the row an advertisement inside a feed page becomes, added to the context
// without a save, so that a page's rows, its advertisements among them, are written in one save.

#include "platform/foundation/json.h"

namespace platform {
class ManagedObjectContext;
}

namespace feedads {

// A ListModel row of the question feed for the advertisement `ad`.
void addQuestionListRow(platform::ManagedObjectContext& context, const platform::Json& ad);
// An ArticleModel row of the article feed for the advertisement `ad`.
void addArticleListRow(platform::ManagedObjectContext& context, const platform::Json& ad);

}  // namespace feedads
