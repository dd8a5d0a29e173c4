/*
 * Builds three labels and a rule, fills the labels from the server's texts, and places them in a
 * row by their measured widths. initWithFrame() creates the parts, the long setter changes texts
 * and asks for layout, and layoutSubviews() alone sets frames.
 */
#include "articles/article_title_view.h"

#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using platform::Label;
using platform::Rect;

namespace {

// The length of "yyyy-MM-ddTHH:mm:ss": 10 for the date, 1 for the separator, 8 for the time.
constexpr size_t kServerTimeLength = 19;

// An empty text counts as missing, just like no value.
bool isGiven(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

// setUp() runs here and not in a constructor; the setter and layoutSubviews() use the labels it
// makes, so views have to be made through this function.
std::shared_ptr<ArticleTitleView> ArticleTitleView::initWithFrame(const Rect& frame) {
    auto view = platform::View::create<ArticleTitleView>(frame);
    view->setUp();
    return view;
}

double ArticleTitleView::fontSize(double screenWidth) {
    if (screenWidth == 320) return 11;
    if (screenWidth == 375) return 12;
    if (screenWidth == 414) return 13;
    return 14;
}

void ArticleTitleView::setUp() {
    const platform::Font font = platform::Font::systemFont(fontSize(platform::Screen::width()));
    const platform::Color colour = WnsUtils::colorWithHexString("111111");
    // Loops over the members' addresses, so each new label is stored in the member itself.
    for (auto* label : {&from_, &creatDate_, &remarkLable_}) {
        *label = platform::View::create<Label>(Rect());
        (*label)->setFont(font);
        (*label)->setTextColor(colour);
        addSubview(*label);
    }
    spaceLine_ = platform::View::create<platform::ImageView>(Rect());
    spaceLine_->setBackgroundColor(WnsUtils::colorWithHexString("cbcbcb"));
    addSubview(spaceLine_);
    setUserInteractionEnabled(false);
}

std::string ArticleTitleView::dateAndMinute(const std::string& serverTime) {
    // The server's form: "yyyy-MM-ddTHH:mm:ss", perhaps with fractions after it.
    const std::string kept = serverTime.substr(0, kServerTimeLength);
    // The earning list keeps its dates with a space in place of the T.
    size_t t = kept.find('T');
    if (t == std::string::npos) t = kept.find(' ');
    // A text that is too short, such as the bare date "2016-05-03", is returned whole.
    if (kept.size() < kServerTimeLength || t == std::string::npos) return serverTime;
    const std::string date = kept.substr(0, t), time = kept.substr(t + 1);
    const size_t colon = time.find(':');
    if (colon == std::string::npos) return serverTime;
    const size_t second = time.find(':', colon + 1);
    // For "08:09:10" the colons are at 2 and 5, so this takes 5 - 2 - 1 = 2 characters from 3,
    // giving "09".
    const std::string minute =
        time.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    return date + "  " + time.substr(0, colon) + ":" + minute;
}

void ArticleTitleView::setPropertiesWithArticleTitle_withCreatDate_withRemarkCount_withFrom_withAuthor(
    const std::optional<std::string>&, const std::optional<std::string>& creatDate,
    const std::optional<std::string>& remarkCount, const std::optional<std::string>& from,
    const std::optional<std::string>& author) {
    // The source (or the default), then the author after a space.
    std::string source = isGiven(from) ? *from : kDefaultSource;
    // The author is added to the default source too when no source is given.
    if (isGiven(author)) source += " " + *author;
    from_->setText(source);
    // Date and minute.
    creatDate_->setText(creatDate ? dateAndMinute(*creatDate) : std::string());
    // The read count.
    remarkLable_->setText("阅读 " + remarkCount.value_or(""));
    // New texts have new widths, and each label's place depends on the ones before it.
    setNeedsLayout();
}

void ArticleTitleView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double screenWidth = platform::Screen::width();
    const double across = screenWidth == 414 ? 11 : 10;
    const double down = screenWidth == 414 ? 12 : 10;
    double x = 5;
    // The order is the order on screen. With a gap of 10, a first label 60 wide ends at 5 + 60 =
    // 65 and the next starts at 75.
    for (const auto& label : {from_, creatDate_, remarkLable_}) {
        label->setFrame(Rect(x, -5, 0, 0));
        label->sizeToFit();
        x = label->frame().maxX() + across;
    }
    // The rule hangs from the last label: one 15 tall ends at -5 + 15 = 10, so with a gap of 10
    // the rule is at 20.
    spaceLine_->setFrame(Rect(0, remarkLable_->frame().maxY() + down, screenWidth - 25, 1));
}
