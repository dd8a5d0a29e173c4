/*
 * Fills and lays out the article's own row: title, time, read count, body, collectors line and the
 * thankers' avatars. setCellInfo keeps the JSON record in model_ and derives texts, button states
 * and avatars from it; layoutContentForWidth later turns them into frames and a row height. The
 * size of the thanks area passes between the two through a pair of constraint constants. Body
 * content that arrives late and the opened avatar list change the height after the fill, so both
 * go through askForNewHeight. The collectors line is the exception to the record: it is read from
 * the stored row behind article_.
 */
#include "articles/vk_article_info_table_view_cell.h"

#include <algorithm>
#include <cmath>

#include "articles/article_body_parts.h"
#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/sized_picture.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "service/request_manager.h"
#include "service/server_time.h"
#include "service/shown_value.h"
#include "service/store_entities.h"
#include "service/stored_text.h"
#include "service/user.h"
#include "service/wns_utils.h"

using platform::Button;
using platform::Color;
using platform::Font;
using platform::ImageView;
using platform::Json;
using platform::Label;
using platform::LayoutAttribute;
using platform::NotificationCenter;
using platform::Rect;
using platform::View;

namespace {

using Width = cell_helpers::ScreenWidth;
constexpr double kInfoMargin = 15;
const Color kPanelBackground = platform::colorFromHex("#4C4C4C");

std::shared_ptr<Button> panelButton(const std::string& title) {
    auto button = View::create<Button>(Rect());
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(14));
    return button;
}

// A label with neither plain nor attributed text counts as 0 high without being measured. Other
// heights are rounded up, 43.2 to 44 for instance, so that the last line is not clipped.
double heightOf(const std::shared_ptr<Label>& label, double width) {
    if (label->text().empty() && !label->attributedText()) return 0;
    return std::ceil(label->sizeThatFits({width, 0}).height);
}

}  // namespace

std::shared_ptr<VKArticleInfoTableViewCell> VKArticleInfoTableViewCell::create() {
    return platform::View::fromNib<VKArticleInfoTableViewCell>();
}

VKArticleInfoTableViewCell::VKArticleInfoTableViewCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());
    articleTitle_ = View::create<Label>();
    articleCreatTime_ = View::create<Label>();
    articleReadCount_ = View::create<Label>();
    articleInfo_ = View::create<Label>();
    vorkelLabel_ = View::create<Label>();
    likeLabel_ = View::create<Label>();
    likeImageView_ = View::create<ImageView>();
    thanksButton_ = View::create<Button>(Rect());
    thanksButtonsView_ = View::create<View>();
    moreButtons_ = View::create<Button>(Rect());
    moreButtonsView_ = View::create<View>();
    bottomGap_ = View::create<View>();
    zanArticleButton_ = panelButton("收藏");
    takeThisArticleButton_ = panelButton("转载");
    // The panel goes in last so that it covers the texts it opens over. Its two buttons are not in
    // this list because they belong to the panel.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             articleTitle_, articleCreatTime_, vorkelLabel_, articleReadCount_, articleInfo_, likeImageView_,
             likeLabel_, thanksButton_, thanksButtonsView_, moreButtons_, bottomGap_, moreButtonsView_})
        content->addSubview(v);

    articleTitle_->setNumberOfLines(0);
    articleTitle_->setTextColor(WnsUtils::colorWithHexString("212121"));
    articleTitle_->setFont(Font::boldSystemFont(18));
    for (const auto& label : {articleCreatTime_, articleReadCount_, vorkelLabel_}) {
        label->setTextColor(WnsUtils::colorWithHexString("999999"));
        label->setFont(Font::systemFont(12));
    }
    vorkelLabel_->setText("耘知堂原创");
    articleReadCount_->setTextAlignment(platform::TextAlignment::Right);
    articleInfo_->setNumberOfLines(0);
    articleInfo_->setTextColor(WnsUtils::colorWithHexString("444444"));
    likeLabel_->setTextColor(WnsUtils::colorWithHexString("999999"));
    likeLabel_->setFont(Font::systemFont(12));
    likeImageView_->setImageNamed("icon_star_1.png");
    thanksButton_->setImageNamed("感谢文章");
    moreButtons_->setImageNamed("更多.png");
    moreButtonsView_->setBackgroundColor(kPanelBackground);
    moreButtonsView_->addSubview(zanArticleButton_);
    moreButtonsView_->addSubview(takeThisArticleButton_);
    bottomGap_->setBackgroundColor(WnsUtils::colorWithHexString("EBEBF1"));

    // Both sizes start at 0 and are written by setThanksButtons and loadMoreThanksButtons; the
    // layout reads them back as plain numbers.
    thanksButtonsViewWidth_ = cell_helpers::constantConstraint(thanksButtonsView_, LayoutAttribute::Width, 0,
                                                               "thanksButtonsViewWidth");
    bodyParts_ = ArticleBodyParts::create(articleInfo_, content);
    thanksButtonsViewHeight_ = cell_helpers::constantConstraint(thanksButtonsView_, LayoutAttribute::Height,
                                                                0, "thanksButtonsViewHeight");
    content->addConstraint(thanksButtonsViewWidth_);
    content->addConstraint(thanksButtonsViewHeight_);
}

VKArticleInfoTableViewCell::~VKArticleInfoTableViewCell() = default;

void VKArticleInfoTableViewCell::awakeFromNib() {
    // The panel's corners; it starts hidden.
    moreButtonsView_->setCornerRadius(2);
    moreButtonsView_->setClipsToBounds(true);
    moreButtonsView_->setHidden(true);
    // Shared objects.
    manager_ = RequestManager::shareWithMessagesManager();
    user_ = User::shareUserInfo();
    thanksPersonArr_.clear();
    thanksLessPersonArr_.clear();
    // Observers.
    const auto self = weakAs<VKArticleInfoTableViewCell>();
    // The collectors come from the stored row, not from the JSON record, so this notification lets
    // the line be redrawn without a new fill.
    likeNamesObserver_ = observeForScreen(notification::kSetLikeNames, self, WhileScreen::alive,
                                          &VKArticleInfoTableViewCell::setLikeNames);
    hiddinMoreViewObserver_ = observeForScreen(notification::kHiddinMoreView, self, WhileScreen::alive,
                                               &VKArticleInfoTableViewCell::hideMoreButtons);
    using E = platform::ControlEvent;
    moreButtons_->addTarget(self, E::TouchUpInside, &VKArticleInfoTableViewCell::moreButtonsToView);
    thanksButton_->addTarget(self, E::TouchUpInside, &VKArticleInfoTableViewCell::thanksToperson);
    zanArticleButton_->addTarget(self, E::TouchUpInside, &VKArticleInfoTableViewCell::zanThisArticle);
    takeThisArticleButton_->addTarget(self, E::TouchUpInside, &VKArticleInfoTableViewCell::takeThisArticle);
    // Fonts by screen width.
    const Width w = cell_helpers::screenWidth();
    // Other widths keep the constructor's fonts, 18 for the title and 12 for the small labels.
    // Set-up that every screen needs has to stand above this return.
    if (w == Width::other) return;
    const double small = w == Width::wide ? 13 : 12;
    for (const auto& label : {articleCreatTime_, articleReadCount_, vorkelLabel_})
        label->setFont(Font::systemFont(small));
    articleTitle_->setFont(Font::boldSystemFont(w == Width::narrow ? 17 : w == Width::middle ? 18 : 19));
}

std::string VKArticleInfoTableViewCell::fieldText(std::string_view key) const {
    return platform::shownText(model_, key);
}

// The side of one avatar. The area's width, its height and the grid positions are all computed
// from it, so they have to take it from here to agree.
double VKArticleInfoTableViewCell::avatarSize() {
    switch (cell_helpers::screenWidth()) {
        case Width::narrow:
            return 24;
        case Width::middle:
            return 28;
        default:
            return 30;
    }
}

// --- filling ---

void VKArticleInfoTableViewCell::setCellInfo(const Json& article) {
    // The record (the one shown so far tells whether the body changed).
    const Json before = std::move(model_);
    // Anything but an object becomes an empty record, so the lookups below find no fields. The old
    // record was moved out just above, so model_ must be assigned before fieldText or member reads
    // it.
    model_ = article.is_object() ? article : Json::object();
    // Title, time with two spaces between date and time, read count.
    articleTitle_->setText(shown::stringOrNumberText(platform::member(model_, "title")));
    // A Unix time is shown as the server's other times are.
    const auto sent = shown::serverTimeText(platform::member(model_, "CreateDate"));
    const std::string created = serverTimeWithoutFraction(sent ? *sent : fieldText("CreateDate"));
    // The T becomes a space first and then each space becomes two, so a time written with a T and
    // one written with a space end up alike. In the other order a T would leave a single space.
    articleCreatTime_->setText(platform::replaceAll(platform::replaceAll(created, "T", " "), " ", "  "));
    const platform::Json* readCount = platform::member(model_, "readcount");
    // Without a count the label is emptied, so that a reused cell does not keep the last article's
    // number.
    articleReadCount_->setText(readCount ? "阅读 " + shown::countText(readCount) : "");
    // The pointer leads into the local copy of the old record, which lives until the fill ends.
    showBody(platform::member(before, "contents"));
    // The panel by the collect state.
    const std::string isanswer = fieldText("isanswer");
    if (isanswer == "0") {
        zanArticleButton_->setTitle("收藏");
        isCover_ = false;
    } else if (isanswer == "1") {
        zanArticleButton_->setTitle("已收藏");
        isCover_ = true;
    } else {
        // Values other than "0" and "1" turn the panel into edit and delete.
        zanArticleButton_->setTitle("编辑");
    }
    takeThisArticleButton_->setTitle(isanswer == "0" || isanswer == "1" ? "转载" : "删除");
    // Each act's button is busy while that act on this article is under way, from wherever it was
    // sent: the collect (a list menu's 收藏 included), the thanks, the delete of one's own article.
    const std::string articleID = fieldText("ID");
    auto& acts = ActsUnderWay::shared();
    acts.show(*zanArticleButton_, ItemAct::Kind::collect, articleID);
    acts.show(*thanksButton_, ItemAct::Kind::thank, articleID);
    // This button deletes only when isanswer is neither "0" nor "1". In its 转载 role it gets no
    // article id, so that a delete under way does not show on it.
    acts.show(*takeThisArticleButton_, ItemAct::Kind::articleDelete,
              isanswer == "0" || isanswer == "1" ? std::string() : articleID);
    // Thanks.
    const std::string isThank = fieldText("IsThank");
    // Both "0" and "-1" count as not thanked.
    if (isThank == "0" || isThank == "-1") {
        isThanks_ = false;
        thanksButton_->setImageNamed("感谢文章");
    } else if (isThank == "1") {
        isThanks_ = true;
        thanksButton_->setImageNamed("已感谢文章");
    }
    // The thankers.
    thanksPersonArr_.clear();
    for (const Json& entry : platform::objectEntries(platform::member(model_, "ThankUser")))
        thanksPersonArr_.push_back(entry);
    // Avatars, then the collectors line.
    setThanksButtons();
    setLikeNames();
    setNeedsLayout();
}

// Shows the body of model_. The argument is the contents shown before, and null forces the body to
// be made again.
void VKArticleInfoTableViewCell::showBody(const Json* shownContents) {
    const Json* contents = platform::member(model_, "contents");
    const double width = platform::Screen::width();
    // The body is kept only if its contents are unchanged and it was made for the present screen
    // width. A fill that changes just the thankers thus keeps the parts already opened and the
    // pictures already loaded.
    if (contents && shownContents && bodyWidth_ == width && *contents == *shownContents) return;
    // The width is 0 until the new body is in place, so after a clear or a failed import the check
    // above cannot take the body for a finished one.
    bodyWidth_ = 0;
    if (!contents) {
        bodyParts_->clear();
        return;
    }
    // Its pictures load into the label and lay the row out again when they arrive, and so does a
    // further part of a long body. Only the first part is made now; "继续阅读" makes the others.
    const auto self = weakAs<VKArticleInfoTableViewCell>();
    articleInfo_->setTextColor(WnsUtils::colorWithHexString("444444"));
    // The callback may come after the cell is gone, so it holds the cell weakly and then does
    // nothing. A shared pointer would let the cell keep itself alive through the body parts it
    // owns.
    bodyParts_->show(htmlForImport(shown::stringOrNumberText(contents), width), bodyImportOptions(width),
                     bodyTextAttributes(), [self] {
                         if (auto cell = self.lock()) cell->askForNewHeight();
                     });
    bodyWidth_ = width;
}

// Restores how many parts of a long body are open, and so belongs after setCellInfo, which may
// have started again from the first part. An `opened` of 0 counts as 1 in the check. With three
// parts shown and `opened` at 2, the body is made again from its first part and then opened up to
// the second.
void VKArticleInfoTableViewCell::setOpenedBodyParts(size_t opened, std::function<void(size_t)> didOpen) {
    // Fewer parts than the body kept from the last fill shows: the body is made again up to them.
    if (std::max<size_t>(opened, 1) < bodyParts_->shownParts()) showBody(nullptr);
    bodyParts_->showParts(opened);
    bodyParts_->setOpened(std::move(didOpen));
    setNeedsLayout();
}

// Runs in each fill and also as the handler of kSetLikeNames, so it asks for a new layout itself
// on both paths.
void VKArticleInfoTableViewCell::setLikeNames() {
    const auto& row = article_.model();
    // A missing row and a row without names both end as an empty string, which hides the line.
    const std::string likeNames = row ? row->likeNames().value_or("") : "";
    const bool shown = !likeNames.empty();
    // The hidden flag also steers the layout, which gives a hidden line no height.
    likeLabel_->setHidden(!shown);
    likeImageView_->setHidden(!shown);
    if (!shown) {
        likeLabel_->setText("");
        setNeedsLayout();
        return;
    }
    // "A" gives " A 收藏了此文章", "A,B" names both, and "A,B,C" gives " A，B 等3人收藏了此文章", where the
    // number counts all the names and not just the rest.
    const auto names = platform::split(likeNames, ",");
    if (names.size() == 1)
        likeLabel_->setText(platform::formatString(" %@ 收藏了此文章", {names[0]}));
    else if (names.size() == 2)
        likeLabel_->setText(platform::formatString(" %@，%@ 收藏了此文章", {names[0], names[1]}));
    else
        likeLabel_->setText(platform::formatString(" %@，%@ 等%ld人收藏了此文章",
                                                   {names[0], names[1], static_cast<long>(names.size())}));
    setNeedsLayout();
}

// --- the thankers' avatars ---

void VKArticleInfoTableViewCell::setThanksButtons() {
    // Sizes the thanks area in three cases, by the number of thankers, and then has layoutAvatars
    // build the buttons. The examples below take an avatar side of 30.
    const double s = avatarSize();
    const size_t n = thanksPersonArr_.size();
    // One avatar and the gap of 15 to the next row: 45.
    const double rowPitch = s + 15;
    double width = 0, height = 0;
    size_t shown = n;
    if (n < kAvatarsPerRow) {
        // A row that is not full is only as wide as its avatars, 108 for three, so that the layout
        // can centre it. With no thankers the width is 0, but the height of 60 still leaves a
        // space below the thanks button.
        width = (s + 6) * static_cast<double>(n);
        height = s + 30;
    } else if (n <= kAvatarsBeforeMore) {
        width = (s + 6) * kAvatarsPerRow;
        // The n - 1 keeps a full last row from counting as one more: exactly kAvatarsPerRow
        // thankers give 60, and one more gives 105.
        height = s + 30 + rowPitch * static_cast<double>((n - 1) / kAvatarsPerRow);
    } else {
        width = (s + 6) * kAvatarsPerRow;
        // The height is fixed at four row pitches, 180, however many thankers there are, and the
        // button for more is centred in the last one, at 157.5.
        height = rowPitch * 4;
        shown = kAvatarsBeforeMore;
    }
    thanksButtonsViewWidth_->setConstant(width);
    thanksButtonsViewHeight_->setConstant(height);
    if (n > kAvatarsBeforeMore) {
        // The button is made once and then only shown or hidden, so repeated fills do not stack up
        // copies.
        if (!moreThanksButton_) {
            moreThanksButton_ = View::create<Button>(Rect(0, 0, 100, s));
            moreThanksButton_->setTitle("点击加载更多");
            moreThanksButton_->titleLabel()->setFont(Font::systemFont(16));
            moreThanksButton_->setTitleColor(WnsUtils::colorWithHexString("666666"));
            moreThanksButton_->addTarget(weakAs<VKArticleInfoTableViewCell>(),
                                         platform::ControlEvent::TouchUpInside,
                                         &VKArticleInfoTableViewCell::loadMoreThanksButtons);
            thanksButtonsView_->addSubview(moreThanksButton_);
        }
        moreThanksButton_->setHidden(false);
        moreThanksButton_->setCenter({width / 2, height - rowPitch / 2});
    } else if (moreThanksButton_) {
        moreThanksButton_->setHidden(true);
    }
    layoutAvatars(shown);
}

// Opens the whole list after a tap. The width stays, since the area is already a full row wide.
// The next fill goes through setThanksButtons again and closes the list.
void VKArticleInfoTableViewCell::loadMoreThanksButtons() {
    const double s = avatarSize();
    const size_t n = thanksPersonArr_.size();
    if (moreThanksButton_) moreThanksButton_->setHidden(true);
    // The check for 0 matters because n is unsigned and n - 1 would wrap to a huge row count.
    thanksButtonsViewHeight_->setConstant(
        s + 30 + (s + 15) * static_cast<double>(n == 0 ? 0 : (n - 1) / kAvatarsPerRow));
    layoutAvatars(n);
    // The table measured the row before this tap, so without this call the added rows would not
    // get their height.
    askForNewHeight();
}

// Makes the buttons of the first `shown` thankers anew. The old ones are removed first, as they
// may belong to another article or a shorter list.
void VKArticleInfoTableViewCell::layoutAvatars(size_t shown) {
    for (const auto& button : avatarButtons_) button->removeFromSuperview();
    avatarButtons_.clear();
    // The count is capped at the list's size, since an iterator past its end would be invalid.
    thanksLessPersonArr_.assign(
        thanksPersonArr_.begin(),
        thanksPersonArr_.begin() + static_cast<long>(std::min(shown, thanksPersonArr_.size())));
    const double s = avatarSize();
    const auto self = weakAs<VKArticleInfoTableViewCell>();
    for (size_t i = 0; i < thanksLessPersonArr_.size(); ++i) {
        // The remainder gives the column and the quotient the row. With a side of 30, index 1 lies
        // at x 36, y 15, and index kAvatarsPerRow starts the second row at x 0, y 60.
        const double x = (s + 6) * static_cast<double>(i % kAvatarsPerRow);
        const double y = 15 + (s + 15) * static_cast<double>(i / kAvatarsPerRow);
        auto button = View::create<Button>(Rect(x, y, s, s));
        button->setCornerRadius(s / 2);
        button->setClipsToBounds(true);
        // The tag carries the index into thanksLessPersonArr_, so a tapped button leads back to
        // its person once kAvatarTagBase is subtracted. Both lists are therefore rebuilt together.
        button->setTag(kAvatarTagBase + static_cast<int>(i));
        button->setImageWithURL(
            sized_picture::address(pictureAddress(thanksLessPersonArr_[i], "HeadImage"), "@1e_1c_50w_50h"),
            "loading.png");
        button->addTarget(self, platform::ControlEvent::TouchUpInside,
                          &VKArticleInfoTableViewCell::jumpToUser);
        thanksButtonsView_->addSubview(button);
        avatarButtons_.push_back(button);
    }
    // The avatars were added after this button and would otherwise lie over it where they meet.
    if (moreThanksButton_) thanksButtonsView_->bringSubviewToFront(moreThanksButton_);
}

// For changes of height after the table has measured the row. A cell outside a table only gets a
// new layout.
void VKArticleInfoTableViewCell::askForNewHeight() {
    setNeedsLayout();
    auto table = tableView();
    if (!table) return;
    // An empty batch measures the self-sizing rows again.
    table->beginUpdates();
    table->endUpdates();
}

// --- layout ---

std::optional<double> VKArticleInfoTableViewCell::layoutContentForWidth(double width) {
    // Places the parts from top to bottom, with y as the lower edge reached so far, and returns
    // the row's whole height. As it runs more than once for the same content, it must give the
    // same result each time.
    const double inner = width - 2 * kInfoMargin;
    // More button at the top right; the panel slides out to its left.
    moreButtons_->setFrame(Rect(width - kInfoMargin - 30, 14, 30, 22));
    // The 104 is the panel's width of 100 and a gap of 4. While the more button is disabled the
    // panel's frame is left alone, so a layout pass cannot move it then.
    if (moreButtons_->isEnabled())
        moreButtonsView_->setFrame(Rect(moreButtons_->frame().minX() - 104, 10, 100, 30));
    zanArticleButton_->setFrame(Rect(0, 0, 50, 30));
    takeThisArticleButton_->setFrame(Rect(50, 0, 50, 30));

    double y = 15;
    // The 36 keeps the title clear of the more button, which is 30 wide, with 6 between them.
    const double titleWidth = inner - 36;
    const double titleHeight = heightOf(articleTitle_, titleWidth);
    articleTitle_->setFrame(Rect(kInfoMargin, y, titleWidth, titleHeight));
    // A short or empty title still takes 22, the height of the more button. The time line then
    // starts at 47, below the button's lower edge at 36.
    y += std::max(titleHeight, 22.0) + 10;

    // The time gets at most 60% of the inner width, so a long text cannot push the label after it
    // off the row.
    const double timeWidth = cell_helpers::fittingWidth(articleCreatTime_, inner * 0.6);
    articleCreatTime_->setFrame(Rect(kInfoMargin, y, timeWidth, 16));
    vorkelLabel_->setFrame(
        Rect(kInfoMargin + timeWidth + 10, y, cell_helpers::fittingWidth(vorkelLabel_, 100), 16));
    // At least 100 wide, and as wide as a long count needs (right-aligned, it grows to the left).
    const double readWidth = std::max(100.0, cell_helpers::fittingWidth(articleReadCount_, inner * 0.6));
    articleReadCount_->setFrame(Rect(width - kInfoMargin - readWidth, y, readWidth, 16));
    y += 16 + 15;

    // Each part's height is measured once for its text and width (this runs for the table's fitting
    // pass and again for the cell's layout).
    y = bodyParts_->layout(kInfoMargin, y, inner) + 15;

    if (!likeLabel_->isHidden()) {
        likeImageView_->setFrame(Rect(kInfoMargin, y + 2, 14, 14));
        likeLabel_->setFrame(Rect(kInfoMargin + 16, y, inner - 16, 18));
        y += 18 + 12;
    }

    thanksButton_->setFrame(Rect((width - 88) / 2, y, 88, 32));
    y += 32;
    // These are the sizes set at the last fill or when the list was opened. A width of 0 puts the
    // empty area at the middle of the row.
    const double areaWidth = thanksButtonsViewWidth_->constant();
    const double areaHeight = thanksButtonsViewHeight_->constant();
    thanksButtonsView_->setFrame(Rect((width - areaWidth) / 2, y, areaWidth, areaHeight));
    y += areaHeight;
    bottomGap_->setFrame(Rect(0, y, width, 8));
    // Views added to the content after the constructor ran would lie over the panel, so it is
    // brought to the front at each layout.
    contentView()->bringSubviewToFront(moreButtonsView_);
    // The 8 is the height of the strip that closes the row.
    return y + 8;
}
