// The renderer's picture of text: labels in the CJK font, attributed colours and attachments, text
// fields with placeholders and masked secure text, text views.

#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Builds the root that the tests here pass to shoot(). No background is set on it, so the ink a
// test counts comes from the subviews it adds.
std::shared_ptr<View> canvas(double w, double h) {
    return View::create<View>(Rect(0, 0, w, h));
}

// The size defaults to 20 points, which makes a full-width character about 20 points wide; the
// expected ink positions further down rest on that. Colours, alignment or attributed text are set
// by the test afterwards, on the label returned here.
std::shared_ptr<Label> label(const Rect& frame, const std::string& text, double size = 20) {
    auto l = View::create<Label>(frame);
    l->setText(text);
    l->setFont(Font::systemFont(size));
    return l;
}

// Pixels of a strong hue: red when the red channel dominates, and so on.
int countWhere(const Image& image, const std::function<bool(Rgba)>& pred) {
    int n = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (pred(image.pixelAt(x, y))) ++n;
    return n;
}
// The gaps between the limits keep blended edge pixels out. Pure red passes, while a glyph edge
// half covered by red over white is about (255, 128, 128) and fails the green and blue limits. So
// counts made with this are lower than the number of pixels the text touches.
bool reddish(Rgba p) {
    return p.r > 180 && p.g < 90 && p.b < 90;
}
// The mirror of reddish(), with the same limits, so no pixel can pass both: one needs red above
// 180, the other red below 90.
bool bluish(Rgba p) {
    return p.b > 180 && p.r < 90 && p.g < 90;
}

TEST_F(RenderTest, ChineseLabelInksInsideItsFrameOnly) {
    auto root = canvas(300, 100);
    // The frame's far edges are 20 + 200 = 220 and 30 + 40 = 70, which gives the box 20, 30, 220,
    // 70 that both checks use. The first check is needed because a label that drew nothing would
    // pass the second.
    root->addSubview(label(Rect(20, 30, 200, 40), "你好，世界：种植与农资"));
    ImagePtr image = shoot(*root);
    EXPECT_GT(inkIn(*image, 20, 30, 220, 70), 200);
    EXPECT_EQ(inkOutside(*image, 20, 30, 220, 70), 0);
}

TEST_F(RenderTest, ChineseCharactersAreDrawnAsGlyphsNotAsMissingGlyphBoxes) {
    // "一" is one flat stroke; a box for a missing glyph would be about as tall as wide.
    auto root = canvas(120, 80);
    // At 48 points the single stroke is wide enough to measure: more than 30 pixels across, yet
    // over four times as wide as it is tall. A missing-glyph box would fail that ratio.
    root->addSubview(label(Rect(10, 10, 100, 60), "一", 48));
    ImagePtr image = shoot(*root);
    InkBox ink = inkBox(*image);
    // Stops here on an empty picture, since the width and height of an empty ink box say nothing
    // about a glyph.
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.width(), 30);
    EXPECT_GT(ink.width(), 4 * ink.height());
}

TEST_F(RenderTest, ClippingViewCutsTheLabelAtItsEdge) {
    auto root = canvas(300, 100);
    // The clipping view spans x 20 to 80 and y 20 to 60 in the root. The label inside it is 250
    // points wide, so without the clip its text would run on past x = 80.
    auto clip = View::create<View>(Rect(20, 20, 60, 40));
    clip->setClipsToBounds(true);
    clip->addSubview(label(Rect(0, 0, 250, 40), "中文文本超出裁剪视图的边界"));
    root->addSubview(clip);
    ImagePtr image = shoot(*root);
    // Guards against a clip that cuts away everything: the visible part of the text must still
    // leave more than 100 inked pixels.
    EXPECT_GT(inkIn(*image, 20, 20, 80, 60), 100);
    EXPECT_EQ(inkOutside(*image, 20, 20, 80, 60), 0);
}

TEST_F(RenderTest, LabelAlignsItsTextInsideItsWidth) {
    // Two characters at 20 points are about 40 wide. In a label of 300 the middle of the ink then
    // falls near 20 on the left, 150 in the centre and 280 on the right, and each range leaves
    // room around that value.
    struct Case {
        TextAlignment alignment;
        int minX, maxX;  // where the ink's middle may lie
    } cases[] = {
        {TextAlignment::Left, 0, 60},
        {TextAlignment::Center, 130, 170},
        {TextAlignment::Right, 240, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto root = canvas(300, 40);
        auto l = label(Rect(0, 0, 300, 40), "农资");
        l->setTextAlignment(c.alignment);
        root->addSubview(l);
        InkBox ink = inkBox(*shoot(*root));
        // An empty box has no meaningful middle, so the case ends here rather than comparing one.
        ASSERT_FALSE(ink.empty());
        // minX and maxX are both inked pixels, so their mean is the middle of the text. The same
        // is done below with the rows, where the middle of a 40 point label is 20.
        const int middle = (ink.minX + ink.maxX) / 2;
        EXPECT_GE(middle, c.minX);
        EXPECT_LE(middle, c.maxX);
        // Vertically centred.
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 20, 4);
    }
}

TEST_F(RenderTest, TextTakesTheColoursOfItsRunsAndOfTheLabelState) {
    // Each setUp changes a label that already holds plain text and a font. The two flags say which
    // hues the picture must show, and a false flag means that hue must be absent.
    struct Case {
        const char* name;
        std::function<void(Label&)> setUp;
        bool red, blue;
    } cases[] = {
        {"text colour", [](Label& l) { l.setTextColor(Color::red()); }, true, false},
        {"highlighted",
         [](Label& l) {
             l.setTextColor(Color::red());
             // Both colours are set and only the highlighted one may show. If the normal colour
             // were still drawn, the red flag of this case, which is false, would fail the check.
             l.setHighlightedTextColor(Color::blue());
             l.setHighlighted(true);
         },
         false, true},
        {"attributed runs",
         [](Label& l) {
             // Each run gets its own colour and font, and the two are joined into one string. Both
             // hues must then appear in one picture, which one colour used for the whole label
             // could not give.
             TextAttributes red, blue;
             red.foregroundColor = Color::red();
             red.font = Font::systemFont(20);
             blue.foregroundColor = Color::blue();
             blue.font = Font::systemFont(20);
             AttributedString text("专家", red);
             text.append("回答", blue);
             l.setAttributedText(text);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = canvas(200, 40);
        auto l = label(Rect(0, 0, 200, 40), "专家回答");
        c.setUp(*l);
        root->addSubview(l);
        ImagePtr image = shoot(*root);
        // Compares two booleans, so the one line checks presence and absence. Up to 10 strongly
        // coloured pixels still count as absent.
        EXPECT_EQ(countWhere(*image, reddish) > 10, c.red);
        EXPECT_EQ(countWhere(*image, bluish) > 10, c.blue);
    }
}

TEST_F(RenderTest, AttachmentDrawsItsImageOnTheLine) {
    auto root = canvas(200, 40);
    auto l = View::create<Label>(Rect(0, 0, 200, 40));
    TextAttachment attachment;
    // The colour is matched exactly later on, so only pixels taken whole from the square are
    // counted. The square has 144 pixels; if it lands between whole pixels its blended rim drops
    // out and 11 × 11 = 121 remain, still above the limit of 100.
    attachment.image = Image::filled(12, 12, rgba(0, 0, 255));
    attachment.bounds = Rect(0, -2, 12, 12);
    // The empty attributes leave the look of the characters to the defaults. The attachment is
    // appended as a string of its own, so it takes its place in the line between the two
    // characters.
    AttributedString text("图", {});
    text.append(AttributedString::withAttachment(attachment));
    text.append("文", {});
    l->setAttributedText(text);
    root->addSubview(l);
    ImagePtr image = shoot(*root);
    // The 12 × 12 square, between the two characters.
    EXPECT_GE(countWhere(*image, [](Rgba p) { return p == rgba(0, 0, 255); }), 100);
}

TEST_F(RenderTest, SecureTextFieldShowsTheSameBulletsWhateverItsText) {
    // Builds a new root and field for each shot, so nothing of an earlier text can carry over into
    // the next picture. Two pictures differ only by the text and the secure flag.
    auto shotOf = [this](const std::string& text, bool secure) {
        auto root = canvas(200, 40);
        auto field = View::create<TextField>(Rect(0, 0, 200, 40));
        field->setSecureTextEntry(secure);
        field->setText(text);
        root->addSubview(field);
        return shoot(*root);
    };
    // Both texts have six characters. The test therefore shows that the characters do not affect
    // the secure picture; it makes no claim about texts of different lengths.
    ImagePtr secretA = shotOf("abc123", true), secretB = shotOf("xyz789", true);
    ImagePtr plainA = shotOf("abc123", false), plainB = shotOf("xyz789", false);
    // Two blank pictures would also be equal, so this makes sure that the secure field draws
    // something at all.
    EXPECT_GT(inkIn(*secretA, 0, 0, 200, 40), 0);
    EXPECT_EQ(secretA->rgba(), secretB->rgba());
    // The control for the comparison above: without the secure flag the same two texts must give
    // different pictures, otherwise the equality would prove nothing.
    EXPECT_NE(plainA->rgba(), plainB->rgba());
    EXPECT_NE(secretA->rgba(), plainA->rgba());
}

TEST_F(RenderTest, EmptyTextFieldShowsItsPlaceholderInThePlaceholderColour) {
    auto root = canvas(200, 40);
    auto field = View::create<TextField>(Rect(0, 0, 200, 40));
    field->setPlaceholder("请输入手机号");
    // Red makes the placeholder recognisable by reddish(). The field's own text colour is left
    // alone, so typed text can be told apart from the placeholder.
    field->setPlaceholderColor(Color::red());
    root->addSubview(field);
    ImagePtr empty = shoot(*root);
    EXPECT_GT(countWhere(*empty, reddish), 10);

    // The same field is used again, so this also checks that the placeholder goes away once a text
    // arrives. The limit is zero here, as not even a trace of it may stay.
    field->setText("138");
    ImagePtr typed = shoot(*root);
    EXPECT_EQ(countWhere(*typed, reddish), 0);
    // The placeholder's absence alone would also hold for a blank field; the typed digits have to
    // be visible.
    EXPECT_GT(inkIn(*typed, 0, 0, 200, 40), 0);
}

TEST_F(RenderTest, TextFieldTextStaysBetweenItsSideViews) {
    auto root = canvas(200, 40);
    auto field = View::create<TextField>(Rect(0, 0, 200, 40));
    // The left view has no background and draws nothing itself. Any ink in the first 50 points can
    // therefore only be text that ran under it.
    auto left = View::create<View>(Rect(0, 0, 50, 40));
    field->setLeftView(left);
    field->setLeftViewMode(TextFieldViewMode::Always);
    // 21 characters for the 150 points that remain, which is too many for any font above about 7
    // points. The text has to be cut instead of spreading over the side view.
    field->setText("种植户种植户种植户种植户种植户种植户种植户");
    root->addSubview(field);
    ImagePtr image = shoot(*root);
    EXPECT_EQ(inkIn(*image, 0, 0, 50, 40), 0);
    EXPECT_GT(inkIn(*image, 50, 0, 200, 40), 100);
}

TEST_F(RenderTest, AFieldTooNarrowForItsTextShowsItsEndAndCaretWhileEditedAndItsStartOtherwise) {
    // Texts that differ only in their first character, or only in their last.
    std::string body;
    // Twelve times three gives 36 characters between the two ends. That is far too long for a
    // field of 200 points, so one end of the text must be out of sight.
    for (int i = 0; i < 12; ++i) body += "种植户";
    // Each pair differs at one end only. If its two pictures are equal, that end is hidden; if
    // they differ, it is visible. This lets the test find out which end shows without measuring
    // any glyph.
    const std::string firstA = "甲" + body + "尾", firstB = "乙" + body + "尾";
    const std::string lastA = "首" + body + "甲", lastB = "首" + body + "乙";
    struct Case {
        TextAlignment alignment;
        TextBorderStyle border;
    };
    // The three alignments come with three border styles, because an overflowing text must follow
    // the same rule whatever the alignment and whatever inset a border brings.
    for (const Case& c : {Case{TextAlignment::Natural, TextBorderStyle::None},
                          Case{TextAlignment::Center, TextBorderStyle::RoundedRect},
                          Case{TextAlignment::Right, TextBorderStyle::Line}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto root = canvas(200, 40);
        auto field = View::create<TextField>(Rect(0, 0, 200, 40));
        field->setTextAlignment(c.alignment);
        field->setBorderStyle(c.border);
        // Blue is used by nothing else in the field, so a bluish pixel can only come from the
        // caret.
        field->setTintColor(Color::rgb255(0, 0, 255));
        root->addSubview(field);
        // Keeps one field for all shots of a case, because the editing state set below has to last
        // while the text changes.
        const auto shotOf = [&](const std::string& text) {
            field->setText(text);
            return shoot(*root);
        };
        // Not edited: the start shows, the end is cut.
        EXPECT_NE(shotOf(firstA)->rgba(), shotOf(firstB)->rgba());
        EXPECT_EQ(shotOf(lastA)->rgba(), shotOf(lastB)->rgba());
        // Edited: the end where typing goes shows, with the caret after it inside the field.
        ASSERT_TRUE(field->becomeFirstResponder());
        // The expectations are now the reverse of those before editing: the start is scrolled
        // away, so a change of the first character makes no difference.
        EXPECT_EQ(shotOf(firstA)->rgba(), shotOf(firstB)->rgba());
        EXPECT_NE(shotOf(lastA)->rgba(), shotOf(lastB)->rgba());
        // Read while the field still holds the overflowing text. The caret stands after the last
        // character and must lie between the edges of the text area, not beyond its right one.
        const Rect caret = field->caretRect();
        EXPECT_GE(caret.minX(), field->textRect().minX());
        EXPECT_LE(caret.maxX(), field->textRect().maxX());
        ImagePtr edited = shotOf(lastA);
        EXPECT_GT(countWhere(*edited, bluish), 0) << "the caret in the tint colour";
        // Gives up the first responder before the case's field goes out of use, so the next field
        // starts from an unedited state.
        field->resignFirstResponder();
    }
}

TEST_F(RenderTest, AFieldWhoseTextFitsPlacesItAndItsCaretByItsAlignment) {
    struct Case {
        TextAlignment alignment;
        // A half-open range: the centred case is 1 to 2, so only the middle third, x 100 to 200,
        // may hold ink.
        int inkFrom, inkTo;  // the third of the field the text inks
    };
    for (const Case& c : {Case{TextAlignment::Left, 0, 1}, Case{TextAlignment::Center, 1, 2},
                          Case{TextAlignment::Right, 2, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto root = canvas(300, 40);
        auto field = View::create<TextField>(Rect(0, 0, 300, 40));
        field->setTextAlignment(c.alignment);
        field->setText("玉米");
        root->addSubview(field);
        // The same expectations are checked without and with editing. While editing, the caret
        // adds ink of its own, and it must fall in the same third as the text beside it.
        for (bool editing : {false, true}) {
            if (editing) {
                ASSERT_TRUE(field->becomeFirstResponder());
            }
            ImagePtr image = shoot(*root);
            // Each third is 100 pixels wide and is compared as a boolean, so both missing ink in
            // the right third and stray ink in another one fail.
            for (int third = 0; third < 3; ++third)
                EXPECT_EQ(inkIn(*image, third * 100, 0, third * 100 + 100, 40) > 0,
                          third >= c.inkFrom && third < c.inkTo)
                    << "third " << third << (editing ? ", editing" : "");
        }
        field->resignFirstResponder();
    }
}

TEST_F(RenderTest, TextViewDrawsItsTextScrolledByItsOffset) {
    auto root = canvas(200, 100);
    auto view = View::create<TextView>(Rect(0, 0, 200, 100));
    view->setFont(Font::systemFont(16));
    std::string text;
    // Twelve short lines, numbered from 0 to 11. Each ends in a newline, so they fill the view
    // from the top downwards.
    for (int i = 0; i < 12; ++i) text += "第" + std::to_string(i) + "行\n";
    view->setText(text);
    root->addSubview(view);
    ImagePtr top = shoot(*root);
    EXPECT_GT(inkIn(*top, 0, 0, 200, 30), 0);

    // 1000 points is well beyond the height of twelve lines at 16 points, so the whole text moves
    // out above the view and the picture must be empty.
    view->setContentOffset({0, 1000});
    ImagePtr scrolledAway = shoot(*root);
    EXPECT_EQ(inkIn(*scrolledAway, 0, 0, 200, 100), 0);
}

TEST_F(RenderTest, HeadIndentsMoveTheDrawnLinesWhereTheLayoutPutsThem) {
    auto root = canvas(300, 100);
    // The label starts with an empty text; the attributed text set below brings the characters and
    // the indents.
    auto l = label(Rect(0, 0, 300, 100), "", 20);
    AttributedString text("一二三四五六七八九十一二三四五六七八九十", TextAttributes{});
    ParagraphStyle style;
    // The two indents differ on purpose: the first line starts at 60 and the wrapped ones at 20,
    // so a renderer that used one value for all lines would be caught.
    style.firstLineHeadIndent = 60;
    style.headIndent = 20;
    TextAttributes a;
    a.paragraphStyle = style;
    text.addAttributes(a);
    // Zero lifts the limit on lines. The text has to wrap, because headIndent shows only from the
    // second line on.
    l->setNumberOfLines(0);
    l->setAttributedText(text);
    root->addSubview(l);
    // Asked for after the text and indents are set. The picture is compared with this layout, so
    // the test checks that drawing and measuring agree.
    const TextLayout layout = l->textLayout();
    // The second line is indexed below, so a text that did not wrap has to stop the test here.
    ASSERT_GE(layout.lines.size(), 2u);
    ImagePtr image = shoot(*root);
    const TextLine& first = layout.lines[0];
    const TextLine& second = layout.lines[1];
    // "一" is one flat stroke starting near the left of its box.
    auto leftInk = [&](const TextLine& line) {
        // Looks at one pixel column after another, limited to the rows of the given line, and
        // returns the first column with ink. The other line's glyphs cannot disturb the result.
        for (int x = 0; x < image->pixelWidth(); ++x)
            if (inkIn(*image, x, static_cast<int>(line.rect.minY()), x + 1,
                      static_cast<int>(line.rect.maxY())) > 0)
                return x;
        // No ink at all gives -1, which fails the lower bounds of 60 and 20 below instead of
        // passing as a position.
        return -1;
    };
    EXPECT_NEAR(first.rect.minX(), 60, 0.5);
    EXPECT_NEAR(second.rect.minX(), 20, 0.5);
    const int firstInk = leftInk(first), secondInk = leftInk(second);
    EXPECT_GE(firstInk, 60);
    // A glyph starts a little inside its own box, so the ink may begin up to 10 points after the
    // indent but not before it.
    EXPECT_LT(firstInk, 60 + 10);
    EXPECT_GE(secondInk, 20);
    EXPECT_LT(secondInk, 20 + 10);
}

// A caret 6 points wide, for a picture that shows it plainly.
class WideCaretTextView : public TextView {
  public:
    using TextView::TextView;
    // Keeps the position and height that the base class finds and replaces only the width. If
    // drawing bypassed this override, the red area counted in the test would be too small.
    Rect caretRectForPosition(size_t position) const override {
        Rect r = TextView::caretRectForPosition(position);
        return Rect(r.minX(), r.minY(), 6, r.height());
    }
};

TEST_F(RenderTest, AnEditingTextViewDrawsTheCaretItsClassShapes) {
    auto root = canvas(200, 100);
    auto view = View::create<WideCaretTextView>(Rect(0, 0, 200, 100));
    view->setFont(Font::systemFont(16));
    view->setTintColor(Color::red());
    view->setText("种植");
    root->addSubview(view);
    // Red is the tint colour and the text is not red, so the count of zero shows that no caret is
    // drawn before editing begins.
    EXPECT_EQ(countWhere(*shoot(*root), reddish), 0) << "no caret while not editing";
    ASSERT_TRUE(view->becomeFirstResponder());
    // Position 1 with length 0 is a bare caret between the two characters; a selection with a
    // length could be drawn in another way.
    view->setSelectedRange({1, 0});
    const Rect caret = view->caretRect();
    ImagePtr image = shoot(*root);
    const int red = countWhere(*image, reddish);
    // The caret's area is 6 × height, with a margin of 2 × height. For a height of 20 that allows
    // 80 to 160 pixels, so a caret narrower than 4 points would not pass.
    EXPECT_NEAR(red, 6 * caret.height(), 2 * caret.height());
    // The count alone does not say where the red is; this pixel ties it to the rectangle that the
    // view reports.
    EXPECT_TRUE(reddish(image->pixelAt(static_cast<int>(caret.midX()), static_cast<int>(caret.midY()))));
    view->resignFirstResponder();
}

}  // namespace
}  // namespace rendertest
