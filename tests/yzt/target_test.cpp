// Reading the runner's quoted arguments, targets and dates, and masking secrets in what it prints.

#include "tools/yzt/target.h"

#include <gtest/gtest.h>

#include "tools/yzt/command_line.h"
#include "tools/yzt/masking.h"

namespace yzt {
namespace {

// Follows a command's argument from raw text to its use: unquoting and splitting cut it up,
// parseTarget turns a piece into a Target, and matchesText decides whether a view's text fits it.
// Dates have a strict parser of their own. The masking test stands apart because its Masker
// remembers secrets between calls, so its steps depend on their order; the other tests keep
// nothing from one input to the next.
TEST(RunnerArguments, QuotesKeepSpacesAndEscapes) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"首页", "首页"},           {"  发布 问题 ", "发布 问题"},
        {"\"  首页 \"", "  首页 "}, {R"("say \"hi\" \\ now")", R"(say "hi" \ now)"},
        {"\"a\" b", "\"a\" b"},  // quotes around a part only are text
        {"\"open", std::nullopt},   {"\"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unquote(c.text), c.expected);
    }
    // Quotes hold "老 王" together as one word, and the double space before x yields no empty word.
    EXPECT_EQ(splitWords(R"(nickname "老 王"  x)"), (std::vector<std::string>{"nickname", "老 王", "x"}));
    // One unclosed quote refuses the whole text, not just its last word.
    EXPECT_EQ(splitWords("a \"b"), std::nullopt);
}

// Words are counted from the end, so a target with spaces needs no quotes: asking for 2 takes "0"
// and "-300" and leaves "发布 问题".
TEST(RunnerArguments, TrailingWordsSplitOffTheTarget) {
    auto p = splitTrailingWords("发布 问题 0 -300", 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->target, "发布 问题");
    EXPECT_EQ(p->words, (std::vector<std::string>{"0", "-300"}));
    EXPECT_FALSE(splitTrailingWords("0 -300", 2)) << "no target left";
    EXPECT_FALSE(splitTrailingWords("水稻", 1));
}

// The separator may be T or a space and the seconds may be left out, but each field needs its full
// width in digits. "+016" is four characters long and still no year, and a trailing Z is refused
// because the time is local.
TEST(RunnerArguments, DatesAreLocalDateAndTime) {
    auto d = parseDateTime("2016-05-03T08:00:00");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->year, 2016);
    EXPECT_EQ(d->month, 5);
    EXPECT_EQ(d->day, 3);
    EXPECT_EQ(d->hour, 8);
    EXPECT_EQ(d->second, 0);
    EXPECT_TRUE(parseDateTime("2016-05-03 23:59"));
    for (const char* bad : {"2016-5-3T08:00:00", "2016-13-03T08:00:00", "2016-05-03T24:00:00", "2016-05-03",
                            "yesterday", "2016-05-03T08:00:00Z", "+016-05-03T08:00:00"})
        EXPECT_FALSE(parseDateTime(bad)) << bad;
}

TEST(RunnerTargets, ParseEveryForm) {
    struct Case {
        const char* text;
        Target::Kind kind;
        std::string text_;
        int tag;
        // Empty when the target names no position; positions count from 1, so "水稻#0" is refused
        // below.
        std::optional<int> index;
    } cases[] = {
        {"首页", Target::Kind::Text, "首页", 0, {}},
        {"~登录成功", Target::Kind::Containing, "登录成功", 0, {}},
        {"水稻#2", Target::Kind::Text, "水稻", 0, 2},
        {"~水#3", Target::Kind::Containing, "水", 0, 3},
        {"\" 首页 \"#2", Target::Kind::Text, " 首页 ", 0, 2},
        {"\"C#3\"", Target::Kind::Text, "C#3", 0, {}},
        {"~\" a \"", Target::Kind::Containing, " a ", 0, {}},
        {"#12", Target::Kind::Tag, "", 12, {}},
        {"@search", Target::Kind::Identifier, "search", 0, {}},
        {"图\xEF\xBF\xBC片", Target::Kind::Text, "图片", 0, {}},
        {"~", Target::Kind::Text, "~", 0, {}},
        {"[userDefaut]", Target::Kind::Image, "userDefaut", 0, {}},
        {"[image_select]#2", Target::Kind::Image, "image_select", 0, 2},
        {"[]", Target::Kind::Text, "[]", 0, {}},
        {"~[a]", Target::Kind::Containing, "[a]", 0, {}},
    };
    // A leading # makes a tag, while a # after the text picks the nth match: "水稻#2" is text "水稻"
    // with index 2. Quotes switch that off, so "\"C#3\"" stays whole. A lone "~" or "[]" has
    // nothing to mark and is read as plain text, and the attachment character U+FFFC is dropped
    // from the text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto t = parseTarget(c.text, &error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->kind, c.kind);
        EXPECT_EQ(t->text, c.text_);
        EXPECT_EQ(t->tag, c.tag);
        EXPECT_EQ(t->index, c.index);
    }
    for (const char* bad : {"", "  ", "#twelve", "#", "水稻#0", "\"open", "\"\""}) {
        // Fresh for each input, so a message left by an earlier one can't satisfy the check.
        std::string error;
        EXPECT_FALSE(parseTarget(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(RunnerTargets, TextsMatchWholeOrInPartIgnoringAttachments) {
    Target exact = *parseTarget("发布", nullptr);
    Target part = *parseTarget("~发布", nullptr);
    EXPECT_TRUE(exact.matchesText("发布"));
    EXPECT_TRUE(exact.matchesText("\xEF\xBF\xBC发布")) << "an attachment before the text";
    EXPECT_FALSE(exact.matchesText("发布问题"));
    EXPECT_TRUE(part.matchesText("我要发布问题"));
    EXPECT_FALSE(part.matchesText("问题"));
    // A tag target does not match by text, even when the text reads exactly like the tag.
    EXPECT_FALSE(parseTarget("#3", nullptr)->matchesText("#3"));
}

TEST(RunnerMasking, SecretsByNameAndEverywhereAfter) {
    // One masker serves the whole test: the "note" row shows "<key>" only because the first row
    // taught it "k-123456".
    Masker masker;
    struct Case {
        const char* name;
        const char* value;
        const char* shown;
    } cases[] = {
        {"key", "k-123456", "<key>"},
        {"Key", "k-654321", "<key>"},
        {"pwd", "hunter22", "<secret>"},
        {"zfpwd", "778899", "<secret>"},
        {"telcode", "4321", "<secret>"},
        {"code", "9876", "<secret>"},
        {"tel", "13800000000", "13800000000"},
        {"note", "key k-123456", "key <key>"},
        // A signed-out request's absent key is shown as sent, and "(null)" is not masked later on.
        {"key", "(null)", "(null)"},
        {"key", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(masker.parameter(c.name, c.value), c.shown);
    }
    // Neither value has a parameter name here; both are recognised from the rows above, and each
    // keeps its own label.
    EXPECT_EQ(masker.text("kweb.setKey('k-123456'); pay('778899')"), "kweb.setKey('<key>'); pay('<secret>')");
    // "k-000000" is new to the masker, so the parameter name alone hides it; the action and the
    // fragment pass through unchanged.
    EXPECT_EQ(masker.url("http://h/p?action=x&key=k-000000&ckcode=55555#top"),
              "http://h/p?action=x&key=<key>&ckcode=<secret>#top");
    EXPECT_EQ(masker.text("share?u=k-000000"), "share?u=<key>") << "learned from the URL";
    EXPECT_EQ(masker.text("uid=(null)"), "uid=(null)");
    // Called only for what it might remember: a stored "1" would blank out that digit wherever
    // later output has it.
    masker.parameter("code", "1");
    EXPECT_EQ(masker.text("1 row"), "1 row") << "too short a value is not remembered";
}

}  // namespace
}  // namespace yzt
