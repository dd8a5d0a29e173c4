/*
 * Shows one advertisement as a row of the question, article or answer list and carries out its
 * three taps: open it, slide out 不感兴趣, ignore it. A filler stores the row in one variant, and
 * fields() turns whichever type it holds into the same five strings, which both the drawing and
 * the actions read. awakeFromNib has to run before the cell is used, because it connects the taps
 * and fetches the RequestManager that ignore() calls. A filler has to run before setSelfTag, which
 * picks its offset by the stored type. Ignores under way are tracked by advertisement id in
 * ActsUnderWay, outside the cell, so reusing a cell does not lose them.
 */
#include "common/feed_ad_cell.h"

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/slide_out_panel.h"
#include "platform/foundation/color.h"
#include "platform/image/image_loader.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/busy.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
#include "service/answer_model.h"
#include "service/request_manager.h"
#include "service/store_entities.h"

using platform::Button;
using platform::Color;
using platform::Font;
using platform::NotificationCenter;
using platform::Rect;
using platform::View;

namespace {

constexpr double kFeedAdMargin = 12;
constexpr double kFeedAdMoreWidth = 24, kIgnoreWidth = 84, kButtonHeight = 22;

using cell_helpers::text;

// A row without a kind equals neither string, so it does not count as an advertisement and is not
// deleted.
bool isAdvertisementKind(const std::optional<std::string>& kind) {
    return kind == "VKAD" || kind == "VKAD2";
}

// Deletes the stored advertisement rows ("VKAD", "VKAD2") of `entity` whose `idKey` is `id`, then
// saves. A question or article that happens to carry the same id is not an advertisement and stays.
// False when the fetch or the save fails.
bool deleteStoredAdRows(RequestManager& manager, const char* entity, const char* idKey, const char* kindKey,
                        const std::optional<std::string>& id) {
    // Without a store context nothing was removed; the false keeps ignore() from posting "reload".
    auto context = manager.context();
    if (!context) return false;
    platform::FetchRequest request(entity);
    // The fetch matches the id alone. The kind is checked row by row in the loop below, which is
    // what spares a question or article with the same id.
    request.predicate = platform::Predicate::where(idKey, id);
    auto rows = context->executeFetchRequest(request);
    // A failed fetch is told apart from one that found no rows: only the failure ends here.
    if (!rows) return false;
    for (const auto& row : *rows)
        if (isAdvertisementKind(row->valueForKey(kindKey))) context->deleteObject(row);
    // Finding no advertisement row still saves and can return true, so an ignore of something no
    // longer stored refreshes the list all the same.
    return context->save().ok();
}

}  // namespace

// Builds the subviews and their fixed looks only. The taps, the screen-width fonts and the
// observer come in awakeFromNib, and the frames of the picture and the title are not set in this
// class.
FeedADCell::FeedADCell(const char* reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {
    auto content = contentView();
    content->setBackgroundColor(Color::white());
    adButton_ = View::create<Button>(Rect());
    adButton_->setClipsToBounds(true);
    // The picture fills the button.
    adButton_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Fill);
    adButton_->setContentVerticalAlignment(platform::ContentVerticalAlignment::Fill);
    adTitle_ = View::create<platform::Label>();
    adTitle_->setTextColor(platform::colorFromHex("#333333"));
    adTitle_->setFont(Font::systemFont(16));
    moreButton_ = View::create<Button>(Rect());
    moreButton_->setImageNamed("更多.png");
    moreButton_->setAccessibilityIdentifier("adMore");
    ignoreButton_ = View::create<Button>(Rect());
    ignoreButton_->setImageNamed("删除.png");
    ignoreButton_->setTitle("不感兴趣");
    ignoreButton_->setTitleColor(Color::white());
    ignoreButton_->titleLabel()->setFont(Font::systemFont(13));
    ignoreButton_->setBackgroundColor(platform::colorFromHex("#212121"));
    // Stays hidden until moreButtons() slides it out. layoutButtons also reads this flag to decide
    // whether it may place the button.
    ignoreButton_->setHidden(true);
    bottomGap_ = View::create<View>();
    bottomGap_->setBackgroundColor(platform::colorFromHex("#EBEBF1"));
    // The order is the stacking order: the ignore button comes last so that it lies over the title
    // when it slides out to the left of the more button.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{adButton_, adTitle_, moreButton_,
                                                                      bottomGap_, ignoreButton_})
        content->addSubview(v);
}

void FeedADCell::awakeFromNib() {
    // A weak handle, because the cell owns its buttons: a strong one held by their targets would
    // form a cycle and keep the cell alive.
    const auto self = weakAs<FeedADCell>();
    using E = platform::ControlEvent;
    adButton_->addTarget(self, E::TouchUpInside, &FeedADCell::jumpToAd);
    moreButton_->addTarget(self, E::TouchUpInside, &FeedADCell::moreButtons);
    ignoreButton_->addTarget(self, E::TouchUpInside, &FeedADCell::ignore);
    // The ignore button's corners.
    ignoreButton_->setCornerRadius(2);
    ignoreButton_->setClipsToBounds(true);
    // Fonts by screen width; any other width keeps the layout's.
    using cell_helpers::ScreenWidth;
    const ScreenWidth W = cell_helpers::screenWidth();
    if (W != ScreenWidth::other) {
        adTitle_->setFont(Font::systemFont(W == ScreenWidth::narrow   ? 15
                                           : W == ScreenWidth::middle ? 16
                                                                      : 17));
        // The middle width arrives as false, false, so a member can tell all three widths apart
        // from the two flags.
        awakeMemberSizes(W == ScreenWidth::narrow, W == ScreenWidth::wide);
    }
    // The shared RequestManager.
    requestManager_ = RequestManager::shareWithMessagesManager();
    // A scrolling list closes the ignore button.
    hiddinMoreViewObserver_ = observeForScreen(notification::kHiddinMoreView, self, WhileScreen::alive,
                                               &FeedADCell::hiddinMoreView);
    // No picture yet.
    adButton_->imageView()->setImage(nullptr);
}

// --- fill ---

platform::AttributedString FeedADCell::lineSpaced(const std::string& value) {
    // Only the paragraph style is set here. Adding a font attribute would override the label's
    // font, which awakeFromNib chooses by screen width.
    platform::AttributedString spaced(value);
    platform::TextAttributes attributes;
    attributes.paragraphStyle = platform::ParagraphStyle{};
    attributes.paragraphStyle->lineSpacing = 5;
    spaced.addAttributes(attributes);
    return spaced;
}

// Assigning the pointer also selects the variant's type, even when the pointer is null. A null row
// therefore draws nothing new, while setSelfTag still goes by its type.
void FeedADCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    model_ = model;
    fill();
}

void FeedADCell::setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model) {
    model_ = model;
    fill();
}

void FeedADCell::setCellInfoWithAnsWerModel(const std::shared_ptr<AnswerModel>& model) {
    model_ = model;
    fill();
}

std::optional<FeedADCell::Fields> FeedADCell::fields() const {
    // Both tests are needed: the first asks whether the variant holds this type, the second
    // whether the pointer in it is set.
    if (auto* list = std::get_if<std::shared_ptr<ListModel>>(&model_); list && *list) {
        const auto& row = **list;
        // Fields is filled by position, so the order in all three branches has to stay picture,
        // title, abstract, link, id. The members are all optional strings, so a swap would compile
        // unnoticed.
        return Fields{row.photoStr1(), row.text1(), row.name1(), row.adress1(), row.questionID()};
    }
    if (auto* article = std::get_if<std::shared_ptr<ArticleModel>>(&model_); article && *article) {
        const auto& row = **article;
        return Fields{row.photoStr(), row.textTitle(), row.textArticle(), row.adress(), row.articleID()};
    }
    if (auto* answer = std::get_if<std::shared_ptr<AnswerModel>>(&model_); answer && *answer) {
        const auto& row = **answer;
        return Fields{row.iconStr, row.name, row.text, row.adress, row.answerID};
    }
    return std::nullopt;
}

void FeedADCell::fill() {
    const auto ad = fields();
    // Without a row the cell keeps whatever it showed before.
    if (!ad) return;
    // The picture: low priority, an address that failed before is tried again.
    platform::ImageLoadOptions options;
    options.retryFailed = true;
    options.lowPriority = true;
    adButton_->setImageWithURL(pictureAddress(text(ad->picture)), "loading.png", platform::ControlStateNormal,
                               options);
    adTitle_->setAttributedText(lineSpaced(titleText(text(ad->title))));
    showAbstract(text(ad->abs));
    // Its 不感兴趣 waits while an ignore of the advertisement is out, from whatever cell sent it.
    ActsUnderWay::shared().show(*ignoreButton_, ItemAct::Kind::adIgnore, text(ad->id));
    setNeedsLayout();
}

// Callers add an offset by list type and this takes it off again, so the tag ends as the row
// index: for index 3, a question row passes 3, an article row 203 and an answer row 1003. Hiding
// the button first closes one left open by the cell's previous row.
void FeedADCell::setSelfTag(long n) {
    ignoreButton_->setHidden(true);
    if (std::holds_alternative<std::shared_ptr<ListModel>>(model_))
        setTag(static_cast<int>(n));
    else if (std::holds_alternative<std::shared_ptr<ArticleModel>>(model_))
        setTag(static_cast<int>(n - 200));
    else if (std::holds_alternative<std::shared_ptr<AnswerModel>>(model_))
        setTag(static_cast<int>(n - 1000));
}

// --- actions ---

platform::UserInfo FeedADCell::adInfo(const Fields& ad) const {
    // "row" is the tag as text, so it is right only once setSelfTag has run for the current row.
    return {{"ProductName", text(ad.title)},
            {"abs", text(ad.abs)},
            {"link", text(ad.link)},
            {"row", std::to_string(static_cast<long>(tag()))}};
}

void FeedADCell::jumpToAd() {
    const auto ad = fields();
    if (!ad) return;
    NotificationCenter::defaultCenter().post(notification::kJumpToAdView, adInfo(*ad));
}

void FeedADCell::moreButtons() {
    cell_helpers::slideFromRightEdge(ignoreButton_, moreButton_, kSlideSeconds);
}

void FeedADCell::ignore() {
    // The four keys.
    const auto ad = fields();
    if (!ad) return;
    // The ignore is the advertisement's, not the button's: while one is out, a tap on any copy of the
    // advertisement (another cell, another feed) does nothing.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::adIgnore, text(ad->id));
    // Leaves before anything is deleted or posted, so a second tap cannot remove rows or notify
    // the host again.
    if (!busy) return;
    // Built before the delete and the posts, while the row and the tag are still those of the
    // tapped advertisement. A listener may refill this cell or change its tag.
    const platform::UserInfo info = adInfo(*ad);
    // The row goes here first: stored rows deleted before "reload", or the host told.
    auto& center = NotificationCenter::defaultCenter();
    if (std::holds_alternative<std::shared_ptr<ListModel>>(model_)) {
        // When the delete fails, "reload" is not posted and the row stays in the list, but the
        // server is still asked below.
        if (deleteStoredAdRows(*requestManager_, ListModel::kEntityName, ListModel::Key::questionID,
                               ListModel::Key::type1, ad->id))
            center.post(notification::kReload, info);
    } else if (std::holds_alternative<std::shared_ptr<ArticleModel>>(model_)) {
        if (deleteStoredAdRows(*requestManager_, ArticleModel::kEntityName, ArticleModel::Key::articleID,
                               ArticleModel::Key::type, ad->id))
            center.post(notification::kReload, info);
    } else {
        // Only answer rows get here, since fields() has already turned away a cell without a row.
        // Nothing stored is deleted for them; the listener has to drop the row from its own list.
        center.post(notification::kDeleAdModel, info);
    }
    // Then the server; its answer is not read, but the ignore is under way until it comes: one ignore
    // a tap.
    requestManager_->ignoreAdWithADID_BlockHandelSuccess(
        ad->id, platform::releasingAfter(std::move(busy), [](bool) {}));
}

void FeedADCell::hiddinMoreView() {
    // Hidden without a slide. Once hidden, the button is placed at its resting frame again by the
    // next layoutButtons.
    ignoreButton_->setHidden(true);
}

// --- layout ---

void FeedADCell::layoutButtons(double width, double centerY) {
    // Counted from the right edge: with width 375 and centerY 100 the more button starts at x 339
    // (375 - 12 - 24) and y 89. The ignore button, ending 4 points to its left, then starts at x
    // 251 (339 - 4 - 84).
    moreButton_->setFrame(Rect(width - kFeedAdMargin - kFeedAdMoreWidth, centerY - kButtonHeight / 2,
                               kFeedAdMoreWidth, kButtonHeight));
    // While it shows, the slide owns the ignore button's geometry.
    if (ignoreButton_->isHidden())
        ignoreButton_->setFrame(Rect(moreButton_->frame().minX() - 4 - kIgnoreWidth,
                                     centerY - kButtonHeight / 2, kIgnoreWidth, kButtonHeight));
}

double FeedADCell::layoutBottomGap(double top, double width) {
    // The returned height includes the gap: with top 90 the strip covers 90 to 98 and the row is
    // 98 high.
    bottomGap_->setFrame(Rect(0, top, width, 8));
    return top + 8;
}
