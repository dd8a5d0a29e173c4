/*
 * Shows one expert in a table row and sends that expert an invitation to answer a question. The
 * constructor builds the subviews, awakeFromNib settles the sizes that depend on the screen and
 * obtains manager_, and setCellInfoWithModel binds a model, whose texts layoutContentForWidth then
 * places. A tap runs invite, which needs manager_ set; its reply updates the shared model first
 * and the row second, because the cell may show another expert by then. The act key is built from
 * question_, so setQuestion belongs before setCellInfoWithModel.
 */
#include "questions/vk_expert_list_view_cell.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/identity_badge_colors.h"
#include "common/item_screens.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/sized_picture.h"
#include "common/toast_helper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/vk_expert_model.h"
#include "service/wns_utils.h"

using namespace platform;
using Width = cell_helpers::ScreenWidth;

namespace {

const Color kInvitedGrey = colorFromHex("#666666");

// The count below 1000, "999+" from 1000 on, then the unit.
std::string capped(const std::optional<std::string>& count, const char* unit) {
    return shown::countText(count, 999) + unit;
}

}  // namespace

std::shared_ptr<VKExpertListViewCell> VKExpertListViewCell::create() {
    return platform::View::fromNib<VKExpertListViewCell>();
}

VKExpertListViewCell::VKExpertListViewCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    contentView()->setBackgroundColor(Color::white());
    icon_ = View::create<ImageView>();
    name_ = View::create<Label>();
    expert_ = View::create<Label>();
    leval_ = View::create<Label>();
    zan_ = View::create<Label>();
    fans_ = View::create<Label>();
    crops_ = View::create<Label>();
    inviteButton_ = View::create<Button>(Rect());
    separator_ = View::create<View>();
    // The element type is spelled out because these pointers are of different classes, and a bare
    // braced list could not deduce one.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             icon_, name_, expert_, leval_, zan_, fans_, crops_, inviteButton_, separator_})
        contentView()->addSubview(v);
    name_->setTextColor(colorFromHex("#333333"));
    name_->setFont(Font::systemFont(13));
    expert_->setTextColor(Color::white());
    expert_->setTextAlignment(TextAlignment::Center);
    for (const auto& label : {expert_, leval_, zan_, fans_, crops_}) label->setFont(Font::systemFont(11));
    for (const auto& label : {leval_, zan_, fans_, crops_}) label->setTextColor(colorFromHex("#999999"));
    inviteButton_->setTitleColor(Color::white());
    inviteButton_->titleLabel()->setFont(Font::systemFont(13));
    separator_->setBackgroundColor(colorFromHex("#EFEFF4"));
    // The avatar's side lives in this constant: awakeFromNib may shrink it from 40 to 36, and
    // layoutContentForWidth reads it back to place the frames.
    iconWidth_ = cell_helpers::constantConstraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    contentView()->addConstraint(iconWidth_);
}

void VKExpertListViewCell::awakeFromNib() {
    if (cell_helpers::screenWidth() != Width::other) iconWidth_->setConstant(36);
    // Must follow the width change above: half the side makes the avatar round, 18 for 36 and 20
    // for 40.
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{expert_, inviteButton_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    manager_ = RequestManager::shareWithMessagesManager();
    inviteButton_->addTarget(weakAs<VKExpertListViewCell>(), ControlEvent::TouchUpInside,
                             &VKExpertListViewCell::invite);
}

// A null model leaves the row as it was. Otherwise texts, badge and button are all set again,
// since a reused cell still carries those of its last expert.
void VKExpertListViewCell::setCellInfoWithModel(const std::shared_ptr<VKExpertModel>& model) {
    if (!model) return;
    // Fonts.
    const Width w = cell_helpers::screenWidth();
    if (w != Width::other) {
        name_->setFont(Font::systemFont(w == Width::wide ? 14 : 13));
        for (const auto& label : {leval_, zan_, fans_, expert_, crops_}) label->setFont(Font::systemFont(11));
    }
    // The expert.
    model_ = model;
    expertID_ = model->personID;
    name_->setText(shown::text(model->name));
    sized_picture::load(*icon_, model->iconImageUrlStr, "@1e_1c_100w_100h");
    // The counts.
    leval_->setText(capped(model->levalCount, "个水平"));
    zan_->setText(capped(model->zanCount, "个赞"));
    fans_->setText(capped(model->fansCount, "个粉丝"));
    // The crops.
    crops_->setText("擅长领域：" + shown::text(model->ExpertForCrops));
    // The badge, always shown.
    const auto badge = identity_badge::badgeFor(model->expert.value_or(""));
    expert_->setText(badge.title);
    expert_->setBackgroundColor(badge.colour);
    expert_->setHidden(false);
    // The invite button.
    if (model->isInvited == "0") {
        // Exactly "0" means the expert can still be invited; any other value falls to the invited
        // look below.
        inviteButton_->setTitle("邀请");
        inviteButton_->setBackgroundColor(WnsUtils::colorWithHexString("46BC62"));
        // Needed on reuse: showInvited may have disabled the button for the expert shown before.
        inviteButton_->setEnabled(true);
    } else {
        showInvited();
    }
    // It waits while an invitation of the expert to the question is out, from whatever row sent it.
    ActsUnderWay::shared().show(
        *inviteButton_, ItemAct::Kind::invite,
        ItemAct::inviteKey(question_.questionID().value_or(""), model->personID.value_or("")));
    // The new texts change the fitted label widths, so the frames have to be worked out again.
    setNeedsLayout();
}

void VKExpertListViewCell::showInvited() {
    inviteButton_->setTitle("已邀请");
    inviteButton_->setBackgroundColor(kInvitedGrey);
    inviteButton_->setEnabled(false);
}

void VKExpertListViewCell::invite() {
    if (!manager_->uid()) {
        ToastHelper::showError_toView("未登录", contentView());
        return;
    }
    // The invitation is of this expert to this question, not of the button: every row that shows the
    // expert for the question waits for its end (the lists of the screen, a second screen of the
    // question), and its end marks the expert's record, whatever row the cell shows by then.
    const auto model = model_;
    // Null until a model is first bound. The local copy keeps the tapped expert even if the cell
    // is bound to another before the reply comes.
    if (!model) return;
    // No invitation goes to a question whose delete is out or taken.
    if (itemscreens::stopsAct(ItemAct::Kind::questionDelete, question_.questionID().value_or(""), nullptr))
        return;
    // The key has to be built from the same two ids as in setCellInfoWithModel, or the rows would
    // not wait for this invitation.
    auto busy = ActsUnderWay::shared().take(
        ItemAct::Kind::invite,
        ItemAct::inviteKey(question_.questionID().value_or(""), model->personID.value_or("")));
    if (!busy) return;
    const auto weak = weakAs<VKExpertListViewCell>();
    // Never read, but kept in scope while the request is made: the call below is given the
    // expert's id and no question.
    auto own = question_.handOver();
    // The hold moves into the reply handler, so it lasts beyond this method. The handler has only
    // a weak pointer to the cell and a strong one to the model, so the result is recorded even
    // when the row is gone.
    manager_->postInviteToExpert_BlockHandleIsSuccess(
        model->personID, platform::releasingAfter(std::move(busy), [weak, model](bool isSuccess) {
            // A failure leaves the model at its old value, and no reload is posted.
            if (!isSuccess) return;
            model->isInvited = "1";
            // Compares the record, not the cell: a cell reused for another expert meanwhile must
            // not turn to "已邀请".
            if (auto self = weak.lock(); self && self->model_ == model) self->showInvited();
            NotificationCenter::defaultCenter().post(notification::kReQuestList);
        }));
}

// Places the subviews by hand and returns the row's height. For a width of 320 and an avatar of 36
// the button sits at x 252, y 17.
std::optional<double> VKExpertListViewCell::layoutContentForWidth(double width) {
    const double m = 12;
    const double iw = iconWidth_->constant();
    // The second line holds the counts, which the row places itself.
    inviteButton_->setFrame(Rect(width - m - 56, 12 + (iw - 26) / 2, 56, 26));
    // The button's frame has to be set before this, because the name and badge must end 4 short of
    // its left edge.
    const double x =
        person_line::layout({icon_, name_, {{expert_, 28, 0}}}, {.left = m,
                                                                 .avatarTop = 12,
                                                                 .avatarSide = iw,
                                                                 .avatarGap = 10,
                                                                 .nameTop = 10,
                                                                 .nameMaxWidth = width * 0.4,
                                                                 .nameHeight = 18,
                                                                 .nameGap = 5,
                                                                 .badgeDrop = 2,
                                                                 .badgeHeight = 14,
                                                                 .runEnd = inviteButton_->frame().minX() - 4})
            .nameX;
    // Each count starts 10 after the previous one ends: with widths of 40 and 30 the second begins
    // at x + 50 and the third at x + 90.
    double cx = x;
    for (const auto& label : {leval_, zan_, fans_}) {
        const double lw = cell_helpers::fittingWidth(label, 90);
        label->setFrame(Rect(cx, 32, lw, 14));
        cx += lw + 10;
    }
    // Ends 72 from the right edge, 4 short of the button, which begins 68 from it.
    crops_->setFrame(Rect(x, 52, width - x - m - 60, 14));
    // 66 is the lower edge of the crops line (52 + 14). An avatar of 36 or 40 ends at 48 or 52, so
    // the row is 76 high; only a side above 54 would raise it.
    const double bottom = std::max(12 + iw, 66.0) + 10;
    separator_->setFrame(Rect(x, bottom - 0.5, width - x, 0.5));
    return bottom;
}
