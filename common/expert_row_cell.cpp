/*
 * Builds, fills and lays out a recommended-expert row by hand. The constructor makes the views,
 * awakeFromNib() wires the buttons and fetches the request manager, and showExpert() fills the row
 * for one person. personID_, set by the fill, is what a follow or a touch on the avatar acts on.
 * Changing the expert and an accepted follow both end in the notification given to the
 * constructor; the row does not pick the next expert itself.
 */
#include "common/expert_row_cell.h"

#include <algorithm>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/sized_picture.h"
#include "common/slide_out_panel.h"
#include "common/toast_helper.h"
#include "platform/foundation/color.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/text/font.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/shown_value.h"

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

using identity_badge::kGreen;
// The layout's gap between the badge and the identity name.
constexpr double kIdWidth = 4;

using cell_helpers::text;

using cell_helpers::constantConstraint;
using cell_helpers::fittingWidth;

}  // namespace

ExpertRowCell::ExpertRowCell(const char* reuseIdentifier, const char* changeNotification)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier),
      changeNotification_(changeNotification) {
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
    for (const auto& v :
         std::initializer_list<std::shared_ptr<View>>{icon_, name_, expert_, identities_, leval_, zan_, fans_,
                                                      concernButton_, moreButton_, dlebutton_, bottomGap_})
        content->addSubview(v);

    name_->setTextColor(platform::colorFromHex("#333333"));
    // The layout's badge: green "地主".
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

    // These constraints also serve as the row's stored measures: layoutContentForWidth() reads
    // their constants, so changing one, as showExpert() does with idWidth_, moves the views at the
    // next layout.
    iconWidth_ = constantConstraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    idWidth_ = constantConstraint(identities_, LayoutAttribute::Leading, kIdWidth, "idWidth");
    concernWidth_ = constantConstraint(concernButton_, LayoutAttribute::Width, 40, "concernWidth");
    dizhuW_ = constantConstraint(expert_, LayoutAttribute::Width, 28, "dizhuW");
    shangjiaW_ = constantConstraint(identities_, LayoutAttribute::Width, 28, "shangjiaW");
    nameToButtomDisTance_ = constantConstraint(name_, LayoutAttribute::Bottom, 2, "nameToButtomDisTance");
    for (const auto& c : {iconWidth_, idWidth_, concernWidth_, dizhuW_, shangjiaW_, nameToButtomDisTance_})
        content->addConstraint(c);
}

void ExpertRowCell::awakeFromNib() {
    // The buttons get a weak reference to the cell, so the cell's own subviews do not keep it
    // alive.
    const auto self = weakAs<ExpertRowCell>();
    using E = platform::ControlEvent;
    moreButton_->addTarget(self, E::TouchUpInside, &ExpertRowCell::moreButtons);
    dlebutton_->addTarget(self, E::TouchUpInside, &ExpertRowCell::changeExpert);
    concernButton_->addTarget(self, E::TouchUpInside, &ExpertRowCell::followHe);

    if (cell_helpers::screenWidth() != cell_helpers::ScreenWidth::other) iconWidth_->setConstant(36);
    // Half the side makes the avatar round, so this has to follow the width choice above: 36 gives
    // a radius of 18, 40 gives 20.
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{identities_, expert_, dlebutton_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    // Starts hidden, which also lets layoutContentForWidth() set its resting frame.
    dlebutton_->setHidden(true);
    // followHe() uses this pointer without a check, so the set-up has to run before a follow.
    manager_ = RequestManager::shareWithMessagesManager();
}

void ExpertRowCell::setSelfTag(long tag) {
    setTag(static_cast<int>(tag));
    // The offsets keep the views of one row apart: row tag 5 gives 105, 205 and 305.
    concernButton_->setTag(static_cast<int>(tag) + 100);
    moreButton_->setTag(static_cast<int>(tag) + 200);
    dlebutton_->setTag(static_cast<int>(tag) + 300);
}

void ExpertRowCell::showExpert(const Expert& expert, const char* likesFormat) {
    // Id and nickname.
    personID_ = expert.personID;
    // The follow button waits while a follow of this person is under way, from whatever row or screen.
    ActsUnderWay::shared().show(*concernButton_, ItemAct::Kind::follow, text(personID_));
    name_->setText(shown::text(expert.name));
    // Avatar, without a placeholder.
    icon_->setImageWithURL(sized_picture::address(shown::text(expert.icon), "@1e_1c_100w_100h"));
    // Badge. A row before may have hidden the follow button; every code but "-1" shows it again.
    setIdentitiesWithStr(expert.identities);
    // The three figures.
    leval_->setText(shown::countText(expert.level) + "个水平");
    zan_->setText(platform::formatString(likesFormat, {shown::countText(expert.likes)}));
    fans_->setText(shown::countText(expert.fans) + "个粉丝");
    // Identity name; a reused row shows it again when this expert has one.
    const std::string identityName = shown::text(expert.identityName);
    // The length counts UTF-16 units, not bytes: "专家" is 2 and is shown, while a single such
    // character is 1 and is hidden, although it takes three bytes in UTF-8.
    if (platform::utf16Length(identityName) < 2) {
        identities_->setHidden(true);
        // The layout still reserves 26 points for the hidden badge; a gap of -26 cancels them, so
        // the run takes no extra room.
        idWidth_->setConstant(-26);
    } else {
        identities_->setHidden(false);
        idWidth_->setConstant(kIdWidth);
        identities_->setText(identityName);
        identities_->setBackgroundColor(kGreen);
    }
    // The new texts have other widths, and the hidden flags and idWidth_ may have changed, so the
    // frames have to be worked out again.
    setNeedsLayout();
}

void ExpertRowCell::setIdentitiesWithStr(const std::optional<std::string>& identity) {
    const std::string code = text(identity);
    if (code == "-1") {
        // The layout reads this flag too: without the follow button, the name and badges may run
        // on up to the more button.
        concernButton_->setHidden(true);
        return;
    }
    concernButton_->setHidden(false);
    expert_->setHidden(false);
    const auto badge = identity_badge::badgeFor(code);
    expert_->setText(badge.title);
    expert_->setBackgroundColor(badge.colour);
}

void ExpertRowCell::moreButtons() {
    cell_helpers::slideFromRightEdge(dlebutton_, moreButton_, kSlideSeconds);
}

void ExpertRowCell::changeExpert() {
    // The cell may stay on screen for the next expert, so the slid-out button is put away before
    // the notification goes out.
    dlebutton_->setHidden(true);
    postNotificationReloadDatas();
}

void ExpertRowCell::postNotificationReloadDatas() {
    NotificationCenter::defaultCenter().post(changeNotification_);
}

void ExpertRowCell::followHe() {
    dlebutton_->setHidden(true);
    // Checked before the follow is taken, so that a signed-out tap does not mark the person as
    // busy.
    if (!manager_->uid()) {
        ToastHelper::showError_toView("未登录", contentView());
        return;
    }
    // The person's follow, not this button's: while one is out, no row or screen sends another.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::follow, text(personID_));
    // Nothing is handed out while a follow of this person is under way, so a second tap ends here
    // without a message.
    if (!busy) return;
    // The busy mark moves into the completion and so lasts until the server has answered. The
    // completion captures copies of the id, the notification name and the manager instead of the
    // cell, which by then may show another person or be gone.
    manager_->postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(
        true, personID_,
        platform::releasingAfter(std::move(busy), [name = changeNotification_, manager = manager_,
                                                   personID = personID_](bool isSuccess) {
            // A refused follow changes no copy of the person and posts nothing, so the row keeps
            // its expert.
            if (!isSuccess) return;
            // Every copy of the person takes the follow (their question and article rows, the open
            // screens), then the list asks for another expert.
            manager->actConfirmed(ItemAct::follow(personID.value_or(""), true));
            NotificationCenter::defaultCenter().post(name);
        }));
}

void ExpertRowCell::jumpToUserInfo() {
    NotificationCenter::defaultCenter().post(notification::kJumpToUserInfo, {{"personID", text(personID_)}});
}

void ExpertRowCell::touchesEnded(const platform::Touch& touch) {
    TableViewCell::touchesEnded(touch);
    // The avatar's frame is in the content view's coordinates, so the touch has to be read in the
    // same ones.
    if (icon_->frame().contains(touch.locationIn(contentView().get()))) jumpToUserInfo();
}

// Places the top line from the right edge inwards, then the avatar, name and badges from the left,
// then the counts, and returns the row's height. At width 375 with the follow button 40 wide, the
// more button starts at 341, the follow button at 293, and the badges must end by 289; with the
// follow button hidden they may reach 337.
std::optional<double> ExpertRowCell::layoutContentForWidth(double width) {
    const double m = 10;
    const double iw = iconWidth_->constant();
    const double cw = concernWidth_->constant();
    moreButton_->setFrame(Rect(width - m - 24, 12, 24, 20));
    // While it shows, the slide owns the change button's geometry.
    if (dlebutton_->isHidden()) dlebutton_->setFrame(Rect(moreButton_->frame().minX() - 64, 12, 60, 20));
    concernButton_->setFrame(Rect(moreButton_->frame().minX() - 8 - cw, 12, cw, 18));
    // A shown badge is its text plus 6 points, but at least the stored 28: a text of 20 gives 28,
    // one of 40 gives 46. The 26 for a hidden badge has to match the -26 gap set in showExpert().
    const double idW =
        identities_->isHidden() ? 26 : std::max(shangjiaW_->constant(), fittingWidth(identities_, 80) + 6);
    // The second line holds the counts, which the row places itself.
    const double x =
        person_line::layout({icon_,
                             name_,
                             {{expert_, dizhuW_->constant(), idWidth_->constant()},
                              {identities_, idW, 0, person_line::WhenHidden::keepsPlace, true}}},
                            {.left = m,
                             .avatarTop = 12,
                             .avatarSide = iw,
                             .avatarGap = 8,
                             .nameTop = 12,
                             .nameMaxWidth = width * 0.3,
                             .nameHeight = 18,
                             .nameGap = 5,
                             .badgeDrop = 2,
                             .badgeHeight = 14,
                             // The run ends before the follow button (or the more button, without one).
                             .runEnd = (concernButton_->isHidden() ? moreButton_->frame().minX()
                                                                   : concernButton_->frame().minX()) -
                                       4})
            .nameX;
    // Below the name, which starts at 12 and is 18 high: with the gap of 2 the counts start at 32.
    const double countsY = 12 + 18 + nameToButtomDisTance_->constant();
    double cx = x;
    for (const auto& count : {leval_, zan_, fans_}) {
        // Measured at each layout, since the text changes with the expert and the fonts may be set
        // by the derived cell.
        const double w = fittingWidth(count, 100);
        count->setFrame(Rect(cx, countsY, w, 14));
        cx += w + 10;
    }
    // The taller of avatar and counts decides. A 40-point avatar ends at 52 and the counts at 46,
    // so the content ends at 64 and the row, with its 8-point grey strip, is 72 high. With a
    // 36-point avatar it is 68.
    const double bottom = std::max(12 + iw, countsY + 14) + 12;
    bottomGap_->setFrame(Rect(0, bottom, width, 8));
    return bottom + 8;
}
