#include "questions/vk_problem_answer_cell.h"

#include <algorithm>
#include <cmath>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/screen_observer.h"
#include "common/sized_picture.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text.h"
#include "platform/foundation/utf8.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/markup.h"
#include "questions/markup_label.h"
#include "questions/vk_question_answer_manager_view.h"
#include "service/answer_model.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/user.h"
#include "service/wns_utils.h"

using platform::AttributedString;
using platform::Button;
using platform::Color;
using platform::Font;
using platform::ImageView;
using platform::Label;
using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::LayoutRelation;
using platform::MarkupStyle;
using platform::NotificationCenter;
using platform::Rect;
using platform::Screen;
using platform::StyleBook;
using platform::TextRange;
using platform::View;

namespace {

const Color kTextGrey = platform::colorFromHex("#999999");
const Color kButtonGrey = platform::colorFromHex("#666666");
// The tap action id of the keyword style "help".
const char* const kHelpAction = "help";

using Width = cell_helpers::ScreenWidth;
using cell_helpers::constantConstraint;
using cell_helpers::fittingWidth;
using cell_helpers::screenWidth;

// Sizes that the fill needs on every width: the markup body and the icons in the button titles. A
// width of its own takes the middle width's.
double markupBodySize(Width w) {
    return w == Width::wide ? 15 : 14;
}
double buttonIconSide(Width w) {
    return w == Width::wide ? 14 : 13;
}

// The text a keyword object marks, or "" when it has none.
std::string keywordText(const platform::Json& keyword) {
    const platform::Json* value = platform::member(keyword, "keyword");
    if (!value || value->is_null() || value->is_array() || value->is_object()) return {};
    return platform::describe(*value);
}

// The style book of the answer text: "body" always, "red" for the name a reply answers, "u" and
// "help" for the keywords.
StyleBook answerStyles(double bodySize, bool withRed) {
    StyleBook styles;
    styles["body"] = MarkupStyle(Font::named("HelveticaNeue", bodySize));
    if (withRed) styles["red"] = MarkupStyle(WnsUtils::colorWithHexString("46bc62"));
    platform::TextAttributes underlined;
    underlined.foregroundColor = WnsUtils::colorWithHexString("46BC62");
    underlined.underline = platform::UnderlineStyle::Single;
    styles["u"] = MarkupStyle(underlined);
    styles["help"] = MarkupStyle::tapAction(kHelpAction);
    return styles;
}

// Tagged text for `plain`: the characters of `red` ranges wrapped in "red", those of `keywords`
// ranges in "u" and "help". The tags go around escaped pieces of the plain text, so whatever the user
// typed ("<help>", "<u>", a lone "<") is shown as typed and never becomes a tag. One pass over the
// text and the ranges' edges, however many ranges there are.
std::string taggedText(const std::string& plain, const std::vector<TextRange>& red,
                       const std::vector<TextRange>& keywords) {
    // Where ranges start (+1) and end (-1), in order: at a cut, a kind covers the piece after it while
    // more of its ranges have started than ended.
    struct Edge {
        size_t at;
        int red, keyword;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * (red.size() + keywords.size()));
    for (const TextRange& r : red) {
        edges.push_back({r.location, 1, 0});
        edges.push_back({r.end(), -1, 0});
    }
    for (const TextRange& r : keywords) {
        edges.push_back({r.location, 0, 1});
        edges.push_back({r.end(), 0, -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });

    // The characters from the cursor up to unit `to`, the cursor moved past them.
    size_t pos = 0, unit = 0;
    const auto takeUpTo = [&](size_t to) {
        const size_t start = pos;
        while (pos < plain.size()) {
            const platform::Utf8Char c = platform::decodeUtf8At(plain, pos);
            // A cut inside a character (no match makes one) leaves it to the piece it starts.
            if (unit + c.units() > to && pos > start) break;
            unit += c.units();
            pos += c.bytes;
        }
        return std::string_view(plain).substr(start, pos - start);
    };
    std::string out;
    out.reserve(plain.size() + plain.size() / 2);
    int redOpen = 0, keywordsOpen = 0;
    size_t edge = 0;
    while (pos < plain.size()) {
        for (; edge < edges.size() && edges[edge].at <= unit; ++edge) {
            redOpen += edges[edge].red;
            keywordsOpen += edges[edge].keyword;
        }
        const size_t to = edge < edges.size() ? edges[edge].at : SIZE_MAX;
        std::string piece = platform::escapeMarkup(takeUpTo(to));
        if (keywordsOpen > 0) piece = "<u><help>" + piece + "</help></u>";
        if (redOpen > 0) piece = "<red>" + piece + "</red>";
        out += piece;
    }
    return out;
}

}  // namespace

std::shared_ptr<VKProblemAnswerCell> VKProblemAnswerCell::create() {
    return platform::View::fromNib<VKProblemAnswerCell>();
}

VKProblemAnswerCell::VKProblemAnswerCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());

    icon_ = View::create<ImageView>();
    name_ = View::create<Label>();
    shangjia_ = View::create<Label>();
    managerButton_ = View::create<Button>(Rect());
    adress_ = View::create<Label>();
    time_ = View::create<Label>();
    follwBTN_ = View::create<Button>(Rect());
    text_ = MarkupLabel::create();
    againstBTN_ = View::create<Button>(Rect());
    agreeBTN_ = View::create<Button>(Rect());
    answerBTN_ = View::create<Button>(Rect());
    separator_ = View::create<View>();
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             icon_, name_, shangjia_, managerButton_, adress_, time_, follwBTN_, text_, againstBTN_,
             agreeBTN_, answerBTN_, separator_})
        content->addSubview(v);

    name_->setTextColor(platform::colorFromHex("#333333"));
    name_->setFont(Font::systemFont(13));
    shangjia_->setTextColor(Color::white());
    shangjia_->setTextAlignment(platform::TextAlignment::Center);
    shangjia_->setFont(Font::systemFont(10));
    managerButton_->setTitle("管理");
    managerButton_->setTitleColor(Color::white());
    managerButton_->setBackgroundColor(platform::colorFromHex("#F5A623"));
    managerButton_->titleLabel()->setFont(Font::systemFont(10));
    for (const auto& label : {adress_, time_}) {
        label->setTextColor(kTextGrey);
        label->setFont(Font::systemFont(11));
    }
    text_->setNumberOfLines(0);
    text_->setTextColor(platform::colorFromHex("#212121"));
    text_->setFont(Font::systemFont(15));
    for (const auto& button : {againstBTN_, agreeBTN_, answerBTN_}) {
        button->setTitleColor(kButtonGrey);
        button->titleLabel()->setFont(Font::systemFont(14));
    }
    // The prototype's image, until a row says which one it is.
    follwBTN_->setImageNamed("红包.png");
    separator_->setBackgroundColor(platform::colorFromHex("#E5E5E5"));

    iconWidth_ = constantConstraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    dishuW_ = constantConstraint(shangjia_, LayoutAttribute::Width, 28, "dishuW");
    content->addConstraint(iconWidth_);
    content->addConstraint(dishuW_);
}

VKProblemAnswerCell::~VKProblemAnswerCell() = default;

void VKProblemAnswerCell::awakeFromNib() {
    // The avatar: 36 wide on the phone's widths, round.
    if (screenWidth() != Width::other) iconWidth_->setConstant(36);
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    // Badge and moderator button.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{shangjia_, managerButton_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    // The service object.
    manager_ = RequestManager::shareWithMessagesManager();
    // The answer label's collect handler and the keyword tap.
    const auto self = weakAs<VKProblemAnswerCell>();
    text_->setShoucang([self] {
        if (auto cell = self.lock()) cell->collect();
    });
    text_->setTapAction(kHelpAction, [self](int64_t index) {
        if (auto cell = self.lock()) cell->tapblockWitthIndex(index);
    });
    // Scrolling the list closes the moderator panel.
    hiddinMoreViewObserver_ = observeForScreen(notification::kHiddinMoreView, self, WhileScreen::alive,
                                               &VKProblemAnswerCell::hiddinMoreView);

    // The actions the prototype binds.
    using E = platform::ControlEvent;
    agreeBTN_->addTarget(self, E::TouchUpInside, &VKProblemAnswerCell::agreeHe);
    againstBTN_->addTarget(self, E::TouchUpInside, &VKProblemAnswerCell::againstHe);
    answerBTN_->addTarget(self, E::TouchUpInside, &VKProblemAnswerCell::answerHe);
    follwBTN_->addTarget(self, E::TouchUpInside, &VKProblemAnswerCell::follwingHe);
    managerButton_->addTarget(self, E::TouchUpInside, &VKProblemAnswerCell::managerIT);
}

void VKProblemAnswerCell::setSelfTag(long tag) {
    setTag(static_cast<int>(tag));
    follwBTN_->setTag(static_cast<int>(tag) + 100);
}

void VKProblemAnswerCell::setCellInfoWithAnsWerModel(const std::shared_ptr<AnswerModel>& model) {
    if (!model) return;
    // Sizes by screen width.
    const Width w = screenWidth();
    if (w != Width::other) {
        const bool wide = w == Width::wide;
        name_->setFont(Font::systemFont(wide ? 14 : 13));
        time_->setFont(Font::systemFont(11));
        adress_->setFont(Font::systemFont(11));
        shangjia_->setFont(Font::systemFont(wide ? 11 : 10));
        if (wide) text_->setFont(Font::systemFont(16));
        for (const auto& button : {againstBTN_, agreeBTN_, answerBTN_})
            button->titleLabel()->setFont(Font::systemFont(w == Width::narrow ? 13 : 14));
        if (!wide) dishuW_->setConstant(26);
    }

    // The answer.
    model_ = model;
    // The moderator panel of the previous row closes.
    closeManagerView();

    // The avatar. The previous row's picture goes at once, so that a red packet never hands over
    // another person's face; the loader drops a load that a later fill replaced.
    iconImage_.reset();
    const auto self = weakAs<VKProblemAnswerCell>();
    icon_->setImageWithURL(sized_picture::address(shown::text(model->iconStr), "@1e_1c_100w_100h"),
                           "loading.png", {},
                           [self, model](platform::ImagePtr image, const std::optional<platform::Error>&) {
                               auto cell = self.lock();
                               if (cell && image && cell->model_ == model)
                                   cell->iconImage_ = std::move(image);
                           });

    // The answer text.
    text_->setAttributedText(answerText(*model));

    // Name and place.
    name_->setText(shown::text(model->name));
    adress_->setText(shown::text(model->adress));

    // Time.
    setTimeWithDateStr(model->time);

    // Buttons from the recorded vote; both wait while a vote of this answer is out, from whatever
    // cell or screen sent it.
    setAgreeAndAgainstWithZancai(model->isZanCai);
    const std::string answerID = cell_helpers::text(model->answerID);
    ActsUnderWay::shared().show(*agreeBTN_, ItemAct::Kind::answerVote, answerID);
    ActsUnderWay::shared().show(*againstBTN_, ItemAct::Kind::answerVote, answerID);

    // The moderator button, for a signed-in user who may manage replies.
    managerButton_->setHidden(!manager_->uid() ||
                              cell_helpers::text(User::shareUserInfo()->rePlyManager()) != "1");

    // Identity badge.
    const std::string identity = cell_helpers::text(model->identities);
    const auto badge = identity_badge::badgeFor(identity);
    shangjia_->setText(badge.title);
    shangjia_->setBackgroundColor(badge.colour);
    shangjia_->setHidden(badge.isOther);

    // The red-packet button: its tag, and delete on the user's own answer.
    follwBTN_->setTag(tag() + 100);
    follwBTN_->setImageNamed(cell_helpers::text(model->isCover) == "-1" ? "删除回复.png" : "红包.png");
    // It waits while a delete of this answer is out, from whatever cell sent it.
    ActsUnderWay::shared().show(*follwBTN_, ItemAct::Kind::answerDelete, answerID);
    setNeedsLayout();
}

AttributedString VKProblemAnswerCell::answerText(const AnswerModel& answer) const {
    const double bodySize = markupBodySize(screenWidth());
    const std::string own = shown::text(answer.text);
    // Keyword marking: every occurrence of each keyword, found in the plain text.
    const auto keywordRanges = [&answer](const std::string& plain) {
        std::vector<TextRange> ranges;
        for (const auto& keyword : answer.keyWords)
            for (const TextRange& r : rangesOfString_inString(keywordText(keyword), plain))
                ranges.push_back(r);
        return ranges;
    };
    const auto convert = [](const std::string& tagged, const StyleBook& styles) {
        return platform::attributedStringFromMarkup(tagged, styles).text;
    };

    // A reply to a person: "回复@name：…" with the name green wherever it occurs.
    if (answer.isAnswerSomeOne) {
        // A text too short to hold the prefix, or without "@" before the colon, names nobody: it is
        // shown as the answer's own text, as a reply without a colon is.
        if (platform::utf16Length(own) >= 2) {
            const std::string t = platform::utf16SubstringTo(own, 2) == "回复" ? own : "回复" + own;
            const auto pieces = platform::split(t, "：");
            if (pieces.size() >= 2) {
                const auto named = platform::split(pieces[0], "@");
                if (named.size() >= 2 && !named[1].empty())
                    return convert(taggedText(t, rangesOfString_inString(named[1], t), keywordRanges(t)),
                                   answerStyles(bodySize, true));
            }
        }
        return convert(taggedText(own, {}, keywordRanges(own)), answerStyles(bodySize, false));
    }
    // No keywords: the text in the label's own font, no colours, no taps.
    if (answer.keyWords.empty()) return convert(platform::escapeMarkup(own), {});
    // Keywords marked.
    return convert(taggedText(own, {}, keywordRanges(own)), answerStyles(bodySize, false));
}

std::vector<TextRange> VKProblemAnswerCell::rangesOfString_inString(const std::string& needle,
                                                                    const std::string& text) {
    std::vector<TextRange> ranges;
    const size_t length = platform::utf16Length(needle);
    for (const size_t found : platform::utf16FindAll(text, needle)) ranges.emplace_back(found, length);
    return ranges;
}

void VKProblemAnswerCell::tapblockWitthIndex(int64_t index) {
    if (!model_ || model_->keyWords.empty() || index < 0) return;
    const std::string shown = text_->text();
    const auto i = static_cast<size_t>(index);
    for (const auto& keyword : model_->keyWords) {
        for (const TextRange& r : rangesOfString_inString(keywordText(keyword), shown)) {
            if (r.location <= i && r.end() >= i) {
                NotificationCenter::defaultCenter().post(
                    notification::kJumpToBinghai,
                    {{"key", platform::storedText(keyword, "keyvalue")},
                     {"type", platform::storedText(keyword, "type")},
                     {kSenderKey, platform::NotificationValue(sharedAs<View>())}});
                break;
            }
        }
    }
}

void VKProblemAnswerCell::setTimeWithDateStr(const std::optional<std::string>& dateStr) {
    time_->setText(cell_helpers::relativeTimeText(dateStr));
}

void VKProblemAnswerCell::setAgreeAndAgainstWithZancai(const std::optional<std::string>& zancai) {
    const double s = buttonIconSide(screenWidth());
    answerBTN_->setAttributedTitle(
        setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect("回复", "回复.png", Rect(0, -3, s, s)));
    const std::string state = cell_helpers::text(zancai);
    struct Look {
        const char* agreeImage;
        double agreeY;
        const char* againstImage;
        double againstY;
    };
    Look look{"未赞.png", -1, "未踩.png", -2};
    if (state == "0") {
        isZanCai_ = 0;
        look = {"未赞.png", -2, "未踩.png", -3};
    } else if (state == "1") {
        isZanCai_ = 1;
        look = {"已赞.png", -2, "未踩.png", -3};
    } else if (state == "2") {
        isZanCai_ = 2;
        look = {"未赞.png", -1, "已踩.png", -2};
    }
    const std::string agree = "赞同 " + shown::countText(model_ ? model_->agreeCount : std::nullopt);
    const std::string against = "反对 " + shown::countText(model_ ? model_->disAgreeCount : std::nullopt);
    agreeBTN_->setAttributedTitle(setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        agree, look.agreeImage, Rect(0, look.agreeY, s, s)));
    againstBTN_->setAttributedTitle(setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        against, look.againstImage, Rect(0, look.againstY, s, s)));
    setNeedsLayout();
}

AttributedString VKProblemAnswerCell::setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
    const std::string& title, const std::string& imageName, const Rect& imageRect) {
    return cell_helpers::iconTitle(title, imageName, imageRect);
}

// --- layout ---

std::optional<double> VKProblemAnswerCell::layoutContentForWidth(double width) {
    const double m = 10;
    const double iw = iconWidth_->constant();
    follwBTN_->setFrame(Rect(width - m - 30, 12, 30, 30));
    const double nameX =
        person_line::layout(
            {icon_,
             name_,
             {{shangjia_, dishuW_->constant(), 5, person_line::WhenHidden::givesUpPlace},
              {managerButton_, 34, 0}},
             adress_,
             time_},
            // The run (管理 whole) ends before the follow button.
            person_line::kQuestionPage.sizes(
                {.left = m,
                 .avatarSide = iw,
                 .width = width,
                 .lineGap = 3,
                 .runEnd = follwBTN_->isHidden() ? width - m : follwBTN_->frame().minX() - 4}))
            .nameX;

    const double textW = width - nameX - m;
    const double textY = std::max(12 + iw, 47.0) + 8;
    text_->setFrame(Rect(nameX, textY, textW, std::ceil(text_->sizeThatFits({textW, 0}).height)));

    // Reply, agree and oppose, right-aligned under the text.
    const double barY = text_->frame().maxY() + 8;
    double right = width - m;
    for (const auto& button : {answerBTN_, agreeBTN_, againstBTN_}) {
        const double bw = fittingWidth(button, width / 3) + 12;
        right -= bw;
        button->setFrame(Rect(right, barY, bw, 28));
        right -= 6;
    }
    const double bottom = barY + 28 + 6;
    separator_->setFrame(Rect(nameX, bottom - 0.5, width - nameX, 0.5));
    if (managerView_) contentView()->bringSubviewToFront(managerView_);
    return bottom;
}
