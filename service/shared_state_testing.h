#pragma once
// Tests start from a clean service layer: every shared manager, the user, the drafts, the store
// context provider and the URL opener go back to their first state, and no badge sink is installed.
// Not for app code.

void resetServiceSharedStateForTesting();
