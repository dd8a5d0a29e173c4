#include "articles/vk_article_anser_table_view_cell.h"

#include <cmath>

#include "articles/vk_article_person_table_view_cell.h"
#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/confirmed_act.h"
#include "common/failure_text.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/toast_helper.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/window.h"
#include "service/item_acts.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/server_time.h"
#include "service/shown_value.h"
#include "service/stored_text.h"
#include "service/user.h"
#include "service/wns_utils.h"

using platform::Button;
using platform::Color;
using platform::Font;
using platform::Json;
using platform::Label;
using platform::LayoutAttribute;
using platform::NotificationCenter;
using platform::Rect;
using platform::View;

namespace {
using Width = cell_helpers::ScreenWidth;
constexpr double kAnswerMargin = 15;
constexpr double kSmallestLikeCountScale = 0.6;
}  // namespace

std::shared_ptr<VKArticleAnserTableViewCell> VKArticleAnserTableViewCell::create() {
    return platform::View::fromNib<VKArticleAnserTableViewCell>();
}

VKArticleAnserTableViewCell::VKArticleAnserTableViewCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());
    personIconButton_ = View::create<Button>(Rect());
    managerButton_ = View::create<Button>(Rect());
    zanButton_ = View::create<Button>(Rect());
    personNameLabel_ = View::create<Label>();
    personAdressLabel_ = View::create<Label>();
    time_ = View::create<Label>();
    answerLabel_ = View::create<Label>();
    personIdentities_ = View::create<Label>();
    personIdentityName_ = View::create<Label>();
    zanCountLabel_ = View::create<Label>();
    bottomLine_ = View::create<View>();
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             personIconButton_, personNameLabel_, personIdentities_, personIdentityName_, personAdressLabel_,
             time_, managerButton_, zanButton_, zanCountLabel_, answerLabel_, bottomLine_})
        content->addSubview(v);
    personNameLabel_->setTextColor(WnsUtils::colorWithHexString("333333"));
    for (const auto& label : {personAdressLabel_, time_, zanCountLabel_}) {
        label->setTextColor(WnsUtils::colorWithHexString("999999"));
        label->setFont(Font::systemFont(11));
    }
    // A count of several digits shrinks in its place beside the like button rather than lose digits.
    zanCountLabel_->setAdjustsFontSizeToFitWidth(true);
    zanCountLabel_->setMinimumScaleFactor(kSmallestLikeCountScale);
    for (const auto& badge : {personIdentities_, personIdentityName_}) {
        badge->setTextColor(Color::white());
        badge->setTextAlignment(platform::TextAlignment::Center);
        badge->setFont(Font::systemFont(10));
    }
    answerLabel_->setNumberOfLines(0);
    answerLabel_->setTextColor(WnsUtils::colorWithHexString("333333"));
    managerButton_->setTitle("删除");
    managerButton_->setTitleColor(Color::white());
    managerButton_->setBackgroundColor(WnsUtils::colorWithHexString("F5A623"));
    managerButton_->titleLabel()->setFont(Font::systemFont(10));
    zanButton_->setImageNamed("未赞文章.png");
    bottomLine_->setBackgroundColor(WnsUtils::colorWithHexString("EBEBF1"));
    iconWidth_ = cell_helpers::constantConstraint(personIconButton_, LayoutAttribute::Width, 40, "iconWidth");
    identitYWidth_ =
        cell_helpers::constantConstraint(personIdentities_, LayoutAttribute::Width, 28, "identitYWidth");
    identitYnameWidth_ = cell_helpers::constantConstraint(personIdentityName_, LayoutAttribute::Width, 28,
                                                          "identitYnameWidth");
    for (const auto& c : {iconWidth_, identitYWidth_, identitYnameWidth_}) content->addConstraint(c);
}

void VKArticleAnserTableViewCell::awakeFromNib() {
    // Rounded badges and delete button.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{personIdentities_, personIdentityName_,
                                                                      managerButton_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    // The shared service object.
    requestManager_ = RequestManager::shareWithMessagesManager();
    // Fonts and sizes by screen width.
    const Width w = cell_helpers::screenWidth();
    if (w != Width::other) {
        const bool wide = w == Width::wide;
        personNameLabel_->setFont(Font::systemFont(wide ? 14 : 13));
        personAdressLabel_->setFont(Font::systemFont(11));
        time_->setFont(Font::systemFont(11));
        personIdentities_->setFont(Font::systemFont(wide ? 11 : 10));
        answerLabel_->setFont(Font::systemFont(w == Width::narrow ? 14 : w == Width::middle ? 15 : 16));
        iconWidth_->setConstant(36);
        identitYWidth_->setConstant(wide ? 28 : 26);
        identitYnameWidth_->setConstant(wide ? 28 : 26);
    }
    // A round picture.
    personIconButton_->setCornerRadius(iconWidth_->constant() / 2);
    personIconButton_->setClipsToBounds(true);
    const auto self = weakAs<VKArticleAnserTableViewCell>();
    using E = platform::ControlEvent;
    personIconButton_->addTarget(self, E::TouchUpInside, &VKArticleAnserTableViewCell::jumpToUser);
    zanButton_->addTarget(self, E::TouchUpInside, &VKArticleAnserTableViewCell::likeThisAnswer);
    managerButton_->addTarget(self, E::TouchUpInside, &VKArticleAnserTableViewCell::managerIT);
}

std::string VKArticleAnserTableViewCell::fieldText(std::string_view key) const {
    return platform::shownText(model_, key);
}

std::string VKArticleAnserTableViewCell::userText(std::string_view key) const {
    return platform::shownText(platform::memberPath(model_, {"user", key}));
}

bool VKArticleAnserTableViewCell::mayDelete() const {
    return requestManager_->uid() && User::shareUserInfo()->articleDelete().value_or("") == "1";
}

void VKArticleAnserTableViewCell::setSelfTag(long row) {
    setTag(static_cast<int>(row));
}

void VKArticleAnserTableViewCell::setCellInfo(const Json& comment) {
    // The record.
    model_ = comment.is_object() ? comment : Json::object();
    // Picture (no size suffix) and name.
    personIconButton_->setImageWithURL(pictureAddress(platform::memberPath(model_, {"user", "HeadImage"})),
                                       "loading.png");
    personNameLabel_->setText(shown::stringOrNumberText(platform::memberPath(model_, {"user", "NickName"})));
    // Delete button for a signed-in user with the right to delete articles.
    managerButton_->setHidden(!mayDelete());
    // Badges: the identity name beside the word when it has exactly two characters.
    const std::string code = userText("identities");
    const auto badge = identity_badge::badgeFor(code);
    const bool known = code == "0" || code == "1" || code == "2";
    const std::string identityName = userText("identitiesName");
    if (known && platform::utf16Length(identityName) == 2) {
        personIdentities_->setText(identityName);
        personIdentityName_->setText(badge.title);
        personIdentityName_->setBackgroundColor(badge.colour);
        personIdentityName_->setHidden(false);
    } else {
        personIdentities_->setText(badge.title);
        personIdentityName_->setHidden(true);
    }
    personIdentities_->setBackgroundColor(badge.colour);
    // Like state, count, comment.
    isCover_ = fieldText("iszancai") == "1";
    zanButton_->setImageNamed(isCover_ ? "赞文章.png" : "未赞文章.png");
    // Busy while a like of this comment is out, from whatever cell sent it.
    ActsUnderWay::shared().show(*zanButton_, ItemAct::Kind::commentLike, fieldText("ID"));
    // 删除 waits while a delete of this comment is out, from whatever cell sent it.
    ActsUnderWay::shared().show(*managerButton_, ItemAct::Kind::commentDelete, fieldText("ID"));
    zanCountLabel_->setText(shown::countText(platform::member(model_, "zan")));
    answerLabel_->setText(shown::stringOrNumberText(platform::member(model_, "Content")));
    // Address.
    personAdressLabel_->setText(
        VKArticlePersonTableViewCell::addressText(userText("Province"), userText("City")));
    // Relative time.
    time_->setText(RequestManager::compareCurrentTime(
        replyfield::time(platform::member(model_, "CommentDate")).known()));
    setNeedsLayout();
}

// --- actions ---

void VKArticleAnserTableViewCell::likeThisAnswer() {
    if (!requestManager_->uid()) return ToastHelper::showError_toView("未登录", window());
    if (fieldText("iszancai") == "-1") return ToastHelper::showError_toView("不能赞自己哦", window());
    const auto self = weakAs<VKArticleAnserTableViewCell>();
    const auto manager = requestManager_;
    // One request likes and unlikes: the server toggles, and says what it left (another phone of the
    // account may have liked the comment meanwhile); only a reply that says neither is taken as the
    // opposite of what the comment showed at the tap. The comment's record takes the like and its
    // count (the screen fills the row again from it), whatever the cell shows by then. A like whose
    // answer never came may have been taken: it is said so, the mark stays, and the comments' next
    // load reads it again.
    const std::string commentID = fieldText("ID");
    const bool liked = !isCover_;
    // The comment's like is under way, whichever cell shows the comment next.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::commentLike, commentID);
    if (!busy) return;
    requestManager_->postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(
        userText("ID"), commentID, {},
        platform::releasingAfter(busy,
                                 [self](const RequestFailure& failure) {
                                     auto cell = self.lock();
                                     ToastHelper::showError_toView(
                                         notKnownFailureText(failure, "操作失败，请稍后再试",
                                                             failuretext::kLikeNotKnown),
                                         cell ? cell->window() : nullptr);
                                 }),
        platform::releasingAfter(busy, [manager, commentID, liked](std::optional<bool> left) {
            manager->actConfirmed(ItemAct::commentLike(commentID, left.value_or(liked)));
        }));
}

void VKArticleAnserTableViewCell::managerIT() {
    if (!mayDelete()) return;
    // The confirmation carries the comment the row shows now, at the tap that asks, and its
    // article's id: 删除 deletes that comment, whatever the cell shows by then.
    const std::string commentID = fieldText("ID");
    const auto articleID = article_.articleID();
    confirmAct("删除文章", "此文章将被永久删除", kDeleteAlertTag,
               {{"删除", [self = sharedAs<VKArticleAnserTableViewCell>(), commentID, articleID] {
                     self->deleteComment(commentID, articleID);
                 }}});
}

void VKArticleAnserTableViewCell::deleteComment(const std::string& commentID,
                                                const std::optional<std::string>& articleID) {
    // The comment's delete, not this button's: while it is out, no cell of the comment sends another
    // (nor asks again for a comment that may be gone by its end).
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::commentDelete, commentID);
    if (!busy) return;
    ToastHelper::showSuccess_toView("正在删除，请稍后！", window());
    // The answer reaches the comment by its id and its article's, whatever screen is on top then
    // and whatever row the cell shows by then.
    requestManager_->postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess(
        commentID, articleID,
        platform::releasingAfter(std::move(busy), [commentID,
                                                   articleID = articleID.value_or("")](bool deleted) {
            if (deleted)
                NotificationCenter::defaultCenter().post(
                    notification::kDeleteArticleAnswer, {{"articleID", articleID}, {"commentID", commentID}});
        }));
}

void VKArticleAnserTableViewCell::jumpToUser() {
    NotificationCenter::defaultCenter().post(notification::kJumpToLookThisPerson,
                                             {{"personID", userText("ID")}});
}

// --- layout ---

std::optional<double> VKArticleAnserTableViewCell::layoutContentForWidth(double width) {
    const double iw = iconWidth_->constant();
    zanCountLabel_->setFrame(Rect(width - kAnswerMargin - 30, 14, 30, 16));
    zanButton_->setFrame(Rect(width - kAnswerMargin - 30 - 24, 10, 24, 24));
    // The run of name, badges and 删除 ends before the like button.
    const auto sizes = person_line::kArticleAnswer.sizes({.left = kAnswerMargin,
                                                          .avatarSide = iw,
                                                          .width = width,
                                                          .lineGap = 2,
                                                          .runEnd = zanButton_->frame().minX() - 4});
    const double nameX =
        person_line::layout(
            {personIconButton_,
             personNameLabel_,
             {{personIdentities_, identitYWidth_->constant(), 4},
              {personIdentityName_, identitYnameWidth_->constant(), 4, person_line::WhenHidden::givesUpPlace},
              {managerButton_, 30, 0}},
             personAdressLabel_,
             time_},
            sizes)
            .nameX;

    const double textWidth = width - nameX - kAnswerMargin;
    const double textY = std::max(12 + iw, sizes.lineTop + sizes.lineHeight) + 8;
    const double textHeight =
        answerLabel_->text().empty() ? 0 : std::ceil(answerLabel_->sizeThatFits({textWidth, 0}).height);
    answerLabel_->setFrame(Rect(nameX, textY, textWidth, textHeight));
    const double bottom = textY + textHeight + 12;
    bottomLine_->setFrame(Rect(nameX, bottom - 0.5, width - nameX, 0.5));
    return bottom;
}
