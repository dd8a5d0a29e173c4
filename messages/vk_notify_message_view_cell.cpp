/*
 * Builds and lays out one notice row by hand. The constructor creates the views and four
 * constraints that serve as adjustable numbers, awakeFromNib fits fonts and icon width to the
 * screen, setCellInfoWithModel copies a model into the views, and layoutContentForWidth turns the
 * constraint constants and text sizes into frames. The question and circle ids are kept from the
 * model so that a later tap can fetch the question. The reply to that fetch is announced through
 * the notification centre rather than handled by the row, so the row may already show another
 * notice when it arrives.
 */
#include "messages/vk_notify_message_view_cell.h"

#include <algorithm>

#include "common/failure_text.h"
#include "common/notification_names.h"
#include "common/sized_picture.h"
#include "messages/message_row_marks.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/screen.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/server_time.h"
#include "service/shown_value.h"
#include "service/store_entities.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// Side of the square question picture in points. The height of the question box and the left edge
// of its text are derived from it, so changing it moves them together.
constexpr double kQuestPictureSide = 60;

// Pins one attribute to a plain number: with no second view and a multiplier of 1, the relation
// reads attribute = constant. The layout code later reads that constant back, and setConstant
// changes it.
std::shared_ptr<LayoutConstraint> constraint(const std::shared_ptr<View>& view, LayoutAttribute attribute,
                                             double constant) {
    return LayoutConstraint::create(view, attribute, LayoutRelation::Equal, nullptr,
                                    LayoutAttribute::NotAnAttribute, 1, constant);
}

// The smallest share of its font the action text shrinks to; the name gives way before it does.
constexpr double kSmallestActionScale = 0.8;

// One line of the size table: a screen width, then the font size for each label. An empty
// nameToButton leaves the distance of 3 set by the constructor.
struct NotifySizes {
    double width, message, name, text, questText, time, adress, identity;
    std::optional<double> nameToButton;
};

}  // namespace

VKNotifyMessageViewCell::VKNotifyMessageViewCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
    icon_ = View::create<ImageView>();
    icon_->setContentMode(ContentMode::ScaleAspectFill);
    name_ = View::create<Label>();
    message_ = View::create<Label>();
    message_->setTextColor(WnsUtils::colorWithHexString("46BC62"));
    // The action tells an answer to a question from one to a reply by its last characters: it
    // shrinks rather than lose them.
    message_->setAdjustsFontSizeToFitWidth(true);
    // layoutContentForWidth reserves room for the action at this same scale. If the two differed,
    // the label could need more width than the name had left it.
    message_->setMinimumScaleFactor(kSmallestActionScale);
    adress_ = View::create<Label>();
    adress_->setTextColor(Color::rgb255(153, 153, 153));
    identity_ = View::create<Label>();
    identity_->setTextColor(Color::white());
    identity_->setTextAlignment(TextAlignment::Center);
    time_ = View::create<Label>();
    time_->setTextColor(Color::rgb255(153, 153, 153));
    time_->setTextAlignment(TextAlignment::Right);
    text_ = View::create<Label>();
    text_->setNumberOfLines(0);
    questBox_ = View::create<View>();
    questBox_->setBackgroundColor(WnsUtils::colorWithHexString("#F4F4F6"));
    questImageV_ = View::create<ImageView>();
    questImageV_->setContentMode(ContentMode::ScaleAspectFill);
    questImageV_->setClipsToBounds(true);
    questText_ = View::create<Label>();
    questText_->setNumberOfLines(3);
    questText_->setTextColor(Color::rgb255(102, 102, 102));
    questButton_ = View::create<Button>();
    // The cell holds the button, so the handler keeps a plain this; a shared pointer to the cell
    // here would make the two own each other.
    questButton_->addAction(ControlEvent::TouchUpInside,
                            [this](Control& sender) { jumpToAnswerQuestion(sender); });
    // The button is added last and later covers the whole box, so a tap on either the picture or
    // the text reaches it.
    questBox_->addSubview(questImageV_);
    questBox_->addSubview(questText_);
    questBox_->addSubview(questButton_);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{icon_, name_, identity_, message_,
                                                                      time_, adress_, text_, questBox_})
        contentView()->addSubview(v);
    // These constants are starting values. Later steps overwrite them, and layoutContentForWidth
    // reads them each time it runs, so a changed constant shows after the next layout.
    iconWidth_ = constraint(icon_, LayoutAttribute::Width, 40);
    identityWidth_ = constraint(identity_, LayoutAttribute::Width, kIdentityBadgeWidth);
    nameToButtonDistance_ = constraint(adress_, LayoutAttribute::Top, 3);
    textToButtomDistance_ = constraint(text_, LayoutAttribute::Bottom, 10);
}

void VKNotifyMessageViewCell::awakeFromNib() {
    static const NotifySizes sizes[] = {{320, 11, 13, 14, 13, 11, 11, 10, std::nullopt},
                                        {375, 11, 13, 15, 13, 11, 11, 10, std::nullopt},
                                        {414, 11, 14, 16, 14, 11, 11, 11, 4}};
    for (const auto& s : sizes) {
        // The match is exact. On a width outside the table, the constructor's icon width of 40,
        // its distances and the labels' own fonts stay as they are.
        if (s.width != Screen::width()) continue;
        iconWidth_->setConstant(36);
        message_->setFont(Font::systemFont(s.message));
        name_->setFont(Font::systemFont(s.name));
        text_->setFont(Font::systemFont(s.text));
        questText_->setFont(Font::systemFont(s.questText));
        time_->setFont(Font::systemFont(s.time));
        adress_->setFont(Font::systemFont(s.adress));
        identity_->setFont(Font::systemFont(s.identity));
        identityWidth_->setConstant(kIdentityBadgeWidth);
        if (s.nameToButton) nameToButtonDistance_->setConstant(*s.nameToButton);
    }
    // Runs after the table so that the radius follows the final width: 36 gives 18 and an
    // unmatched screen's 40 gives 20, a circle in both cases.
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    identity_->setCornerRadius(2);
    identity_->setClipsToBounds(true);
    manager_ = RequestManager::shareWithMessagesManager();
}

void VKNotifyMessageViewCell::setCellInfoWithModel(const std::shared_ptr<NotifyMessageModel>& model) {
    // Both ids are replaced for every model, including by an empty value, so a tap can't use the
    // ids of the notice this row showed before.
    questionID_ = model->questionID();
    cropID_ = model->cropID();
    sized_picture::load(*icon_, model->headImage(), "@1e_1c_100w_100h");
    name_->setText(shown::text(model->name()));
    message_->setText(shown::text(model->message()));
    adress_->setText(shown::text(model->otherKey2()));
    // The badge gets its width constraint along with its label because the layout judges by that
    // constant whether a badge is there: 0 or less counts as hidden.
    applyIdentityBadge(*identity_, *identityWidth_, model->otherKey3());
    // A reused row never keeps the time of the row it showed before.
    time_->setText("");
    setTimeWithDateStr(model->time().value_or(""));

    const std::string image = model->image().value_or("");
    // An address shorter than six UTF-16 units is taken as no picture, so an empty text or a
    // four-letter word shows the bundled note picture and starts no load. Longer ones get the size
    // suffix appended and a placeholder while loading.
    if (utf16Length(image) < 6)
        questImageV_->setImageNamed("note.png");
    else
        questImageV_->setImageWithURL(image + "@1e_1c_400w_300h", "loading.png");

    // For this one action text the reply is left blank, whatever replyText holds.
    if (model->message() == std::optional<std::string>("帖子被迁移")) {
        text_->setAttributedText(AttributedString(""));
    } else {
        // An answer may be very long: the row keeps only the head its label shows.
        const std::string reply = Label::listRowText(model->replyText().value_or(""));
        // With no reply the gap goes too. The text then has height 0 and adds no distance, so the
        // question box starts right where the reply would have.
        textToButtomDistance_->setConstant(reply.empty() ? 0 : 10);
        AttributedString shown(reply);
        shown.addAttributes(messageRowLineSpacing());
        text_->setAttributedText(std::move(shown));
    }
    AttributedString question(Label::listRowText(shown::text(model->text())));
    question.addAttributes(messageRowLineSpacing(8));
    questText_->setAttributedText(std::move(question));
    setNeedsLayout();
}

void VKNotifyMessageViewCell::setTimeWithDateStr(const std::string& dateStr) {
    time_->setText(RequestManager::compareCurrentTime(replyfield::time(dateStr).known()));
}

void VKNotifyMessageViewCell::jumpToAnswerQuestion(Control& sender) {
    // A row whose awakeFromNib hasn't run has no manager yet, so it is fetched on the first tap.
    if (!manager_) manager_ = RequestManager::shareWithMessagesManager();
    // One question screen a tap: the control waits until the question has come (or failed). Only a
    // reply that says so means the question is gone; a request that got no readable reply is said as
    // the failure it is. The circle of the notice goes with the question the reply made current, both
    // at once when it comes: a notice tapped meanwhile names its own circle.
    auto hold = platform::holdBusy(sender);
    // The handlers copy the manager and the circle id and don't capture the cell, so the row can
    // be reused or destroyed while the request runs. Both share the same hold, so success and
    // failure alike release the control. The circle is set before the notification is posted, so
    // an observer opening the question finds the matching one.
    manager_->requestQuestInfoWithQuestionID_BlockHandleIsSuccess(
        questionID_,
        platform::releasingAfter(hold,
                                 [manager = manager_, cropID = cropID_](bool isSuccess) {
                                     if (isSuccess) manager->setCropID(cropID);
                                     onQuestionInfoForNotify(isSuccess);
                                 }),
        platform::releasingAfter(hold, [](const RequestFailure& failure) {
            toastFailure(failure, failuretext::kNoReply, nullptr);
        }));
}

// Static, because it runs when the reply arrives and must not depend on the row still being there.
void VKNotifyMessageViewCell::onQuestionInfoForNotify(bool isSuccess) {
    NotificationCenter::defaultCenter().post(isSuccess ? notification::kJumpToQuestionInfo
                                                       : notification::kInputAnAlert);
}

void VKNotifyMessageViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
}

// Places everything from the top down and returns the row height. The three question views are
// placed in the coordinates of questBox_, the others in those of the content view.
std::optional<double> VKNotifyMessageViewCell::layoutContentForWidth(double width) {
    const double side = iconWidth_->constant();
    const double left = kMessageRowMargin + side + 10;
    const double right = width - kMessageRowMargin;
    time_->setFrame(Rect(right - 70, kMessageRowMargin, 70, 16));
    const double badgeWidth = std::max(0.0, identityWidth_->constant());
    // The name takes what the action text, at its smallest, leaves beside the badge.
    const double actionRoom = message_->sizeThatFits(Size(0, 0)).width * kSmallestActionScale;
    // Works out what is left of the line: 75 for the time and its gap, 5 between name and badge,
    // the badge with its own gap, then the action. With right 310, left 56, a badge of 30 and an
    // action needing 40, that is 310 - 75 - 56 - 5 - 35 - 40 = 99. The name is also capped at 310
    // - 150 - 56 = 104, so here it gets 99; without the badge it would have 134 and be cut to 104.
    const double nameRoom = right - 75 - left - 5 - (badgeWidth > 0 ? badgeWidth + 5 : 0) - actionRoom;
    // The action follows the badge, or the name where a hidden badge gave up its place.
    const double afterBadge =
        person_line::layout(
            {icon_, name_, {{identity_, badgeWidth, 5, person_line::WhenHidden::givesUpPlace}}, adress_},
            messageRowLine(side, std::min(std::max(0.0, right - 150 - left), std::max(0.0, nameRoom)),
                           nameToButtonDistance_->constant(), std::max(0.0, right - left)))
            .afterBadges;
    // Ends 5 points before the time label, which starts at right - 70. On a very narrow row the
    // width stops at 0 instead of turning negative.
    message_->setFrame(Rect(afterBadge, kMessageRowMargin, std::max(0.0, right - 75 - afterBadge), 18));
    // The reply starts below whichever reaches lower, the address or the icon, so a tall address
    // can't run into it.
    double y = std::max(adress_->frame().maxY(), kMessageRowMargin + side) + 8;
    const double textWidth = std::max(0.0, right - kMessageRowMargin);
    const double th = text_->attributedText() && !text_->attributedText()->empty()
                          ? text_->sizeThatFits(Size(textWidth, 0)).height
                          : 0;
    text_->setFrame(Rect(kMessageRowMargin, y, textWidth, th));
    y += th + textToButtomDistance_->constant();
    // The box is 70 high: the 60 point picture with 5 above and below. The text begins at 70 and
    // is 75 narrower than the box, so a 300 wide box gives it 225 and leaves 5 at the right.
    questBox_->setFrame(Rect(kMessageRowMargin, y, textWidth, kQuestPictureSide + 10));
    questImageV_->setFrame(Rect(5, 5, kQuestPictureSide, kQuestPictureSide));
    questText_->setFrame(Rect(kQuestPictureSide + 10, 5, std::max(0.0, textWidth - kQuestPictureSide - 15),
                              kQuestPictureSide));
    questButton_->setFrame(questBox_->bounds());
    return questBox_->frame().maxY() + kMessageRowMargin;
}
