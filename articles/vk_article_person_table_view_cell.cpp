/*
 * Fills one author row from a JSON record, sizes it for the screen and sends the follow or
 * unfollow. The constructor builds the views and three layout constants, awakeFromNib adjusts
 * those constants and connects the buttons, and setCellInfo then puts a record into the views. The
 * constants are the shared state of the layout: layoutContentForWidth reads them back to compute
 * frames by hand. A tap works from what setCellInfo stored last, so the record, the id and the
 * follow flag have to change together.
 */
#include "articles/vk_article_person_table_view_cell.h"

#include <cmath>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/toast_helper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/window.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/stored_text.h"
#include "service/wns_utils.h"

using platform::Button;
using platform::Color;
using platform::Font;
using platform::Json;
using platform::Label;
using platform::LayoutAttribute;
using platform::Rect;
using platform::View;

namespace {
using Width = cell_helpers::ScreenWidth;
// Kept at both ends of the row: left of the avatar and right of the follow button.
constexpr double kPersonMargin = 15;
// The badge leaves the row's layout by this much when the author has no known identity.
constexpr double kHiddenBadgeWidth = -33;
// Taken out of an address, in this order ("回族" twice, as the rows have always done).
const char* const kAddressNoise[] = {"自治区",   "回族",   "壮族",   "维吾尔", "朝鲜族", "哈尼族", "彝族",
                                     "土家族",   "苗族",   "藏族",   "回族",   "羌族",   "布依族", "侗族",
                                     "傣族",     "白族",   "景颇族", "傈僳族", "蒙古族", "地区",   "自治县",
                                     "柯尔克孜", "哈萨克", "香港",   "澳门",   "台湾"};
}  // namespace

// The province is cut from the city before the word list runs, because the list would alter the
// province and it would no longer match. "广西壮族自治区" with "南宁市" first gives "广西壮族自治区 南宁市", then
// loses "自治区" and "壮族" and ends as "广西 南宁市". With both parts empty only the joining space is left,
// which selects the default name.
std::string VKArticlePersonTableViewCell::addressText(std::string_view province, std::string_view city) {
    std::string c = " " + std::string(city);
    // An empty province is no search text, so the replacement is skipped for it.
    if (!province.empty()) c = platform::replaceAll(c, province, "");
    std::string a = std::string(province) + c;
    for (const char* word : kAddressNoise) a = platform::replaceAll(a, word, "");
    return a == " " ? std::string(kDefaultNickName) : a;
}

std::shared_ptr<VKArticlePersonTableViewCell> VKArticlePersonTableViewCell::create() {
    return platform::View::fromNib<VKArticlePersonTableViewCell>();
}

VKArticlePersonTableViewCell::VKArticlePersonTableViewCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());
    userIconButton_ = View::create<Button>(Rect());
    userIconButton_->setAccessibilityIdentifier("articleAuthorIcon");
    concernButton_ = View::create<Button>(Rect());
    userNameLabel_ = View::create<Label>();
    adressLabel_ = View::create<Label>();
    identities_ = View::create<Label>();
    bottomGap_ = View::create<View>();
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             userIconButton_, userNameLabel_, identities_, adressLabel_, concernButton_, bottomGap_})
        content->addSubview(v);
    userNameLabel_->setTextColor(WnsUtils::colorWithHexString("333333"));
    userNameLabel_->setFont(Font::systemFont(14));
    adressLabel_->setTextColor(WnsUtils::colorWithHexString("999999"));
    adressLabel_->setFont(Font::systemFont(11));
    identities_->setTextColor(Color::white());
    identities_->setTextAlignment(platform::TextAlignment::Center);
    identities_->setFont(Font::systemFont(10));
    concernButton_->setImageNamed("关注.png");
    bottomGap_->setBackgroundColor(WnsUtils::colorWithHexString("EBEBF1"));
    // These starting constants, 40, 28 and 2, stay in force on a screen width that awakeFromNib
    // classes as other.
    iconWidth_ = cell_helpers::constantConstraint(userIconButton_, LayoutAttribute::Width, 40, "iconWidth");
    identitiesWidth_ =
        cell_helpers::constantConstraint(identities_, LayoutAttribute::Width, 28, "identitiesWidth");
    nameToButtomDistance_ =
        cell_helpers::constantConstraint(adressLabel_, LayoutAttribute::Top, 2, "nameToButtomDistance");
    for (const auto& c : {iconWidth_, identitiesWidth_, nameToButtomDistance_}) content->addConstraint(c);
}

// Has to run before the row is used: manager_ is set here and not in the constructor, and
// concernThisPerson dereferences it without a check. The buttons also have no targets until this
// is done.
void VKArticlePersonTableViewCell::awakeFromNib() {
    // The badge's corners; the shared service object.
    identities_->setCornerRadius(2);
    identities_->setClipsToBounds(true);
    manager_ = RequestManager::shareWithMessagesManager();
    // Sizes by screen width.
    const Width w = cell_helpers::screenWidth();
    if (w != Width::other) {
        userNameLabel_->setFont(Font::systemFont(14));
        adressLabel_->setFont(Font::systemFont(11));
        identities_->setFont(Font::systemFont(w == Width::wide ? 11 : 10));
        iconWidth_->setConstant(36);
        // A wide screen moves the address down to 4 below the name and keeps the badge at 28; the
        // remaining known widths keep the distance of 2 and narrow the badge to 26.
        if (w == Width::wide)
            nameToButtomDistance_->setConstant(4);
        else
            identitiesWidth_->setConstant(26);
    }
    // A round avatar.
    userIconButton_->setCornerRadius(iconWidth_->constant() / 2);
    userIconButton_->setClipsToBounds(true);
    const auto self = weakAs<VKArticlePersonTableViewCell>();
    userIconButton_->addTarget(self, platform::ControlEvent::TouchUpInside,
                               &VKArticlePersonTableViewCell::jumpToUserInfo);
    concernButton_->addTarget(self, platform::ControlEvent::TouchUpInside,
                              &VKArticlePersonTableViewCell::concernThisPerson);
}

// Reads from model_, so setCellInfo must store the new record before it asks for a field.
std::string VKArticlePersonTableViewCell::fieldText(std::string_view key) const {
    return platform::shownText(model_, key);
}

// Anything that is not a JSON object is replaced by an empty one, so the field reads below always
// work on an object.
void VKArticlePersonTableViewCell::setCellInfo(const Json& author) {
    // The record and the author's id.
    model_ = author.is_object() ? author : Json::object();
    personID_ = fieldText("ID");
    // Follow state.
    const std::string concerned = fieldText("IsConcemed");
    // The state sets both the picture and isCover_, which decides what the next tap sends: "0"
    // shows the follow picture and a tap follows, "1" shows the followed picture and a tap
    // unfollows. With "-1" there is no button to tap.
    if (concerned == "-1") {
        concernButton_->setHidden(true);
        isCover_ = false;
    } else if (concerned == "0") {
        concernButton_->setHidden(false);
        concernButton_->setImageNamed("关注.png");
        isCover_ = false;
    } else if (concerned == "1") {
        concernButton_->setHidden(false);
        concernButton_->setImageNamed("已关注.png");
        isCover_ = true;
    }
    // Busy while a follow of the person is out, from whatever row or screen it was sent.
    ActsUnderWay::shared().show(*concernButton_, ItemAct::Kind::follow, personID_);
    // Avatar, without a size suffix.
    userIconButton_->setImageWithURL(pictureAddress(model_, "HeadImage"), "loading.png");
    // Name.
    userNameLabel_->setText(shown::stringOrNumberText(platform::member(model_, "NickName")));
    // Badge: the three known identities only.
    const std::string code = fieldText("identities");
    if (code == "0" || code == "1" || code == "2") {
        identities_->setHidden(false);
        identities_->setText(code == "0" ? "地主" : code == "1" ? "商家" : "专家");
        identities_->setBackgroundColor(WnsUtils::colorWithHexString(code == "0"   ? "46BC62"
                                                                     : code == "1" ? "F34145"
                                                                                   : "868CEB"));
    } else {
        identities_->setHidden(true);
        // The negative constant stands for no badge; layoutContentForWidth raises it to 0 before
        // using it as a width.
        identitiesWidth_->setConstant(kHiddenBadgeWidth);
    }
    // Address; none without a province.
    if (!platform::member(model_, "Province"))
        adressLabel_->setText("");
    else
        adressLabel_->setText(addressText(fieldText("Province"), fieldText("City")));
    // The new texts and the badge constant change the frames, which are computed in
    // layoutContentForWidth.
    setNeedsLayout();
}

void VKArticlePersonTableViewCell::jumpToUserInfo() {
    platform::NotificationCenter::defaultCenter().post(notification::kJumpToLookThisPerson,
                                                       {{"personID", personID_}});
}

// Asks for the opposite of the state shown, so isCover_ true sends an unfollow. isCover_ and the
// picture are not changed here; they follow when setCellInfo is given a record with the new state.
void VKArticlePersonTableViewCell::concernThisPerson() {
    if (!manager_->uid()) return ToastHelper::showError_toView("未登录", window());
    const bool follow = !isCover_;
    // Copied now, because the answer may come after the row has been filled with another author.
    const std::string personID = fieldText("ID");
    const auto manager = manager_;
    // One follow of the person at a time, from any copy: the button waits for the answer. The follow
    // reaches the author's record (the screen fills the row again from it) and every stored row of
    // the author.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::follow, personID);
    // No token means a follow of this person is already out, and the tap is dropped without a
    // message.
    if (!busy) return;
    manager_->postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(
        follow, personID,
        platform::releasingAfter(std::move(busy), [manager, follow, personID](bool isSuccess) {
            // The callback holds the manager, the direction and the id but not the cell, so a
            // confirmed follow is recorded even if the row is gone by then.
            if (isSuccess) manager->actConfirmed(ItemAct::follow(personID, follow));
        }));
}

// Returns the row's height, which depends on the avatar side and not on the width: a side of 40
// puts the bottom line at 12 + 40 + 12 = 64 and gives 65, a side of 36 gives 61.
std::optional<double> VKArticlePersonTableViewCell::layoutContentForWidth(double width) {
    const double iw = iconWidth_->constant();
    // The place takes a fixed share of the row and no time follows it.
    person_line::layout({userIconButton_,
                         userNameLabel_,
                         {{identities_, std::max(0.0, identitiesWidth_->constant()), 0}},
                         adressLabel_,
                         nullptr},
                        {.left = kPersonMargin,
                         .avatarTop = 12,
                         .avatarSide = iw,
                         .avatarGap = 10,
                         .nameTop = 12,
                         .nameMaxWidth = width * 0.45,
                         .nameHeight = 18,
                         .nameGap = 5,
                         .badgeDrop = 2,
                         .badgeHeight = 14,
                         .lineTop = 12 + 18 + nameToButtomDistance_->constant(),
                         .lineHeight = 14,
                         .placeMaxWidth = width * 0.55,
                         .placeFits = false});
    // Centred on the avatar and held to the right edge: at width 375 with an avatar of 40 the
    // button starts at x = 375 - 15 - 56 = 304 and y = 12 + (40 - 24) / 2 = 20.
    concernButton_->setFrame(Rect(width - kPersonMargin - 56, 12 + (iw - 24) / 2, 56, 24));
    const double bottom = 12 + iw + 12;
    bottomGap_->setFrame(Rect(0, bottom, width, 1));
    return bottom + 1;
}
