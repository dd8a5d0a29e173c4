/*
 * Turns digests and random bytes into lower-case hex through OpenSSL, throwing std::runtime_error
 * when the library reports failure. The two named digests differ only in the algorithm they pass
 * to digestHex.
 */
#include "platform/foundation/digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace platform {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string digestHex(const EVP_MD* md, std::string_view bytes) {
    // The unique_ptr frees the context on every way out, including the throw below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        // Only an allocation failure or a crypto library without the algorithm gets here.
        throw std::runtime_error("digest failed");
    }
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: byte 0xAF becomes "af", so leading zeros are kept and the length is
        // always twice the byte count.
        out += kHexDigits[digest[i] >> 4];
        out += kHexDigits[digest[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    return digestHex(EVP_md5(), bytes);
}
std::string sha1Hex(std::string_view bytes) {
    return digestHex(EVP_sha1(), bytes);
}

std::string randomHex(size_t byteCount) {
    std::string bytes(byteCount, '\0');
    // A count of zero skips the generator and gives an empty string. On failure it throws, so the
    // zero-filled buffer is never returned as if it were random.
    if (byteCount > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(byteCount)) != 1)
        throw std::runtime_error("no random bytes");  // the generator could not be seeded
    std::string out;
    out.reserve(byteCount * 2);
    for (unsigned char c : bytes) {
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0x0F];
    }
    return out;
}

}  // namespace platform
