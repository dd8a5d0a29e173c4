#pragma once
// Decoding and encoding of single UTF-8 characters, shared by the text helpers and the text engine.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct Utf8Char {
    char32_t value;  // U+FFFD for an invalid byte
    size_t bytes;    // length in the source
    bool valid;
    // UTF-16 units the character takes.
    size_t units() const { return value >= 0x10000 ? 2 : 1; }
};

// Decodes the character at byte `pos` (pos < s.size()); an invalid sequence (bad lead or continuation
// byte, overlong form, surrogate, beyond U+10FFFF, cut short) yields one invalid byte.
Utf8Char decodeUtf8At(std::string_view s, size_t pos);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace platform
