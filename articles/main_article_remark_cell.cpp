/*
 * Builds, fills and lays out the table row of one remark. The constructor makes the views and the
 * two badge size constraints, and awakeFromNib, which needs those views, adapts fonts, rounding
 * and badge width to the screen. setPropertiesWithModel then writes a model into the labels, and
 * layoutContentForWidth measures those labels, places everything and returns the row's height.
 * That height is therefore right only for a row that has already been filled. The badge size lives
 * in the constraints, so layout reads it from there and not from the constants below.
 */
#include "articles/main_article_remark_cell.h"

#include <algorithm>
#include <cmath>

#include "articles/main_article_remark_model.h"
#include "common/cell_helpers.h"
#include "common/person_line.h"
#include "common/uilabel_attribute_text.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/storyboard.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/server_time.h"
#include "service/shown_value.h"
#include "service/stored_text.h"
#include "service/wns_utils.h"

using platform::Color;
using platform::Font;
using platform::Label;
using platform::LayoutAttribute;
using platform::Rect;
using platform::View;

namespace {
using Width = cell_helpers::ScreenWidth;
constexpr double kRemarkMargin = 15;
constexpr double kFaceSize = 36;
// Goes both into the label's font and into the attributed text, so the two cannot drift apart.
constexpr double kTextFontSize = 15;
constexpr unsigned kTextLineSpace = 5;
constexpr double kRemarkBadgeHeight = 14, kRemarkBadgeWidth = 28;
constexpr const char* kRemarkGreen = "#46bc62";
}  // namespace

void MainArticleRemarkCell::registerNib() {
    platform::Nib::registerView(kNibName, [] { return create(); });
}

std::shared_ptr<MainArticleRemarkCell> MainArticleRemarkCell::create() {
    return platform::View::fromNib<MainArticleRemarkCell>();
}

// The layout file's views: grey address and age, white badge texts, a multi-line text.
MainArticleRemarkCell::MainArticleRemarkCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto contentView = this->contentView();
    contentView->setBackgroundColor(Color::white());
    userFace_ = View::create<platform::ImageView>(Rect());
    Name_ = View::create<Label>();
    status_ = View::create<Label>();
    identitiesName_ = View::create<Label>();
    address_ = View::create<Label>();
    creatDate_ = View::create<Label>();
    content_ = View::create<Label>();
    bottomLine_ = View::create<View>();
    // The list type is spelled out because the members point to different view classes, from which
    // a bare braced list could not deduce one type.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             userFace_, Name_, status_, identitiesName_, address_, creatDate_, content_, bottomLine_})
        contentView->addSubview(v);
    Name_->setTextColor(WnsUtils::colorWithHexString("333333"));
    Name_->setFont(Font::systemFont(14));
    for (const auto& badge : {status_, identitiesName_}) {
        badge->setTextColor(Color::white());
        badge->setTextAlignment(platform::TextAlignment::Center);
        badge->setFont(Font::systemFont(11));
    }
    for (const auto& grey : {address_, creatDate_})
        grey->setTextColor(WnsUtils::colorWithHexString("999999"));
    creatDate_->setTextAlignment(platform::TextAlignment::Right);
    // Zero lifts the line limit; without it layoutContentForWidth could not measure the full
    // height of a wrapped text.
    content_->setNumberOfLines(0);
    content_->setTextColor(WnsUtils::colorWithHexString("333333"));
    bottomLine_->setBackgroundColor(WnsUtils::colorWithHexString("EBEBF1"));
    // Kept as members because awakeFromNib may change the width afterwards and
    // layoutContentForWidth reads both constants.
    identityH_ =
        cell_helpers::constantConstraint(status_, LayoutAttribute::Height, kRemarkBadgeHeight, "identityH");
    identityW_ =
        cell_helpers::constantConstraint(status_, LayoutAttribute::Width, kRemarkBadgeWidth, "identityW");
    status_->addConstraint(identityH_);
    status_->addConstraint(identityW_);
}

void MainArticleRemarkCell::awakeFromNib() {
    // A round picture.
    userFace_->setCornerRadius(kFaceSize / 2);
    userFace_->setClipsToBounds(true);
    // Rounded badges.
    for (const auto& badge : {status_, identitiesName_}) {
        badge->setCornerRadius(2);
        badge->setClipsToBounds(true);
    }
    // Sizes by screen width.
    const Width w = cell_helpers::screenWidth();
    const bool narrowOrMiddle = w == Width::narrow || w == Width::middle;
    Name_->setFont(Font::systemFont(narrowOrMiddle ? 13 : 14));
    for (const auto& badge : {status_, identitiesName_})
        badge->setFont(Font::systemFont(narrowOrMiddle ? 10 : 11));
    // Wider screens keep 28. Layout sets aside two badge widths beside the nickname, so 26 also
    // leaves the nickname 4 points more.
    if (narrowOrMiddle) identityW_->setConstant(26);
    content_->setFont(Font::systemFont(kTextFontSize));
    address_->setFont(Font::systemFont(11));
    creatDate_->setFont(Font::systemFont(11));
}

// --- filling ---

void MainArticleRemarkCell::setPropertiesWithModel(const MainArticleRemarkModel& model) {
    // Picture, without a size suffix; no address, no request.
    const std::string head = model.headImage.value_or("");
    // The host is put in front only of a picture path that is not empty; otherwise the bare host
    // address would be requested as a picture.
    userFace_->setImageWithURL(
        head.empty() ? std::string() : platform::Settings::shared().staticResourceAddress() + head,
        "defaultSmall.jpg");
    // Nickname.
    Name_->setText(shown::text(model.nickName));
    // The text, line-spaced.
    const std::string text = shown::text(model.content);
    // The length is counted in UTF-16 units, not in the bytes of the string: "地主" is 2 units but 6
    // bytes in UTF-8.
    content_->setAttributedText(
        UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
            kTextLineSpace, text, static_cast<unsigned>(kTextFontSize), platform::utf16Length(text), ""));
    // Address, or the default name where there is none.
    const std::string place =
        replaceAddressWithProvience_withCity(shown::text(model.province), shown::text(model.city));
    // A single space is what joining an empty province and an empty city leaves, so the test is
    // against " " and not against an empty string.
    address_->setText(place == " " ? std::string(kDefaultNickName) : place);
    // Badge. Identity 3 and unknown codes read nothing, so that a reused row never shows the badge
    // of the author it showed before.
    switch (model.identity) {
        // A record without an identity also ends up here, because modelWithRecord gives it 0.
        case 0:
            status_->setText("地主");
            status_->setBackgroundColor(WnsUtils::colorWithHexString(kRemarkGreen));
            break;
        case 1:
            status_->setText("商家");
            status_->setBackgroundColor(Color::red());
            break;
        case 2:
            status_->setText("专家");
            status_->setBackgroundColor(WnsUtils::colorWithHexString("#868CEB"));
            break;
        default:
            // The label is emptied, not hidden; its white background disappears against the white
            // of the cell.
            status_->setText("");
            status_->setBackgroundColor(Color::white());
            break;
    }
    // Identity name: merchants and experts only; a null name hides it.
    const bool showsName = !model.identitiesNameIsNull() && (model.identity == 1 || model.identity == 2) &&
                           !model.identitiesName.value_or("").empty();
    // Reading the optional relies on showsName, which is true only for a name that is set and not
    // empty. Identity 1 with the name "<null>" gives false, so the old text is cleared and the
    // label hidden.
    identitiesName_->setText(showsName ? *model.identitiesName : std::string());
    identitiesName_->setBackgroundColor(WnsUtils::colorWithHexString(kRemarkGreen));
    identitiesName_->setHidden(!showsName);
    // Age.
    creatDate_->setText(setTimeWithDateStr(model.crateTime));
    // The time's width, the identity name's width and the text's height all come from the labels
    // just written, so frames worked out for the previous model no longer fit.
    setNeedsLayout();
}

// A missing date is handed on as an empty string and so takes the same path as an empty one.
std::string MainArticleRemarkCell::setTimeWithDateStr(const std::optional<std::string>& dateStr) {
    return RequestManager::compareCurrentTime(replyfield::time(dateStr.value_or("")).known());
}

std::string MainArticleRemarkCell::replaceAddressWithProvience_withCity(std::string_view provience,
                                                                        std::string_view city) {
    // The province comes out of the city first; then "province city" loses the shared address words.
    return shortAddress(provience, city, true);
}

// --- layout ---

std::optional<double> MainArticleRemarkCell::layoutContentForWidth(double width) {
    // The left edge of the text column: 15 + 36 + 10 = 61. The 10 must stay equal to avatarGap
    // below, or the text would not line up with the name.
    const double textX = kRemarkMargin + kFaceSize + 10;
    // The time sits at the right end of the name's line; the place takes the rest of the row.
    creatDate_->setFrame(Rect(width - kRemarkMargin - 80, 14, 80, 14));
    // With a width of 375 and 28-point badges the time starts at 280, which leaves 280 - 61 - 56 -
    // 20 = 143 for the nickname. On a very small width the result stops at 0 instead of going
    // negative.
    const double nameRoom =
        std::max(0.0, creatDate_->frame().minX() - textX - 2 * identityW_->constant() - 20);
    // The time is right-aligned, so its text starts later than its frame. At a width of 375 the
    // frame ends at 360, and a text 50 wide starts at 310. The width is capped at the frame's 80.
    const double timeTextX =
        creatDate_->frame().maxX() -
        std::min(creatDate_->frame().width(), creatDate_->sizeThatFits(Size(0, 0)).width);
    // A fitted width of 40 gives 46, while 15 gives 21 and is raised to the badge width of 28.
    const double nameWidth =
        std::max(identityW_->constant(), cell_helpers::fittingWidth(identitiesName_, 80) + 6);
    // Badge width and height are taken from the constraints, so the narrower badge of small
    // screens reaches the frames too. The avatarTop of 12 is repeated in textY below, and the two
    // have to change together.
    person_line::layout({userFace_,
                         Name_,
                         {{status_, identityW_->constant(), 4},
                          {identitiesName_, nameWidth, 0, person_line::WhenHidden::keepsPlace, true}},
                         address_,
                         nullptr},
                        {.left = kRemarkMargin,
                         .avatarTop = 12,
                         .avatarSide = kFaceSize,
                         .avatarGap = 10,
                         .nameTop = 12,
                         .nameMaxWidth = nameRoom,
                         .nameHeight = 18,
                         .nameGap = 5,
                         .badgeDrop = 2,
                         .badgeHeight = identityH_->constant(),
                         .lineTop = 34,
                         .lineHeight = 14,
                         .placeMaxWidth = width - textX - kRemarkMargin,
                         .placeFits = false,
                         // The run ends before the time's text, which sits at the right of its frame.
                         .runEnd = timeTextX - 4});
    const double textWidth = width - textX - kRemarkMargin;
    const double textY = 12 + kFaceSize + 8;
    // An empty text takes no height at all. Otherwise the height is rounded up, 35.8 to 36, so
    // that the last line is not cut.
    const double textHeight =
        content_->text().empty() ? 0 : std::ceil(content_->sizeThatFits({textWidth, 0}).height);
    content_->setFrame(Rect(textX, textY, textWidth, textHeight));
    // The row's height. A text 36 high gives 56 + 36 + 12 = 104, and an empty one gives 68.
    const double bottom = textY + textHeight + 12;
    // The line lies inside the row, its lower edge on the row's bottom, and runs from the text
    // column to the right edge.
    bottomLine_->setFrame(Rect(textX, bottom - 0.5, width - textX, 0.5));
    return bottom;
}
