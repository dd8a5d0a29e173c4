// What rows show for server values: counts as whole numbers not below 0 (capped where a row caps them)
// and texts without "(null)", from stored text and from reply values alike.

#include "service/shown_value.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/store/fetch_request.h"
#include "service/store_entities.h"
#include "service/store_stack.h"
#include "service/stored_text.h"
#include "tests/support/own_home_fixture.h"

using platform::Json;

// A count is the number the text starts with, cut to a whole number and held between 0 and
// INT64_MAX: "3.7" gives 3, "8个" gives 8 and "1.5e3" gives 1500, so the exponent is read too. A
// finite number that is too big stops at the maximum, while "inf" and "NaN" give 0.
TEST(ShownValueTest, CountsFromStoredText) {
    struct Case {
        std::optional<std::string> stored;
        int64_t count;
    } cases[] = {
        {"12", 12},      {"0", 0},      {"-1", 0},
        {"-5", 0},       {"NaN", 0},    {"1e+308", INT64_MAX},
        {"3.7", 3},      {" 7", 7},     {"8个", 8},
        {"(null)", 0},   {"<null>", 0}, {std::nullopt, 0},
        {"", 0},         {"abc", 0},    {"99999999999999999999999", INT64_MAX},
        {"1.5e3", 1500}, {"-0.5", 0},   {"+4", 4},
        {"inf", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(shown::count(c.stored), c.count) << c.stored.value_or("none");
}

TEST(ShownValueTest, CountsFromReplyValuesAndTheirStoredForm) {
    // Strings are read as stored text is, so "40" gives 40 and "-2" gives 0. True counts as 1, 2.9
    // is cut to 2, and null, arrays, objects and an absent key give 0.
    const Json reply = Json::parse(
        R"({"n": 12, "neg": -3, "f": 2.9, "big": 1e308, "s": "40", "ns": "-2", "b": true, "z": null,
            "a": [1], "o": {"x": 1}})");
    struct Case {
        const char* key;
        int64_t count;
    } cases[] = {
        {"n", 12}, {"neg", 0}, {"f", 2}, {"big", INT64_MAX}, {"s", 40},      {"ns", 0},
        {"b", 1},  {"z", 0},   {"a", 0}, {"o", 0},           {"missing", 0},
    };
    for (const auto& c : cases) {
        const Json* value = platform::member(reply, c.key);
        EXPECT_EQ(shown::count(value), c.count) << c.key;
        // The row writers keep the value as stored text; a count read from it is never below 0.
        EXPECT_GE(shown::count(std::optional<std::string>(storedText(value))), 0) << c.key;
    }
}

TEST(ShownValueTest, CountTextWithAndWithoutACap) {
    EXPECT_EQ(shown::countText(std::optional<std::string>("-5")), "0");
    // A number the text writes with an exponent is not cut at its first digit.
    EXPECT_EQ(shown::countText(std::optional<std::string>("1e+308")), "18446744073709551615");
    // Without a cap the text goes up to 2^64 - 1, past the INT64_MAX at which shown::count stops.
    // With a cap, the size beyond it no longer matters.
    EXPECT_EQ(shown::countText(std::optional<std::string>("1e+308"), 999), "999+");
    EXPECT_EQ(shown::countText(std::optional<std::string>("9223372036854775807")), "9223372036854775807");
    // The cap itself is still shown in full; only a number above it, such as 1000, gets the plus.
    EXPECT_EQ(shown::countText(std::optional<std::string>("999"), 999), "999");
    EXPECT_EQ(shown::countText(std::optional<std::string>("1000"), 999), "999+");
    EXPECT_EQ(shown::countText(std::optional<std::string>("(null)"), 999), "0");
    const Json big = 1e308;
    EXPECT_EQ(shown::countText(&big, 999), "999+");
    // The cast selects the overload that takes a reply value; a null one shows as "0".
    EXPECT_EQ(shown::countText(static_cast<const Json*>(nullptr)), "0");
}

TEST(ShownValueTest, UnsignedReplyNumbersAreCountsAsTheyAre) {
    // 2^63 .. 2^64 - 1 are unsigned in the reader, and as such never below 0.
    const Json reply = Json::parse(
        R"({"top": 18446744073709551615, "half": 9223372036854775808, "past": 18446744073709551616})");
    EXPECT_EQ(shown::countText(platform::member(reply, "top")), "18446744073709551615");
    EXPECT_EQ(shown::countText(platform::member(reply, "half")), "9223372036854775808");
    // This one is 2^64, one more than 64 unsigned bits can hold, so it is shown as the largest
    // value that fits.
    EXPECT_EQ(shown::countText(platform::member(reply, "past")), "18446744073709551615");
    // 2^63 is one above INT64_MAX, so the signed count is clamped although the text above shows
    // the number in full.
    EXPECT_EQ(shown::count(platform::member(reply, "half")), INT64_MAX);
    EXPECT_EQ(shown::countText(platform::member(reply, "half"), 999), "999+");
    // Their stored text reads the same.
    EXPECT_EQ(shown::countText(std::optional<std::string>(storedText(platform::member(reply, "top")))),
              "18446744073709551615");
}

// Amounts are in hundredths, so 580 reads 5.80. Plus keeps the amount's own sign and writes "+"
// for zero and above; Minus turns the sign round, so -100 becomes "+1.00"; None writes a sign only
// for a negative amount. INT64_MIN is there because its magnitude does not fit in int64_t, so
// plain negation would overflow.
TEST(ShownValueTest, AmountsCarryOneSignAndTimesAreReadableOrNone) {
    struct Case {
        int64_t fen;
        shown::AmountSign sign;
        const char* shown;
    } cases[] = {
        {100, shown::AmountSign::Plus, "+1.00"},
        {-100, shown::AmountSign::Plus, "-1.00"},
        {580, shown::AmountSign::Minus, "-5.80"},
        {-100, shown::AmountSign::Minus, "+1.00"},
        {-5, shown::AmountSign::None, "-0.05"},
        {0, shown::AmountSign::Plus, "+0.00"},
        {INT64_MIN, shown::AmountSign::Plus, "-92233720368547758.08"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown::amountText(c.fen, c.sign), c.shown) << c.fen;

    // Valid dates come back unchanged, whether they stop at the day, the minute or the fraction of
    // a second. Month 13 is refused although its shape is right. The number 20160503 only looks
    // like a date, and as Unix seconds it would fall in August 1970; it gives no text either.
    const Json reply =
        Json::parse(R"({"t": "2016-05-03T12:34:56.123", "d": "2016-05-03", "m": "2016-05-03T12:34",
        "bad": "昨天 12:00", "month": "2016-13-03", "z": null, "n": 20160503, "o": {"x": 1}})");
    struct TimeCase {
        const char* key;
        std::optional<std::string> shown;
    } times[] = {{"t", "2016-05-03T12:34:56.123"},
                 {"d", "2016-05-03"},
                 {"m", "2016-05-03T12:34"},
                 {"bad", std::nullopt},
                 {"month", std::nullopt},
                 {"z", std::nullopt},
                 {"n", std::nullopt},
                 {"o", std::nullopt},
                 {"missing", std::nullopt}};
    for (const auto& c : times)
        EXPECT_EQ(shown::serverTimeText(platform::member(reply, c.key)), c.shown) << c.key;
    // A Unix time, in seconds or milliseconds, as a number or a text, shows in the server's form.
    const auto seconds =
        static_cast<int64_t>(*platform::parseDate("2016-05-03 12:34:56", "yyyy-MM-dd HH:mm:ss"));
    // Nothing in the value names its unit, so seconds (about 1.46e9 here) and milliseconds (about
    // 1.46e12) can only be told apart by size. The extra 250 milliseconds must be dropped, not
    // shown or rounded up.
    for (const Json& sent : {Json(seconds), Json(seconds * 1000 + 250), Json(std::to_string(seconds)),
                             Json(std::to_string(seconds * 1000))})
        EXPECT_EQ(shown::serverTimeText(&sent), "2016-05-03T12:34:56") << sent.dump();
}

TEST(ShownValueTest, TextsNeverShowTheMissingMarks) {
    // The fallback replaces only a missing text. An empty string is a text of its own and stays
    // empty even when a fallback is given, and "0" is shown as it is.
    struct Case {
        std::optional<std::string> stored;
        const char* fallback;
        const char* shown;
    } cases[] = {
        {"李四", "", "李四"},   {"(null)", "", ""},   {"<null>", "", ""},
        {std::nullopt, "", ""}, {"", "岚禾网友", ""}, {"(null)", "岚禾网友", "岚禾网友"},
        {"0", "", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown::text(c.stored, c.fallback), c.shown) << c.stored.value_or("none");

    const Json reply =
        Json::parse(R"({"s": "王五", "n": 3, "z": null, "b": false, "a": ["x"], "o": {"k": "v"}})");
    struct JsonCase {
        const char* key;
        std::optional<std::string> text;  // none: neither a string nor a number
    } jsonCases[] = {{"s", "王五"},       {"n", "3"},          {"z", std::nullopt},      {"b", std::nullopt},
                     {"a", std::nullopt}, {"o", std::nullopt}, {"missing", std::nullopt}};
    // A boolean has no text here, although shown::count reads true as 1.
    for (const auto& c : jsonCases) {
        const Json* value = platform::member(reply, c.key);
        EXPECT_EQ(shown::optionalStringOrNumberText(value), c.text) << c.key;
        // The two functions must agree: the fallback "-" appears exactly where the optional form
        // gives none.
        EXPECT_EQ(shown::stringOrNumberText(value, "-"), c.text.value_or("-")) << c.key;
    }
}

// A row's stored text read in place shows as shown::text shows it, and a present text is the row's
// own bytes, not a copy; the rows are read back from the file by a second store on it.
class ShownStoredTextTest : public testsupport::OwnHomeTest {
  protected:
};

TEST_F(ShownStoredTextTest, AStoredTextReadInPlaceNeverShowsTheMissingMarks) {
    const std::optional<std::string> cases[] = {"李四", "(null)", "<null>", std::nullopt, "", "0"};
    {
        // This scope closes the first store before the second opens, so the values checked below
        // cannot come from objects still in memory.
        StoreStack stack;
        auto context = stack.managedObjectContext();
        ASSERT_TRUE(context);
        for (size_t i = 0; i < std::size(cases); ++i) {
            auto row = context->insertNewObject<ListModel>(ListModel::kEntityName);
            // The index serves as a key, so that rows whose text1 is absent or empty can still be
            // found one by one.
            row->setQuestionID(std::to_string(i));
            row->setText1(cases[i]);
        }
        ASSERT_TRUE(context->save());
    }
    StoreStack reopened;
    auto context = reopened.managedObjectContext();
    ASSERT_TRUE(context);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value_or("none"));
        platform::FetchRequest request(ListModel::kEntityName);
        request.predicate = platform::Predicate::where("questionID", std::to_string(i));
        auto rows = context->executeFetchRequest(request);
        ASSERT_TRUE(rows && rows->size() == 1);
        const auto& row = *rows->front();
        // The view owns nothing: it points into the row or at the fallback, so rows must stay
        // alive while it is used.
        const std::string_view view = shown::textView(row, "text1", "岚禾网友");
        EXPECT_EQ(view, shown::text(row.valueForKey("text1"), "岚禾网友"));
        const auto stored = row.valueAt(*row.entity().attributeIndex("text1"));
        // Equal characters would not rule out a copy, so the addresses are compared. A missing
        // text is left out, because its view shows the fallback and not the row's bytes.
        if (!shown::isMissing(row.valueForKey("text1"))) {
            EXPECT_EQ(view.data(), stored->data());
        }
        // Asking for text2 must throw and not give an empty view; std::ignore takes the result
        // that never comes.
        EXPECT_THROW(std::ignore = shown::textView(row, "text2"), std::invalid_argument);
    }
}

// Strings and numbers keep their text. A null is stored as "<null>" and an absent key as "(null)",
// the two marks that shown::text later replaces with its fallback. A boolean, an array or an
// object is stored as an empty string, so no printed form of it can reach a row.
TEST(ShownValueTest, ATextFieldKeepsNoDescriptionOfAValueWithoutText) {
    const Json reply = Json::parse(
        R"({"s": "叶片发黄", "n": 12, "f": 1.5, "z": null, "b": true, "a": [1, 2], "o": {"x": [1, 2]}})");
    struct Case {
        const char* key;
        const char* stored;
    } cases[] = {{"s", "叶片发黄"}, {"n", "12"}, {"f", "1.5"}, {"z", "<null>"},
                 {"b", ""},         {"a", ""},   {"o", ""},    {"missing", "(null)"}};
    for (const auto& c : cases) EXPECT_EQ(storedTextField(reply, c.key), c.stored) << c.key;
}
