#include "service/stored_text.h"

#include <gtest/gtest.h>

#include "service/service_reply.h"

using platform::Json;

TEST(StoredTextTest, ReplyValuesBecomeTheirTextForm) {
    const Json reply =
        Json::parse(R"({"n": 12, "s": "12", "t": true, "f": false, "z": null, "d": 1.5, "e": ""})");
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"n", "12"},  {"s", "12"},           {"t", "1"}, {"f", "0"}, {"z", "<null>"},
        {"d", "1.5"}, {"missing", "(null)"}, {"e", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(storedText(reply, c.key), c.text) << c.key;
    EXPECT_EQ(storedText(nullptr), "(null)");
    // A reply that is no object has no members.
    EXPECT_EQ(storedText(Json::array({1, 2}), "n"), "(null)");
}

TEST(StoredTextTest, AddressShortening) {
    struct Case {
        const char* province;
        const char* city;
        bool withSpace;
        const char* shortened;
        const char* shown;  // with the default nickname below 3 characters
    } cases[] = {
        {"广西壮族自治区", "南宁市", true, "广西 南宁市", "广西 南宁市"},
        {"北京市", "北京市", true, "北京市 ", "北京市 "},
        {"新疆维吾尔自治区", "乌鲁木齐市", true, "新疆 乌鲁木齐市", "新疆 乌鲁木齐市"},
        {"新疆维吾尔自治区", "伊犁哈萨克自治州", true, "新疆 伊犁自治州", "新疆 伊犁自治州"},
        {"台湾省", "", true, "省 ", kDefaultNickName},
        {"", "", true, " ", kDefaultNickName},
        {"香港", "九龙", true, " 九龙", " 九龙"},
        {"广西壮族自治区", "南宁市", false, "广西南宁市", "广西南宁市"},
        {"西藏自治区", "那曲地区", false, "西藏那曲", "西藏那曲"},
        // Most addresses hold no word.
        {"山东省", "寿光市", true, "山东省 寿光市", "山东省 寿光市"},
        // A word made by taking the province out of the city, or across the two, goes too.
        {"乙", "自乙治区", false, "乙", kDefaultNickName},
        {"自治", "区", false, "", kDefaultNickName},
        {"\xE8\x87", "\xAA治区", false, "", kDefaultNickName},
        // The province is taken out of the city with the space in front of it.
        {" 寿", "寿光", true, " 寿光", " 寿光"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortAddress(c.province, c.city, c.withSpace), c.shortened) << c.province << "/" << c.city;
        EXPECT_EQ(shortAddressOrDefault(c.province, c.city, c.withSpace), c.shown)
            << c.province << "/" << c.city;
    }
    // Operations that replace only an empty result keep a lone space.
    EXPECT_EQ(shortAddressOrDefault("", "", true, 1), " ");
    EXPECT_EQ(shortAddressOrDefault("台湾", "", false, 1), kDefaultNickName);
}

TEST(StoredTextTest, AddressWordsAreTheTwentyFiveInTheirOrder) {
    ASSERT_EQ(kAddressWords.size(), 25u);
    EXPECT_EQ(kAddressWords.front(), "自治区");
    EXPECT_EQ(kAddressWords[1], "回族");
    EXPECT_EQ(kAddressWords[17], "蒙古族");
    EXPECT_EQ(kAddressWords.back(), "台湾");
    EXPECT_EQ(shortAddress("内蒙古自治区", "呼和浩特市", false), "内蒙古呼和浩特市");
    EXPECT_EQ(shortAddress("吉林省", "延边朝鲜族自治州", true), "吉林省 延边自治州");
}

TEST(StoredTextTest, DefaultNickName) {
    EXPECT_EQ(nickNameOrDefault(""), "岚禾网友");
    EXPECT_EQ(nickNameOrDefault("老王"), "老王");
}

TEST(StoredTextTest, PictureFieldsAreJoinedByStars) {
    EXPECT_EQ(pictureField({"a/1.jpg", "a/2.jpg"}, "http://s/"), "http://s/a/1.jpg*http://s/a/2.jpg*");
    EXPECT_EQ(pictureField({}, "http://s/"), "");
    EXPECT_EQ(pictureAddresses("http://s/a/1.jpg*http://s/a/2.jpg*"),
              (std::vector<std::string>{"http://s/a/1.jpg", "http://s/a/2.jpg"}));
    EXPECT_TRUE(pictureAddresses("").empty());
}

TEST(ServiceReplyTest, SuccessTests) {
    struct Case {
        const char* body;
        bool codeText;
        bool codeNumber;
        bool statusText;
    } cases[] = {
        {R"({"code":"200","datas":1})", true, false, false},
        {R"({"code":200,"datas":1})", true, true, false},
        {R"({"code":200.0})", true, true, false},
        {R"({"code":"201"})", false, false, false},
        {R"({"code":true})", false, false, false},
        {R"({"datas":[]})", false, false, false},
        {R"({"status":"200"})", false, false, true},
        {R"({"status":200})", false, false, true},
        {"<html>busy</html>", false, false, false},
        {R"("200")", false, false, false},
        {"[200]", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        ServiceReply reply(c.body);
        EXPECT_EQ(reply.codeIsText200(), c.codeText) << c.body;
        EXPECT_EQ(reply.codeIsNumber200(), c.codeNumber) << c.body;
        EXPECT_EQ(reply.statusIsText200(), c.statusText) << c.body;
    }
}

TEST(ServiceReplyTest, FragmentsParseButHaveNoMembers) {
    ServiceReply fragment("42");
    ASSERT_NE(fragment.json(), nullptr);
    EXPECT_EQ(*fragment.json(), 42);
    EXPECT_EQ(fragment.object(), nullptr);
    EXPECT_EQ(fragment.datas(), nullptr);

    ServiceReply reply(R"({"code":"200","datas":{"ds":[{"ID":7}]}})");
    ASSERT_NE(reply.datas(), nullptr);
    EXPECT_EQ(reply.text("code"), "200");
    EXPECT_EQ(reply.text("messge"), "(null)");
}
