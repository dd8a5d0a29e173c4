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
