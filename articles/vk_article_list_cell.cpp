/*
 * Builds, fills and lays out the part of an article row that the member cells share. The
 * constructor makes the views and constraints; awakeFromNib has to follow it and come before the
 * first fill, because the fill reads manager_ and words_, which are set there.
 * setArticleCellInfoWithModel copies a stored row into the views, records the row's differences in
 * hidden flags and constraint constants, and asks for a layout. layoutContentForWidth turns those
 * flags and constants into frames from top to bottom and returns the row's height. A member joins
 * in through the virtual hooks, of which setBottomConstants and layoutBody have no default.
 */
#include "articles/vk_article_list_cell.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/screen_observer.h"
#include "common/sized_picture.h"
#include "platform/foundation/color.h"
#include "platform/foundation/text.h"
#include "platform/image/image.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/user.h"

using platform::AttributedString;
using platform::Button;
using platform::Color;
using platform::Font;
using platform::ImageView;
using platform::Label;
using platform::LayoutAttribute;
using platform::NotificationCenter;
using platform::Rect;
using platform::View;

namespace {

using Width = cell_helpers::ScreenWidth;
using cell_helpers::fittingWidth;
using cell_helpers::screenWidth;
const auto constraint = cell_helpers::constantConstraint;

const Color kTextGrey = platform::colorFromHex("#999999");
const Color kBackground = platform::colorFromHex("#EBEBF1");
const Color kMenuBackground = platform::colorFromHex("#4C4C4C");

using cell_helpers::text;

// A paragraph style with a line spacing of 5 over the whole text.
AttributedString spaced(AttributedString value) {
    platform::TextAttributes attributes;
    attributes.paragraphStyle = platform::ParagraphStyle{};
    attributes.paragraphStyle->lineSpacing = 5;
    value.addAttributes(attributes);
    return value;
}

// Makes a menu item with an empty frame. The tag is its handle from then on: the fill finds the
// item by it to set the title, and the layout finds it to give it a place.
std::shared_ptr<Button> menuButton(const std::string& title, int tag) {
    auto button = View::create<Button>(Rect());
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(14));
    button->setTag(tag);
    return button;
}

}  // namespace

// Makes the parts that need no pointer to the cell itself. Whatever calls weakAs waits for
// awakeFromNib, when a shared_ptr owns the cell.
VKArticleListCell::VKArticleListCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());

    icon_ = View::create<Button>(Rect());
    concernButton_ = View::create<Button>(Rect());
    moreButtons_ = View::create<Button>(Rect());
    name_ = View::create<Label>();
    dizhu_ = View::create<Label>();
    shangjia_ = View::create<Label>();
    adress_ = View::create<Label>();
    time_ = View::create<Label>();
    tittle_ = View::create<Label>();
    textL_ = View::create<Label>();
    likeLabel_ = View::create<Label>();
    answerCount_ = View::create<Label>();
    seeCount_ = View::create<Label>();
    liakeImageV_ = View::create<ImageView>();
    answerImageV_ = View::create<ImageView>();
    seeImageV_ = View::create<ImageView>();
    moreButtonsView_ = View::create<View>();
    bottomGap_ = View::create<View>();
    // The order is the stacking order, so the menu comes last to lie over the rest of the row.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             icon_, name_, dizhu_, shangjia_, concernButton_, adress_, time_, tittle_, textL_, liakeImageV_,
             likeLabel_, answerImageV_, answerCount_, seeImageV_, seeCount_, moreButtons_, bottomGap_,
             moreButtonsView_})
        content->addSubview(v);

    name_->setTextColor(platform::colorFromHex("#333333"));
    for (const auto& badge : {dizhu_, shangjia_}) {
        badge->setTextColor(Color::white());
        badge->setTextAlignment(platform::TextAlignment::Center);
        badge->setFont(Font::systemFont(10));
    }
    dizhu_->setBackgroundColor(identity_badge::kGreen);
    shangjia_->setBackgroundColor(identity_badge::kGreen);
    concernButton_->setTitle("管理");
    concernButton_->setTitleColor(Color::white());
    concernButton_->setBackgroundColor(platform::colorFromHex("#F5A623"));
    concernButton_->titleLabel()->setFont(Font::systemFont(10));
    for (const auto& label : {adress_, time_, answerCount_, seeCount_, likeLabel_}) {
        label->setTextColor(kTextGrey);
        label->setFont(Font::systemFont(11));
    }
    tittle_->setNumberOfLines(0);
    tittle_->setTextColor(platform::colorFromHex("#212121"));
    tittle_->setFont(Font::boldSystemFont(16));
    textL_->setNumberOfLines(3);
    textL_->setTextColor(platform::colorFromHex("#666666"));
    textL_->setFont(Font::systemFont(14));
    liakeImageV_->setImageNamed("icon_star_1.png");
    answerImageV_->setImageNamed("未赞.png");
    seeImageV_->setImageNamed("阅读.png");
    moreButtons_->setImageNamed("更多.png");
    bottomGap_->setBackgroundColor(kBackground);

    // The menu's own items for other people's articles; the own-article panel covers them.
    moreButtonsView_->setBackgroundColor(kMenuBackground);
    // The order of these four calls does not place the items; layoutContentForWidth does that by
    // tag.
    moreButtonsView_->addSubview(menuButton("收藏", 100));
    moreButtonsView_->addSubview(menuButton("赞", 103));
    moreButtonsView_->addSubview(menuButton("转载", 101));
    moreButtonsView_->addSubview(menuButton("评论", 102));

    // The layout computes frames by hand and reads constants such as iconWidth_ back as plain
    // numbers, so a changed constant moves something at the next layout pass.
    iconWidth_ = constraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    adressLabelToTopDistance_ = constraint(adress_, LayoutAttribute::Top, 2, "adressLabelToTopDistance");
    dizhuW_ = constraint(dizhu_, LayoutAttribute::Width, 28, "dizhuW");
    shangjiaW_ = constraint(shangjia_, LayoutAttribute::Width, 40, "shangjiaW");
    concernWidth_ = constraint(concernButton_, LayoutAttribute::Width, 34, "concernWidth");
    iconToButtomDistance_ = constraint(tittle_, LayoutAttribute::Top, 10, "iconToButtomDistance");
    moreButtonsViewWidth_ = constraint(moreButtonsView_, LayoutAttribute::Width, 210, "moreButtonsViewWidth");
    for (const auto& c : {iconWidth_, adressLabelToTopDistance_, dizhuW_, shangjiaW_, concernWidth_,
                          iconToButtomDistance_, moreButtonsViewWidth_})
        content->addConstraint(c);
}

VKArticleListCell::~VKArticleListCell() = default;

// Runs once per cell, after construction and before the first fill. The fill calls through
// manager_ without a null check.
void VKArticleListCell::awakeFromNib() {
    // Constants by screen width.
    const Width w = screenWidth();
    // A screen of class other keeps the constructor's 40 for the avatar and 2 for the line gap.
    if (w != Width::other) iconWidth_->setConstant(36);
    if (w == Width::wide) adressLabelToTopDistance_->setConstant(4);
    // Comes after the shared constants so that a member can replace them, and before the corner
    // radius, which is worked out from the final avatar width.
    awakeMemberConstants();
    // Corner radii; the menu starts hidden.
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    // Cuts the picture to the radius set above, half the avatar's width: 36 gives 18, which makes
    // a square avatar round.
    icon_->setClipsToBounds(true);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{dizhu_, shangjia_, moreButtonsView_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    moreButtonsView_->setHidden(true);
    // Shared objects.
    manager_ = RequestManager::shareWithMessagesManager();
    // The fill takes a draft's covers from here while the row is still being sent.
    words_ = SomeEssentialWords::shareWords();
    // The list's scrolling closes the menu.
    const auto self = weakAs<VKArticleListCell>();
    hiddinMoreViewObserver_ = observeForScreen(notification::kHiddinMoreView, self, WhileScreen::alive,
                                               &VKArticleListCell::hiddinMoreView);
    wireActions();
    // Empty pictures.
    for (const auto& view : pictureViews()) view->setImage(nullptr);
    icon_->setImage(nullptr);
}

// With n = 203 the cell gets 203, the moderator button 303 and the menu button 403. The menu items
// keep their fixed tags 100 to 103; they are looked up inside moreButtonsView_, so these numbers
// do not clash with them.
void VKArticleListCell::setSelfTag(long n) {
    setTag(static_cast<int>(n));
    concernButton_->setTag(static_cast<int>(n) + 100);
    moreButtons_->setTag(static_cast<int>(n) + 200);
}

AttributedString VKArticleListCell::titleText(const std::string& title) const {
    return cell_helpers::iconTitle(title, "文.png", Rect(0, -3, 18, 18));
}

// The base font ignores narrow, which is there for overrides. On a screen of class other this is
// not called and the constructor's bold 16 stays.
Font VKArticleListCell::titleFont(bool narrow, bool wide) const {
    (void)narrow;
    return Font::boldSystemFont(wide ? 17 : 16);
}

// Cells are reused, so each optional part has to be set both ways here, or the earlier row's state
// would show through. A null model returns at once and leaves the cell as it was.
void VKArticleListCell::setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model) {
    if (!model) return;
    // No pictures of the earlier row.
    for (const auto& view : pictureViews()) view->setImage(nullptr);
    icon_->setImage(nullptr);

    // Fonts and constants by screen width.
    const Width w = screenWidth();
    // When neither narrow nor wide holds, the screen is the middle class: the abstract, for
    // example, gets 13, 14 or 15 points on narrow, middle and wide. A screen of class other skips
    // the block and keeps the constructor's sizes.
    if (w != Width::other) {
        const bool narrow = w == Width::narrow, wide = w == Width::wide;
        name_->setFont(Font::systemFont(wide ? 14 : 13));
        for (const auto& label : {time_, adress_, seeCount_, answerCount_, shangjia_})
            label->setFont(Font::systemFont(11));
        dizhu_->setFont(Font::systemFont(wide ? 11 : 10));
        textL_->setFont(Font::systemFont(narrow ? 13 : wide ? 15 : 14));
        tittle_->setFont(titleFont(narrow, wide));
        concernWidth_->setConstant(narrow ? 32 : wide ? 40 : 36);
        // Written on narrow screens only; elsewhere the constant stays as set-up left it, 10
        // unless a member changed it.
        if (narrow) iconToButtomDistance_->setConstant(8);
        // Wide screens keep the badge width from set-up, as does a member that answers false to
        // setsBadgeWidthOnFill.
        if (!wide && setsBadgeWidthOnFill()) dizhuW_->setConstant(26);
    }

    // The row, the author, the place and the time.
    model_ = model;
    icon_->setImageWithURL(sized_picture::address(shown::text(model->icon()), "@1e_1c_100w_100h"));
    name_->setText(shown::text(model->name()));
    setIdentitiesWithStr_WithIdenName(model->identities(), model->attribute());
    adress_->setText(shown::text(model->adress()));
    setTimeWithDateStr(model->timeText());

    // Title, then abstract without its line feeds.
    tittle_->setAttributedText(spaced(titleText(shown::text(model->textTitle()))));
    const std::string abstract = platform::replaceAll(shown::text(model->textArticle()), "\n", "");
    // For a member that answers false, textL_ is left untouched by the fill.
    if (showsAbstract()) textL_->setAttributedText(spaced(AttributedString(abstract)));

    // Counts.
    answerCount_->setText("  " + shown::countText(model->replayCount()));
    // The two leading spaces are the gap between picture and number, because the layout starts the
    // label exactly at the picture's right edge.
    seeCount_->setText("  " + shown::countText(model->readCount()));

    // The moderator button, for a signed-in moderator with the right to delete articles.
    concernButton_->setHidden(!(manager_->uid() && text(User::shareUserInfo()->articleDelete()) == "1"));

    // Collected-by line.
    const std::string likeNames = text(model->likeNames());
    const bool hasLikeLine = !likeNames.empty();
    // layoutContentForWidth reads this flag back: a shown line takes 22 points of height, a hidden
    // one none.
    likeLabel_->setHidden(!hasLikeLine);
    liakeImageV_->setHidden(!hasLikeLine);
    if (hasLikeLine) {
        // The number in the third form counts everybody, the two named people included: "A,B,C"
        // gives " A，B 等3人收藏了此文章".
        const auto names = platform::split(likeNames, ",");
        if (names.size() == 1)
            likeLabel_->setText(platform::formatString(" %@ 收藏了此文章", {names[0]}));
        else if (names.size() == 2)
            likeLabel_->setText(platform::formatString(" %@，%@ 收藏了此文章", {names[0], names[1]}));
        else
            likeLabel_->setText(platform::formatString(
                " %@，%@ 等%ld人收藏了此文章", {names[0], names[1], static_cast<long>(names.size())}));
    } else {
        likeLabel_->setText("");
    }
    // Called for every filled row, with or without the two parts, so that a member can undo the
    // constants of the row shown before.
    setBottomConstants(hasLikeLine, !text(model->textArticle()).empty());

    // Own-article panel.
    showsOwnPanel(text(model->isConcemed()) == "-1");

    // Menu titles; each act's control is busy while that act on this article is under way, from
    // whatever cell or screen it was sent.
    const std::string articleID = text(model->articleID());
    auto& acts = ActsUnderWay::shared();
    if (auto collect = std::dynamic_pointer_cast<Button>(moreButtonsView_->viewWithTag(100))) {
        // isAnswer is read as the collected mark here: "1" gives the title 已收藏. The like item
        // below reads isZanCai in the same way.
        collect->setTitle(text(model->isAnswer()) == "1" ? "已收藏" : "收藏");
        acts.show(*collect, ItemAct::Kind::collect, articleID);
    }
    if (auto like = std::dynamic_pointer_cast<Button>(moreButtonsView_->viewWithTag(103))) {
        like->setTitle(text(model->isZanCai()) == "1" ? "已赞" : "赞");
        acts.show(*like, ItemAct::Kind::articleLike, articleID);
    }
    acts.show(*concernButton_, ItemAct::Kind::articleDelete, articleID);
    // The showsOwnPanel call has to come first, because it makes or drops deleteButton_. This
    // button and the moderator's share one kind of act, so a delete of the article under way is
    // shown on both.
    if (deleteButton_) acts.show(*deleteButton_, ItemAct::Kind::articleDelete, articleID);

    // Pictures: the draft's covers while the row is being sent, else the stored addresses.
    const auto photos = platform::split(text(model->photoStr()), "*");
    const auto views = pictureViews();
    // The mark "1" means the row is still being sent. Its pictures then come from the draft's
    // covers in words_, and photos is not read.
    const bool pending = text(model->frompersonID()) == "1";
    // Rows are compared as objects, not by id, because the id arrives only with sending. An
    // expired row locks to null and cannot match the model, which is not null here. The exchange
    // empties the record first, so the toast is hidden once.
    if (!pending && hidesToastOnSentRow() && pendingRowToast_.row.lock() == model)
        if (auto toast = std::exchange(pendingRowToast_, {}).toast.lock()) toast->hide(true);
    // Every view is visited, even without a picture for it: a sent row with "a*b" and three views
    // loads a and b and gives the third the placeholder.
    for (size_t i = 0; i < views.size(); ++i)
        setimageView_ForPhotosArr_IsStr_ImageIndex(views[i], photos, !pending, i);
    // Texts, hidden flags and constants have changed, and the frames and the row's height depend
    // on them.
    setNeedsLayout();
}

// Switches the menu between the four items (210 wide) and the own-article panel (100 wide).
// Calling it again with the same value changes nothing visible. The panel and its two buttons are
// made and dropped together, so a null userManagerView_ means that the row is not the user's own.
void VKArticleListCell::showsOwnPanel(bool own) {
    if (!own) {
        if (userManagerView_) {
            userManagerView_->setHidden(true);
            userManagerView_->removeFromSuperview();
            userManagerView_.reset();
            editButton_.reset();
            deleteButton_.reset();
        }
        moreButtonsViewWidth_->setConstant(210);
        return;
    }
    // The menu clips to its bounds, so at 100 wide the items further right are cut off, and the
    // panel, in the menu's own colour, covers the others.
    moreButtonsViewWidth_->setConstant(100);
    // A cell that goes from one own article to another keeps its panel, so the buttons and their
    // targets are not added twice.
    if (!userManagerView_) {
        userManagerView_ = View::create<View>(Rect(0, 0, 100, moreButtonsView_->frame().height()));
        userManagerView_->setBackgroundColor(moreButtonsView_->backgroundColor());
        // The cell owns these buttons through its members; a strong pointer back from a target
        // would keep the cell alive in a cycle.
        const auto self = weakAs<VKArticleListCell>();
        // The panel's 100 points are split into 删除 from 0 to 49, the white line from 49 to 50 and
        // 编辑 from 50 to 99.
        auto dele = deleteButton_ = View::create<Button>(Rect(0, 0, 49, 33));
        dele->setTitle("删除");
        dele->titleLabel()->setFont(Font::systemFont(14));
        dele->addTarget(self, platform::ControlEvent::TouchUpInside, &VKArticleListCell::deleThisArtModel);
        editButton_ = View::create<Button>(Rect(50, 0, 49, 33));
        editButton_->setTitle("编辑");
        editButton_->titleLabel()->setFont(Font::systemFont(14));
        editButton_->addTarget(self, platform::ControlEvent::TouchUpInside,
                               &VKArticleListCell::editThisArticle);
        auto line = View::create<View>(Rect(49, 10, 1, 15));
        line->setBackgroundColor(Color::white());
        userManagerView_->addSubview(dele);
        userManagerView_->addSubview(editButton_);
        userManagerView_->addSubview(line);
        moreButtonsView_->addSubview(userManagerView_);
    }
    userManagerView_->setHidden(false);
}

void VKArticleListCell::setIdentitiesWithStr_WithIdenName(const std::optional<std::string>& code,
                                                          const std::optional<std::string>& idenName) {
    const std::string c = text(code);
    const auto badge = identity_badge::badgeFor(c);
    dizhu_->setText(badge.title);
    dizhu_->setBackgroundColor(badge.colour);
    // A hidden badge gives up its place in the layout's run, so what follows moves left.
    dizhu_->setHidden(badge.isOther);
    // The identity name goes with the identities "0", "1" and "2" only.
    bool shown = false;
    if (c == "0" || c == "1" || c == "2") {
        const std::string n = text(idenName);
        // The length is counted in UTF-16 units, so a name of two common Chinese characters counts
        // as 2, though it has 6 bytes in UTF-8. The base rule shows names of exactly 2 units.
        shown = showsIdentityName(platform::utf16Length(n));
        if (shown) {
            shangjia_->setText(n);
            shangjia_->setBackgroundColor(identity_badge::kGreen);
        }
    }
    // When nothing is shown, the label may still hold an earlier row's name, so the hidden flag
    // tells, not the text.
    shangjia_->setHidden(!shown);
}

void VKArticleListCell::setTimeWithDateStr(const std::optional<std::string>& dateStr) {
    // A text that holds no time shows no age.
    time_->setText(cell_helpers::relativeTimeText(dateStr));
}

void VKArticleListCell::setimageView_ForPhotosArr_IsStr_ImageIndex(const std::shared_ptr<ImageView>& view,
                                                                   const std::vector<std::string>& photos,
                                                                   bool isStr, size_t index) {
    if (isStr) {
        // Fewer addresses than views: the rest keep the placeholder.
        if (index >= photos.size() || photos[index].empty()) {
            view->setImageNamed("loading.png");
        } else {
            platform::ImageLoadOptions options;
            options.retryFailed = true;
            options.lowPriority = true;
            view->setImageWithURL(photos[index] + photoSuffix(), "loading.png", options);
        }
    } else {
        // Each test guards the next: the list may be missing, shorter than the number of views, or
        // hold an empty entry. With two covers, index 2 gets the placeholder.
        const auto& covers = words_->articleCoverImageArr();
        if (covers && index < covers->size() && (*covers)[index])
            view->setImage((*covers)[index]);
        else
            view->setImageNamed("loading.png");
    }
    view->setClipsToBounds(true);
}

// --- layout ---

std::optional<double> VKArticleListCell::layoutContentForWidth(double width) {
    // Sets frames only, from the texts, flags and constants of the last fill. m is the margin at
    // both sides.
    const double m = 10;
    const double iw = iconWidth_->constant();
    // Placed first because the author's run and the menu are measured from its left edge. At width
    // 320 it starts at 280 and the run ends at 276.
    moreButtons_->setFrame(Rect(width - m - 30, 10, 30, 22));
    using person_line::WhenHidden;
    // The widths come from constraint constants except that of shangjia_, which is measured from
    // its current text plus 6, so a new name needs a new layout pass.
    person_line::layout({icon_,
                         name_,
                         {{dizhu_, dizhuW_->constant(), 4, WhenHidden::givesUpPlace},
                          {shangjia_, fittingWidth(shangjia_, 80) + 6, 4, WhenHidden::untouched, true},
                          {concernButton_, concernWidth_->constant(), 0}},
                         adress_,
                         time_},
                        // The run (its follow button whole) ends before the more button.
                        person_line::kListRow.sizes({.left = m,
                                                     .avatarSide = iw,
                                                     .width = width,
                                                     .lineGap = adressLabelToTopDistance_->constant(),
                                                     .runEnd = moreButtons_->frame().minX() - 4}));

    // A sliding menu keeps the frame its animation gives it.
    const double menuW = moreButtonsViewWidth_->constant();
    // A disabled more button is the sign that the menu is sliding. At width 320 the menu at rest
    // starts at 280 - 210 - 4 = 66, or at 176 with the own-article panel.
    if (moreButtons_->isEnabled())
        moreButtonsView_->setFrame(Rect(moreButtons_->frame().minX() - menuW - 4, 6, menuW, 33));
    // Uses the full 210, not menuW, so the items stay 52.5 wide while the menu is narrowed to 100.
    // The decimal keeps the division from dropping the half.
    const double item = 210.0 / 4;
    for (int t : {100, 103, 101, 102}) {
        if (auto b = moreButtonsView_->viewWithTag(t)) {
            // The tags do not run from left to right: 103 stands second, and 101 third, at x =
            // 105.
            const int slot = t == 100 ? 0 : t == 103 ? 1 : t == 101 ? 2 : 3;
            b->setFrame(Rect(slot * item, 0, item, 33));
        }
    }
    // The panel took the menu's height when it was made, possibly before the menu had its frame,
    // so it is set to 33 here.
    if (userManagerView_) userManagerView_->setFrame(Rect(0, 0, 100, 33));

    // y is the running top edge for what follows. On a middle screen with an unchanged gap, the
    // member's part starts at 10 + 36 + 10 = 56 and returns where it ended.
    double y = layoutBody(10 + iw + iconToButtomDistance_->constant(), width);

    if (!likeLabel_->isHidden()) {
        liakeImageV_->setFrame(Rect(m, y + 2, 14, 14));
        likeLabel_->setFrame(Rect(m + 16, y, width - 2 * m - 16, 18));
        y += 22;
    }
    answerImageV_->setFrame(Rect(m, y + 2, 14, 14));
    answerCount_->setFrame(Rect(m + 14, y, fittingWidth(answerCount_, 80), 18));
    // Follows the answer count's measured width: if that is 30, the label spans 24 to 54, this
    // picture starts at 70 and the read count at 84.
    seeImageV_->setFrame(Rect(answerCount_->frame().maxX() + 16, y + 2, 14, 14));
    seeCount_->setFrame(Rect(seeImageV_->frame().maxX(), y, fittingWidth(seeCount_, 80), 18));
    y += 26;
    bottomGap_->setFrame(Rect(0, y, width, 8));
    // A member that adds its pictures after the base constructor has run would put them above the
    // menu, so the menu is raised again on each pass.
    contentView()->bringSubviewToFront(moreButtonsView_);
    // The height includes the grey gap: below the member's part come 26 + 8 = 34 points, or 56
    // with the collected-by line.
    return y + 8;
}
