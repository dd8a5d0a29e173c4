// What a posting field holds: blank texts, and what stays in the field once a post went through.

#include "common/typed_text.h"

#include <gtest/gtest.h>

#include "platform/ui/view.h"

namespace {

TEST(TypedTextTest, BlankIsEmptyOrSpacesAndLineBreaksOnly) {
    const struct {
        const char* text;
        bool blank;
    } cases[] = {
        {"", true},
        {"   ", true},
        {" \n\r\n\t ", true},
        {"\u3000\u3000", true},  // the ideographic space a Chinese keyboard types
        {"\u00a0\u2028", true},
        {"好", false},
        {"  打药 \n", false},
        {"\n.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(typedtext::isBlank(c.text), c.blank) << '"' << c.text << '"';
}

TEST(TypedTextTest, OnlyTheSentTextLeavesTheField) {
    const struct {
        const char* inField;
        const char* sent;
        const char* left;
    } cases[] = {
        {"今天就去打药", "今天就去打药", ""},
        {"今天就去打药，明天再看", "今天就去打药", "，明天再看"},
        {"今天就去打药\n第二行", "今天就去打药", "\n第二行"},
        {"先说一句：今天就去打药", "今天就去打药", "先说一句："},
        {"好好好", "好", "好好"},
        // Changed within what was sent: nothing of it went as it reads now.
        {"今天不去打药", "今天就去打药", "今天不去打药"},
        {"", "今天就去打药", ""},
        {"别的话", "", "别的话"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedtext::leftAfterSending(c.inField, c.sent), c.left) << c.inField;
}

TEST(TypedTextTest, TakingTheSentTextOutSaysWhetherTheFieldChanged) {
    auto field = platform::View::create<platform::TextView>(platform::Rect(0, 0, 200, 33));
    field->setText("好文，收藏了");
    EXPECT_TRUE(typedtext::takeSentTextOut(*field, "好文"));
    EXPECT_EQ(field->text(), "，收藏了");
    EXPECT_FALSE(typedtext::takeSentTextOut(*field, "好文"));
    EXPECT_EQ(field->text(), "，收藏了");
}

}  // namespace
