/*
 * Forwards text to the platform's digest functions and returns their result unchanged.
 */
#include "service/string_password.h"

#include "platform/foundation/digest.h"

std::string md5(std::string_view text) {
    return platform::md5Hex(text);
}

std::string sha1(std::string_view text) {
    return platform::sha1Hex(text);
}
