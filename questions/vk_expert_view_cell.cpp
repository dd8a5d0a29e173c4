#include "questions/vk_expert_view_cell.h"

#include "questions/cell_helpers.h"
#include "questions/identity_badge_colors.h"

#include <algorithm>
#include <cmath>

#include "app/toast_helper.h"
#include "platform/foundation/color.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/store_entities.h"

using platform::Button;
using platform::Color;
using platform::Font;
using platform::ImageView;
using platform::Label;
using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::NotificationCenter;
using platform::Rect;
using platform::Screen;
using platform::View;

namespace {

const Color kGreen = identity_badge::kGreen;
// The prototype's width of the identity name, and its gap to the counts.
constexpr double kIdWidth = 4;

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

using cell_helpers::fittingWidth;
const auto constraint = cell_helpers::constantConstraint;

}  // namespace

std::shared_ptr<VKExpertViewCell> VKExpertViewCell::create() {
    auto cell = std::make_shared<VKExpertViewCell>();
    cell->awakeFromNib();
    return cell;
}

VKExpertViewCell::VKExpertViewCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());
    icon_ = View::create<ImageView>();
    name_ = View::create<Label>();
    expert_ = View::create<Label>();
    identities_ = View::create<Label>();
    leval_ = View::create<Label>();
    zan_ = View::create<Label>();
    fans_ = View::create<Label>();
    concernButton_ = View::create<Button>(Rect());
    moreButton_ = View::create<Button>(Rect());
    dlebutton_ = View::create<Button>(Rect());
    bottomGap_ = View::create<View>();
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{icon_, name_, expert_, identities_, leval_, zan_,
                                                                     fans_, concernButton_, moreButton_, dlebutton_,
                                                                     bottomGap_})
        content->addSubview(v);

    name_->setTextColor(platform::colorFromHex("#333333"));
    // The badge of the nib: green "地主", which the identity code "0" keeps.
    expert_->setText("地主");
    expert_->setBackgroundColor(kGreen);
    for (const auto& badge : {expert_, identities_}) {
        badge->setTextColor(Color::white());
        badge->setTextAlignment(platform::TextAlignment::Center);
        badge->setFont(Font::systemFont(10));
    }
    identities_->setBackgroundColor(kGreen);
    for (const auto& count : {leval_, zan_, fans_}) {
        count->setFont(Font::systemFont(11));
        count->setTextColor(platform::colorFromHex("#999999"));
    }
    concernButton_->setImageNamed("关注.png");
    moreButton_->setImageNamed("更多.png");
    dlebutton_->setTitle("换一换");
    dlebutton_->setTitleColor(Color::white());
    dlebutton_->setBackgroundColor(kGreen);
    dlebutton_->titleLabel()->setFont(Font::systemFont(12));
    bottomGap_->setBackgroundColor(platform::colorFromHex("#EBEBF1"));

    iconWidth_ = constraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    idWidth_ = constraint(identities_, LayoutAttribute::Leading, kIdWidth, "idWidth");
    concernWidth_ = constraint(concernButton_, LayoutAttribute::Width, 40, "concernWidth");
    dizhuW_ = constraint(expert_, LayoutAttribute::Width, 28, "dizhuW");
    shangjiaW_ = constraint(identities_, LayoutAttribute::Width, 28, "shangjiaW");
    nameToButtomDisTance_ = constraint(name_, LayoutAttribute::Bottom, 2, "nameToButtomDisTance");
    for (const auto& c : {iconWidth_, idWidth_, concernWidth_, dizhuW_, shangjiaW_, nameToButtomDisTance_})
        content->addConstraint(c);
}

void VKExpertViewCell::awakeFromNib() {
    const auto self = weakAs<VKExpertViewCell>();
    using E = platform::ControlEvent;
    moreButton_->addTarget(self, E::TouchUpInside, &VKExpertViewCell::moreButtons);
    dlebutton_->addTarget(self, E::TouchUpInside, &VKExpertViewCell::changeExpert);
    concernButton_->addTarget(self, E::TouchUpInside, &VKExpertViewCell::followHe);

    const double W = Screen::width();
    if (W == 320 || W == 375 || W == 414) iconWidth_->setConstant(36);
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{identities_, expert_, dlebutton_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    dlebutton_->setHidden(true);
    manager_ = RequestManager::shareWithMessagesManager();
}

void VKExpertViewCell::setSelfTag(long tag) {
    setTag(static_cast<int>(tag));
    concernButton_->setTag(static_cast<int>(tag) + 100);
    moreButton_->setTag(static_cast<int>(tag) + 200);
    dlebutton_->setTag(static_cast<int>(tag) + 300);
}

void VKExpertViewCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    if (!model) return;
    // 1. Fonts and constraints by screen width.
    const double W = Screen::width();
    if (W == 320 || W == 375 || W == 414) {
        const bool wide = W == 414;
        name_->setFont(Font::systemFont(wide ? 14 : 13));
        for (const auto& count : {leval_, zan_, fans_}) count->setFont(Font::systemFont(11));
        for (const auto& badge : {identities_, expert_}) badge->setFont(Font::systemFont(wide ? 11 : 10));
        concernWidth_->setConstant(W == 320 ? 26 : W == 375 ? 34 : 36);
        if (!wide) {
            dizhuW_->setConstant(26);
            shangjiaW_->setConstant(26);
        } else {
            nameToButtomDisTance_->setConstant(4);
        }
    }
    // 2. Id and nickname.
    personID_ = model->personID1();
    name_->setText(text(model->name1()));
    // 3. Avatar, without a placeholder.
    icon_->setImageWithURL(text(model->icon1()) + "@1e_1c_100w_100h");
    // 4. Badge. A row before may have hidden the follow button; every code but "-1" shows it again.
    setIdentitiesWithStr(model->identities1());
    // 5. The three counts.
    leval_->setText(platform::formatString("%@个水平", {text(model->replayCount1())}));
    zan_->setText(platform::formatString("%@个赞同", {text(model->bestReplay1())}));
    fans_->setText(platform::formatString("%@个粉丝", {text(model->confirm1())}));
    // 6. Identity name; a reused row shows it again when this expert has one.
    const std::string identityName = text(model->text1());
    if (platform::utf16Length(identityName) < 2) {
        identities_->setHidden(true);
        idWidth_->setConstant(-26);
    } else {
        identities_->setHidden(false);
        idWidth_->setConstant(kIdWidth);
        identities_->setText(identityName);
        identities_->setBackgroundColor(kGreen);
    }
    setNeedsLayout();
}

void VKExpertViewCell::setIdentitiesWithStr(const std::optional<std::string>& identity) {
    const std::string code = text(identity);
    if (code == "-1") {
        concernButton_->setHidden(true);
        return;
    }
    concernButton_->setHidden(false);
    expert_->setHidden(false);
    const auto badge = identity_badge::badgeFor(code);
    // "0" keeps the badge text of the nib and only takes the colour.
    if (code != "0") expert_->setText(badge.title);
    expert_->setBackgroundColor(badge.colour);
}

void VKExpertViewCell::moreButtons() {
    const auto self = weakAs<VKExpertViewCell>();
    auto button = dlebutton_;
    const Rect bounds = button->bounds();
    const platform::Point center = button->center();
    moreButton_->setEnabled(false);
    const auto enableMore = [self] {
        if (auto cell = self.lock()) cell->moreButton_->setEnabled(true);
    };
    if (button->isHidden()) {
        // Slides out of its own right edge.
        button->setHidden(false);
        button->setCenter({center.x + bounds.width() / 2, center.y});
        button->setBounds(Rect(bounds.origin, {0, bounds.height()}));
        View::animate(kSlideSeconds, [button, bounds, center] {
            button->setBounds(bounds);
            button->setCenter(center);
        });
        platform::dispatchAfter(kSlideSeconds, enableMore);
    } else {
        View::animate(kSlideSeconds, [button, bounds, center] {
            button->setBounds(Rect(bounds.origin, {0, bounds.height()}));
            button->setCenter({center.x + bounds.width() / 2, center.y});
        });
        platform::dispatchAfter(kSlideSeconds, [button, bounds, center, enableMore] {
            enableMore();
            button->setHidden(true);
            button->setBounds(bounds);
            button->setCenter(center);
        });
    }
}

void VKExpertViewCell::changeExpert() {
    dlebutton_->setHidden(true);
    postNotificationReloadDatas();
}

void VKExpertViewCell::postNotificationReloadDatas() { NotificationCenter::defaultCenter().post("changeExpert"); }

void VKExpertViewCell::followHe() {
    dlebutton_->setHidden(true);
    if (!manager_->uid()) {
        ToastHelper::showError_toView("未登录", contentView());
        return;
    }
    // The row offers no unfollow: a follow the server accepts asks the tab for the next expert.
    manager_->postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(true, personID_, [](bool isSuccess) {
        if (isSuccess) NotificationCenter::defaultCenter().post("changeExpert");
    });
}

void VKExpertViewCell::jumpToUserInfooo() {
    NotificationCenter::defaultCenter().post("jumpToUserInfo", {{"personID", text(personID_)}});
}

void VKExpertViewCell::touchesEnded(const platform::Touch& touch) {
    TableViewCell::touchesEnded(touch);
    if (icon_->frame().contains(touch.locationIn(contentView().get()))) jumpToUserInfooo();
}

std::optional<double> VKExpertViewCell::layoutContentForWidth(double width) {
    const double m = 10;
    const double iw = iconWidth_->constant();
    icon_->setFrame(Rect(m, 12, iw, iw));
    const double x = m + iw + 8;
    const double cw = concernWidth_->constant();
    moreButton_->setFrame(Rect(width - m - 24, 12, 24, 20));
    // While it shows, the slide owns the change button's geometry.
    if (dlebutton_->isHidden()) dlebutton_->setFrame(Rect(moreButton_->frame().minX() - 64, 12, 60, 20));
    concernButton_->setFrame(Rect(moreButton_->frame().minX() - 8 - cw, 12, cw, 18));
    name_->setFrame(Rect(x, 12, fittingWidth(name_, width * 0.3), 18));
    expert_->setFrame(Rect(name_->frame().maxX() + 5, 14, dizhuW_->constant(), 14));
    const double idW = identities_->isHidden() ? 26 : std::max(shangjiaW_->constant(), fittingWidth(identities_, 80) + 6);
    identities_->setFrame(Rect(expert_->frame().maxX() + idWidth_->constant(), 14, idW, 14));
    const double countsY = 12 + 18 + nameToButtomDisTance_->constant();
    double cx = x;
    for (const auto& count : {leval_, zan_, fans_}) {
        const double w = fittingWidth(count, 100);
        count->setFrame(Rect(cx, countsY, w, 14));
        cx += w + 10;
    }
    const double bottom = std::max(12 + iw, countsY + 14) + 12;
    bottomGap_->setFrame(Rect(0, bottom, width, 8));
    return bottom + 8;
}
