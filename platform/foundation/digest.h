#pragma once
// Message digests of text (its UTF-8 bytes) as lower-case hexadecimal.

#include <string>
#include <string_view>

namespace platform {

std::string md5Hex(std::string_view bytes);   // 32 hex digits
std::string sha1Hex(std::string_view bytes);  // 40 hex digits

}  // namespace platform
