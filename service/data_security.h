#pragma once
// Defensive readers of reply values: a value of the wrong shape gives no value (nullptr) instead of
// a failure, so a reply that is not what an operation expects cannot crash it.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/foundation/json.h"

// The object's value for `key`; nullptr when the object is no dictionary, the key is absent or none.
const platform::Json* qh_objForKey(const platform::Json* object, const std::optional<std::string>& key);
// The value at the end of the key path; nullptr as soon as a step is not a dictionary or a key is
// missing, and when the first key is none. A later none ends the list, as the end marker would.
const platform::Json* qh_objForKeys(const platform::Json* object,
                                    std::initializer_list<std::optional<std::string>> keys);
// The element at `index`; nullptr when the object is no array or the index is not below its count.
const platform::Json* qh_objAtIndex(const platform::Json* object, size_t index);
