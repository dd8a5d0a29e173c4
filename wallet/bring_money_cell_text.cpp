/*
 * Builds the texts, labels and layout of the earning-article rows. The count texts join fixed
 * words and a value and colour them by position, so each offset has to agree with its words. The
 * layout functions take a top edge and return the y where the next block can start, which lets a
 * caller chain them down the row.
 */
#include "wallet/bring_money_cell_text.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/text.h"
#include "platform/ui/text/font.h"
#include "service/shown_value.h"
#include "service/store_entities.h"
#include "service/wns_utils.h"

using namespace platform;

namespace bringmoney {

namespace {

// "words  value", the value green from `location`.
AttributedString countText(const std::string& words, const std::optional<std::string>& value,
                           size_t location) {
    // `location` must equal the length of `words`, or the green would start off the value. The
    // value is measured in UTF-16 units, not in its UTF-8 bytes.
    const std::string count = shown::countText(value);
    return attributeWithString(words + count, location, utf16Length(count));
}

}  // namespace

AttributedString attributeWithString(const std::string& text, size_t location, size_t length) {
    AttributedString result(text);
    TextAttributes green;
    green.foregroundColor = WnsUtils::colorWithHexString("#46BC62");
    result.addAttributes(green, result.clampRange({location, length}));
    TextAttributes grey;
    grey.foregroundColor = WnsUtils::colorWithHexString("#666666");
    // With location 6 the grey covers 0 to 4, and the second of the two spaces at 5 is left alone.
    // The test for 0 keeps the unsigned subtraction from wrapping round.
    result.addAttributes(grey, result.clampRange({0, location > 0 ? location - 1 : 0}));
    return result;
}

AttributedString lineSpaced(const std::string& text) {
    ParagraphStyle paragraph;
    paragraph.lineSpacing = 5;
    TextAttributes attributes;
    attributes.paragraphStyle = paragraph;
    return AttributedString(text, attributes);
}

std::string abstractOf(const BringMoneyArticleModel& row) {
    std::string abs = shown::text(row.articleABS());
    // Only the ASCII space, CR and LF go; tabs and full-width spaces stay.
    for (const char* gap : {" ", "\r", "\n"}) abs = replaceAll(abs, gap, "");
    return abs;
}

AttributedString takeCountText(const BringMoneyArticleModel& row) {
    // Four characters and two spaces put the value at 6. The own-reads words have one character
    // more, hence 7 there; changed words need a new offset.
    return countText("转发人数  ", row.articleTakeCount(), 6);
}
AttributedString readCountText(const BringMoneyArticleModel& row) {
    return countText("总阅读量  ", row.articleReadCount(), 6);
}
AttributedString myReadCountText(const BringMoneyArticleModel& row) {
    return countText("我的阅读量  ", row.articleMyReadCount(), 7);
}

std::vector<std::string> photosOf(const BringMoneyArticleModel& row) {
    return split(row.photoStr().value_or(""), "*");
}

void loadPicture(ImageView& view, const std::string& url) {
    ImageLoadOptions options;
    options.retryFailed = true;
    options.lowPriority = true;
    view.setImageWithURL(url, "loading.png", options);
}

std::shared_ptr<Label> titleLabel() {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(16));
    label->setTextColor(WnsUtils::colorWithHexString("333333"));
    label->setNumberOfLines(2);
    return label;
}

std::shared_ptr<Label> abstractLabel(int lines) {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(14));
    label->setTextColor(WnsUtils::colorWithHexString("888888"));
    label->setNumberOfLines(lines);
    return label;
}

std::shared_ptr<Label> countLabel() {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(12));
    label->setTextColor(WnsUtils::colorWithHexString("666666"));
    return label;
}

std::shared_ptr<ImageView> pictureView() {
    auto view = View::create<ImageView>();
    view->setContentMode(ContentMode::ScaleAspectFill);
    // Aspect fill scales a picture until it covers the view, so one of another shape would spill
    // over its neighbours without clipping.
    view->setClipsToBounds(true);
    return view;
}

double placeText(Label& label, double x, double y, double width) {
    // An empty label gets height 0, so the next block starts at the same y. Rounding up keeps a
    // fractional height from cutting the last line.
    const double h = label.text().empty() ? 0 : std::ceil(label.sizeThatFits(Size(width, 0)).height);
    label.setFrame(Rect(x, y, width, h));
    return y + h;
}

double layoutPictures(const std::vector<ImageView*>& pictures, double y, double width) {
    // No pictures take no height, and the division by n below is never by zero.
    if (pictures.empty()) return y;
    const double n = static_cast<double>(pictures.size());
    // For width 375 and three pictures, w is (375 - 24 - 16) / 3, about 111.67, and h is 83; the
    // last picture ends at 363, 12 from the edge. A width too small for the margins and gaps gives
    // 0, not a negative size.
    const double w = std::max(0.0, (width - 2 * kSide - (n - 1) * kGap) / n);
    const double h = std::floor(w * 3 / 4);
    double x = kSide;
    for (ImageView* picture : pictures) {
        picture->setFrame(Rect(x, y, w, h));
        x += w + kGap;
    }
    return y + h;
}

double layoutCounts(Label& take, Label& read, Label& myRead, double y, double width) {
    // Width 375 gives columns of 117 starting at 12, 129 and 246, with no gap between them.
    const double column = (width - 2 * kSide) / 3;
    double x = kSide;
    for (Label* label : {&take, &read, &myRead}) {
        label->setFrame(Rect(x, y, column, 17));
        x += column;
    }
    // Unlike layoutPictures, the result includes the margin below: y + 29.
    return y + 17 + kSide;
}

}  // namespace bringmoney
