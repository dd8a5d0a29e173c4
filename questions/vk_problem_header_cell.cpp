/*
 * Draws the head of a question page (asker, badges, question text, confirmed diagnosis) and sends
 * what the user does there. The constructor builds the views, awakeFromNib hands over the request
 * manager and wires the buttons, and each fill stores the model, sets texts and pictures and asks
 * for a layout, which places everything by hand from the constants the fill left in the
 * constraints. One button serves two acts: on the user's own question it asks before deleting,
 * otherwise it follows or unfollows the asker, with isCover_ remembering which of the two comes
 * next. Both acts are claimed in ActsUnderWay before sending, so a repeated tap sends nothing
 * while one is out. Navigation goes out as notifications that carry this cell as their sender.
 */
#include "questions/vk_problem_header_cell.h"

#include <algorithm>
#include <cmath>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/confirmed_act.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/sized_picture.h"
#include "common/toast_helper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/wns_utils.h"

using namespace platform;
using Width = cell_helpers::ScreenWidth;
using cell_helpers::fittingWidth;
using cell_helpers::screenWidth;

namespace {

using cell_helpers::constantConstraint;
// Height of the confirmed-diagnosis strip while it shows. The fill switches the strip's constraint
// between this and 0, and the layout reads that constant to decide whether the strip takes up
// room.
constexpr double kConfirmHeight = 40;
constexpr double kStampWidth = 100, kStampHeight = 80;
// The tag of the delete confirmation of the user's own question.
constexpr int kDeleteQuestionAlertTag = 700;

}  // namespace

VKProblemHeaderCell::VKProblemHeaderCell(const std::string& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier) {
    // Builds the view tree with the defaults that hold when the screen width is none of the known
    // classes; setCornerradius and the fill override some of them by width.
    auto content = contentView();
    content->setBackgroundColor(Color::white());
    icon_ = View::create<ImageView>();
    name_ = View::create<Label>();
    nameButton_ = View::create<Button>(Rect());
    adress_ = View::create<Label>();
    time_ = View::create<Label>();
    shangjia_ = View::create<Label>();
    qiuzhang_ = View::create<Label>();
    followButton_ = View::create<Button>(Rect());
    text_ = View::create<Label>();
    confirmView_ = View::create<View>();
    confirmLabel_ = View::create<Label>();
    confirmSLV_ = View::create<Button>(Rect());
    separator_ = View::create<View>();
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             icon_, name_, nameButton_, adress_, time_, shangjia_, qiuzhang_, followButton_, text_,
             confirmView_, separator_})
        content->addSubview(v);
    // These two are children of the strip, so their frames are in its coordinates and hiding the
    // strip hides them too.
    confirmView_->addSubview(confirmLabel_);
    confirmView_->addSubview(confirmSLV_);

    name_->setTextColor(colorFromHex("#333333"));
    name_->setFont(Font::systemFont(13));
    for (const auto& label : {adress_, time_}) {
        label->setTextColor(colorFromHex("#999999"));
        label->setFont(Font::systemFont(11));
    }
    for (const auto& label : {shangjia_, qiuzhang_}) {
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::systemFont(10));
    }
    qiuzhang_->setBackgroundColor(identity_badge::kGreen);
    text_->setNumberOfLines(0);
    text_->setTextColor(colorFromHex("#212121"));
    text_->setFont(Font::systemFont(15));
    followButton_->setImageNamed("关注.png");
    confirmView_->setBackgroundColor(colorFromHex("#F2FBF4"));
    confirmLabel_->setTextColor(identity_badge::kGreen);
    confirmLabel_->setFont(Font::systemFont(14));
    confirmSLV_->setTitle("查看方案");
    confirmSLV_->setTitleColor(Color::white());
    confirmSLV_->setBackgroundColor(identity_badge::kGreen);
    confirmSLV_->titleLabel()->setFont(Font::systemFont(13));
    separator_->setBackgroundColor(colorFromHex("#EFEFF4"));

    // These constraints double as storage: the layout reads their constants to compute frames, so
    // a width is changed by setting the constant here and not by setting a frame.
    iconWidth_ = constantConstraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    dizhuW_ = constantConstraint(shangjia_, LayoutAttribute::Width, 28, "dizhuW");
    shangjiaW_ = constantConstraint(qiuzhang_, LayoutAttribute::Width, 28, "shangjiaW");
    concernWidth_ = constantConstraint(followButton_, LayoutAttribute::Width, 34, "concernWidth");
    confirmViewHeight_ =
        constantConstraint(confirmView_, LayoutAttribute::Height, kConfirmHeight, "confirmViewHeight");
    for (const auto& c : {iconWidth_, dizhuW_, shangjiaW_, concernWidth_, confirmViewHeight_})
        content->addConstraint(c);
}

VKProblemHeaderCell::~VKProblemHeaderCell() = default;

// The request manager is set here and not in the constructor. The buttons are wired in the same
// call, so a tap on the follow button finds manager_ already set. The targets get a weak
// reference, so the buttons the cell owns don't keep it alive.
void VKProblemHeaderCell::awakeFromNib() {
    setCornerradius();
    manager_ = RequestManager::shareWithMessagesManager();
    const auto self = weakAs<VKProblemHeaderCell>();
    using E = ControlEvent;
    followButton_->addTarget(self, E::TouchUpInside, &VKProblemHeaderCell::followTapped);
    nameButton_->addTarget(self, E::TouchUpInside, &VKProblemHeaderCell::postJumpToUserInfo);
    confirmSLV_->addTarget(self, E::TouchUpInside, &VKProblemHeaderCell::solutions);
}

// Corner radii.
void VKProblemHeaderCell::setCornerradius() {
    // The avatar's side has to be final before the radius is taken from it: 36 gives a radius of
    // 18, the default 40 gives 20, a circle either way.
    if (screenWidth() != Width::other) iconWidth_->setConstant(36);
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    for (const auto& label : {shangjia_, qiuzhang_}) {
        label->setCornerRadius(2);
        label->setClipsToBounds(true);
    }
}

// Keeps the follow button's tag 100 above the cell's own, so row 3 gives 103. followTapped
// compares the sender's tag with the button's, and the fill derives the same value again.
void VKProblemHeaderCell::setSelfTag(long tag) {
    setTag(static_cast<int>(tag));
    followButton_->setTag(static_cast<int>(tag) + 100);
}

// Fills the header from a question. Fonts are set first because the attributed text copies the
// label's font, and the model is stored before the two helpers at the end run, since they read
// model_ without a null check. A null model leaves the cell as it was.
void VKProblemHeaderCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    if (!model) return;
    // Fonts and widths by screen width.
    const Width w = screenWidth();
    if (w != Width::other) {
        const bool wide = w == Width::wide;
        name_->setFont(Font::systemFont(wide ? 14 : 13));
        time_->setFont(Font::systemFont(11));
        adress_->setFont(Font::systemFont(11));
        text_->setFont(Font::systemFont(w == Width::narrow ? 14 : w == Width::middle ? 15 : 16));
        for (const auto& label : {shangjia_, qiuzhang_}) label->setFont(Font::systemFont(wide ? 11 : 10));
        // The first badge narrows from 28 to 26 on narrow and middle screens; a wide screen keeps
        // the 28 set in the constructor.
        if (!wide) dizhuW_->setConstant(26);
        concernWidth_->setConstant(w == Width::narrow ? 30 : w == Width::middle ? 34 : 38);
    }
    // The asker and the text.
    model_ = model;
    sized_picture::load(*icon_, model->icon1(), "@1e_1c_100w_100h");
    name_->setText(shown::text(model->name1()));
    adress_->setText(shown::text(model->adress1()));
    if (const auto text = model->text1(); !shown::isMissing(text)) {
        TextAttributes attributes;
        attributes.font = text_->font();
        ParagraphStyle paragraph;
        paragraph.lineSpacing = 5;
        attributes.paragraphStyle = paragraph;
        // Line breaks are removed and not replaced by a space, so the question runs as one
        // paragraph, with 5 points between its wrapped lines.
        text_->setAttributedText(AttributedString(replaceAll(*text, "\n", ""), attributes));
    }
    setTimeWithDateStr(model->timeText1());
    // The badge, then the follow button and the confirmed diagnosis.
    fillIdentity();
    fillFollowAndConfirmation();
    // The text height, badge widths and strip height may all have changed, and frames are computed
    // only in the layout pass.
    setNeedsLayout();
}

void VKProblemHeaderCell::setTimeWithDateStr(const std::optional<std::string>& dateStr) {
    time_->setText(cell_helpers::relativeTimeText(dateStr));
}

// Fills the two badges beside the name. The first comes from the identity code and is hidden for a
// code the badge table counts as other; the second carries the identity's name, for codes 0, 1 and
// 2.
void VKProblemHeaderCell::fillIdentity() {
    // Shown again first, because an earlier fill may have hidden it.
    shangjia_->setHidden(false);
    const std::string code = cell_helpers::text(model_->identities1());
    const auto badge = identity_badge::badgeFor(code);
    shangjia_->setText(badge.title);
    shangjia_->setBackgroundColor(badge.colour);
    if (badge.isOther) shangjia_->setHidden(true);
    if (code == "0" || code == "1" || code == "2") {
        const std::string identityName = shown::text(model_->identitiesName());
        // Length is counted in UTF-16 units, so a name of two Chinese characters is shown, while
        // one of a single such character, or an empty one, hides the badge.
        const bool shown = utf16Length(identityName) >= 2;
        qiuzhang_->setHidden(!shown);
        if (shown) {
            qiuzhang_->setText(identityName);
            qiuzhang_->setBackgroundColor(identity_badge::kGreen);
        }
    } else {
        qiuzhang_->setHidden(true);
    }
}

// Sets the button by the relation to the asker: "-1" is the user's own question and turns it into
// a delete button, "0" is not followed, "1" is followed. Then it shows or collapses the
// confirmed-diagnosis strip.
void VKProblemHeaderCell::fillFollowAndConfirmation() {
    // Derived again from the cell's current tag, so the pair stays 100 apart even if the tag was
    // set without setSelfTag.
    followButton_->setTag(tag() + 100);
    const std::string concern = cell_helpers::text(model_->isConcemed());
    if (concern == "-1") {
        followButton_->setImageNamed("删除回复.png");
        isCover_ = false;
    } else if (concern == "0") {
        followButton_->setHidden(false);
        followButton_->setImageNamed("关注.png");
        isCover_ = false;
    } else if (concern == "1") {
        followButton_->setHidden(false);
        followButton_->setImageNamed("已关注.png");
        isCover_ = true;
    }
    // Busy while the act it sends is under way for this question or its asker, from wherever it was
    // sent: the delete of one's own question, else the follow of the asker.
    if (concern == "-1")
        ActsUnderWay::shared().show(*followButton_, ItemAct::Kind::questionDelete,
                                    cell_helpers::text(model_->questionID()));
    else
        ActsUnderWay::shared().show(*followButton_, ItemAct::Kind::follow,
                                    cell_helpers::text(model_->personID1()));

    // Either field alone marks the question as diagnosed. When both are present, the text below
    // comes from confirm1, and otherKey3 is the fallback.
    const bool confirmed = model_->otherKey3().has_value() || model_->confirm1().has_value();
    if (confirmed) {
        if (confirmImageView_) confirmImageView_->setHidden(false);
        confirmView_->setHidden(false);
        confirmViewHeight_->setConstant(kConfirmHeight);
        confirmSLV_->setCornerRadius(3);
        confirmSLV_->setClipsToBounds(true);
        confirmLabel_->setText("专家确诊：" +
                               shown::text(model_->confirm1() ? model_->confirm1() : model_->otherKey3()));
        // The stamp is created at the first diagnosed fill and reused afterwards; later fills just
        // hide or show it.
        if (!confirmImageView_) {
            // Placed once the text has its frame (layoutContentForWidth).
            confirmImageView_ = View::create<ImageView>(Rect(0, 0, kStampWidth, kStampHeight));
            confirmImageView_->setImageNamed("确诊.png");
            contentView()->addSubview(confirmImageView_);
            stampPlaced_ = false;
        }
    } else {
        if (confirmImageView_) confirmImageView_->setHidden(true);
        confirmView_->setHidden(true);
        // A height of 0 makes the layout add nothing for the strip, so the separator moves up to
        // where the strip would have begun.
        confirmViewHeight_->setConstant(0);
    }
}

// --- actions ---

void VKProblemHeaderCell::followTapped(Control& sender) {
    if (!manager_->uid()) {
        ToastHelper::showError_toView("未登录", contentView());
        return;
    }
    if (!model_) return;
    if (model_->isConcemed() == "-1") {
        // The confirmation carries the question the header shows, taken at the tap.
        confirmAct(
            "是否删除", "将会永久性的删除这个宝贵的问题，好可惜的/(ㄒoㄒ)/~~", kDeleteQuestionAlertTag,
            {{"残忍删除", [manager = manager_,
                           questionID = model_->questionID()] { deleteQuestion(manager, questionID); }}},
            nullptr, "珍惜一下");
        return;
    }
    // The tap asks for the opposite of the state shown: isCover_ false sends a follow, true an
    // unfollow. The value is fixed here and captured, so the answer is applied as it was asked.
    const bool follow = followButton_->tag() == sender.tag() && !isCover_;
    const auto self = weakAs<VKProblemHeaderCell>();
    const auto personID = model_->personID1();
    // One follow of the person at a time, from any copy: the button waits for the answer.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::follow, cell_helpers::text(personID));
    // An empty claim means a follow of this person is already out, perhaps from another screen,
    // and this tap ends without a request.
    if (!busy) return;
    manager_->postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(
        follow, personID,
        platform::releasingAfter(std::move(busy),
                                 [self, follow, personID, manager = manager_](bool isSuccess) {
                                     // A refused or failed request changes neither the picture nor
                                     // isCover_, so the next tap asks for the same thing again.
                                     if (!isSuccess) return;
                                     // The follow reaches every copy of the person's items, the question
                                     // screen gone or not.
                                     manager->actConfirmed(ItemAct::follow(personID.value_or(""), follow));
                                     auto cell = self.lock();
                                     // With the cell gone, just its own picture is skipped; the
                                     // follow was already announced above.
                                     if (!cell) return;
                                     cell->followButton_->setImageNamed(follow ? "已关注.png" : "关注.png");
                                     cell->isCover_ = follow;
                                 }));
}

// Works from the manager and the id alone, with no use of a cell, so the confirmation can run it
// after the header has gone.
void VKProblemHeaderCell::deleteQuestion(const std::shared_ptr<RequestManager>& manager,
                                         const std::optional<std::string>& questionID) {
    // A question without an id has nothing to delete, and the code below dereferences the id, so
    // this check has to stay ahead of it.
    if (cell_helpers::text(questionID).empty()) return;
    // The question's delete is under way, from whichever screen of it; its end is the service's: the
    // delete taken drops the question's stored rows and is announced, so every list re-reads and
    // every screen of the question leaves, wherever it stands, however long ago this one went.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::questionDelete, *questionID);
    if (!busy) return;
    manager->postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess(
        questionID, platform::releasingAfter(std::move(busy), [manager, questionID](bool) {
            manager->actConfirmed(ItemAct::questionDelete(*questionID), [](bool saved) {
                if (saved) SomeEssentialWords::shareWords()->setIsSelfDeleteSomeThing(true);
            });
        }));
}

void VKProblemHeaderCell::solutions() {
    post(notification::kJumpToBinghai,
         {{"key", formatString("%@", {model_ ? model_->otherKey2() : std::nullopt})}});
}

// Reached from the button over the name and from a touch on the avatar. Before the first fill
// there is no model, and the key goes out as an empty string.
void VKProblemHeaderCell::postJumpToUserInfo() {
    post(notification::kJumpToUserInfoAnswer,
         {{"key", model_ ? cell_helpers::text(model_->personID1()) : std::string()}});
}

void VKProblemHeaderCell::touchesEnded(const Touch& touch) {
    TableViewCell::touchesEnded(touch);
    // The avatar's frame is in the content view's coordinates, so the touch has to be converted to
    // that same view before the test.
    if (icon_->frame().contains(touch.locationIn(contentView().get()))) postJumpToUserInfo();
}

// Adds the cell as sender to the caller's entries, so an observer can tell which cell a
// notification came from. The entries are taken by value, and the caller's copy stays unchanged.
void VKProblemHeaderCell::post(const std::string& name, UserInfo info) {
    info[kSenderKey] = NotificationValue(sharedAs<View>());
    NotificationCenter::defaultCenter().post(name, std::move(info));
}

// --- layout ---

std::optional<double> VKProblemHeaderCell::layoutContentForWidth(double width) {
    const double m = 10;
    const double iw = iconWidth_->constant();
    const double cw = concernWidth_->constant();
    // Centred on the avatar's height. With width 375, avatar 36 and button 34 it lands at x 331, y
    // 13. It has to be placed before the person line, whose right end is read from this frame.
    followButton_->setFrame(Rect(width - m - cw, 12 + (iw - cw) / 2, cw, cw));

    // The name, badges, address and time share the line beside the avatar. A hidden first badge
    // gives up its place, while a hidden second one keeps it. With the button at x 331 the run
    // ends at 327.
    person_line::layout(
        {icon_,
         name_,
         {{shangjia_, dizhuW_->constant(), 5, person_line::WhenHidden::givesUpPlace},
          {qiuzhang_, fittingWidth(qiuzhang_, 80) + 6, 0, person_line::WhenHidden::keepsPlace, true}},
         adress_,
         time_},
        // The run ends before the follow button.
        person_line::kQuestionPage.sizes(
            {.left = m,
             .avatarSide = iw,
             .width = width,
             .lineGap = 3,
             .runEnd = followButton_->isHidden() ? width - m : followButton_->frame().minX() - 4}));
    // The button covers exactly the name, so it can be placed only after the person line has set
    // the name's frame.
    nameButton_->setFrame(name_->frame());

    // The text starts 10 points under the avatar, but never above 57: an avatar of 36 gives 58,
    // one of 40 gives 62.
    const double textY = std::max(12 + iw, 47.0) + 10;
    const double textW = width - 2 * m;
    // The measured height is rounded up, so a fractional part doesn't cut into the last line.
    text_->setFrame(Rect(m, textY, textW, std::ceil(text_->sizeThatFits({textW, 0}).height)));

    double y = layoutPhotos(text_->frame().maxY() + 10, width);
    const double ch = confirmViewHeight_->constant();
    confirmView_->setFrame(Rect(0, y, width, ch));
    // At width 375 the label spans 10 to 285 and the button starts at 293, leaving 8 points
    // between them. In a strip 40 high the button, 26 high, sits 7 from the top.
    confirmLabel_->setFrame(Rect(m, 0, width - 2 * m - 80, ch));
    confirmSLV_->setFrame(Rect(width - m - 72, (ch - 26) / 2, 72, 26));
    if (ch > 0) y += ch;
    // The stamp is centred once after it is created, and later layout passes leave it where it is.
    if (confirmImageView_ && !stampPlaced_) {
        confirmImageView_->setCenter(stampCenter());
        stampPlaced_ = true;
    }
    if (confirmImageView_) contentView()->bringSubviewToFront(confirmImageView_);
    separator_->setFrame(Rect(0, y + 4, width, 6));
    // The 10 points are the gap of 4 and the separator of 6: content ending at 200 puts the
    // separator at 204 and returns 210.
    return y + 10;
}
