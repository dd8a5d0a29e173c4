#pragma once
// Error domains and codes of the object store.

#include <string>

#include "platform/foundation/error.h"

namespace platform {

// Failures of the store itself (model, fetch, save).
inline constexpr const char* kStoreErrorDomain = "platform.store";
// Failures reported by SQLite; the code is SQLite's extended result code.
inline constexpr const char* kSQLiteErrorDomain = "SQLite";

enum StoreErrorCode : long {
    kStoreErrorInvalidModel = 1,        // a model description that cannot be used
    kStoreErrorUnknownEntity = 2,       // a fetch names an entity the model does not have
    kStoreErrorUnknownAttribute = 3,    // a predicate or sort names an attribute the entity does not have
    kStoreErrorIncompatibleSchema = 4,  // a table in the file that cannot hold the entity's rows
    kStoreErrorSaveFailedForTesting = 5,
    kStoreErrorNoStore = 6,      // the context's store was closed
    kStoreErrorDamagedFile = 7,  // a store file that fails SQLite's integrity check
};

// The error the app reports when its store cannot be added (the platform's error goes under it).
inline constexpr const char* kStoreOpenErrorDomain = "YOUR_ERROR_DOMAIN";
inline constexpr long kStoreOpenErrorCode = 9999;
inline constexpr const char* kStoreOpenErrorDescription = "Failed to initialize the application's saved data";
inline constexpr const char* kStoreOpenErrorFailureReason =
    "There was an error creating or loading the application's saved data.";

// userInfo keys used by store errors.
inline constexpr const char* kErrorDescriptionKey = "NSLocalizedDescriptionKey";
inline constexpr const char* kErrorFailureReasonKey = "NSLocalizedFailureReasonErrorKey";
inline constexpr const char* kUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr const char* kUnderlyingErrorDomainKey = "NSUnderlyingErrorDomain";
inline constexpr const char* kUnderlyingErrorCodeKey = "NSUnderlyingErrorCode";

inline void setError(Error* out, Error error) {
    if (out) *out = std::move(error);
}

}  // namespace platform
