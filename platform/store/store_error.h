#pragma once
// Error domains and codes of the object store.

#include <string>

#include "platform/foundation/error.h"

namespace platform {

// Failures of the store itself (model, fetch, save).
inline constexpr const char* kStoreErrorDomain = "platform.store";
enum class StoreErrorCode : long {
    InvalidModel = 1,        // a model description that cannot be used
    UnknownEntity = 2,       // a fetch names an entity the model does not have
    UnknownAttribute = 3,    // a predicate or sort names an attribute the entity does not have
    IncompatibleSchema = 4,  // a table in the file that cannot hold the entity's rows
    SaveFailedForTesting = 5,
    NoStore = 6,      // the context's store was closed
    DamagedFile = 7,  // a store file that fails SQLite's integrity check
};
constexpr const char* errorDomain(StoreErrorCode) {
    return kStoreErrorDomain;
}

// Failures reported by SQLite; the code is SQLite's extended result code (SQLite's own numbers, not
// a code of ours).
inline constexpr const char* kSQLiteErrorDomain = "SQLite";
inline Error sqliteError(int code, std::string description) {
    return Error(kSQLiteErrorDomain, code, std::move(description));
}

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

}  // namespace platform
