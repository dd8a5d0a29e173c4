// platform::Result and the scoped error codes: a result holds its value or its error and never both,
// moves its value out without copying, and a code makes and recognises errors of its own domain.

#include "platform/foundation/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

namespace resulttest {

enum class SampleErrorCode : long { Missing = 1, Refused = -3311 };
constexpr const char* errorDomain(SampleErrorCode) {
    return "SampleErrorDomain";
}
enum class OtherErrorCode : long { Missing = 1 };
constexpr const char* errorDomain(OtherErrorCode) {
    return "OtherErrorDomain";
}

platform::Result<std::unique_ptr<std::string>> find(bool present) {
    if (!present) return platform::Error(SampleErrorCode::Missing, "no such thing");
    return std::make_unique<std::string>("found");
}

platform::Result<void> check(bool fine) {
    if (!fine) return platform::Error(SampleErrorCode::Refused, "refused");
    return {};
}

}  // namespace resulttest

TEST(ResultTest, AResultHoldsItsValueOrItsErrorAndReadingTheOtherIsRefused) {
    auto found = resulttest::find(true);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found.ok());
    EXPECT_EQ(**found, "found");
    EXPECT_THROW(std::ignore = found.error(), std::logic_error);
    // A move-only value leaves the result without a copy.
    std::unique_ptr<std::string> taken = std::move(found).value();
    EXPECT_EQ(*taken, "found");

    auto missing = resulttest::find(false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, "SampleErrorDomain");
    EXPECT_EQ(missing.error().code, 1);
    EXPECT_EQ(missing.error().description, "no such thing");
    EXPECT_THROW(std::ignore = missing.value(), std::logic_error);
    EXPECT_THROW(std::ignore = missing->get(), std::logic_error);
}

TEST(ResultTest, ValueOrGivesTheFallbackOnlyOnFailure) {
    platform::Result<int> good = 7;
    platform::Result<int> bad = platform::Error("d", 2);
    EXPECT_EQ(good.valueOr(0), 7);
    EXPECT_EQ(bad.valueOr(-1), -1);
}

TEST(ResultTest, AResultWithoutValueIsSuccessfulUnlessItCarriesAnError) {
    auto fine = resulttest::check(true);
    EXPECT_TRUE(fine);
    EXPECT_THROW(std::ignore = fine.error(), std::logic_error);
    auto refused = resulttest::check(false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, -3311);
    EXPECT_TRUE(refused.error().is(resulttest::SampleErrorCode::Refused));
}

TEST(ResultTest, AnErrorCodeMatchesOnlyItsOwnDomainAndNumber) {
    const platform::Error missing(resulttest::SampleErrorCode::Missing);
    EXPECT_TRUE(missing.is(resulttest::SampleErrorCode::Missing));
    EXPECT_FALSE(missing.is(resulttest::SampleErrorCode::Refused));
    // The same number in another domain is another error.
    EXPECT_FALSE(missing.is(resulttest::OtherErrorCode::Missing));
    const platform::Error written("SampleErrorDomain", 1);
    EXPECT_TRUE(written.is(resulttest::SampleErrorCode::Missing));
}
