// The remarks of the sponsored article screen: the rows, paged by the id of the last remark shown;
// the section header with the number of remarks; the input bar with "发表", which posts a remark
// after the login key has been checked; the banner "评论成功！"; and the bar and table making room
// for the keyboard.

#include "articles/article_reading_place.h"
#include "articles/main_article_detail_vc.h"
#include "articles/main_article_remark_cell.h"
#include "articles/main_article_remark_model.h"
#include "common/failure_hint.h"
#include "common/failure_text.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "common/typed_text.h"
#include "common/unsent_replies.h"
#include "common/vk_super_text_view.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/ui/animation.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/http_service.h"
#include "service/items_once.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/wns_utils.h"

using platform::Json;
using platform::Rect;
using platform::View;

namespace {
constexpr double kSectionHeaderHeight = 64;
constexpr double kBandHeight = 10;
constexpr double kBarHeight = 50, kBarFromBottom = 114;
constexpr double kRemarkFieldHeight = 33;
constexpr double kBannerHeight = 30;
constexpr double kBannerFadeSeconds = 0.4, kBannerShownSeconds = 0.8;
constexpr double kDisappearSeconds = 0.25;
constexpr const char* kBannerFade = "toastFade";
constexpr const char* kInputFont = "Arial";

platform::Color hex(const char* text) {
    return WnsUtils::colorWithHexString(text);
}

// The banner shows or hides with a fade.
void fadeBanner(platform::Label& banner, bool hidden) {
    banner.addAnimation(
        platform::LayerAnimation::makeTransition(platform::TransitionType::Fade,
                                                 platform::TransitionSubtype::None, kBannerFadeSeconds),
        kBannerFade);
    banner.setHidden(hidden);
}
}  // namespace

double MainArticleDetailVC::inputFontSize(double w) {
    return w == 320 ? 15 : w == 375 ? 16 : 17;
}

// --- made with the table ---

void MainArticleDetailVC::initRemarkViews() {
    const double W = platform::Screen::width();
    // Rows take the height of the row's own layout (the estimate stays the table's).
    remarkList_->setRowHeight(platform::kTableViewAutomaticDimension);
    // The load-more footer below the last row.
    auto footer = View::create<platform::RefreshAutoStateFooter>();
    footer->setRefreshingTarget(weakAs<MainArticleDetailVC>(), &MainArticleDetailVC::loadMoreTableViewData);
    footer->setTitle("正在加载", platform::RefreshState::Refreshing);
    platform::setRefreshFooter(*remarkList_, footer);
    remarkList_->setContentInset(platform::EdgeInsets());
    // Until the article is shown the table rests at the height it was made with.
    remarkListHeigth_ = remarkList_->frame().height();
    // The banner, hidden.
    toashLable_ = View::create<platform::Label>(Rect(0, 0, W, kBannerHeight));
    toashLable_->setText(kBannerText);
    toashLable_->setTextColor(platform::Color::white());
    toashLable_->setTextAlignment(platform::TextAlignment::Center);
    toashLable_->setBackgroundColor(platform::Color::rgba(1, 0.5, 0));  // the phone's orange
    toashLable_->setHidden(true);
    view()->addSubview(toashLable_);
}

void MainArticleDetailVC::remarkInputReady() {
    if (textView_) textView_->setUserInteractionEnabled(true);
}

// --- pages ---

void MainArticleDetailVC::loadRemarkData() {
    loadRemarkPage(1);
}

void MainArticleDetailVC::loadRemarkPage(int64_t page) {
    const auto weak = weakAs<MainArticleDetailVC>();
    // Page 1 begins a new load (a page still out for the rows before it then joins nothing); a later
    // page starts after the last remark stored, and joins the rows only while they are still those.
    const ListLoads::Load load = remarkLoads_.ask(page);
    const auto endLoading = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto footer = platform::refreshFooter(*self->remarkList_)) footer->endRefreshing();
    };
    const auto failed = [weak, load, endLoading](const RequestFailure& failure) {
        auto self = weak.lock();
        if (!self) return;
        endLoading();
        // A failure of a load replaced since is nobody's: nothing failed for the rows shown.
        if (!self->remarkLoads_.takes(load)) return;
        self->remarkLoads_.failed(load);
        // Said as a toast: the remarks sit under the article, which stays; the next pull asks the
        // same page again.
        sayListLoadFailure(
            self->view(), true, failure, [] { return Rect(); }, [] {});
    };
    requestManager_
        ->requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
            articleId_, load.cursor,
            [weak, load, endLoading](const std::optional<Json>& datas) {
                auto self = weak.lock();
                if (!self) return;
                if (!self->remarkLoads_.takes(load)) return endLoading();
                auto models =
                    MainArticleRemarkModel::modelTransformationWithResponseObj(datas.value_or(Json()));
                // The position moves with rows shown only: a page with none leaves it where it was.
                std::optional<std::string> lastRow;
                if (!models.empty()) lastRow = models.back()->remarkId.value_or("");
                // Page 1 (at the opening, after a post) starts the list again.
                if (load.page == 1) self->dataSouce_.clear();
                // Each remark once: one a later page repeats stands in its place with the newer values.
                addPageOnce(self->dataSouce_, models,
                            [](const std::shared_ptr<MainArticleRemarkModel>& remark) {
                                return remark->remarkId.value_or("");
                            });
                self->remarkLoads_.stored(load, lastRow);
                // The reader stays on the remark they were reading (a page after a post, or the next one).
                reloadKeepingReadingPlace(*self->remarkList_);
                endLoading();
            },
            [failed](const platform::Error&) { failed(RequestFailure::noReply()); }, failed);
}

void MainArticleDetailVC::loadMoreTableViewData() {
    if (!HttpService::checkNetworkStatus()) {
        if (auto footer = platform::refreshFooter(*remarkList_)) footer->endRefreshing();
        return;
    }
    loadRemarkPage(remarkLoads_.nextPageOf({}));
}

// --- rows and section header ---

size_t MainArticleDetailVC::tableView_numberOfRowsInSection(platform::TableView&, size_t) {
    return dataSouce_.size();
}

std::shared_ptr<platform::TableViewCell> MainArticleDetailVC::tableView_cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& p) {
    auto cell = std::dynamic_pointer_cast<MainArticleRemarkCell>(
        table.dequeueReusableCellWithIdentifier(MainArticleRemarkCell::kReuseIdentifier));
    if (!cell)
        cell = std::dynamic_pointer_cast<MainArticleRemarkCell>(
            platform::Nib::instantiate(MainArticleRemarkCell::kNibName));
    if (!cell || p.row >= dataSouce_.size()) return cell;
    cell->setPropertiesWithModel(*dataSouce_[p.row]);
    return cell;
}

double MainArticleDetailVC::tableView_heightForHeaderInSection(platform::TableView&, size_t) {
    return kSectionHeaderHeight;
}

std::shared_ptr<View> MainArticleDetailVC::tableView_viewForHeaderInSection(platform::TableView&, size_t) {
    const double W = platform::Screen::width();
    const platform::Color band = hex("#EBEBF1");
    // A white view with a grey band on top.
    auto header = View::create<View>(Rect(0, 0, W - 30, kSectionHeaderHeight));
    header->setBackgroundColor(platform::Color::white());
    auto top = View::create<View>(Rect(0, 0, W, kBandHeight));
    top->setBackgroundColor(band);
    header->addSubview(top);
    // The icon.
    auto icon = View::create<platform::ImageView>(Rect(21, 0, 20, 20));
    icon->setImageNamed("热门回复");
    icon->setCenterY(header->height() / 2);
    header->addSubview(icon);
    // The caption. Without a count handed over or returned by a post, it names no number.
    auto caption = View::create<platform::Label>(Rect(icon->frame().maxX() + 5, 0, 0, 0));
    caption->setText(remarkCount_ ? "热门评论 (" + shown::countText(remarkCount_) + ")"
                                  : std::string("热门评论"));
    caption->setFont(platform::Font::systemFont(W == 320 ? 14 : W == 375 ? 15 : 16));
    caption->sizeToFit();
    caption->setCenterY(header->height() / 2);
    header->addSubview(caption);
    // A grey band below.
    auto bottom = View::create<View>(Rect(0, kSectionHeaderHeight - kBandHeight, W, kBandHeight));
    bottom->setBackgroundColor(band);
    header->addSubview(bottom);
    return header;
}

// --- the input bar ---

// H is the screen's height: the bar sits at the bottom of the view, which starts below the bars.
void MainArticleDetailVC::loadInputView() {
    const double W = platform::Screen::width(), H = platform::Screen::height();
    const platform::Font font = platform::Font::named(kInputFont, inputFontSize(W));
    // The bar. A tap on its free area starts no editing of its own.
    inputView1_ = View::create<VKSuperTextView>(Rect(0, H - kBarFromBottom, W, kBarHeight));
    inputView1_->setBackgroundColor(hex("eeeef0"));
    inputView1_->setEditable(false);
    inputView1_->setSelectable(false);
    view()->addSubview(inputView1_);
    // The field.
    textView_ = View::create<platform::TextView>(Rect(15, 8, W - 85, kRemarkFieldHeight));
    textView_->setContentInset(platform::EdgeInsets(0, 3, 0, 0));
    textView_->setBorderWidth(1);
    textView_->setBorderColor(hex("cccdd0"));
    textView_->setCornerRadius(6);
    textView_->setClipsToBounds(true);
    textView_->setFont(font);
    textView_->setReturnKeyType(platform::ReturnKeyType::Done);
    textView_->setDelegate(weakAs<MainArticleDetailVC>());
    // The runner's way to the field under its placeholder.
    textView_->setAccessibilityIdentifier("remarkText");
    inputView1_->addSubview(textView_);
    // The placeholder over the field, centred on it.
    holderLabel_ = View::create<platform::Label>(Rect(17, 10, 220, 20));
    holderLabel_->setText(kPlaceholder);
    holderLabel_->setCenter({holderLabel_->centerX() + 9, textView_->centerY()});
    holderLabel_->setFont(font);
    holderLabel_->setTextColor(hex("777777"));
    inputView1_->addSubview(holderLabel_);
    // The keyboard.
    const auto weak = weakAs<MainArticleDetailVC>();
    observers_.push_back(observeForScreen(platform::Keyboard::kWillShowNotification, weak, WhileScreen::alive,
                                          &MainArticleDetailVC::keyboardWillShow));
    observers_.push_back(observeForScreen(platform::Keyboard::kWillHideNotification, weak, WhileScreen::alive,
                                          &MainArticleDetailVC::keyboardWillHide));
    // The button.
    pressButton_ = View::create<platform::Button>(Rect(W - 60, 25, 50, 30));
    pressButton_->setCenterY(textView_->centerY());
    pressButton_->setTitle("发表");
    pressButton_->setTitleColor(hex("46bc62"));
    pressButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    pressButton_->setBorderWidth(1);
    pressButton_->setBorderColor(hex("cccdd0"));
    pressButton_->setCornerRadius(3);
    pressButton_->setClipsToBounds(true);
    pressButton_->addTarget(weak, platform::ControlEvent::TouchUpInside, &MainArticleDetailVC::CommitRemark);
    inputView1_->addSubview(pressButton_);
    // A remark of the signed-in account that the server did not take comes back into the field.
    takeBackUnsentRemark();
}

void MainArticleDetailVC::takeBackUnsentRemark() {
    // A field with text in it is the user's now; only the writer's own field takes the text.
    if (!textView_ || !textView_->text().empty() || !requestManager_->uid()) return;
    if (auto kept = UnsentReplies::shared().take(UnsentReplies::To::remark,
                                                 requestManager_->signedInAccount(), articleId_)) {
        textView_->setText(kept->text);
        textViewDidChange(*textView_);
    }
}

void MainArticleDetailVC::settleRefusedRemark(uint64_t send, const std::string& writer,
                                              const std::string& typed) {
    if (!textView_) return;
    const std::string inField = textView_->text();
    if (!inField.empty() && inField.find(typed) == std::string::npos) return;
    if (requestManager_->isSignedInAs(writer)) {
        auto kept = UnsentReplies::shared().takeSent(send, writer);
        if (kept && inField.empty()) {
            textView_->setText(kept->text);
            textViewDidChange(*textView_);
        }
        return;
    }
    // Nobody who can send it is in front (the key check signed the writer out): the text waits for
    // its writer's field, and this one holds none of it.
    if (typedtext::takeSentTextOut(*textView_, typed)) textViewDidChange(*textView_);
}

void MainArticleDetailVC::withdrawRemark(const std::string& writer, const std::string& typed) {
    if (!textView_) return;
    // The remark itself is settled for its writer by its end (kept when refused). What the writer
    // typed around it is the writer's too: it waits for the writer's next field of this article.
    const std::string left = typedtext::leftAfterSending(textView_->text(), typed);
    if (!typedtext::isBlank(left))
        UnsentReplies::shared().keep(UnsentReplies::To::remark, writer, articleId_,
                                     UnsentReplies::shared().newSend(), {left, {}, {}});
    textView_->setText("");
    textViewDidChange(*textView_);
    textView_->resignFirstResponder();
}

void MainArticleDetailVC::textViewDidBeginEditing(platform::TextView& field) {
    if (&field != textView_.get()) return;
    // Before the article is shown the field takes no touches; the finished article gives them back.
    if (isLoaded_)
        holderLabel_->setHidden(true);
    else
        textView_->setUserInteractionEnabled(false);
}

void MainArticleDetailVC::textViewDidChange(platform::TextView& field) {
    if (&field == textView_.get()) holderLabel_->setHidden(!field.text().empty());
}

void MainArticleDetailVC::textViewDidEndEditing(platform::TextView& field) {
    if (&field == textView_.get() && field.text().empty()) holderLabel_->setHidden(false);
}

// --- the keyboard ---

void MainArticleDetailVC::keyboardWillShow(const platform::Notification& note) {
    if (!isLoaded_) return;
    const double K = platform::Keyboard::frameFrom(note).height();
    const double W = platform::Screen::width(), resting = remarkListHeigth_;
    const auto bar = inputView1_;
    const auto table = remarkList_;
    View::animate(platform::Keyboard::durationFrom(note), [bar, table, K, W, resting] {
        bar->setTransform(platform::Transform::translation(0, -K));
        table->setFrame(Rect(0, 0, W, resting - K));
    });
}

void MainArticleDetailVC::keyboardWillHide(const platform::Notification& note) {
    const auto weak = weakAs<MainArticleDetailVC>();
    View::animate(platform::Keyboard::durationFrom(note), [weak] {
        if (auto self = weak.lock()) self->restoreRemarkLayout();
    });
}

void MainArticleDetailVC::restoreRemarkLayout() {
    remarkList_->setFrame(Rect(0, 0, platform::Screen::width(), remarkListHeigth_));
    if (inputView1_) inputView1_->setTransform(platform::Transform());
}

void MainArticleDetailVC::keyboardHide() {
    if (textView_) textView_->resignFirstResponder();
    if (inputView1_) inputView1_->endEditing(true);
}

void MainArticleDetailVC::viewWillDisappear(bool animated) {
    ChirdViewController::viewWillDisappear(animated);
    if (textView_) textView_->resignFirstResponder();
    const auto weak = weakAs<MainArticleDetailVC>();
    View::animate(kDisappearSeconds, [weak] {
        if (auto self = weak.lock()) self->restoreRemarkLayout();
    });
}

// --- posting ---

void MainArticleDetailVC::CommitRemark() {
    // Signed in only: signed out the user is told, as every other signed-out action of the
    // articles tells it.
    if (!requestManager_->mayHandOverPost()) return ToastHelper::showError_toView("未登录", view());
    // The key must still be good. One remark a tap: "发表" stays busy through the key check and
    // the post, until the last answer has been handled.
    const auto weak = weakAs<MainArticleDetailVC>();
    // A refused key check, or one that got no reply: nothing was posted.
    const BlockHandleFailure refused = [weak](const RequestFailure& failure) {
        if (auto screen = weak.lock()) toastFailure(failure, kRemarkRefusedText, screen->view());
    };
    auto checking = platform::holdBusy(*pressButton_);
    requestManager_->requestUserKeyCanUseBlockHandleIsSuccess(
        platform::releasingAfter(
            checking,
            [weak](bool keyIsGood) {
                auto self = weak.lock();
                if (!self) return;
                // The service has cleared a rejected key.
                if (!keyIsGood) return ToastHelper::showError_toView(kKeyRejectedText, self->view());
                // Nothing to post: an empty field, or one of spaces and line breaks only.
                const std::string typed = self->textView_->text();
                if (typedtext::isBlank(typed)) return;
                // The remark; a failure changes nothing but a toast saying it, and the text stays. The
                // screen's button stays busy: a fresh hold for the post (the check's own hold goes
                // when this handler ends).
                auto posting = platform::holdBusy(*self->pressButton_);
                // A remark the server did not take owes its writer its text, whoever is signed in
                // when the answer comes: it waits for the writer's next remark bar of this article
                // (the request path settles it, a dropped answer included), unless this screen, still
                // there for its writer, keeps it in its field.
                // Each remark keeps its own text: the field settles with this send's and no other.
                const std::string writer = self->requestManager_->signedInAccount();
                const auto articleID = self->articleId_;
                const auto send = UnsentReplies::shared().newSend();
                auto owed = [writer, articleID, send, typed](bool taken) {
                    if (!taken)
                        UnsentReplies::shared().keep(UnsentReplies::To::remark, writer, articleID, send,
                                                     {typed, {}, {}});
                };
                // The post's end: a remark that went out with no answer may be posted, and is said so.
                auto refusedHere = [weak, writer, send, typed](const RequestFailure& failure) {
                    auto screen = weak.lock();
                    if (!screen) return;
                    if (screen->remarksOut_.ended(send)) screen->settleRefusedRemark(send, writer, typed);
                    toastPostFailure(failure, kRemarkRefusedText, screen->view());
                };
                // Its text in the field is its writer's alone: another account in front never sees it.
                self->remarksOut_.out(send, writer, [weak, writer, typed] {
                    if (auto screen = weak.lock()) screen->withdrawRemark(writer, typed);
                });
                self->requestManager_
                    ->requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_BlockHandleWithSuccess_BlockHandleWithfailure(
                        typed, self->articleId_, std::string(kRemarkFlag),
                        platform::releasingAfter(
                            posting,
                            [weak, typed, send](const std::optional<Json>& datas) {
                                auto screen = weak.lock();
                                if (!screen) return;
                                // The sent text leaves the field (what was typed
                                // while it was out stays), the new count, the
                                // banner, page 1 again and no keyboard. A text
                                // withdrawn at a change of account is gone already.
                                if (screen->remarksOut_.ended(send))
                                    typedtext::takeSentTextOut(*screen->textView_, typed);
                                // The placeholder comes back even when the field had
                                // already given up the keyboard.
                                screen->textViewDidChange(*screen->textView_);
                                if (datas && !datas->is_null())
                                    screen->remarkCount_.emplace(platform::describe(*datas));
                                screen->toastAnimation();
                                platform::dispatchAfter(kBannerShownSeconds, [weak] {
                                    if (auto later = weak.lock()) later->AccessHiddenToastLable();
                                });
                                // Page 1 again, which replaces the rows shown.
                                screen->loadRemarkData();
                                screen->keyboardHide();
                            }),
                        // A reply under a login that has ended is no failure of this remark to
                        // show: the user signed out.
                        platform::releasingAfter(posting, replyblocks::noReplyTo(refusedHere)),
                        platform::releasingAfter(posting, refusedHere), owed);
            }),
        // The check got no reply (offline, or a failed request): nothing was posted.
        platform::releasingAfter(checking, refused));
}

void MainArticleDetailVC::toastAnimation() {
    fadeBanner(*toashLable_, false);
}

void MainArticleDetailVC::AccessHiddenToastLable() {
    fadeBanner(*toashLable_, true);
}
