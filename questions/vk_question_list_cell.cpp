#include "questions/vk_question_list_cell.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/confirmed_act.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/person_line.h"
#include "common/screen_observer.h"
#include "platform/foundation/color.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/image/image.h"
#include "platform/ui/busy.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "questions/vk_manager_view.h"
#include "service/item_acts.h"
#include "service/question_post_marks.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/user.h"

using platform::AttributedString;
using platform::BusyHold;
using platform::Button;
using platform::Color;
using platform::Font;
using platform::ImageView;
using platform::Label;
using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::LayoutRelation;
using platform::NotificationCenter;
using platform::Rect;
using platform::Screen;
using platform::View;

namespace {

using identity_badge::kGreen;
const Color kListTextGrey = platform::colorFromHex("#999999");
const Color kBackground = platform::colorFromHex("#EBEBF1");

using cell_helpers::text;

// The question as a row shows it: without spaces and line ends, and of a long text only the head
// its label can show (Label::listRowText), so a fill never walks or copies the rest.
std::string shownQuestionText(std::string_view question) {
    // A UTF-16 unit takes at most three bytes: this many bytes hold every unit the label keeps.
    constexpr size_t kHeadBytes = 3 * (Label::kMostListRowUnits + 2);
    std::string body;
    body.reserve(std::min(question.size(), kHeadBytes));
    for (const char c : question) {
        if (body.size() == kHeadBytes) break;
        if (c != ' ' && c != '\n' && c != '\r') body += c;
    }
    return Label::listRowText(body);
}

using Width = cell_helpers::ScreenWidth;
using cell_helpers::constantConstraint;
using cell_helpers::fittingWidth;
using cell_helpers::screenWidth;

}  // namespace

VKQuestionListCell::VKQuestionListCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());

    icon_ = View::create<Button>(Rect());
    nameLabel_ = View::create<Label>();
    dizhuLabel_ = View::create<Label>();
    shangjiaLabel_ = View::create<Label>();
    managerButton_ = View::create<Button>(Rect());
    locationLabel_ = View::create<Label>();
    timeLabel_ = View::create<Label>();
    followBTN_ = View::create<Button>(Rect());
    textL_ = View::create<Label>();
    barLine_ = View::create<View>();
    bottomGap_ = View::create<View>();
    myAnswerBTN_ = View::create<Button>(Rect());
    shareBTN_ = View::create<Button>(Rect());
    answerButton_ = View::create<Button>(Rect());
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
             icon_, nameLabel_, dizhuLabel_, shangjiaLabel_, managerButton_, locationLabel_, timeLabel_,
             followBTN_, textL_, barLine_, myAnswerBTN_, shareBTN_, answerButton_, bottomGap_})
        content->addSubview(v);

    nameLabel_->setTextColor(platform::colorFromHex("#333333"));
    for (const auto& badge : {dizhuLabel_, shangjiaLabel_}) {
        badge->setTextColor(Color::white());
        badge->setTextAlignment(platform::TextAlignment::Center);
        badge->setFont(Font::systemFont(10));
    }
    dizhuLabel_->setBackgroundColor(kGreen);
    shangjiaLabel_->setBackgroundColor(kGreen);
    managerButton_->setTitle("管理");
    managerButton_->setTitleColor(Color::white());
    managerButton_->setBackgroundColor(platform::colorFromHex("#F5A623"));
    managerButton_->titleLabel()->setFont(Font::systemFont(10));
    locationLabel_->setTextColor(kListTextGrey);
    timeLabel_->setTextColor(kListTextGrey);
    locationLabel_->setFont(Font::systemFont(11));
    timeLabel_->setFont(Font::systemFont(11));
    // The prototype's follow image, shown until a row says otherwise.
    followBTN_->setImageNamed("关注.png");
    // A row shows at most a screen's worth of the question (the detail screen shows it all): a long
    // text ends in "…", and a row costs the same however long the text is.
    textL_->setNumberOfLines(kMostTextLines);
    textL_->setTextColor(platform::colorFromHex("#212121"));
    barLine_->setBackgroundColor(platform::colorFromHex("#E5E5E5"));
    bottomGap_->setBackgroundColor(kBackground);
    for (const auto& button : {myAnswerBTN_, shareBTN_, answerButton_})
        button->setTitleColor(platform::colorFromHex("#666666"));

    iconWidth_ = constantConstraint(icon_, LayoutAttribute::Width, 40, "iconWidth");
    adressLabelToTopDistance_ =
        constantConstraint(locationLabel_, LayoutAttribute::Top, 2, "adressLabelToTopDistance");
    iconToButtomDistance_ = constantConstraint(textL_, LayoutAttribute::Top, 10, "iconToButtomDistance");
    dizhuW_ = constantConstraint(dizhuLabel_, LayoutAttribute::Width, 28, "dizhuW");
    concernWidth_ = constantConstraint(followBTN_, LayoutAttribute::Width, 40, "concernWidth");
    managagerBTNLeftDistans_ =
        constantConstraint(managerButton_, LayoutAttribute::Leading, 5, "managagerBTNLeftDistans");
    for (const auto& c : {iconWidth_, adressLabelToTopDistance_, iconToButtomDistance_, dizhuW_,
                          concernWidth_, managagerBTNLeftDistans_})
        content->addConstraint(c);
}

VKQuestionListCell::~VKQuestionListCell() = default;

void VKQuestionListCell::awakeFromNib() {
    const auto self = weakAs<VKQuestionListCell>();
    using E = platform::ControlEvent;
    followBTN_->addTarget(self, E::TouchUpInside, &VKQuestionListCell::followButtonTapped);
    myAnswerBTN_->addTarget(self, E::TouchUpInside, &VKQuestionListCell::postJumpToQuestionInfo);
    answerButton_->addTarget(self, E::TouchUpInside, &VKQuestionListCell::allAnswer);
    icon_->addTarget(self, E::TouchUpInside, &VKQuestionListCell::postJumpToUserInfo);
    shareBTN_->addTarget(self, E::TouchUpInside, &VKQuestionListCell::share);
    managerButton_->addTarget(self, E::TouchUpInside, &VKQuestionListCell::managerIT);
    photoURLStrArr_.clear();
    setCornerRadiues();
    for (const auto& view : pictureViews()) view->setImage(nullptr);
    icon_->setImage(nullptr);
}

void VKQuestionListCell::setCornerRadiues() {
    const Width w = screenWidth();
    if (w != Width::other) iconWidth_->setConstant(36);
    if (w == Width::wide) adressLabelToTopDistance_->setConstant(4);
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
    for (const auto& v :
         std::initializer_list<std::shared_ptr<View>>{dizhuLabel_, shangjiaLabel_, managerButton_}) {
        v->setCornerRadius(2);
        v->setClipsToBounds(true);
    }
    isCover_ = false;
    manager_ = RequestManager::shareWithMessagesManager();
    words_ = SomeEssentialWords::shareWords();
    user_ = User::shareUserInfo();
    const auto self = weakAs<VKQuestionListCell>();
    hiddinMoreViewObserver_ = observeForScreen(notification::kHiddinMoreView, self, WhileScreen::alive,
                                               &VKQuestionListCell::hiddinMoreView);
}

void VKQuestionListCell::setSelfTag(long tag) {
    setTag(static_cast<int>(tag));
    followBTN_->setTag(static_cast<int>(tag) + 100);
}

void VKQuestionListCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    if (!model) return;
    if (clearsImagesOnFill()) clearPictures();
    const Width w = screenWidth();
    setFontsForScreenWidth(w);
    model_ = model;
    fillPersonLine(*model);
    fillPictures(model);
    fillQuestionText(*model);
    fillButtonBar(*model, w);
    fillIdentity(*model);
    fillFollowButton(*model);
    fillConfirmStamp(*model);
    setNeedsLayout();
}

void VKQuestionListCell::clearPictures() {
    for (const auto& view : pictureViews()) view->setImage(nullptr);
    icon_->setImage(nullptr);
}

// Fonts and constraints by screen width; any other width keeps the prototype's.
void VKQuestionListCell::setFontsForScreenWidth(Width w) {
    if (w == Width::other) return;
    const bool wide = w == Width::wide;
    nameLabel_->setFont(Font::systemFont(wide ? 14 : 13));
    timeLabel_->setFont(Font::systemFont(11));
    locationLabel_->setFont(Font::systemFont(11));
    textL_->setFont(Font::systemFont(w == Width::narrow ? 14 : w == Width::middle ? 15 : 16));
    dizhuLabel_->setFont(Font::systemFont(wide ? wideBadgeFontSize() : 10));
    shangjiaLabel_->setFont(Font::systemFont(wide ? 11 : 10));
    managerButton_->titleLabel()->setFont(Font::systemFont(wide ? 11 : 10));
    for (const auto& button : {myAnswerBTN_, shareBTN_, answerButton_})
        button->titleLabel()->setFont(Font::systemFont(w == Width::narrow ? 13 : 14));
    if (!wide) dizhuW_->setConstant(26);
    concernWidth_->setConstant(w == Width::narrow ? 32 : w == Width::middle ? 36 : 40);
    if (w == Width::narrow) iconToButtomDistance_->setConstant(8);
}

// The name, the avatar, the time and the place.
void VKQuestionListCell::fillPersonLine(const ListModel& model) {
    nameLabel_->setText(shown::text(model.name1()));
    // Without a head picture the placeholder stays and nothing is asked for.
    const std::string avatar = shown::text(model.icon1());
    icon_->setImageWithURL(avatar.empty() ? std::string() : avatar + avatarSuffix(), "loading.png");
    setTimeWithDateStr(model.timeText1());
    locationLabel_->setText(shown::text(model.adress1()));
}

// The draft's own pictures while the row is being sent (looked up once), else the stored addresses.
void VKQuestionListCell::fillPictures(const std::shared_ptr<ListModel>& model) {
    const size_t views = pictureViews().size();
    if (text(model->otherKey1()) == kQuestionSendingMark) {
        photoURLStrArr_.clear();
        if (views > 0) {
            const ImageList pictures = manager_->picturesOfQuestionBeingSent(model);
            setImagesWithPhotosArr_IsStr({}, false, pictures);
            picturesDidFill(false, pictures.size());
        }
    } else {
        photoURLStrArr_ = platform::split(shown::text(model->photoStr1()), "*");
        if (views > 0) {
            setImagesWithPhotosArr_IsStr(photoURLStrArr_, true);
            picturesDidFill(true, photoURLStrArr_.size());
        }
    }
}

// The text without spaces and line ends, with a line spacing of 5.
void VKQuestionListCell::fillQuestionText(const ListModel& model) {
    platform::TextAttributes spacing;
    spacing.paragraphStyle = platform::ParagraphStyle{};
    spacing.paragraphStyle->lineSpacing = 5;
    textL_->setAttributedText(
        AttributedString(shownQuestionText(shown::textView(model, ListModel::Key::text1)), spacing));
}

// The bar's three titles, each after its icon.
void VKQuestionListCell::fillButtonBar(const ListModel& model, Width w) {
    const double s = w == Width::narrow || w == Width::middle ? 14 : w == Width::wide ? 15 : 0;
    myAnswerBTN_->setAttributedTitle(setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        "我回答", "回复.png", Rect(0, -3, s, s)));
    shareBTN_->setAttributedTitle(setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        "求助", "分享.png", Rect(0, -1, s - 1, s - 1)));
    answerButton_->setAttributedTitle(setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        "已回答 " + shown::countText(model.replayCount1()), "已回答.png", Rect(0, -3, s - 1, s - 1)));
}

// The moderator button (an open menu closes), the identity badge and the identity name.
void VKQuestionListCell::fillIdentity(const ListModel& model) {
    managerButton_->setHidden(text(user_->doctorManager()) != "1");
    // The moderator's button waits while a delete of the question it shows is under way.
    ActsUnderWay::shared().show(*managerButton_, ItemAct::Kind::questionDelete, text(model.questionID()));
    closeManagerView();

    const std::string identity = text(model.identities1());
    const auto badge = identity_badge::badgeFor(identity);
    dizhuLabel_->setText(badge.title);
    dizhuLabel_->setBackgroundColor(badge.colour);
    dizhuLabel_->setHidden(badge.isOther);
    // The identity name goes with the identities "0", "1" and "2" only.
    bool nameShown = false;
    if (identity == "0" || identity == "1" || identity == "2") {
        const std::string name = shown::text(model.identitiesName());
        nameShown = platform::utf16Length(name) >= 2;
        if (nameShown) {
            shangjiaLabel_->setText(name);
            shangjiaLabel_->setBackgroundColor(kGreen);
        }
    }
    shangjiaLabel_->setHidden(!nameShown);
    // The moderator button's gap follows the identity name.
    managagerBTNLeftDistans_->setConstant(nameShown ? 5 : -28);
}

// The follow button's tag and state come from the row, so a reused cell never shows another row's.
void VKQuestionListCell::fillFollowButton(const ListModel& model) {
    followBTN_->setTag(tag() + 100);
    const std::string concerned = text(model.isConcemed());
    followBTN_->setHidden(concerned == "-1");
    isCover_ = concerned == "1";
    followBTN_->setImageNamed(isCover_ ? "已关注.png" : "关注.png");
    // Busy while a follow of the asker is out, from whatever row or screen it was sent.
    ActsUnderWay::shared().show(*followBTN_, ItemAct::Kind::follow, text(model.personID1()));
}

// The stamp of a confirmed diagnosis, made the first time a row needs it.
void VKQuestionListCell::fillConfirmStamp(const ListModel& model) {
    if (model.otherKey3() || model.confirm1()) {
        if (!confirmImageView_) {
            layoutContentForWidth(contentView()->width() > 0 ? contentView()->width() : Screen::width());
            confirmImageView_ = View::create<ImageView>(Rect(0, 0, 100, 80));
            confirmImageView_->setImageNamed("确诊.png");
            confirmImageView_->setCenter(stampCenter());
            contentView()->addSubview(confirmImageView_);
        }
        confirmImageView_->setHidden(false);
    } else if (confirmImageView_) {
        confirmImageView_->setHidden(true);
    }
}

platform::Point VKQuestionListCell::stampCenter() const {
    const Rect f = textL_->frame();
    return {f.midX(), f.midY() - 30};
}

void VKQuestionListCell::setImagesWithPhotosArr_IsStr(const std::vector<std::string>& photos, bool isStr,
                                                      const ImageList& pictures) {
    const auto views = pictureViews();
    for (size_t i = 0; i < views.size(); ++i)
        setimageView_ForUrlStr_IsStr_ImageIndex(
            views[i], i < photos.size() ? std::optional(photos[i]) : std::nullopt, isStr, i, pictures);
}

void VKQuestionListCell::setimageView_ForUrlStr_IsStr_ImageIndex(const std::shared_ptr<ImageView>& view,
                                                                 const std::optional<std::string>& urlStr,
                                                                 bool isStr, size_t index,
                                                                 const ImageList& pictures) {
    view->setClipsToBounds(true);
    if (isStr) {
        // A row with fewer photos than views keeps the placeholder in the rest.
        if (!urlStr || urlStr->empty()) {
            view->setImageNamed("loading.png");
            return;
        }
        platform::ImageLoadOptions options;
        options.retryFailed = true;
        options.lowPriority = true;
        view->setImageWithURL(*urlStr + photoSuffix(), "loading.png", options);
        return;
    }
    // The pictures of the post that owns the row; none (the post ended) leaves the placeholder.
    if (index < pictures.size() && pictures[index])
        view->setImage(pictures[index]);
    else
        view->setImageNamed("loading.png");
}

void VKQuestionListCell::setTimeWithDateStr(const std::optional<std::string>& dateStr) {
    timeLabel_->setText(cell_helpers::relativeTimeText(dateStr));
}

AttributedString VKQuestionListCell::setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
    const std::string& title, const std::string& imageName, const Rect& imageRect) {
    return cell_helpers::iconTitle(title, imageName, imageRect);
}

// --- follow, open, share ---

void VKQuestionListCell::followButtonTapped(platform::Control& sender) {
    followingHe(sender);
}

void VKQuestionListCell::followingHe(platform::Control& sender) {
    if (!manager_->uid()) {
        showToast("未登录", false);
        return;
    }
    const int followTag = tag() + 100;
    auto button = std::dynamic_pointer_cast<Button>(contentView()->viewWithTag(followTag));
    const bool doConcern = sender.tag() == followTag && !isCover_;
    const auto personID = model_ ? model_->personID1() : std::nullopt;
    const auto self = weakAs<VKQuestionListCell>();
    const auto manager = manager_;
    // One follow of the person at a time, from any row of theirs: the button waits for the answer.
    // Every copy of the person takes the follow, whether or not this cell still shows the row.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::follow, text(personID));
    if (!busy) return;
    manager_->postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(
        doConcern, personID,
        platform::releasingAfter(
            std::move(busy), [self, manager, button, doConcern, personID](bool isSuccess) {
                if (!isSuccess) return;
                if (auto cell = self.lock(); cell && cell->model_ && cell->model_->personID1() == personID) {
                    if (button) button->setImageNamed(doConcern ? "已关注.png" : "关注.png");
                    cell->isCover_ = doConcern;
                }
                manager->actConfirmed(ItemAct::follow(personID.value_or(""), doConcern), [](bool saved) {
                    if (saved) NotificationCenter::defaultCenter().post(notification::kReload);
                });
            }));
}

void VKQuestionListCell::answer() {
    postJumpToQuestionInfo();
}
void VKQuestionListCell::allAnswer() {
    postJumpToQuestionInfo();
}
void VKQuestionListCell::jumpToUserInfo() {
    postJumpToUserInfo();
}

void VKQuestionListCell::postJumpToQuestionInfo() {
    NotificationCenter::defaultCenter().post(notification::kJumpToQuetionInfo,
                                             {{"key", std::to_string(tag())}});
}

void VKQuestionListCell::postJumpToUserInfo() {
    NotificationCenter::defaultCenter().post(
        notification::kJumpToUserInfo, {{"personID", text(model_ ? model_->personID1() : std::nullopt)}});
}

void VKQuestionListCell::share() {
    if (!model_) return;
    NotificationCenter::defaultCenter().post(notification::kShare, {{"questId", text(model_->questionID())},
                                                                    {"cropId", text(model_->cropID())},
                                                                    {"context", text(model_->text1())}});
}

void VKQuestionListCell::hiddinMoreView() {
    closeManagerView();
}

void VKQuestionListCell::closeManagerView() {
    if (!managerView_) return;
    managerView_->setHidden(true);
    managerView_->removeFromSuperview();
    managerView_.reset();
}

void VKQuestionListCell::touchesEnded(const platform::Touch& touch) {
    TableViewCell::touchesEnded(touch);
    if (!managerView_) return;
    const platform::Point p = touch.locationIn(managerView_.get());
    if (!managerView_->pointInside(p)) closeManagerView();
}

// --- moderator menu ---

std::vector<VKQuestionListCell::Entry> VKQuestionListCell::managerEntries() const {
    std::vector<Entry> entries;
    const auto holds = [](const std::optional<std::string>& right) { return text(right) == "1"; };
    const auto row = [this](auto get) { return model_ ? text(((*model_).*get)()) : std::string(); };
    if (holds(user_->invitationTop())) entries.push_back({1, rowIsPinned() ? "取消置顶" : "置顶"});
    if (holds(user_->invitationRemove())) entries.push_back({2, "移除"});
    if (holds(user_->move())) entries.push_back({3, "移帖"});
    if (holds(user_->invitationDelete())) entries.push_back({4, "删帖"});
    if (holds(user_->invitationGag()))
        entries.push_back({5, row(&ListModel::attribute1) == "1" ? "取消禁言" : "禁言"});
    return entries;
}

bool VKQuestionListCell::rowIsPinned() const {
    return model_ && text(model_->contenKey1()) == "1";
}

void VKQuestionListCell::managerIT() {
    // The entries the rights allow.
    const auto entries = managerEntries();
    // The button toggles.
    if (managerView_) {
        closeManagerView();
        return;
    }
    // The strip from its nib, centred on the screen, 35 points below the button's centre.
    managerView_ =
        std::dynamic_pointer_cast<VKManagerView>(platform::Nib::instantiate(VKManagerView::kNibName));
    if (!managerView_) return;
    const double W = Screen::width();
    managerView_->setFrame(Rect(20, 0, W - 20, 50));
    managerView_->setCenter({W / 2, managerButton_->centerY() + 35});
    // Titles, then each position runs the entry it names.
    std::vector<std::string> titles;
    std::vector<long> actions;
    for (const auto& e : entries) {
        titles.push_back(e.title);
        actions.push_back(e.action);
    }
    managerView_->setButtonstitleWithTitlesArr(titles);
    // The pin entry waits while a pin of the question is out, from whatever row sent it.
    if (model_ && !actions.empty() && actions[0] == 1 && managerView_->firstButton())
        ActsUnderWay::shared().show(*managerView_->firstButton(), ItemAct::Kind::pin,
                                    text(model_->questionID()));
    // The silence entry, the last, waits while a silence of the asker is out, from whatever row or
    // answer panel sent it.
    const std::vector<std::shared_ptr<platform::Button>> positions = {
        managerView_->firstButton(), managerView_->secoundButton(), managerView_->thirdButton(),
        managerView_->fourthButton(), managerView_->fifthButton()};
    if (model_ && !actions.empty() && actions.back() == 5 && actions.size() <= positions.size() &&
        positions[actions.size() - 1])
        ActsUnderWay::shared().show(*positions[actions.size() - 1], ItemAct::Kind::mute,
                                    text(model_->personID1()));
    contentView()->addSubview(managerView_);
    const auto self = weakAs<VKQuestionListCell>();
    managerView_->setDidTapButton([self, actions](long position) {
        auto cell = self.lock();
        if (!cell || position < 1 || position > static_cast<long>(actions.size())) return;
        cell->managerThisQuestion(actions[static_cast<size_t>(position - 1)]);
    });
}

void VKQuestionListCell::managerThisQuestion(long action) {
    if (!model_) return;
    const auto questionID = model_->questionID();
    const auto self = weakAs<VKQuestionListCell>();
    switch (action) {
        case 1: {
            // What the entry says: only a row known to be pinned is unpinned. The row stores what the
            // server did (pinned "1", unpinned "0") once it says so.
            const bool pin = !rowIsPinned();
            // The question's pin, not this row's: while one is out, no row of the question sends
            // another. The strip's entries and the button that opens it wait for its end too, its
            // stored mark included.
            auto act = ActsUnderWay::shared().take(ItemAct::Kind::pin, text(questionID));
            if (!act) return;
            const auto letGo = [act] { act->release(); };
            auto busy = managerView_
                            ? BusyHold::over({managerButton_, managerView_->firstButton(),
                                              managerView_->secoundButton(), managerView_->thirdButton(),
                                              managerView_->fourthButton(), managerView_->fifthButton()},
                                             letGo)
                            : BusyHold::over({managerButton_}, letGo);
            manager_->postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(
                pin, questionID,
                platform::releasingAfter(busy, [self, pin, questionID, manager = manager_](bool isSuccess) {
                    if (!isSuccess) return;
                    // The pin reaches the stored rows and the open screens, the circle page gone or not.
                    manager->actConfirmed(
                        ItemAct::pin(questionID.value_or(""), pin ? "1" : "0"), [self](bool saved) {
                            auto cell = self.lock();
                            if (!cell || !saved) return;
                            cell->showToast("操作成功！", true);
                            NotificationCenter::defaultCenter().post(notification::kReload, {{"key", "123"}});
                        });
                    if (auto cell = self.lock()) cell->closeManagerView();
                }));
            break;
        }
        case 2:
            confirm("是否移除", "此条问题将不会在首页显示", kRemoveAlertTag);
            break;
        case 3:
            manager_->setNeedChangeQuestionID(questionID);
            NotificationCenter::defaultCenter().post(notification::kChangeCropCircle,
                                                     {{"questionID", text(questionID)}});
            break;
        case 4:
            confirm("是否删除", "将会永久删除此条问题", kDeleteAlertTag);
            break;
        case 5:
            if (text(model_->attribute1()) == "1")
                confirm("是否取消禁言", "将会取消禁止此人发送问题!", kSilenceAlertTag);
            else
                confirm("是否禁言", "将会禁止此人发送问题!", kSilenceAlertTag);
            break;
        default:
            break;
    }
}

void VKQuestionListCell::confirm(const std::string& title, const std::string& message, long tag) {
    // The confirmation carries the question the row shows now, at the tap that asks, its asker and
    // the silence flag as shown: 确认 acts on them, whatever the cell shows by then. The alert holds
    // the cell until it is answered.
    if (!model_) return;
    const auto self = sharedAs<VKQuestionListCell>();
    Asked asked{model_->questionID(), model_->personID1(), text(model_->attribute1()) == "1" ? "0" : "1",
                this->tag()};
    confirmAct(title, message, tag, {{"确认", [self, tag, asked] { self->confirmed(tag, asked); }}});
}

void VKQuestionListCell::confirmed(long tag, const Asked& asked) {
    const auto self = weakAs<VKQuestionListCell>();
    // A confirmed action closes the strip at once.
    closeManagerView();
    if (tag == kDeleteAlertTag || tag == kRemoveAlertTag) {
        // The delete is of the question the row showed at the tap, whatever the cell shows when it
        // is answered; its end is the service's, so every list and screen of the question hears it.
        const auto questionID = asked.questionID;
        if (text(questionID).empty()) return;
        auto busy = ActsUnderWay::shared().take(ItemAct::Kind::questionDelete, *questionID);
        if (!busy) return;
        const auto manager = manager_;
        const long row = asked.row;
        auto finished =
            platform::releasingAfter(std::move(busy), [self, manager, questionID, row](bool isSuccess) {
                if (!isSuccess) return;
                manager->actConfirmed(ItemAct::questionDelete(*questionID), [self, row](bool saved) {
                    if (!saved) return;
                    if (auto cell = self.lock())
                        cell->finishConfirmedDelete(row);
                    else
                        NotificationCenter::defaultCenter().post(notification::kReload,
                                                                 {{"row", std::to_string(row)}});
                });
            });
        // The strip is gone: the button that opens it waits for the delete's end (it shows the
        // question's delete under way), the stored rows' removal included.
        if (tag == kDeleteAlertTag)
            manager_->postDeletOneQuestionWithQustionID_BlockHandleIsSuccess(questionID, finished);
        else
            manager_->postRemoveQuestionWithQustionID_BlockHandleIsSuccess(questionID, finished);
    } else if (tag == kSilenceAlertTag) {
        // The silence is the asker's, not this row's: taken at the confirmation, so one asked twice
        // before the first went sends nothing the second time; its end marks the asker's stored rows
        // whatever the cell shows by then, or whether it is still there.
        const auto personID = asked.personID;
        const std::string flag = asked.silenceFlag;
        auto busy = ActsUnderWay::shared().take(ItemAct::Kind::mute, text(personID));
        if (!busy) return;
        manager_->postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess(
            personID, flag,
            platform::releasingAfter(
                std::move(busy), [self, personID, flag, manager = manager_](bool isSuccess) {
                    if (!isSuccess) return;
                    // The person's stored rows, and every answer of the person on screen.
                    manager->actConfirmed(ItemAct::mute(text(personID), flag == "1"), [self](bool saved) {
                        if (!saved) return;
                        NotificationCenter::defaultCenter().post(notification::kReload);
                        if (auto cell = self.lock()) cell->showToast("操作成功！", true);
                    });
                }));
    }
}

void VKQuestionListCell::finishConfirmedDelete(long tag) {
    showToast("操作成功！", true);
    NotificationCenter::defaultCenter().post(notification::kReload, {{"row", std::to_string(tag)}});
    closeManagerView();
}

void VKQuestionListCell::showToast(const std::string& message, bool success) {
    cell_helpers::showToast(message, success, contentView());
}

// --- layout ---

std::optional<double> VKQuestionListCell::layoutContentForWidth(double width) {
    const double m = 10;
    const double iw = iconWidth_->constant();
    const double followW = concernWidth_->constant();
    followBTN_->setFrame(Rect(width - m - followW, 12, followW, 18));
    // A hidden identity name keeps its prototype width, which the gap of −28 takes back.
    const double idW = shangjiaLabel_->isHidden() ? 28 : fittingWidth(shangjiaLabel_, 80) + 6;
    // The run ends before the follow button: the name, then the identity name give up room; 管理
    // stays whole beside the button.
    const double runEnd = followBTN_->isHidden() ? width - m : followBTN_->frame().minX() - 4;
    person_line::layout({icon_,
                         nameLabel_,
                         {{dizhuLabel_, dizhuW_->constant(), 4},
                          {shangjiaLabel_, idW, managagerBTNLeftDistans_->constant(),
                           person_line::WhenHidden::keepsPlace, true},
                          {managerButton_, 34, 0}},
                         locationLabel_,
                         timeLabel_},
                        person_line::kListRow.sizes({.left = m,
                                                     .avatarSide = iw,
                                                     .width = width,
                                                     .lineGap = adressLabelToTopDistance_->constant(),
                                                     .runEnd = runEnd}));

    const double textY = 10 + iw + iconToButtomDistance_->constant();
    const double textW = width - 2 * m;
    const double textH = std::ceil(textL_->sizeThatFits({textW, 0}).height);
    textL_->setFrame(Rect(m, textY, textW, textH));

    double y = layoutPictures(textL_->frame().maxY() + 8, width);
    barLine_->setFrame(Rect(0, y, width, 0.5));
    const double third = width / 3;
    myAnswerBTN_->setFrame(Rect(0, y + 0.5, third, 34));
    shareBTN_->setFrame(Rect(third, y + 0.5, third, 34));
    answerButton_->setFrame(Rect(2 * third, y + 0.5, third, 34));
    y += 34.5;
    bottomGap_->setFrame(Rect(0, y, width, 8));
    if (managerView_) contentView()->bringSubviewToFront(managerView_);
    return y + 8;
}
