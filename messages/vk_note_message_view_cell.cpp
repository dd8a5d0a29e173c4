/*
 * Fills and lays out one message row in two looks picked by the model's kind: a chat with its last
 * message, time and draggable unread badge, or a "zan" or "concern" row with a partly green action
 * text above a line that ends in the time. The constructor builds the views, awakeFromNib fits
 * them to the screen and fetches the request manager, and setCellInfoWithModel then fills the row
 * on each use. Filling keeps the model, which the identity badge, the unread badge and the drag
 * handler read later. layoutContentForWidth places the views and returns the row's height.
 */
#include "messages/vk_note_message_view_cell.h"

#include <algorithm>

#include "common/sized_picture.h"
#include "messages/message_row_marks.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/server_time.h"
#include "service/shown_value.h"
#include "service/store_entities.h"
#include "service/vk_unread_messages_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// Space between the action text and the text under it; a chat row hides the action text and leaves
// this gap out.
constexpr double kGap = 8;

std::shared_ptr<LayoutConstraint> widthOf(const std::shared_ptr<View>& view, double constant) {
    return LayoutConstraint::create(view, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                    LayoutAttribute::NotAnAttribute, 1, constant);
}

}  // namespace

VKNoteMessageViewCell::VKNoteMessageViewCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
    icon_ = View::create<ImageView>();
    icon_->setContentMode(ContentMode::ScaleAspectFill);
    message_ = View::create<Label>();
    message_->setFont(Font::systemFont(13));
    text_ = View::create<Label>();
    text_->setFont(Font::systemFont(11));
    text_->setTextColor(Color::rgb255(122, 126, 129));
    text_->setNumberOfLines(2);
    moreMessagesLabel_ = View::create<Label>();
    moreMessagesLabel_->setFont(Font::systemFont(14));
    moreMessagesLabel_->setNumberOfLines(0);
    timelabel_ = View::create<Label>();
    timelabel_->setFont(Font::systemFont(11));
    timelabel_->setTextColor(Color::rgb255(153, 153, 153));
    timelabel_->setTextAlignment(TextAlignment::Right);
    identity_ = View::create<Label>();
    identity_->setFont(Font::systemFont(10));
    identity_->setTextColor(Color::white());
    identity_->setTextAlignment(TextAlignment::Center);
    marksView_ = View::create<ImageView>();
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{icon_, message_, identity_, timelabel_,
                                                                      text_, moreMessagesLabel_, marksView_})
        contentView()->addSubview(v);
    // The three constraints also hold sizes: layoutContentForWidth reads their constants, so
    // changing a constant moves the views at the next layout.
    iconWidth_ = widthOf(icon_, 40);
    identityWidth_ = widthOf(identity_, kIdentityBadgeWidth);
    nameToButtomDistance_ = LayoutConstraint::create(text_, LayoutAttribute::Top, LayoutRelation::Equal,
                                                     message_, LayoutAttribute::Bottom, 1, 6);
}

void VKNoteMessageViewCell::awakeFromNib() {
    const double width = Screen::width();
    // The widths are matched exactly. Any other screen keeps the constructor's values, with a
    // 40-point icon instead of 36.
    if (width == 320 || width == 375) {
        iconWidth_->setConstant(36);
        text_->setFont(Font::systemFont(11));
        message_->setFont(Font::systemFont(13));
        timelabel_->setFont(Font::systemFont(11));
        identity_->setFont(Font::systemFont(10));
        identityWidth_->setConstant(kIdentityBadgeWidth);
    } else if (width == 414) {
        iconWidth_->setConstant(36);
        text_->setFont(Font::systemFont(12));
        message_->setFont(Font::systemFont(14));
        timelabel_->setFont(Font::systemFont(11));
        identity_->setFont(Font::systemFont(11));
        nameToButtomDistance_->setConstant(5);
    }
    // Must follow the width cases: half the final width makes the icon a circle, 18 for a width of
    // 36 and 20 for 40.
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    identity_->setCornerRadius(2);
    identity_->setClipsToBounds(true);
    requestManager_ = RequestManager::shareWithMessagesManager();
}

// The model must not be null. A reused cell still holds the previous row's state, so each kind
// sets hidden flags and texts again rather than counting on fresh views.
void VKNoteMessageViewCell::setCellInfoWithModel(const std::shared_ptr<NoteMessageModel>& model) {
    sized_picture::load(*icon_, model->headImage(), "@1e_1c_100w_100h");
    // Stored before setIdentity and the queued badge call, as both read the model from here and
    // not from an argument.
    model_ = model;
    const std::string kind = model->messageType().value_or("");
    if (kind == "chat") {
        message_->setText(shown::text(model->name()));
        if (auto last = model->message(); !shown::isMissing(last)) {
            AttributedString lastMessage(replaceAll(*last, " ", ""));
            lastMessage.addAttributes(messageRowLineSpacing());
            text_->setAttributedText(lastMessage);
        } else {
            // The empty text replaces the last message of the row this cell showed before.
            text_->setAttributedText(AttributedString(""));
        }
        moreMessagesLabel_->setHidden(true);
        timelabel_->setHidden(false);
        // A reused row never keeps the time of the row it showed before.
        timelabel_->setText("");
        const std::string time = model->messageTime().value_or("");
        if (auto date = replyfield::time(time).known())
            timelabel_->setText(compareCurrentTime_WithTimeStr(*date, time));
        // The old badge goes at once, so the previous partner's count does not stay on the row
        // until the queued call below runs.
        if (unreadMessageView_) unreadMessageView_->removeFromSuperview();
        unreadMessageView_.reset();
        std::weak_ptr<VKNoteMessageViewCell> weak = weakAs<VKNoteMessageViewCell>();
        // The badge is built in a later main-queue turn, from the model and the height the cell
        // has by then. If the cell was refilled as another kind meanwhile, that call finds no chat
        // and adds nothing.
        dispatchMain([weak] {
            if (auto self = weak.lock()) self->setUnreadMessageView();
        });
    } else if (kind == "zan" || kind == "concern") {
        timelabel_->setHidden(true);
        if (unreadMessageView_) unreadMessageView_->setHidden(true);
        marksView_->setHidden(true);
        // The time is joined to this text because the time label is hidden for these kinds.
        text_->setText(shown::text(model->adress()) +
                       formatString("  %@", {setTimeWithDateStr(model->messageTime().value_or(""))}));
        message_->setText(shown::text(model->name()));
        moreMessagesLabel_->setHidden(false);
        AttributedString action(model->message().value_or(""));
        // Colours the first character for "zan" and the first two for "concern", cut to the text's
        // length so that an empty or shorter action never gets a range past its end.
        const size_t coloured = std::min<size_t>(kind == "zan" ? 1 : 2, action.length());
        TextAttributes green;
        green.foregroundColor = WnsUtils::colorWithHexString("46BC62");
        action.addAttributes(green, {0, coloured});
        moreMessagesLabel_->setAttributedText(action);
    }
    // Runs before the layout request because it is handed the width constraint whose constant the
    // layout reads.
    setIdentity();
    setNeedsLayout();
}

void VKNoteMessageViewCell::setIdentity() {
    applyIdentityBadge(*identity_, *identityWidth_, model_ ? model_->otherKey3() : std::nullopt);
}

// Takes the date in seconds, on the clock of RunLoop's now(), and the text it was read from.
// Months count as 30 days and years as 360: 1500 minutes give 1 day, 43200 give 1 month and 518400
// give 1 year.
std::string VKNoteMessageViewCell::compareCurrentTime_WithTimeStr(double date, const std::string& timeStr) {
    const int64_t minutes = static_cast<int64_t>((date - RunLoop::main().now()) / -60.0);
    // Under an hour the row shows five characters of the text from index 11, the hour and minute
    // in a "yyyy-MM-dd HH:mm:ss" layout. A date ahead of the clock gives zero or negative minutes
    // and lands here too.
    if (minutes <= 59) return utf16Substring(timeStr, 11, 5);
    if (minutes < 1440) return formatString("%ld小时前", {minutes / 60});
    if (minutes < 43200) return formatString("%ld天前", {minutes / 1440});
    if (minutes < 518400) return formatString("%ld月前", {minutes / 43200});
    return formatString("%ld年前", {minutes / 518400});
}

std::string VKNoteMessageViewCell::setTimeWithDateStr(const std::string& dateStr) {
    return RequestManager::compareCurrentTime(replyfield::time(dateStr).known());
}

void VKNoteMessageViewCell::setUnreadMessageView() {
    // The row shows one badge, its partner's now: whatever badge it holds goes first, however often
    // the row was filled before this turn came (each filling asks for one more call of this).
    if (unreadMessageView_) unreadMessageView_->removeFromSuperview();
    unreadMessageView_.reset();
    // No count (none, 0, or no number) shows no badge.
    if (!model_ || model_->messageType() != "chat" || shown::count(model_->unReadMessages()) == 0) return;
    std::weak_ptr<VKNoteMessageViewCell> weak = weakAs<VKNoteMessageViewCell>();
    // On a 375-point screen the badge starts at x 335 and ends 20 points before the right edge,
    // with its bottom 10 points above the row's. The flexible left margin keeps that right
    // distance if the content view's width changes.
    auto badge = View::create<DraggableBadge>(Rect(Screen::width() - 40, height() - 30, 20, 20),
                                              [weak](DraggableBadge& b) {
                                                  if (auto self = weak.lock()) self->onUnreadBadgeDragged(b);
                                              });
    badge->setAutoresizingMask(FlexibleLeftMargin);
    badge->setText(shown::countText(model_->unReadMessages()));
    badge->setFont(Font::systemFont(14));
    unreadMessageView_ = badge;
    contentView()->addSubview(badge);
}

// Only asks the server to mark this person's messages read; the model's own count is left as it
// is. The callback captures nothing of the cell, so the counts are refreshed even if the row is
// gone by then.
void VKNoteMessageViewCell::onUnreadBadgeDragged(DraggableBadge&) {
    if (!model_ || !requestManager_) return;
    requestManager_
        ->postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
            std::string(), model_->personID(), [](bool ok) {
                // The server's counts after the mark set the messages total, and with it the icon badge.
                if (ok) VKUnreadMessagesManager::shareUnreadMessageManager()->getUnReadCountAfterChange();
            });
}

void VKNoteMessageViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
}

std::optional<double> VKNoteMessageViewCell::layoutContentForWidth(double width) {
    const double side = iconWidth_->constant();
    const double left = kMessageRowMargin + side + 10;
    const double right = width - kMessageRowMargin;
    // The time has a fixed 70-point column at the right edge; the 80 taken off the name's width
    // below is that column and 10 points of space.
    timelabel_->setFrame(Rect(right - 70, kMessageRowMargin, 70, 16));
    // The name takes what the time leaves; the badge of a hidden identity has no width.
    auto line = messageRowLine(side, std::max(0.0, right - 80 - left));
    line.runEnd = timelabel_->frame().minX() - 4;  // the name and its badge end before the time
    person_line::layout({icon_, message_, {{identity_, std::max(0.0, identityWidth_->constant()), 0}}}, line);
    double y = line.nameTop + line.nameHeight + nameToButtomDistance_->constant();
    const double textWidth = std::max(0.0, right - left - 30);
    // A visible action text is measured first and pushes the other text down by its height and the
    // gap; hidden, it takes no room.
    if (!moreMessagesLabel_->isHidden()) {
        const double h = moreMessagesLabel_->sizeThatFits(Size(textWidth, 0)).height;
        moreMessagesLabel_->setFrame(Rect(left, y, textWidth, h));
        y += h + kGap;
    }
    const double th = text_->sizeThatFits(Size(textWidth, 0)).height;
    text_->setFrame(Rect(left, y, textWidth, th));
    y += th;
    marksView_->setFrame(Rect(right - 14, kMessageRowMargin + 22, 14, 14));
    // The lower of the text's end and the icon's end decides the height, so a row with little text
    // is still the icon plus a margin above and below.
    return std::max(y, kMessageRowMargin + side) + kMessageRowMargin;
}
