#pragma once
// Tests start from a clean service layer: every shared manager, the user, the drafts and the store
// context provider go back to their first state. Not for app code.

void resetServiceSharedStateForTesting();
