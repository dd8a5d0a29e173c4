/*
 * Checks the text encodings and digests against fixed expected values, and by decoding again what
 * was encoded. Decoders answer malformed input with no value, which the tests keep apart from an
 * empty result.
 */
#include "platform/foundation/encoding.h"

#include <gtest/gtest.h>

#include "platform/foundation/digest.h"

using namespace platform;

TEST(EncodingTest, PercentEncodingKeepsOnlyUnreservedAndRoundTrips) {
    EXPECT_EQ(percentEncode("aZ09-._~"), "aZ09-._~");
    // A space becomes %20 here, not a plus sign.
    EXPECT_EQ(percentEncode("&=+#? /"), "%26%3D%2B%23%3F%20%2F");
    EXPECT_EQ(percentEncode("玉米"), "%E7%8E%89%E7%B1%B3");
    for (const char* text : {"玉米 病害&=+#?", "", "100%", "a/b?c=d&e"})
        EXPECT_EQ(percentDecode(percentEncode(text)), text) << text;
    // Only with the second argument set does a plus sign decode to a space.
    EXPECT_EQ(percentDecode("a+b", true), "a b");
    EXPECT_EQ(percentDecode("a+b"), "a+b");
    // An escape cut short, digits that are not hex, and a byte that is not valid UTF-8.
    for (const char* bad : {"%", "%4", "%zz", "%FF"}) EXPECT_EQ(percentDecode(bad), std::nullopt) << bad;
}

TEST(EncodingTest, FormBodyKeepsOrderAndEscapesValues) {
    Parameters params = {{"action", "login"}, {"tel", "13800000000"}, {"pwd", "a&b=c"}, {"name", "岚禾"}};
    std::string body = formEncode(params);
    EXPECT_EQ(body, "action=login&tel=13800000000&pwd=a%26b%3Dc&name=%E5%B2%9A%E7%A6%BE");
    // The decoded list must equal the original, so the escaped '&' and '=' in the password did not
    // split it.
    EXPECT_EQ(formDecode(body), params);
    EXPECT_EQ(formEncode({}), "");
}

TEST(EncodingTest, Base64KnownVectorsAndBadInput) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff", 2), "AP8="},
    };
    for (const auto& [raw, encoded] : cases) {
        EXPECT_EQ(base64Encode(raw), encoded);
        EXPECT_EQ(base64Decode(encoded), raw);
    }
    // Line breaks inside the text are skipped.
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy"), "foobar");
    // Wrong padding, a foreign character, data after the padding, and padding at the front.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="})
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

TEST(DigestTest, KnownVectors) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A Chinese text is digested over all of its UTF-8 bytes.
    EXPECT_EQ(sha1Hex("中文"), sha1Hex("\xE4\xB8\xAD\xE6\x96\x87"));
    // Guards against digesting only the first character's three bytes.
    EXPECT_NE(sha1Hex("中文"), sha1Hex("\xE4\xB8\xAD"));
    EXPECT_EQ(md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(DigestTest, RandomHexIsFreshHexOfTheAskedLength) {
    const std::string a = randomHex(16);
    const std::string b = randomHex(16);
    // The argument counts bytes, and each byte gives two digits.
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b) << "two draws of 128 bits never agree";
    EXPECT_EQ(randomHex(0), "");
}
