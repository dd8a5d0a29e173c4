/*
 * Builds the three tabs and the badge in code, paints the tab titles and turns taps into
 * notifications. awakeFromNib lays the views out once, subscribes to the tab switches and the
 * new-question push and sets the first titles; the title methods dereference the buttons, so it
 * has to run before them. A tap on a list tab and the notification of a switch end in the same two
 * title methods. Whether a new header starts with its badge showing comes from the flag in the
 * shared unread manager.
 */
#include "questions/ask_view_cell.h"

#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "platform/ui/screen.h"
#include "service/vk_unread_messages_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {
// Every tab title's icon: 15 points, its bottom 2 points below the baseline.
const Rect kTitleImageRect(0, -2, 15, 15);
constexpr double kBadgeSide = 8;
constexpr double kButtonHeight = 36;
constexpr double kGap = 10;

void setTitle(Button& button, const std::string& title, const std::string& image, const std::string& color) {
    button.setAttributedTitle(
        AskViewCell::setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect_WithColor(
            title, image, kTitleImageRect, color));
}
}  // namespace

std::shared_ptr<AskViewCell> AskViewCell::create() {
    return platform::View::fromNib<AskViewCell>();
}

void AskViewCell::layoutForWidth(double width) {
    setFrame(Rect(0, 0, width, kHeight));
    setBackgroundColor(WnsUtils::colorWithHexString("EFEFF4"));
    // The bar is 5 points shorter than the cell, which leaves a grey strip between the tabs and
    // the first row.
    auto bar = View::create<View>(Rect(0, 0, width, kHeight - 5));
    bar->setBackgroundColor(Color::white());
    addSubview(bar);
    // Four gaps: one at each edge and two between the tabs. A width of 320 gives (320 - 40) / 3,
    // about 93.3 points a tab.
    const double buttonWidth = (width - 4 * kGap) / 3;
    // Centres the tabs in the 56-point bar: (56 - 36) / 2 = 10.
    const double top = (kHeight - 5 - kButtonHeight) / 2;
    auto makeButton = [&](int index) {
        auto button =
            View::create<Button>(Rect(kGap + index * (buttonWidth + kGap), top, buttonWidth, kButtonHeight));
        button->setBackgroundColor(WnsUtils::colorWithHexString("F5F5F5"));
        bar->addSubview(button);
        return button;
    };
    questionsBTN_ = makeButton(0);
    articlesBTN_ = makeButton(1);
    bringMoneyBTN_ = makeButton(2);
    bringMoneyBTN_->setTitle("招财进宝");
    bringMoneyBTN_->setTitleColor(WnsUtils::colorWithHexString("333333"));
    // Placed in the bar's coordinates, 4 points in from the first tab's top and right edges, and
    // added after the tab so that it is drawn over it.
    questionNewCountBage_ = View::create<Label>(
        Rect(questionsBTN_->frame().maxX() - kBadgeSide - 4, top + 4, kBadgeSide, kBadgeSide));
    questionNewCountBage_->setBackgroundColor(WnsUtils::colorWithHexString("FF3B30"));
    bar->addSubview(questionNewCountBage_);

    // The cell owns the buttons, so their target is weak: a strong one would keep the cell alive
    // through its own buttons.
    std::weak_ptr<AskViewCell> weak = weakAs<AskViewCell>();
    questionsBTN_->addTarget(weak, ControlEvent::TouchUpInside, &AskViewCell::newQuestions);
    articlesBTN_->addTarget(weak, ControlEvent::TouchUpInside, &AskViewCell::newArticles);
    bringMoneyBTN_->addTarget(weak, ControlEvent::TouchUpInside, &AskViewCell::zhaoCaiJinBao);
}

void AskViewCell::awakeFromNib() {
    // The first tab doubles as the mark of a finished set-up: a second call would otherwise add
    // the views and the observers again.
    if (questionsBTN_) return;
    layoutForWidth(Screen::width());
    // Rounded tabs.
    for (const auto& button : {questionsBTN_, articlesBTN_, bringMoneyBTN_}) {
        button->setCornerRadius(3);
        button->setClipsToBounds(true);
    }
    // A round badge.
    questionNewCountBage_->setCornerRadius(questionNewCountBage_->width() / 2);
    questionNewCountBage_->setClipsToBounds(true);
    // The titles' font by screen width.
    const double width = Screen::width();
    const double fontSize = (width == 320 || width == 375) ? 15 : 16;
    for (const auto& button : {questionsBTN_, articlesBTN_, bringMoneyBTN_})
        button->titleLabel()->setFont(Font::systemFont(fontSize));
    // Follow the tab's own switches and the new-question push.
    std::weak_ptr<AskViewCell> weak = weakAs<AskViewCell>();
    selectArtObserver_ =
        observeForScreen(notification::kSelectart, weak, WhileScreen::alive, &AskViewCell::selectArticleBTN);
    selectQtObserver_ =
        observeForScreen(notification::kSelectqt, weak, WhileScreen::alive, &AskViewCell::selectQuectionBTN);
    badgeObserver_ = observeForScreen(notification::kShowNewQustionBadge, weak, WhileScreen::alive,
                                      &AskViewCell::showNewQustionBadge);
    // The badge shows only while the new-question dot is up.
    questionNewCountBage_->setHidden(
        !VKUnreadMessagesManager::shareUnreadMessageManager()->isShowNewQuestionDote());
    // A new header starts on the question tab; the table's header method then selects the tab of
    // the list it shows.
    selectQuectionBTN();
}

AttributedString AskViewCell::setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect_WithColor(
    const std::string& title, const std::string& imageName, const Rect& rect, const std::string& color) {
    TextAttachment attachment;
    attachment.imageName = imageName;
    attachment.bounds = rect;
    TextAttributes colour;
    colour.foregroundColor = WnsUtils::colorWithHexString(color);
    // The icon is the first character of the text, and the colour covers only the space and the
    // title after it.
    AttributedString text = AttributedString::withAttachment(attachment);
    text.append(AttributedString(" " + title, colour));
    return text;
}

// Both titles are set on every switch, so the tab selected before needs no record. The selected
// tab takes the "1" image and 666666, the other the plain image and 333333.
void AskViewCell::selectQuectionBTN() {
    setTitle(*questionsBTN_, "最新问题", "问题1.png", "666666");
    setTitle(*articlesBTN_, "技术文章", "文章.png", "333333");
}

void AskViewCell::selectArticleBTN() {
    setTitle(*questionsBTN_, "最新问题", "问题.png", "333333");
    setTitle(*articlesBTN_, "技术文章", "文章1.png", "666666");
}

void AskViewCell::showNewQustionBadge() {
    questionNewCountBage_->setHidden(false);
}

void AskViewCell::newQuestions(Control&) {
    questionNewCountBage_->setHidden(true);
    auto unread = VKUnreadMessagesManager::shareUnreadMessageManager();
    // The flags are cleared before the post: a header built in answer to it reads the flag in
    // awakeFromNib and would show the badge again.
    unread->isShowDote(false);
    unread->setIsShowNewQuestionDote(false);
    postNotiFicatonWithString("question");
    selectQuectionBTN();
}

void AskViewCell::newArticles(Control&) {
    postNotiFicatonWithString("article");
    selectArticleBTN();
}

// Neither list is selected here, so the titles of the two list tabs stay as they are.
void AskViewCell::zhaoCaiJinBao(Control&) {
    postNotiFicatonWithString("BingMoney");
}

void AskViewCell::postNotiFicatonWithString(const std::string& key) {
    NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", key}});
}
