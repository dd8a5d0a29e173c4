#pragma once
// Digests of a text's UTF-8 bytes as lower-case hexadecimal.

#include <string>
#include <string_view>

// MD5 (RFC 1321): 32 hexadecimal digits.
std::string md5(std::string_view text);
// SHA-1 (FIPS 180): 40 hexadecimal digits.
std::string sha1(std::string_view text);
