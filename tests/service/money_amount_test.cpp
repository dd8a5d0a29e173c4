// Amounts typed in yuan, shown in yuan, and read from replies, all as integer fen.

#include "service/money_amount.h"

#include <gtest/gtest.h>

#include <limits>

// Checks, table by table, the conversions between typed yuan, integer fen, displayed yuan and JSON
// reply values. Input that cannot be read gives nullopt, never 0, so that a missing amount stays
// distinct from a real zero. The two readers follow different units: typed "12.5" is yuan and
// becomes 1250 fen, while "12.5" in a reply would be a fraction of a fen and is refused.
TEST(MoneyAmountTest, TypedYuanBecomesExactFen) {
    const struct {
        const char* typed;
        std::optional<int64_t> fen;
    } cases[] = {
        {"12.5", 1250},  // not 1200 (integer part only) and not 1249 (through a float)
        {"0.5", 50},
        {"19.99", 1999},  // 19.99f * 100 in single precision is 1998.99…
        {"0.29", 29},
        {"1.005", std::nullopt},  // a third decimal
        {"12", 1200},
        {"12.", 1200},
        {".5", 50},
        {"0", 0},
        {"007.10", 710},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5元", std::nullopt},
        {"1e3", std::nullopt},
        {"１２", std::nullopt},  // full-width digits
        {"92233720368547758.07", std::numeric_limits<int64_t>::max()},
        {"92233720368547758.08", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fenFromYuanText(c.typed), c.fen) << "typed: " << c.typed;
}

// Two rows guard the sign and the range. For -5 the whole part is 0, which carries no minus, so
// the sign has to be written separately. The smallest int64_t has no positive counterpart, so
// simply negating it would overflow.
TEST(MoneyAmountTest, FenShowAsYuanWithTwoDecimals) {
    const struct {
        int64_t fen;
        const char* yuan;
    } cases[] = {
        {12345, "123.45"},
        {5, "0.05"},
        {100, "1.00"},
        {250, "2.50"},
        {0, "0.00"},
        {-250, "-2.50"},
        {-5, "-0.05"},
        {std::numeric_limits<int64_t>::max(), "92233720368547758.07"},
        {std::numeric_limits<int64_t>::min(), "-92233720368547758.08"},
    };
    for (const auto& c : cases) EXPECT_EQ(yuanText(c.fen), c.yuan) << c.fen;
}

// Holds only for texts that already have two decimals and no spare leading zeros: "12.5" would
// come back as "12.50".
TEST(MoneyAmountTest, TypedAmountsComeBackAsTyped) {
    for (const char* typed : {"0.01", "0.10", "1.00", "12.34", "99999.99"})
        EXPECT_EQ(yuanText(fenFromYuanText(typed).value()), typed);
}

TEST(MoneyAmountTest, AKnownAmountIsOnlyOneTheServerWroteReadably) {
    // Numbers and texts follow different rules. The JSON number 99.9 is cut to 99, but a text may
    // only have zeros after its point, so "12850.00" is read and "12850.01" is not. Values beyond
    // int64_t are refused in either form.
    const struct {
        const char* json;
        std::optional<int64_t> fen;
    } cases[] = {
        {R"(12345)", 12345},
        {R"(0)", 0},
        {R"("0")", 0},
        {R"("250")", 250},
        {R"("-250")", -250},
        {R"(-300)", -300},
        {R"(99.9)", 99},
        {R"("900719925474099312")", 900719925474099312},
        {R"("9223372036854775807")", 9223372036854775807},
        {R"(5000000000)", 5000000000},
        // Fen written with a fraction of zeros are those fen.
        {R"("12850.00")", 12850},
        {R"("880.0")", 880},
        {R"("-250.00")", -250},
        {R"("12850.")", 12850},
        // Nothing that can be read as an amount: no 0 for any of these.
        {R"("9223372036854775808")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("-")", std::nullopt},
        {R"("abc")", std::nullopt},
        {R"("250分")", std::nullopt},
        {R"(" 250")", std::nullopt},
        {R"("12.5")", std::nullopt},
        {R"("12850.01")", std::nullopt},
        {R"(".00")", std::nullopt},
        {R"("1.2.0")", std::nullopt},
        {R"("1e30")", std::nullopt},
        {R"(1e30)", std::nullopt},
        {R"(-1e30)", std::nullopt},
        {R"(18446744073709551615)", std::nullopt},
        {R"(null)", std::nullopt},
        {R"(true)", std::nullopt},
        {R"([5])", std::nullopt},
        {R"({"MyFee":5})", std::nullopt},
    };
    for (const auto& c : cases) {
        auto value = platform::parseJson(c.json);
        // Every row must be valid JSON, so a typing slip in the table cannot pass for an
        // unreadable amount.
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(knownFenFromReplyValue(&*value), c.fen) << c.json;
    }
    // A null pointer, standing for no value at all, is likewise no amount.
    EXPECT_EQ(knownFenFromReplyValue(nullptr), std::nullopt);
}
