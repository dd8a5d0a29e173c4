// What a failed request says (offline, no reply, a refusal with or without the server's message),
// and the word over an empty list whose tap tries again.

#include "common/failure_hint.h"

#include <gtest/gtest.h>

#include "common/failure_text.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/testing/driver.h"
#include "service/service_reply.h"
#include "tests/shell/launch_fixture.h"
#include "tests/support/scoped_offline.h"

using namespace platform;

namespace {

RequestFailure refusalOf(const std::string& body) {
    return RequestFailure::refusal(ServiceReply(body));
}

class FailureHintTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        auto root = ViewControllerBase::create();
        driver_ =
            std::make_unique<platform::testing::Driver>(platform::testing::Driver::launch(root, {320, 568}));
        host_ = root->view();
    }
    void TearDown() override {
        driver_.reset();
        LaunchTest::TearDown();
    }
    std::string overlayText() {
        auto overlay = ProgressOverlay::overlayFor(host_);
        return overlay ? overlay->labelText() : std::string();
    }
    std::vector<std::string> labelTexts(const View& view) {
        std::vector<std::string> texts;
        for (const auto& sub : view.subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(sub); label && !label->text().empty())
                texts.push_back(label->text());  // the button's own title label is empty
        return texts;
    }
    size_t hintsIn(const View& view) {
        size_t n = 0;
        for (const auto& sub : view.subviews()) n += sub->tag() == FailureHint::kTag;
        return n;
    }
    std::unique_ptr<platform::testing::Driver> driver_;
    std::shared_ptr<View> host_;
};

TEST_F(FailureHintTest, TheTextTellsOfflineNoReplyAndRefusalApart) {
    const struct {
        const char* name;
        bool offline;
        RequestFailure failure;
        const char* expected;
    } cases[] = {
        {"offline, no reply", true, RequestFailure::noReply(), "网络异常！"},
        {"online, no reply", false, RequestFailure::noReply(), "网络失去连接"},
        {"refused with a message", false, refusalOf(R"({"code":-1,"message":"内容含有敏感词"})"),
         "内容含有敏感词"},
        {"refused, message blank", false, refusalOf(R"({"code":-1,"message":"  "})"), "评论失败"},
        {"refused, message a number", false, refusalOf(R"({"code":-1,"message":3})"), "评论失败"},
        {"refused, message null", false, refusalOf(R"({"code":-1,"message":null})"), "评论失败"},
        {"refused, no JSON", false, refusalOf("<html>"), "评论失败"},
    };
    for (const auto& c : cases) {
        std::optional<testsupport::ScopedOffline> offline;
        if (c.offline) offline.emplace();
        EXPECT_EQ(failureText(c.failure, "评论失败"), c.expected) << c.name;
    }
}

TEST_F(FailureHintTest, AServersReasonIsCutToAShortLengthOfWholeCharacters) {
    // The reason as the server sent it, and what of it a screen is given: at most
    // kMaxShownReasonUnits UTF-16 units of whole characters, "…" after a cut one.
    const size_t limit = kMaxShownReasonUnits;
    const std::string ascii(limit, 'a');
    std::string chinese;
    for (size_t i = 0; i < limit; ++i) chinese += "违";
    const struct {
        const char* name;
        std::string reason;
        std::string shown;
    } cases[] = {
        {"short", "内容含有敏感词", "内容含有敏感词"},
        {"as long as may be shown", ascii, ascii},
        {"one unit longer", ascii + "b", ascii + "…"},
        {"Chinese, twice as long", chinese + chinese, chinese + "…"},
        // A character of two UTF-16 units (four UTF-8 bytes) that would end past the limit is left
        // out whole.
        {"a pair across the limit", ascii.substr(1) + "😀" + "x", ascii.substr(1) + "…"},
        {"a pair ending at the limit", ascii.substr(2) + "😀" + "x", ascii.substr(2) + "😀" + "…"},
        {"three-byte characters across the limit", ascii.substr(1) + "违违", ascii.substr(1) + "违" + "…"},
        {"1 MB", std::string(1u << 20, 'z'), std::string(limit, 'z') + "…"},
        // Characters drawn as nothing beside words leave the words to read.
        {"zero-width spaces around words", "\u200B\uFEFF内容含有敏感词\u200B",
         "\u200B\uFEFF内容含有敏感词\u200B"},
        // Accents on letters, and blank Braille cells beside words, are read with them.
        {"letters with combining accents", "cafe\u0301 ne\u0303o", "cafe\u0301 ne\u0303o"},
        {"blank Braille cells and marks before words", "\u2800\u0301\u2800服务器繁忙",
         "\u2800\u0301\u2800服务器繁忙"},
    };
    for (const auto& c : cases) {
        // Both spellings of the member, read where a refusal is read.
        for (const char* key : {"message", "messge"}) {
            const std::string body =
                platform::writeJson(platform::Json{{"code", -1}, {key, c.reason}}, false);
            const RequestFailure failure = refusalOf(body);
            EXPECT_EQ(failure.message, c.shown) << c.name << ", " << key;
            EXPECT_LE(platform::utf16Length(failure.message), limit + 1) << c.name;
            const auto parsed = platform::parseJson(body);
            ASSERT_TRUE(parsed) << c.name;
            const auto inList = refusalIn(*parsed);
            ASSERT_TRUE(inList) << c.name;
            EXPECT_EQ(inList->message, c.shown) << c.name << ", a list's refusal";
        }
    }
}

TEST_F(FailureHintTest, ALongReasonIsShownCutInTheToastAndTheHint) {
    // A 3 MB reason: the toast and the word over the empty list show its first characters, and the
    // toast leaves "点击重试" free to tap at once.
    std::string reason;
    while (reason.size() < (3u << 20)) reason += "服务器繁忙";
    const RequestFailure failure =
        refusalOf(platform::writeJson(platform::Json{{"code", -1}, {"message", reason}}, false));
    const std::string shown = platform::utf16Truncate(reason, kMaxShownReasonUnits) + "…";
    int retries = 0;
    showLoadFailure(host_, host_->bounds(), failure, [&retries] { ++retries; });
    EXPECT_EQ(overlayText(), shown);
    ASSERT_TRUE(failureHintIn(*host_));
    EXPECT_EQ(failureHintIn(*host_)->text(), shown);
    driver_->tap(platform::testing::Query::text(FailureHint::kRetryText));
    EXPECT_EQ(retries, 1);
}

std::string repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

TEST_F(FailureHintTest, AReasonWithNothingToReadIsSaidWithTheScreensOwnWord) {
    // Line ends, spaces or ideographic spaces, characters drawn as nothing (zero-width spaces, byte
    // order marks and the other format characters), more than a screen shows or less, and a reason
    // whose shown part is blank with words only past it: the toast and the word over the list say
    // the screen's own word, never a column of empty lines and "…".
    std::string ideographic;
    for (int i = 0; i < 300; ++i) ideographic += "\u3000";
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"200 line ends", std::string(200, '\n')},
        {"200 spaces", std::string(200, ' ')},
        {"line ends and spaces, 1 MB",
         [] {
             std::string r;
             while (r.size() < (1u << 20)) r += " \r\n\t";
             return r;
         }()},
        {"300 ideographic spaces", ideographic},
        {"words only past what shows", std::string(kMaxShownReasonUnits + 5, '\n') + "服务器繁忙"},
        // Characters a font draws as nothing, alone or among blanks, more than a screen shows or less.
        {"200 zero-width spaces", repeated("\u200B", 200)},
        {"byte order marks among line ends", repeated("\uFEFF\n", 150)},
        {"joiners, direction marks and spaces", repeated("\u200C\u200D \u200E\u200F\u2060\u202E\u00AD", 40)},
        {"word joiners and a few blanks", "\u2060\u2060 \u2060\t"},
        {"variation selectors, tags and fillers", repeated("\uFE0F\U000E0041\u3164\u180E", 60)},
        {"control characters and zero-width spaces", repeated("\x01\u200B\x7F", 100)},
        // Marks that combine with a character before them, with nothing readable to sit on: a font
        // draws each on a dotted circle.
        {"200 combining accents", repeated("\u0301", 200)},
        {"marks of several scripts among spaces", repeated("\u0300 \u0489\u093F\u20DD\u3099\uFE20\n", 40)},
        {"marks past the basic plane", repeated("\U0001D167\U000E0100", 80)},
        {"blank Braille patterns", repeated("\u2800", 300)},
        {"blank Braille patterns, marks and zero-width spaces", repeated("\u2800\u0308\u200B", 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RequestFailure failure =
            refusalOf(platform::writeJson(platform::Json{{"code", -1}, {"message", c.reason}}, false));
        EXPECT_EQ(failure.message, "");
        showLoadFailure(host_, host_->bounds(), failure, [] {});
        EXPECT_EQ(overlayText(), "加载失败");
        ASSERT_TRUE(failureHintIn(*host_));
        EXPECT_EQ(failureHintIn(*host_)->text(), "加载失败");
        hideFailureHint(*host_);
        ProgressOverlay::hideAllFor(host_, false);
    }
}

TEST_F(FailureHintTest, AListLoadFailsWithAnErrorOrOfflineAndNotWithAnEmptyList) {
    const DataService::Result emptyList = DataService::Models{};
    const DataService::Result none = std::monostate{};
    EXPECT_FALSE(listLoadFailure(emptyList, std::nullopt)) << "an empty list is a list";
    auto failed = listLoadFailure(emptyList, Error("HTTPClientErrorDomain", 500));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->isRefusal());
    auto refused = listLoadFailure(none, std::nullopt);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isRefusal());
    testsupport::ScopedOffline offline;
    // Offline the data layer answers with the conversion of no reply: an empty list.
    auto offlineFailure = listLoadFailure(emptyList, std::nullopt);
    ASSERT_TRUE(offlineFailure);
    EXPECT_EQ(failureText(*offlineFailure, "加载失败"), "网络异常！");
}

TEST_F(FailureHintTest, OnlyTheFirstAnswerCounts) {
    int calls = 0;
    auto block = firstAnswerOnly([&calls](int) { ++calls; });
    block(1);
    block(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(FailureHintTest, TheHintShowsTheTextAndATapTriesAgainOnce) {
    int retries = 0;
    showFailureHint(host_, Rect(0, 100, 320, 300), "网络失去连接", [&retries] { ++retries; });
    auto hint = failureHintIn(*host_);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->frame(), Rect(0, 100, 320, 300));
    EXPECT_EQ(labelTexts(*hint), (std::vector<std::string>{"网络失去连接", "点击重试"}));
    // Both lines lie inside the hint, where they can be read.
    for (const auto& sub : hint->subviews()) {
        EXPECT_GE(sub->frame().minY(), 0);
        EXPECT_LE(sub->frame().maxY(), hint->bounds().height());
    }
    // Shown again: one hint, the new text, the new retry.
    int otherRetries = 0;
    showFailureHint(host_, Rect(0, 50, 320, 40), "网络异常！", [&otherRetries] { ++otherRetries; });
    EXPECT_EQ(hintsIn(*host_), 1u);
    EXPECT_EQ(failureHintIn(*host_)->text(), "网络异常！");
    // A short area keeps both lines whole.
    for (const auto& sub : failureHintIn(*host_)->subviews()) EXPECT_GE(sub->frame().minY(), 0);
    driver_->tap(platform::testing::Query::text("点击重试"));
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(otherRetries, 1);
    EXPECT_FALSE(failureHintIn(*host_)) << "the tap takes the hint away";
}

TEST_F(FailureHintTest, ALoadFailureToastsAndShowsTheHint) {
    int retries = 0;
    showLoadFailure(host_, host_->bounds(), refusalOf(R"({"code":-1})"), [&retries] { ++retries; });
    EXPECT_EQ(overlayText(), "加载失败");
    ASSERT_TRUE(failureHintIn(*host_));
    EXPECT_EQ(failureHintIn(*host_)->text(), "加载失败");
    hideFailureHint(*host_);
    EXPECT_FALSE(failureHintIn(*host_));
    EXPECT_EQ(retries, 0);
}

TEST_F(FailureHintTest, AListLoadFailureToastsOverRowsAndPutsTheWordInAnEmptyList) {
    const struct {
        const char* name;
        bool offline;
        bool rowsShown;
        RequestFailure failure;
        const char* text;
    } cases[] = {
        {"rows shown, no reply", false, true, RequestFailure::noReply(), "网络失去连接"},
        {"rows shown, offline", true, true, RequestFailure::noReply(), "网络异常！"},
        {"rows shown, refused", false, true, refusalOf(R"({"code":-1})"), "加载失败"},
        {"empty, no reply", false, false, RequestFailure::noReply(), "网络失去连接"},
        {"empty, offline", true, false, RequestFailure::noReply(), "网络异常！"},
        {"empty, refused with a message", false, false, refusalOf(R"({"code":-1,"message":"暂无权限"})"),
         "暂无权限"},
    };
    for (const auto& c : cases) {
        std::optional<testsupport::ScopedOffline> offline;
        if (c.offline) offline.emplace();
        hideFailureHint(*host_);
        int framesAsked = 0, retries = 0;
        sayListLoadFailure(
            host_, c.rowsShown, c.failure,
            [&framesAsked] {
                ++framesAsked;
                return Rect(0, 64, 320, 200);
            },
            [&retries] { ++retries; });
        EXPECT_EQ(overlayText(), c.text) << c.name;
        if (c.rowsShown) {
            EXPECT_FALSE(failureHintIn(*host_)) << c.name << ": the rows stay, the toast alone";
            EXPECT_EQ(framesAsked, 0) << c.name << ": no frame is asked for a word not shown";
            continue;
        }
        auto hint = failureHintIn(*host_);
        ASSERT_TRUE(hint) << c.name;
        EXPECT_EQ(hint->text(), c.text) << c.name;
        EXPECT_EQ(hint->frame(), Rect(0, 64, 320, 200)) << c.name;
        EXPECT_EQ(framesAsked, 1) << c.name;
        driver_->tap(platform::testing::Query::text("点击重试"));
        EXPECT_EQ(retries, 1) << c.name << ": a tap on the word loads again";
    }
}

}  // namespace
