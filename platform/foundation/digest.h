#pragma once
// Message digests of text (its UTF-8 bytes) as lower-case hexadecimal, and random values from the
// crypto library's generator for what must not be guessed.

#include <string>
#include <string_view>

namespace platform {

std::string md5Hex(std::string_view bytes);   // 32 hex digits
std::string sha1Hex(std::string_view bytes);  // 40 hex digits

// `byteCount` bytes from a cryptographically secure generator, as 2 × byteCount hex digits.
std::string randomHex(size_t byteCount);

}  // namespace platform
