/*
 * Pins down how values from a server reply become the text that rows keep, and how typed readers
 * take them. The stored-text half checks plain functions: member text, shortened addresses,
 * nicknames, picture lists and flags. ServiceReply is then fed whole bodies, broken ones included,
 * and asked whether they mean success. The replyfield half runs tables of JSON shapes through a
 * shared helper, which parses a shape, hands the reader a pointer (null for a missing member) and
 * compares the outcome: value, absent or unreadable. No server, store or shared state is involved,
 * so the tests can run in any order.
 */
#include "service/stored_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date_format.h"
#include "service/reply_field.h"
#include "service/service_reply.h"

using platform::Json;

// Two different texts stand for nothing: a member that is there but null gives "<null>", one that
// is not there gives "(null)". An empty text stays empty, so code that tests a stored value for
// emptiness alone misses both of the others.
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
    // A null pointer is the same case as a missing member.
    EXPECT_EQ(storedText(nullptr), "(null)");
    // A reply that is no object has no members.
    EXPECT_EQ(storedText(Json::array({1, 2}), "n"), "(null)");
}

// The province is taken out of the city, the two are joined, then the listed words are removed
// from the joined text. "新疆维吾尔自治区" with "伊犁哈萨克自治州" gives "新疆 伊犁自治州": 自治州 stays because it does not
// contain 自治区. The row that splits 自 into its bytes shows that words are matched on the joined
// bytes, not on each part. For " 寿" and "寿光" the city is searched as " 寿光", which leaves "光" and
// so " 寿光"; searched without its space it would give " 寿 寿光".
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
    // The limit for the default nickname counts characters, the space included, and not bytes: "省
    // " is 2 characters (4 bytes) and is replaced, " 九龙" is 3 and is kept.
    for (const auto& c : cases) {
        EXPECT_EQ(shortAddress(c.province, c.city, c.withSpace), c.shortened) << c.province << "/" << c.city;
        EXPECT_EQ(shortAddressOrDefault(c.province, c.city, c.withSpace), c.shown)
            << c.province << "/" << c.city;
    }
    // Operations that replace only an empty result keep a lone space.
    EXPECT_EQ(shortAddressOrDefault("", "", true, 1), " ");
    // The last argument is the least length kept. With 1, the lone space above passes, while "台湾"
    // is itself a removed word, leaves an empty text and so gives the default.
    EXPECT_EQ(shortAddressOrDefault("台湾", "", false, 1), kDefaultNickName);
}

// The size and a few positions are fixed here, so a word added, dropped or moved across one of
// them shows up as a failure.
TEST(StoredTextTest, AddressWordsAreTheTwentyFiveInTheirOrder) {
    ASSERT_EQ(kAddressWords.size(), 25u);
    EXPECT_EQ(kAddressWords.front(), "自治区");
    EXPECT_EQ(kAddressWords[1], "回族");
    EXPECT_EQ(kAddressWords[17], "蒙古族");
    EXPECT_EQ(kAddressWords.back(), "台湾");
    // Only 自治区 goes: the list holds 蒙古族, which does not match the 蒙古 inside 内蒙古.
    EXPECT_EQ(shortAddress("内蒙古自治区", "呼和浩特市", false), "内蒙古呼和浩特市");
    EXPECT_EQ(shortAddress("吉林省", "延边朝鲜族自治州", true), "吉林省 延边自治州");
}

// Only the empty name is replaced here. "老王" has 2 characters and stays, though an address that
// short would give way to the default nickname.
TEST(StoredTextTest, DefaultNickName) {
    EXPECT_EQ(nickNameOrDefault(""), "岚禾网友");
    EXPECT_EQ(nickNameOrDefault("老王"), "老王");
}

// A star follows each address, the last one too, so splitting must not yield an empty piece at the
// end: two stars give two addresses, not three. The prefix is put in front as it is, so it has to
// bring its own closing slash.
TEST(StoredTextTest, PictureFieldsAreJoinedByStars) {
    EXPECT_EQ(pictureField({"a/1.jpg", "a/2.jpg"}, "http://s/"), "http://s/a/1.jpg*http://s/a/2.jpg*");
    EXPECT_EQ(pictureField({}, "http://s/"), "");
    EXPECT_EQ(pictureAddresses("http://s/a/1.jpg*http://s/a/2.jpg*"),
              (std::vector<std::string>{"http://s/a/1.jpg", "http://s/a/2.jpg"}));
    EXPECT_TRUE(pictureAddresses("").empty());
}

// The text test on the code is the wider one: it takes "200", 200 and 200.0, while the number test
// refuses the text "200". A code of true counts as neither. The status is looked at apart from the
// code, so a body with only one of them passes only the tests of that one.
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
        // Building a reply from a body that is no JSON, or from an empty one, must not fail; such
        // a reply just answers no to all three questions.
        ServiceReply reply(c.body);
        EXPECT_EQ(reply.codeIsText200(), c.codeText) << c.body;
        EXPECT_EQ(reply.codeIsNumber200(), c.codeNumber) << c.body;
        EXPECT_EQ(reply.statusIsText200(), c.statusText) << c.body;
    }
}

// A bare value such as 42 is valid JSON, so json() gives it, but object() and datas() are null.
// Callers therefore have to check the accessor they use; a non-null json() does not promise
// members.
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

// A row keeps a flag as "1" or "0" whatever shape it came in, so every screen that tests the row's
// "1" reads 1, "1", true and 1.0 alike, and "0", 0 and false alike; a value no flag reader reads
// keeps its stored text and reads as neither.
TEST(StoredTextTest, AFlagIsKeptAsOneOrZeroWhateverItsShape) {
    // "-1" is the case to watch: it is kept as it came and not folded into "1" or "0". Null and
    // missing keep the same two texts that storedText gives them.
    const struct {
        const char* json;
        const char* kept;
    } cases[] = {
        {"1", "1"},       {"\"1\"", "1"},     {"true", "1"},  {"1.0", "1"}, {"\"true\"", "1"},
        {"0", "0"},       {"\"0\"", "0"},     {"false", "0"}, {"0.0", "0"}, {"\"false\"", "0"},
        {"\"-1\"", "-1"}, {"null", "<null>"}, {"\"x\"", "x"},
    };
    for (const auto& c : cases) {
        // The parsed result is dereferenced unchecked, so each entry of the table has to be valid
        // JSON; a text value needs its own escaped quotes.
        const Json value = *platform::parseJson(c.json);
        EXPECT_EQ(storedFlagText(&value), c.kept) << c.json;
    }
    EXPECT_EQ(storedFlagText(nullptr), "(null)");
}

// --- the readers of a reply's fields (service/reply_field.h), each on a table of the shapes a server
// writes a field in: the value, absent (missing, null) or unreadable, never a value made up for the
// last two ---

using replyfield::Found;

using replyfield::Found;

namespace replyfields {

constexpr const char* kMissing = nullptr;  // the member is not there at all

// What a reader gives for a JSON text (or for no member), told as the test expects it.
template <class T>
struct Shape {
    // Not owned: the text must outlive the table. Null means no member, which differs from the
    // JSON text "null".
    const char* json;
    // The value is compared only when this is Found::value, so rows for absent and unreadable
    // leave it at its default.
    Found found;
    T value{};
};

// The reader takes a const Json* and returns a result with found(), has(), known() and operator*.
// The value type T must be named by the caller, since it cannot be deduced from a braced table.
template <class T, class Reader>
void expectShapes(const std::vector<Shape<T>>& shapes, Reader read) {
    for (const auto& shape : shapes) {
        // A std::string must not be built from a null pointer, so the missing member gets a label
        // of its own.
        const std::string label = shape.json ? shape.json : "(missing)";
        std::optional<Json> value;
        if (shape.json) {
            value = platform::parseJson(shape.json);
            // A failed assertion leaves this helper only: the remaining shapes are skipped, but
            // the calling test goes on.
            ASSERT_TRUE(value) << label;
        }
        const auto got = read(value ? &*value : nullptr);
        EXPECT_EQ(got.found(), shape.found) << label;
        // has() is asked again so that a reader that wrongly gave nothing is reported by the check
        // above and not dereferenced here.
        if (shape.found == Found::value && got.has()) {
            EXPECT_EQ(*got, shape.value) << label;
        }
        // known() must be empty for absent and unreadable alike, so code that uses it cannot
        // mistake either for a real 0, false or empty text.
        EXPECT_EQ(got.known().has_value(), shape.found == Found::value) << label;
    }
}

}  // namespace replyfields

using replyfields::expectShapes;
using replyfields::kMissing;
using replyfields::Shape;

// The number 1.0 is a flag but the text "1.0" is not: texts are matched as "1", "0", "true" and
// "false", not converted to numbers first. Other numbers, 2 and -1 among them, are unreadable and
// do not count as true.
TEST(ReplyFieldTest, AFlagReadsAlikeFromANumberATextAndABoolean) {
    expectShapes<bool>(
        {
            {"1", Found::value, true},        {"\"1\"", Found::value, true},
            {"true", Found::value, true},     {"1.0", Found::value, true},
            {"\"true\"", Found::value, true}, {"0", Found::value, false},
            {"\"0\"", Found::value, false},   {"false", Found::value, false},
            {"0.0", Found::value, false},     {"\"false\"", Found::value, false},
            {kMissing, Found::absent},        {"null", Found::absent},
            {"2", Found::unreadable},         {"\"-1\"", Found::unreadable},
            {"-1", Found::unreadable},        {"\"\"", Found::unreadable},
            {"\"yes\"", Found::unreadable},   {"\"1.0\"", Found::unreadable},
            {"[1]", Found::unreadable},       {"{}", Found::unreadable},
        },
        [](const Json* v) { return replyfield::flag(v); });
}

// Fractions are cut, not rounded ("3.7" gives 3), and a value outside the range is moved to its
// nearest end: -5 gives 0, and 9223372036854775808, one past INT64_MAX, gives INT64_MAX. A text
// must be a number as a whole apart from spaces around it, so "12个" is unreadable and does not
// give 12.
TEST(ReplyFieldTest, ACountIsAWholeNumberBoundedToItsRange) {
    expectShapes<int64_t>(
        {
            {"14", Found::value, 14},
            {"\"14\"", Found::value, 14},
            {"\" 14 \"", Found::value, 14},
            {"14.0", Found::value, 14},
            {"\"3.7\"", Found::value, 3},
            {"\"1e3\"", Found::value, 1000},
            {"true", Found::value, 1},
            {"false", Found::value, 0},
            {"0", Found::value, 0},
            // Out of range: bounded, never undefined.
            {"-5", Found::value, 0},
            {"\"-5\"", Found::value, 0},
            {"9223372036854775808", Found::value, INT64_MAX},
            {"18446744073709551615", Found::value, INT64_MAX},
            {"\"99999999999999999999999\"", Found::value, INT64_MAX},
            {"1e300", Found::value, INT64_MAX},
            {"\"1e300\"", Found::value, INT64_MAX},
            {kMissing, Found::absent},
            {"null", Found::absent},
            {"\"\"", Found::unreadable},
            {"\"abc\"", Found::unreadable},
            {"\"12个\"", Found::unreadable},
            {"\"NaN\"", Found::unreadable},
            {"[3]", Found::unreadable},
            {"{}", Found::unreadable},
        },
        [](const Json* v) { return replyfield::count(v); });
}

// An id must not pass through a double: 9007199254740993 is 2^53 + 1 and would come back ending in
// 2. It is kept as text, which also leaves room for ids above INT64_MAX and for ones with letters.
TEST(ReplyFieldTest, AnIdKeepsEveryDigitAsSent) {
    expectShapes<std::string>(
        {
            {"7", Found::value, "7"},
            {"4294967299", Found::value, "4294967299"},
            {"9007199254740993", Found::value, "9007199254740993"},
            {"18446744073709551615", Found::value, "18446744073709551615"},
            {"\"18446744073709551615\"", Found::value, "18446744073709551615"},
            {"\"a7\"", Found::value, "a7"},
            {kMissing, Found::absent},
            {"null", Found::absent},
            {"\"\"", Found::unreadable},
            {"\"  \"", Found::unreadable},
            {"7.5", Found::unreadable},
            {"true", Found::unreadable},
            {"[7]", Found::unreadable},
        },
        [](const Json* v) { return replyfield::id(v); });
    // The numeric form of an id refuses what does not fit int64_t where a count would be bounded,
    // because a bounded id would name a different record.
    expectShapes<int64_t>(
        {
            {"4294967299", Found::value, 4294967299},
            {"\"4294967299\"", Found::value, 4294967299},
            {"\"-3\"", Found::value, -3},
            {kMissing, Found::absent},
            {"\"abc\"", Found::unreadable},
            {"\"3abc\"", Found::unreadable},
            {"18446744073709551615", Found::unreadable},
        },
        [](const Json* v) { return replyfield::idNumber(v); });
}

// Stricter than a count: "12850.01" is unreadable instead of being cut to 12850, a leading space
// and true are refused, and 1e30 is not bounded to the largest value. Negative amounts are kept.
TEST(ReplyFieldTest, AnAmountOfFenReadsWithAFractionOfZerosAndNoOtherWay) {
    expectShapes<int64_t>(
        {
            {"12850", Found::value, 12850},
            {"\"12850\"", Found::value, 12850},
            {"\"12850.00\"", Found::value, 12850},
            {"\"880.0\"", Found::value, 880},
            {"\"-250.00\"", Found::value, -250},
            {"12850.0", Found::value, 12850},
            {"0", Found::value, 0},
            {kMissing, Found::absent},
            {"null", Found::absent},
            {"\"\"", Found::unreadable},
            {"\"12.5\"", Found::unreadable},
            {"\"12850.01\"", Found::unreadable},
            {"\"12元\"", Found::unreadable},
            {"\" 12\"", Found::unreadable},
            {"\"-\"", Found::unreadable},
            {"true", Found::unreadable},
            {"1e30", Found::unreadable},
            {"[1]", Found::unreadable},
        },
        [](const Json* v) { return replyfield::amount(v); });
}

TEST(ReplyFieldTest, ATimeIsTheServersTextOrAUnixTimeInSecondsOrMilliseconds) {
    const double may12 = *platform::parseDate("2016-05-12 08:55:03", "yyyy-MM-dd HH:mm:ss");
    const std::string seconds = std::to_string(static_cast<int64_t>(may12));
    // The extra 357 milliseconds must be dropped by the reader, since the table expects exactly
    // the whole second; the text ending in .357 is held to the same.
    const std::string millis = std::to_string(static_cast<int64_t>(may12) * 1000 + 357);
    // These strings are named variables because the table keeps only their c_str() pointers;
    // temporaries would be gone before the shapes are read.
    const std::string secondsText = "\"" + seconds + "\"", millisText = "\"" + millis + "\"";
    expectShapes<double>(
        {
            {"\"2016-05-12T08:55:03\"", Found::value, may12},
            {"\"2016-05-12 08:55:03\"", Found::value, may12},
            {"\"2016-05-12T08:55:03.357\"", Found::value, may12},
            {seconds.c_str(), Found::value, may12},
            {millis.c_str(), Found::value, may12},
            {secondsText.c_str(), Found::value, may12},
            {millisText.c_str(), Found::value, may12},
            {kMissing, Found::absent},
            {"null", Found::absent},
            {"\"2016/05/12 08:55:03\"", Found::unreadable},
            {"\"昨天\"", Found::unreadable},
            {"\"\"", Found::unreadable},
            {"0", Found::unreadable},
            {"\"12345\"", Found::unreadable},
            {"1463014503.5", Found::unreadable},
            {"true", Found::unreadable},
        },
        [](const Json* v) { return replyfield::time(v); });
    // A time kept as stored text reads the same way; the stored forms of nothing are absent.
    EXPECT_EQ(replyfield::time(std::string_view(millis)).known(), may12);
    // "(null)" and "<null>" are what storedText writes for a missing and a null member. The empty
    // text is absent here, although an empty text inside a reply is unreadable in the table above.
    for (const char* none : {"", "(null)", "<null>"})
        EXPECT_TRUE(replyfield::time(std::string_view(none)).isAbsent());
}

TEST(ReplyFieldTest, AListOrARecordIsWhatTheReplyCarriesUnderDatas) {
    // A reply without any code is still read; only a code other than 200 makes it a refusal. An
    // empty list or an empty record is a value, not absent, so "nothing to show" can be told apart
    // from "nothing was sent".
    const struct {
        const char* reply;
        Found list;
        Found record;
    } shapes[] = {
        {R"({"code":200,"datas":[]})", Found::value, Found::unreadable},
        {R"({"code":"200","datas":[{"ID":1}]})", Found::value, Found::unreadable},
        {R"({"datas":{"ID":1}})", Found::unreadable, Found::value},
        {R"({"code":200,"datas":{}})", Found::unreadable, Found::value},
        {R"({"code":200,"datas":null})", Found::absent, Found::absent},
        {R"({"code":200})", Found::absent, Found::absent},
        {R"({"code":200,"datas":""})", Found::unreadable, Found::unreadable},
        {R"({"code":200,"datas":"false"})", Found::unreadable, Found::unreadable},
        // A refusal carries nothing, whatever it holds.
        {R"({"code":500,"datas":[]})", Found::absent, Found::absent},
        {R"({"code":500,"datas":{"ID":1}})", Found::absent, Found::absent},
        {R"([1,2])", Found::absent, Found::absent},
    };
    for (const auto& shape : shapes) {
        const auto reply = platform::parseJson(shape.reply);
        ASSERT_TRUE(reply) << shape.reply;
        EXPECT_EQ(replyfield::list(&*reply).found(), shape.list) << shape.reply;
        EXPECT_EQ(replyfield::record(&*reply).found(), shape.record) << shape.reply;
    }
    // With a name given, the list is looked up inside datas: "ds" holds one, "other" holds the
    // number 3 and is unreadable, and "none" is not there and is absent.
    const auto inner = platform::parseJson(R"({"code":200,"datas":{"ds":[{"ID":1}],"other":3}})");
    EXPECT_TRUE(replyfield::list(&*inner, "ds").has());
    EXPECT_TRUE(replyfield::list(&*inner, "other").isUnreadable());
    EXPECT_TRUE(replyfield::list(&*inner, "none").isAbsent());
}
