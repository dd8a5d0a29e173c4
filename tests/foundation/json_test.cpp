#include "platform/foundation/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/text.h"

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

// A list holding more objects than a reader takes gives the first kMostObjectEntries of them; junk
// entries among them are skipped and not counted.
TEST(JsonTest, ObjectEntriesStopAtTheBound) {
    for (const size_t objects :
         {kMostObjectEntries - 1, kMostObjectEntries, kMostObjectEntries + 1, 3 * kMostObjectEntries}) {
        Json list = Json::array();
        for (size_t i = 0; i < objects; ++i) {
            list.push_back(Json{{"ID", i}});
            list.push_back(nullptr);
        }
        const auto entries = objectEntries(list);
        ASSERT_EQ(entries.size(), std::min(objects, kMostObjectEntries)) << objects;
        EXPECT_EQ(storedText(entries.front().get(), "ID"), "0");
        EXPECT_EQ(storedText(entries.back().get(), "ID"), std::to_string(entries.size() - 1));
    }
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

namespace {

// `count` units joined by commas between `open` and `close`.
std::string joined(std::string_view open, std::string_view unit, size_t count, std::string_view close) {
    std::string text(open);
    text.reserve(open.size() + count * (unit.size() + 1) + close.size());
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += unit;
    }
    return text += close;
}

}  // namespace

TEST(JsonTest, ATextOfMoreItemsThanTheBoundIsRefusedWhateverItsShape) {
    // A text of empty lists or dictionaries cost some 28 times its bytes before anything looked at it.
    // Each shape with as many items as the bound is read; one unit more is refused.
    struct Shape {
        const char* open;
        const char* unit;
        const char* close;
        size_t itemsPerUnit;  // the '[', '{', ',' and ':' a unit brings (the first brings its '[')
        bool readAtTheBound;  // the reading at the bound is checked (it builds the whole tree)
    };
    const Shape shapes[] = {
        {"[", "0", "]", 1, true},           {"[", "[]", "]", 2, true},       {"[", "{}", "]", 2, false},
        {"[", "{\"a\":[]}", "]", 4, false}, {"{", "\"k\":0", "}", 2, false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::string(shape.open) + shape.unit + shape.close);
        const size_t units = kMaxJsonItems / shape.itemsPerUnit;
        ASSERT_EQ(units * shape.itemsPerUnit, kMaxJsonItems);
        if (shape.readAtTheBound) {
            auto atTheBound = parseJson(joined(shape.open, shape.unit, units, shape.close));
            ASSERT_TRUE(atTheBound);
            EXPECT_EQ(atTheBound->size(), units);
            releaseJson(*atTheBound);
        }
        EXPECT_FALSE(parseJson(joined(shape.open, shape.unit, units + 1, shape.close)));
    }
    // Past the bound by far, as a hostile server sends it: refused without building anything.
    EXPECT_FALSE(parseJson(joined("[", "[]", 10'000'000, "]")));
}

TEST(JsonTest, ItemCharactersInsideStringsAreText) {
    // Far more '[', '{', ',' and ':' than the bound inside one string, between escaped quotes and
    // backslashes: one string.
    std::string inside = "\\\"";
    for (size_t i = 0; i < kMaxJsonItems / 2; ++i) inside += "[{,:";
    inside += "\\\\\\\"\\\\";
    auto text = parseJson("[\"" + inside + "\",\"" + inside + "\"]");
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), 2u);
    EXPECT_EQ((*text)[0].get_ref<const std::string&>().size(), kMaxJsonItems * 2 + 4);

    // A string that ends in an escaped backslash is closed by the quote after it: what follows counts.
    EXPECT_FALSE(parseJson(joined("[\"a\\\\\",", "0", kMaxJsonItems, "]")));
    EXPECT_TRUE(parseJson(joined("[\"a\\\\\",", "0", kMaxJsonItems - 1, "]")));
}

TEST(JsonTest, ReleaseLeavesNullAtAnyDepth) {
    auto page = parseJson(R"({"code":"200","datas":[{"ID":1,"user":{"NickName":"李建国","tags":["a",[1,{}]]}},
                              {"photo":[{"PhotoPath":"upload/bbs/leaf.png"}]},[],{}],"message":""})");
    ASSERT_TRUE(page);
    releaseJson(*page);
    EXPECT_TRUE(page->is_null());

    // A value built in code may nest deeper than a parse allows: below the cap it is left to the
    // library's own destructor, which does not recurse.
    Json deep = Json::array();
    Json* innermost = &deep;
    for (int level = 0; level < 20000; ++level) {
        innermost->push_back(Json::object());
        innermost = &innermost->back();
        (*innermost)["k"] = Json::array();
        innermost = &(*innermost)["k"];
    }
    innermost->push_back("leaf");
    releaseJson(deep);
    EXPECT_TRUE(deep.is_null());
}

namespace {

// What parseJson promised before it read with simdjson: nlohmann's parser after the bracket count.
std::optional<Json> nlohmannReading(std::string_view bytes) {
    if (jsonNestingDepth(bytes) > kMaxJsonDepth) return std::nullopt;
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Equal values of equal kinds all the way down (Json's == takes 1 and 1.0 for equal). Zero is the
// one number whose kind may differ: "-0" is nlohmann's signed zero and the fast reader's unsigned one.
bool sameValue(const Json& a, const Json& b) {
    if (a.is_number_integer() && b.is_number_integer() && a == 0 && b == 0) return true;
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameValue(it.value(), b[it.key()])) return false;
        return true;
    }
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// parseJson of `bytes`, as a view, as a string with room to read ahead, and as one without, against
// nlohmann's reading: the same refusals and the same values.
void expectReadAsNlohmannDoes(const std::string& bytes) {
    const std::optional<Json> expected = nlohmannReading(bytes);
    std::string roomy;
    roomy.reserve(bytes.size() + kJsonReadAhead);
    roomy = bytes;
    std::string tight = bytes;
    tight.shrink_to_fit();
    for (const std::optional<Json>& read :
         {parseJson(std::string_view(bytes)), parseJson(roomy), parseJson(tight)}) {
        ASSERT_EQ(read.has_value(), expected.has_value()) << (expected ? "refused" : "accepted");
        if (expected) {
            EXPECT_TRUE(sameValue(*read, *expected)) << writeJson(*read, false);
        }
    }
}

}  // namespace

TEST(JsonTest, ReadsEveryTextAsNlohmannsParserDoes) {
    const std::string big(300 * 1024, 'x');  // past the size one parser per thread keeps
    const std::string cases[] = {
        // numbers: kinds, edges of every integer kind, past them, out of a double's range, below it
        "0",
        "-0",
        "-0.0",
        "7",
        "-7",
        "1.0",
        "1e2",
        "1E+2",
        "-1.5e-3",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "+1",
        "9223372036854775807",
        "-9223372036854775808",
        "9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775809",
        "66666666666666666666",
        "123456789012345678901234567890",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e309",
        "1e999",
        "-1e999",
        "1e-400",
        "0.1e-999999",
        "4.9e-324",
        "[1e999]",
        R"({"n":1e999})",
        "1e0000000000000000000000001",
        "0.30000000000000004",
        "123456789012345678901234567890.5",
        // strings: escapes, surrogates, control characters, invalid UTF-8 in every form
        R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\u00e9\u4e2d\ud83d\ude00")",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        R"("\u12")",
        R"("\x41")",
        "\"a\tb\"",
        "\"a\x01\"",
        "\"\x7f\"",
        R"("\u0000")",
        "\"\xe4\xb8\xad\"",
        "\"\xe4\xb8\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xef\xbf\xbe\"",
        "{\"\xe4\xb8\xad\":1}",
        "{\"\xff\":1}",
        // structure
        "",
        " ",
        "null",
        "true",
        "false",
        "nul",
        "truex",
        "[true false]",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:1}",
        "{\"a\":1,\"a\":[2]}",
        // keys out of order, and given again after others
        "{\"b\":1,\"a\":2,\"b\":\"x\",\"c\":{\"b\":3,\"a\":4},\"a\":null}",
        "{\"a\":[1],\"a\":{\"x\":1},\"a\":\"a string long enough to live on the heap\"}",
        "[1] x",
        " [1, 2] ",
        "\t{\"a\":\r\n[]}\n",
        "\f1",
        "\xef\xbb\xbf{}",
        "{}\x00",
        std::string("[1]\0", 4),
        "[\"" + big + "\"]",
        "[\"" + big + "\\n\"]",
        "[\"" + big + "\xff\"]",
        // nesting at the limit and past it
        std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'),
        std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
        "{\"a\":" + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']') + "}",
        std::string(2000, '[') + std::string(2000, ']'),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size() > 80 ? bytes.substr(0, 80) + "…" : bytes);
        expectReadAsNlohmannDoes(bytes);
    }
}

// Replies damaged byte by byte (each byte replaced by a character that matters to a JSON reader,
// dropped or doubled) are refused, or read, exactly as nlohmann's parser does.
TEST(JsonTest, DamagedRepliesAreReadAsNlohmannsParserDoes) {
    const std::string replies[] = {
        R"({"code":"200","datas":[{"ID":1101,"contents":"大棚黄瓜\n叶片\"病斑\"","n":-1.5e-3,"ok":true,"no":null,)"
        R"("photo":[{"PhotoPath":"a\/b.png"}],"big":18446744073709551615,"u":"\u00e9\ud83d\ude00"}],"message":""})",
        R"([0,-0,1e5,{"a":{"b":[[],{}]}},"\t",false])",
    };
    const char replacements[] = {'"',    '\\',   '{',    '}',    '[',    ']',    ',',   ':', '0',
                                 '9',    '-',    '+',    'e',    '.',    'u',    'n',   ' ', '\n',
                                 '\x00', '\x1f', '\x7f', '\x80', '\xc0', '\xe4', '\xff'};
    for (const std::string& reply : replies) {
        for (size_t at = 0; at < reply.size(); ++at) {
            std::vector<std::string> damaged;
            for (char c : replacements) damaged.push_back(std::string(reply).replace(at, 1, 1, c));
            damaged.push_back(std::string(reply).erase(at, 1));
            damaged.push_back(std::string(reply).insert(at, 1, reply[at]));
            for (const std::string& bytes : damaged) {
                SCOPED_TRACE(bytes);
                expectReadAsNlohmannDoes(bytes);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The short-text test that empty pages and empty advertisements are told by: the same answer as
// counting the stored text, for every kind of value and for limits around a collection's shortest
// texts.
TEST(JsonTest, StoredTextIsShorterThanCountsAsTheStoredText) {
    const Json values[] = {Json::array(),
                           Json::array({1}),
                           Json::array({""}),
                           Json::array({Json::array()}),
                           Json::object(),
                           Json{{"", 1}},
                           Json{{"k", Json::object()}},
                           Json(""),
                           Json("玉米"),
                           Json("大棚黄瓜叶片正面"),
                           Json("😀😀"),
                           Json(7),
                           Json(-12345),
                           Json(1.5),
                           Json(true),
                           Json(nullptr),
                           Json(18446744073709551615u)};
    for (size_t units = 0; units <= 20; ++units) {
        EXPECT_EQ(storedTextIsShorterThan(nullptr, units), utf16Length(storedText(nullptr)) < units) << units;
        for (const Json& value : values)
            EXPECT_EQ(storedTextIsShorterThan(&value, units), utf16Length(storedText(&value)) < units)
                << writeJson(value, false) << " under " << units;
    }
}
