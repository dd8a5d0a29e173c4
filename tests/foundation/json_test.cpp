#include "platform/foundation/json.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(JsonTest, StoredTextOfReplyValues) {
    auto reply = parseJson(R"({"int":12,"float":1.5,"whole":12.0,"yes":true,"no":false,"nil":null,
                              "text":"玉米","neg":-3,"big":18446744073709551615,"tiny":0.1})");
    ASSERT_TRUE(reply);
    const std::pair<const char*, const char*> cases[] = {
        {"int", "12"},         {"float", "1.5"},
        {"whole", "12"},       {"yes", "1"},
        {"no", "0"},           {"nil", "<null>"},
        {"missing", "(null)"}, {"text", "玉米"},
        {"neg", "-3"},         {"big", "18446744073709551615"},
        {"tiny", "0.1"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(storedText(*reply, key), expected) << key;
    // Not an object at all: every member is absent.
    EXPECT_EQ(storedText(Json::array({1, 2}), "int"), "(null)");
    EXPECT_EQ(storedText(Json("text"), "int"), "(null)");
}

// What a screen shows: the stored text, but nothing for an absent or null value.
TEST(JsonTest, ShownTextIsEmptyForAbsentAndNullValues) {
    auto reply = parseJson(R"({"int":12,"nil":null,"text":"玉米","yes":true})");
    ASSERT_TRUE(reply);
    const std::pair<const char*, const char*> cases[] = {
        {"int", "12"}, {"nil", ""}, {"missing", ""}, {"text", "玉米"}, {"yes", "1"}};
    for (const auto& [key, expected] : cases) EXPECT_EQ(shownText(*reply, key), expected) << key;
    EXPECT_EQ(shownText(Json::array({1, 2}), "int"), "");
    EXPECT_EQ(shownText(nullptr), "");
}

// A model field: the same text, but no value (not an empty one) for an absent or null value.
TEST(JsonTest, OptionalTextHasNoValueForAbsentAndNullValues) {
    auto reply = parseJson(R"({"int":12,"nil":null,"text":"玉米","empty":"","yes":true,"list":[1]})");
    ASSERT_TRUE(reply);
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"int", "12"}, {"nil", std::nullopt}, {"missing", std::nullopt}, {"text", "玉米"},
        {"empty", ""}, {"yes", "1"},          {"list", "(\n    1\n)"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(optionalText(*reply, key), expected) << key;
    EXPECT_EQ(optionalText(Json::array({1, 2}), "int"), std::nullopt);
    EXPECT_EQ(optionalText(nullptr), std::nullopt);
}

TEST(JsonTest, ParsingAcceptsTopLevelFragmentsAndRejectsGarbage) {
    EXPECT_EQ(parseJson(R"("done")"), Json("done"));
    EXPECT_EQ(parseJson("200"), Json(200));
    EXPECT_EQ(parseJson(" [1, 2] "), Json::array({1, 2}));
    for (const char* bad : {"", "<html>", "{\"a\":", "{} trailing", "\xff"})
        EXPECT_EQ(parseJson(bad), std::nullopt) << bad;
}

TEST(JsonTest, WritesPrettyUtf8AndReadsItBack) {
    Json value = {{"name", "岚禾"}, {"list", {1, 2}}};
    std::string text = writeJson(value);
    EXPECT_NE(text.find("岚禾"), std::string::npos);  // not \u-escaped
    EXPECT_NE(text.find("\n    "), std::string::npos);
    EXPECT_EQ(parseJson(text), value);
    EXPECT_EQ(writeJson(value, false), R"({"list":[1,2],"name":"岚禾"})");
}

TEST(JsonTest, CollectionsAreDescribedLikeThePhone) {
    EXPECT_EQ(describe(Json::array()), "(\n)");
    EXPECT_EQ(describe(Json::array({1, "a b"})), "(\n    1,\n    \"a b\"\n)");
    EXPECT_EQ(describe(Json{{"ds", Json::array({true})}}), "{\n    ds = (\n        1\n    );\n}");
}

TEST(JsonTest, SafeAccessNeverThrowsOnTheWrongShape) {
    auto reply =
        *parseJson(R"({"code":"200","n":7,"f":2.9,"datas":{"ds":[{"id":"a"}]},"flag":true,"s":"x"})");
    EXPECT_EQ(stringMember(reply, "code"), "200");
    EXPECT_EQ(stringMember(reply, "n", "fallback"), "fallback");  // wrong type
    EXPECT_EQ(optionalStringMember(reply, "missing"), std::nullopt);
    EXPECT_EQ(intMember(reply, "n"), 7);
    EXPECT_EQ(intMember(reply, "f"), 2);
    EXPECT_EQ(intMember(reply, "code", -1), -1);
    EXPECT_DOUBLE_EQ(doubleMember(reply, "f"), 2.9);
    EXPECT_TRUE(boolMember(reply, "flag"));
    EXPECT_FALSE(boolMember(reply, "s"));

    const Json* first = element(memberPath(reply, {"datas", "ds"}), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(storedText(*first, "id"), "a");
    EXPECT_EQ(element(memberPath(reply, {"datas", "ds"}), 1), nullptr);  // index == count
    EXPECT_EQ(memberPath(reply, {"code", "x"}), nullptr);                // step into a text
    EXPECT_EQ(element(reply, 0), nullptr);                               // an object is no array
    EXPECT_EQ(member(Json(nullptr), "code"), nullptr);
    EXPECT_TRUE(hasObject(reply, "datas"));
    EXPECT_FALSE(hasArray(reply, "datas"));
}

TEST(JsonTest, ObjectEntriesOfAListAreItsObjectsInOrder) {
    struct Case {
        const char* list;
        std::vector<std::string> ids;  // the `ID` of each entry read
    };
    const Case cases[] = {
        {R"([{"ID":1},null,5,"x",[],[{"ID":9}],true,{},{"ID":2}])", {"1", "(null)", "2"}},
        {R"([null,7,"a"])", {}},
        {R"([])", {}},
        {R"({"ID":1})", {}},  // an object is no list
        {R"("[{\"ID\":1}]")", {}},
        {R"(null)", {}},
    };
    for (const auto& c : cases) {
        const auto list = parseJson(c.list);
        ASSERT_TRUE(list) << c.list;
        std::vector<std::string> ids;
        for (const Json& entry : objectEntries(*list)) ids.push_back(storedText(entry, "ID"));
        EXPECT_EQ(ids, c.ids) << c.list;
        EXPECT_EQ(objectEntries(list).size(), c.ids.size()) << c.list;
    }
    EXPECT_TRUE(objectEntries(static_cast<const Json*>(nullptr)).empty());
    EXPECT_TRUE(objectEntries(std::optional<Json>()).empty());
}

TEST(JsonTest, NumbersBecomeIntegersOnlyWhenTheyFit) {
    struct Case {
        const char* text;
        std::optional<int64_t> integer;
    };
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"2.9", 2},
        {"-2.9", -2},
        {"9007199254740993", 9007199254740993},  // above 2^53: every digit kept
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},   // 2^63: unsigned, past the top
        {"18446744073709551615", std::nullopt},  // 2^64 - 1
        {"66666666666666666666", std::nullopt},  // past every integer kind: read as a float
        {"1e30", std::nullopt},
        {"-1e30", std::nullopt},
        {"9.3e18", std::nullopt},
        {"\"12\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = parseJson(c.text);
        ASSERT_TRUE(value);
        EXPECT_EQ(integerOf(*value), c.integer);
        EXPECT_EQ(intMember(Json{{"ID", *value}}, "ID", -1), c.integer.value_or(-1));
    }
    EXPECT_EQ(integerOf(static_cast<const Json*>(nullptr)), std::nullopt);
}

TEST(JsonTest, IntegerIdsKeepEveryDigitAsText) {
    auto reply =
        parseJson(R"({"ID": 9007199254740993, "big": 18446744073709551615, "neg": -9223372036854775808})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(storedText(*reply, "ID"), "9007199254740993");
    EXPECT_EQ(storedText(*reply, "big"), "18446744073709551615");
    EXPECT_EQ(storedText(*reply, "neg"), "-9223372036854775808");
}

TEST(JsonTest, DeepNestingIsRefusedBeforeAnythingRecurses) {
    // About 7,000 levels overflowed the stack when the value was copied, written or described.
    const std::string deep = std::string(7000, '[') + std::string(7000, ']');
    EXPECT_EQ(jsonNestingDepth(deep), 7000u);
    EXPECT_FALSE(parseJson(deep));
    EXPECT_FALSE(parseJson("{\"a\":" + std::string(7000, '[')));  // unclosed as well
    EXPECT_FALSE(parseJson("{\"datas\":" + std::string(7000, '{') + "}"));

    const std::string atCap = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    auto accepted = parseJson(atCap);
    ASSERT_TRUE(accepted);
    Json copy = *accepted;
    EXPECT_EQ(writeJson(copy, false), atCap);
    EXPECT_FALSE(describe(copy).empty());
    const std::string pastCap = "[" + atCap + "]";
    EXPECT_FALSE(parseJson(pastCap));

    // Brackets inside strings, escaped quotes included, are text, not nesting.
    const std::string inText = "[\"" + std::string(7000, '[') + "\\\"" + std::string(7000, '{') + "\"]";
    EXPECT_EQ(jsonNestingDepth(inText), 1u);
    EXPECT_TRUE(parseJson(inText));
}
