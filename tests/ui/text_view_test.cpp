// The text view's touches and caret: a tap places the caret at the tapped character and starts
// editing, a long press on a picture reaches the delegate, and a subclass reshapes the caret.

#include "platform/ui/text_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/text.h"
#include "platform/ui/gesture.h"
#include "platform/ui/testing/text_measure_record.h"
#include "platform/ui/text/text_blocks.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace platform;

struct AttachmentWatcher : TextViewDelegate {
    std::vector<std::pair<std::string, TextRange>> pressed;
    int began = 0;
    size_t caretAtBegin = 0;
    bool refuseBegin = false;
    bool textViewShouldBeginEditing(TextView&) override { return !refuseBegin; }
    void textViewDidBeginEditing(TextView& view) override {
        ++began;
        caretAtBegin = view.selectedRange().location;
    }
    bool textView_shouldInteractWithTextAttachment_inRange(TextView&, const TextAttachment& a,
                                                           TextRange r) override {
        pressed.emplace_back(a.imageName, r);
        return true;
    }
};

// A 2-point caret one point shorter than the font's line.
class SlimCaretTextView : public TextView {
  public:
    using TextView::TextView;
    Rect caretRectForPosition(size_t position) const override {
        Rect r = TextView::caretRectForPosition(position);
        return Rect(r.minX(), r.minY(), 2, TextMeasurer::shared().lineHeight(font()) - 1);
    }
};

class TextViewTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root_ = std::make_shared<ViewControllerBase>();
        window_ = showWindow(root_);
        // Insets 8 top and bottom, line padding 5: the text starts at (5, 8); 10-point lines 12 high.
        view_ = View::create<TextView>(Rect(0, 100, 200, 100));
        view_->setFont(Font::systemFont(10));
        view_->setDelegate(watcher_);
        root_->view()->addSubview(view_);
    }
    std::shared_ptr<ViewControllerBase> root_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<TextView> view_;
    std::shared_ptr<AttachmentWatcher> watcher_ = std::make_shared<AttachmentWatcher>();
};

// Texts no one types: a server's article of 100,000 lines, as plain and as attributed text, and one
// letter carrying 1 MB of combining marks. Each ends in "末尾".
struct LongText {
    const char* what;
    std::string text;
    bool attributed;
};
std::vector<LongText> longTexts() {
    std::string lines, marks = "x";
    for (int i = 0; i < 100000; ++i) lines += "第" + std::to_string(i) + "行\n";
    for (int i = 0; i < 500000; ++i) marks += "\xCC\x81";  // U+0301, combining acute accent
    return {{"100,000 lines", lines + "末尾", false},
            {"100,000 lines, attributed", lines + "末尾", true},
            {"a letter and 1 MB of marks", marks + "末尾", false}};
}

void fill(TextView& view, const LongText& c) {
    if (!c.attributed) return view.setText(c.text);
    TextAttributes look;
    look.font = Font::systemFont(10);
    view.setAttributedText(AttributedString(c.text, look));
}

// What a view lays out to open and show a screenful and a half of its text.
constexpr size_t kScreenfulWork = 6 * kMostBlockUnits;

// A text view opens any text laying out only what shows and what is near it, and the whole text
// stays there: its end is reached with the caret, shows, and takes typing, and what it holds is the
// text with the typing. Before, it laid the whole text out on every measure (100,000 lines in 26 s),
// or kept the text but showed and reached only a bounded start of it.
TEST_F(TextViewTest, ALongTextOpensLayingOutWhatShowsAndItsEndIsReachedAndEdited) {
    for (const LongText& c : longTexts()) {
        SCOPED_TRACE(c.what);
        platform::testing::TextMeasureRecord record;
        fill(*view_, c);
        view_->layoutIfNeeded();
        view_->sizeThatFits(Size(200, 0));
        view_->caretRect();
        view_->textLayout();
        view_->shownPieces();
        EXPECT_LE(record.total(), kScreenfulWork) << "laid out to open";
        EXPECT_LE(record.longest(), kMostBlockUnits);
        EXPECT_GT(view_->contentSize().height, 20000.0) << "as high as the whole text, estimated";

        // The caret to the end: the end shows, and typing there edits the whole text.
        record.reset();
        ASSERT_TRUE(view_->becomeFirstResponder());
        const size_t length = utf16Length(c.text);
        view_->setSelectedRange({length, 0});
        view_->scrollCaretToVisible();
        view_->layoutIfNeeded();
        view_->typeText("加一句");
        view_->layoutIfNeeded();
        const TextLayout shown = view_->textLayout();
        ASSERT_FALSE(shown.lines.empty());
        EXPECT_EQ(shown.lines.back().range.end(), length + 3) << "the last line is laid out";
        const Rect caret = view_->caretRect();
        EXPECT_GE(caret.minY(), view_->bounds().minY());
        EXPECT_LE(caret.maxY(), view_->bounds().maxY()) << "the caret shows at the end";
        EXPECT_EQ(view_->text(), c.text + "加一句");
        EXPECT_LE(record.total(), kScreenfulWork) << "laid out to reach the end and type";
        // A tap below the last line puts the caret at the end.
        view_->setSelectedRange({0, 0});
        EXPECT_EQ(view_->closestPositionToPoint(Point(10, view_->contentSize().height + 50)), length + 3);
        view_->resignFirstResponder();
    }
}

// An edit in the middle of a long text lays out again only the paragraph it touches, even one that
// joins two paragraphs or splits one; what is then laid out is what the same text laid out afresh
// gives.
TEST_F(TextViewTest, AnEditInTheMiddleLaysOutOnlyWhatItTouches) {
    const LongText c = longTexts()[0];
    fill(*view_, c);
    view_->layoutIfNeeded();
    view_->setContentOffset(Point(0, view_->contentSize().height / 2));
    view_->layoutIfNeeded();
    view_->textLayout();
    ASSERT_TRUE(view_->becomeFirstResponder());
    const size_t middle = view_->closestPositionToPoint(Point(10, view_->bounds().midY()));
    ASSERT_GT(middle, 100000u);
    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"a character typed", [&] { view_->typeText("新"); }},
        {"a paragraph split",
         [&] {
             view_->setSelectedRange({middle + 1, 0});
             view_->typeText("\n");
         }},
        {"two paragraphs joined",
         [&] {
             view_->setSelectedRange({middle + 2, 0});
             view_->deleteBackward();
         }},
        {"a character deleted",
         [&] {
             view_->replaceText({middle, 1}, "");
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        view_->setSelectedRange({middle, 0});
        platform::testing::TextMeasureRecord record;
        edit.make();
        view_->layoutIfNeeded();
        const TextLayout after = view_->textLayout();
        EXPECT_LE(record.total(), 24u) << "the one or two short lines the edit touches";

        auto fresh = View::create<TextView>(view_->frame());
        fresh->setFont(view_->font());
        root_->view()->addSubview(fresh);
        fresh->setText(view_->text());
        fresh->layoutIfNeeded();
        fresh->setContentOffset(view_->contentOffset());
        fresh->layoutIfNeeded();
        const TextLayout again = fresh->textLayout();
        ASSERT_FALSE(after.lines.empty());
        // The lines the edited view shows are the fresh view's.
        for (const TextLine& line : after.lines) {
            const auto same = std::find_if(again.lines.begin(), again.lines.end(),
                                           [&](const TextLine& other) { return other.range == line.range; });
            ASSERT_NE(same, again.lines.end()) << "line at " << line.range.location;
            EXPECT_EQ(same->rect.size, line.rect.size);
        }
        fresh->removeFromSuperview();
    }
    EXPECT_EQ(view_->text(), c.text) << "typed, split, joined and deleted back";
}

TEST_F(TextViewTest, ATapPlacesTheCaretAtTheTappedCharacterAndStartsEditing) {
    view_->setText("abcdef\n中文");  // ASCII 5 wide: "abcdef" x 5–35 on line y 8–20; "中文" x 5–25, y 20–32
    struct Case {
        Point at;  // in the view
        size_t caret;
    } cases[] = {
        {{6, 14}, 0},    // left half of "a"
        {{9, 14}, 1},    // right half of "a"
        {{33, 14}, 6},   // right half of "f": before the line break
        {{150, 14}, 6},  // beside the first line
        {{16, 26}, 8},   // right half of "中"
        {{100, 90}, 9},  // below the text: its end
        {{100, 2}, 0},   // above it: its start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        window_->tap(Point(c.at.x, 100 + c.at.y));
        EXPECT_TRUE(view_->isFirstResponder());
        EXPECT_EQ(view_->selectedRange(), TextRange(c.caret, 0));
    }
    EXPECT_EQ(watcher_->began, 1);
    EXPECT_EQ(watcher_->caretAtBegin, 0u) << "the caret is placed before editing begins";
    view_->typeText("X");
    EXPECT_EQ(view_->text(), "Xabcdef\n中文");
}

TEST_F(TextViewTest, ARefusedBeginKeepsTheSelection) {
    view_->setText("abcdef");
    watcher_->refuseBegin = true;
    window_->tap(Point(6, 114));
    EXPECT_FALSE(view_->isFirstResponder());
    EXPECT_EQ(view_->selectedRange(), TextRange(6, 0));
    view_->setEditable(false);
    watcher_->refuseBegin = false;
    window_->tap(Point(6, 114));
    EXPECT_FALSE(view_->isFirstResponder());
}

TEST_F(TextViewTest, ALongPressOnAPictureReachesTheDelegate) {
    AttributedString body("ab", TextAttributes{});
    TextAttachment picture;
    picture.imageName = "photo.jpg";
    picture.bounds = Rect(0, 0, 40, 30);
    body.append(AttributedString::withAttachment(picture));
    body.append("cd");
    view_->setAttributedText(body);
    // Line 1: "ab" x 5–15, the picture x 15–55 (30 high: the line is 8–40), "cd" x 55–65.
    auto press = [&](Point p) {
        window_->touchDown(Point(p.x, 100 + p.y));
        advance(1);
        window_->touchUp(Point(p.x, 100 + p.y));
    };
    press({30, 30});
    ASSERT_EQ(watcher_->pressed.size(), 1u);
    EXPECT_EQ(watcher_->pressed[0].first, "photo.jpg");
    EXPECT_EQ(watcher_->pressed[0].second, TextRange(2, 1));
    EXPECT_FALSE(view_->isFirstResponder()) << "the press is not a tap";
    press({8, 30});
    press({100, 30});
    EXPECT_EQ(watcher_->pressed.size(), 1u) << "text and empty space are no picture";
}

TEST_F(TextViewTest, TheCaretRectangleFollowsThePositionAndASubclassReshapesIt) {
    view_->setText("abc\n中");
    EXPECT_EQ(view_->caretRectForPosition(0), Rect(5, 8, 2, 12));
    EXPECT_EQ(view_->caretRectForPosition(2), Rect(15, 8, 2, 12));
    EXPECT_EQ(view_->caretRectForPosition(3), Rect(20, 8, 2, 12)) << "before the line break";
    EXPECT_EQ(view_->caretRectForPosition(4), Rect(5, 20, 2, 12));
    EXPECT_EQ(view_->caretRectForPosition(5), Rect(15, 20, 2, 12));
    view_->setSelectedRange({2, 0});
    EXPECT_EQ(view_->caretRect(), Rect(15, 8, 2, 12));

    auto slim = View::create<SlimCaretTextView>(Rect(0, 0, 200, 100));
    slim->setFont(Font::systemFont(20));  // lines 24 high
    slim->setText("ab");
    EXPECT_EQ(slim->caretRectForPosition(1), Rect(15, 8, 2, 23));
    EXPECT_EQ(slim->caretRect(), Rect(25, 8, 2, 23));
    auto empty = View::create<TextView>(Rect(0, 0, 200, 100));
    empty->setFont(Font::systemFont(10));
    EXPECT_EQ(empty->caretRect(), Rect(5, 8, 2, 12)) << "an empty view holds one line for the caret";
}

// Typing past the view's height (a view that grows with its text up to a limit, as reply bars do)
// keeps the caret's line in view; deleting back up brings the earlier lines back.
TEST_F(TextViewTest, TypingPastTheHeightScrollsTheTextSoTheCaretStaysInView) {
    struct GrowsToALimit : TextViewDelegate {
        void textViewDidChange(TextView& view) override {
            Rect f = view.frame();
            f.size.height = std::min(64.0, view.sizeThatFits(Size(f.width(), 0)).height);
            view.setFrame(f);
        }
    };
    auto grows = std::make_shared<GrowsToALimit>();
    view_->setDelegate(grows);
    view_->setFrame(Rect(0, 100, 200, 28));
    ASSERT_TRUE(view_->becomeFirstResponder());
    auto caretShown = [&] {
        const Rect caret = view_->caretRect();
        const Rect shown = view_->bounds();
        return caret.minY() >= shown.minY() && caret.maxY() <= shown.maxY();
    };
    for (int line = 1; line <= 12; ++line) {
        view_->typeText("line " + std::to_string(line) + (line < 12 ? "\n" : ""));
        EXPECT_TRUE(caretShown()) << "line " << line << ": caret " << view_->caretRect().minY()
                                  << ", shown from " << view_->bounds().minY();
    }
    EXPECT_EQ(view_->frame().height(), 64) << "grown to its limit";
    EXPECT_EQ(view_->contentOffset().y, view_->contentSize().height - 64)
        << "the last line and the inset below";
    // In the middle of the text, the caret's line is shown again.
    view_->setSelectedRange({0, 0});
    view_->insertText("x");
    EXPECT_TRUE(caretShown());
    EXPECT_EQ(view_->contentOffset().y, 0);
}

}  // namespace

// Edits of every kind at block boundaries and inside long paragraphs (typing, deleting across blocks
// and joining them, replacing a selection that spans blocks, pasting a long text, pictures at the
// cuts, a width change), each followed by a scroll: the text is what the edits made it, the caret
// where they put it, and what is laid out is what the same text laid out afresh gives.
TEST_F(TextViewTest, EditsAcrossBlocksKeepTheTextWholeAndLayOutAsAFreshViewWould) {
    std::string para;
    for (int i = 0; i < 700; ++i) para += "番茄a ";
    std::string marks = "y";
    for (int i = 0; i < 3000; ++i) marks += "\xCC\x81";
    const std::string picture = AttributedString::kAttachmentCharacter;
    std::string start;
    for (int i = 0; i < 30; ++i)
        start += (i % 7 == 3 ? marks : i % 5 == 0 ? para : "第" + std::to_string(i) + "行") + "\n";
    TextAttributes look;
    look.font = Font::systemFont(10);
    AttributedString model(start, look);
    view_->setAttributedText(model);
    ASSERT_TRUE(view_->becomeFirstResponder());
    auto fresh = View::create<TextView>(view_->frame());
    fresh->setFont(Font::systemFont(10));
    root_->view()->addSubview(fresh);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % n;
    };
    const std::vector<std::string> inserts = {"\n", "字",     "ab", picture, "\xCC\x81\xCC\x81",
                                              para, "x\ny\n", marks};
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        const size_t length = model.length();
        const size_t at = next(static_cast<uint32_t>(length + 1));
        const size_t span = std::min<size_t>(length - at, next(4) == 0 ? next(3000) : next(3));
        const std::string what =
            next(3) == 0 ? std::string() : inserts[next(static_cast<uint32_t>(inserts.size()))];
        if (next(10) == 0) view_->setFrame(Rect(0, 100, next(2) ? 200 : 320, 100));
        // Whole characters only: an edit never splits a surrogate pair.
        view_->setSelectedRange({at, span});
        const TextRange range = view_->selectedRange();
        if (what.empty() && span == 0) {
            view_->deleteBackward();
            if (range.location > 0) {
                const std::string before = utf16SubstringTo(model.string(), range.location);
                model.replaceCharacters(textedit::lastCharacter(before), "");
                EXPECT_EQ(view_->selectedRange().location, textedit::lastCharacter(before).location);
            }
        } else {
            view_->insertText(what);
            model.replaceCharacters(range, what);
            EXPECT_EQ(view_->selectedRange().location, range.location + utf16Length(what));
        }
        ASSERT_EQ(view_->text(), model.string());
        view_->setContentOffset(
            Point(0, next(static_cast<uint32_t>(std::max(1.0, view_->contentSize().height)))));
        view_->layoutIfNeeded();
        fresh->setFrame(view_->frame());
        fresh->setAttributedText(*view_->attributedText());
        // The fresh view measures from the top down to the same place.
        for (double y = 0; y <= view_->contentOffset().y; y += 50) {
            fresh->setContentOffset(Point(0, y));
            fresh->layoutIfNeeded();
        }
        const TextLayout mine = view_->textLayout();
        const TextLayout theirs = fresh->textLayout();
        std::vector<std::pair<size_t, size_t>> a, b;
        for (const TextLine& line : mine.lines) a.emplace_back(line.range.location, line.range.length);
        for (const TextLine& line : theirs.lines) b.emplace_back(line.range.location, line.range.length);
        // The lines both laid out are the same lines.
        for (const auto& line : a)
            if (!b.empty() && std::find(b.begin(), b.end(), line) == b.end() &&
                line.first >= b.front().first && line.first <= b.back().first)
                ADD_FAILURE() << "line at " << line.first << " (" << line.second << ") differs";
        const Rect caret = view_->caretRect();
        EXPECT_TRUE(std::isfinite(caret.minY()));
    }
}
