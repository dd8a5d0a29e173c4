/*
 * Walks decoded JSON replies by key, key path or index, giving nullptr when the shape does not
 * fit.
 */
#include "service/data_security.h"

const platform::Json* qh_objForKey(const platform::Json* object, const std::optional<std::string>& key) {
    if (!object || !key || !object->is_object()) return nullptr;
    return platform::member(*object, *key);
}

const platform::Json* qh_objForKeys(const platform::Json* object,
                                    std::initializer_list<std::optional<std::string>> keys) {
    // The first key is tested here because the loop's break on a none would otherwise hand back
    // `object` itself.
    if (!object || !object->is_object() || keys.size() == 0 || !*keys.begin()) return nullptr;
    const platform::Json* current = object;
    for (const auto& key : keys) {
        if (!key) break;  // a none ends the key list
        // Each value found becomes the dictionary searched for the next key.
        current = qh_objForKey(current, key);
        if (!current) return nullptr;
    }
    return current;
}

const platform::Json* qh_objAtIndex(const platform::Json* object, size_t index) {
    if (!object || !object->is_array()) return nullptr;
    return platform::element(*object, index);
}
