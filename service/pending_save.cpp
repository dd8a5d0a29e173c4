/*
 * Drops the save's result on purpose, through std::ignore.
 */
#include "service/pending_save.h"

#include <tuple>

#include "platform/store/managed_object_context.h"

void saveOrKeepPending(platform::ManagedObjectContext& context) {
    std::ignore = context.save();
}
