#include "articles/vk_article_info_view_controller.h"

#include "articles/article_reading_place.h"
#include "articles/vk_article_anser_table_view_cell.h"
#include "articles/vk_article_foot_view.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "articles/vk_article_person_table_view_cell.h"
#include "common/acts_under_way.h"
#include "common/ad_browser.h"
#include "common/advertisement_link.h"
#include "common/emergency_scene.h"
#include "common/feed_ad_cell.h"
#include "common/item_screens.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "common/vk_ad_small_image_table_view_cell.h"
#include "common/vk_ad_table_view_cell.h"
#include "common/vk_answer_count_table_view_cell.h"
#include "common/vk_super_text_view.h"
#include "platform/foundation/console.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/net/url.h"
#include "platform/ui/busy.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/gesture.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/leave_stack.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "service/answer_model.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/store_entities.h"
#include "service/vk_edit_article_manager.h"
#include "service/wns_utils.h"

using platform::Font;
using platform::IndexPath;
using platform::Json;
using platform::Notification;
using platform::NotificationCenter;
using platform::Rect;
using platform::TableView;
using platform::View;

namespace {

constexpr size_t kArticleSection = 0;
constexpr size_t kCommentSection = 1;
constexpr size_t kAdRow = 2;
// A link shorter than this is no page address.
constexpr size_t kShortestArticleLink = 11;

}  // namespace

VKArticleInfoViewController::~VKArticleInfoViewController() = default;

// --- loading the screen ---

void VKArticleInfoViewController::viewDidLoad() {
    // Base behaviour, title, shared objects.
    ChirdViewController::viewDidLoad();
    navigationItem()->setTitle("文章");
    requestManager_ = RequestManager::shareWithMessagesManager();
    editManager_ = VKEditArticleManager::shareEditArticleManager();
    wordsOnScreen_.typedIn([weak = weakAs<VKArticleInfoViewController>()](const std::string& writer) {
        if (auto self = weak.lock()) self->keepTypedComment(writer);
    });
    // Empty lists; the table sizes its rows itself.
    dataSource_.clear();
    articleInfoDic_ = Json::object();
    adArr_.clear();
    const Rect bounds = view()->bounds();
    tableView_ = View::create<TableView>(Rect(0, 0, bounds.width(), bounds.height() - kBarHeight));
    tableView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    tableView_->setEstimatedRowHeight(200);
    tableView_->setBackgroundColor(WnsUtils::colorWithHexString("EBEBF1"));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->registerCell(VKArticlePersonTableViewCell::kReuseIdentifier,
                             [] { return VKArticlePersonTableViewCell::create(); });
    tableView_->registerCell(VKArticleInfoTableViewCell::kReuseIdentifier,
                             [] { return VKArticleInfoTableViewCell::create(); });
    tableView_->registerCell(VKArticleAnserTableViewCell::kReuseIdentifier,
                             [] { return VKArticleAnserTableViewCell::create(); });
    tableView_->registerCell(VKAnswerCountTableViewCell::kReuseIdentifier,
                             [] { return std::make_shared<VKAnswerCountTableViewCell>(); });
    tableView_->registerCell(VKADTableViewCell::kReuseIdentifier, [] { return VKADTableViewCell::create(); });
    tableView_->registerCell(VKADSmallImageTableViewCell::kReuseIdentifier,
                             [] { return VKADSmallImageTableViewCell::create(); });
    view()->addSubview(tableView_);
    // The reply bar.
    loadInputView();
    // The bottom bar over it.
    footView_ = VKArticleFootView::create(Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
    footView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleTopMargin);
    const auto weak = weakAs<VKArticleInfoViewController>();
    footView_->setAction([weak](const std::string& word) {
        if (auto self = weak.lock()) self->actionWithFootViewAction(word);
    });
    view()->addSubview(footView_);
    // Observers.
    observeNotifications();
    // Share button.
    addShareBarButton();
    // One read.
    requestManager_->postReadArticleWithArticleId_BlockHandleIsSuccess(article_.articleID(), nullptr);
    // A tap on the view closes the rows' panels.
    auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->hideMoreView();
    });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
}

void VKArticleInfoViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The screen in front hands its article on (the reprint screen, the slots' other readers).
    article_.makeCurrent();
    // A comment of the signed-in account that the server did not take comes back into the bar.
    takeBackUnsentComment();
    loadArticleInfo();
    const auto weak = weakAs<VKArticleInfoViewController>();
    requestArticleAnswerListDoAricleInfoReload([weak] {
        if (auto self = weak.lock()) self->reloadTable();
    });
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTitleColor(platform::Color::white());
        nav->navigationBar()->setTitleFont(Font::systemFont(18));
    }
}

void VKArticleInfoViewController::observeNotifications() {
    const auto weak = weakAs<VKArticleInfoViewController>();
    // Every row notification acts only while this screen is on top of its stack.
    observeForScreen(observers_, notification::kTakeThisArticle, weak, WhileScreen::onTop,
                     &VKArticleInfoViewController::takeThisArticle);
    observeForScreen(observers_, notification::kEditArticle, weak, WhileScreen::onTop,
                     &VKArticleInfoViewController::editArticle);
    // An article deleted, or a comment of it, reaches every screen of that article by its id,
    // wherever it stands, and no screen of another.
    observeForScreen(observers_, notification::kPopToSuperViewController, weak, WhileScreen::alive,
                     &VKArticleInfoViewController::popToSuperViewController);
    observeForScreen(observers_, notification::kLikeThisAricleNew, weak, WhileScreen::onTop,
                     &VKArticleInfoViewController::liakeThisArticke);
    observeForScreen(observers_, notification::kJumpToLookThisPerson, weak, WhileScreen::onTop,
                     &VKArticleInfoViewController::jumpToLookThisPerson);
    observeForScreen(observers_, notification::kDeleAdModel, weak, WhileScreen::onTop,
                     &VKArticleInfoViewController::deleAdModel);
    observeForScreen(observers_, notification::kDeleteArticleAnswer, weak, WhileScreen::alive,
                     &VKArticleInfoViewController::deleteArticleAnswer);
    // What an act did reaches the records whatever the screen's place.
    observeForScreen(observers_, RequestManager::kActConfirmed, weak, WhileScreen::alive,
                     &VKArticleInfoViewController::actConfirmed);
    // The article deleted: every screen of it leaves, wherever it stands, with the editor of it.
    observers_.push_back(
        itemscreens::leaveWithItem(weak, ItemAct::Kind::articleDelete, article_.articleID().value_or("")));
    // The console line is written whatever the screen's place; the handler checks it before opening.
    observeForScreen(observers_, notification::kJumpToAdView, weak, WhileScreen::alive,
                     &VKArticleInfoViewController::jumpToAdView);
    for (const char* name :
         {platform::Keyboard::kWillShowNotification, platform::Keyboard::kWillHideNotification})
        observeForScreen(observers_, name, weak, WhileScreen::alive,
                         &VKArticleInfoViewController::keyBoardWillChangeFrame);
}

bool VKArticleInfoViewController::signedIn() const {
    return requestManager_->uid().has_value();
}

void VKArticleInfoViewController::popLater() {
    const auto weak = weakAs<VKArticleInfoViewController>();
    platform::dispatchAfter(kPopDelaySeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
}

// --- the article ---

void VKArticleInfoViewController::loadArticleInfo() {
    // A waiting indicator without text; it goes with the request, however it ends.
    auto waiting = ToastHelper::waitingFor("", view(), true);
    const auto weak = weakAs<VKArticleInfoViewController>();
    // The article, then the completion.
    requestManager_->requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
        article_.articleID(),
        [weak](const std::optional<Json>& dic) {
            auto self = weak.lock();
            if (!self) return;
            // Only an article record counts: no record, or one that is not an object, is the error path.
            if (!dic || !dic->is_object()) {
                ToastHelper::showError_toView("数据错误！", self->view());
                self->popLater();
                return;
            }
            self->showArticle(*dic);
        },
        [weak, waiting](bool isSuccess) {
            // This load's own indicator: the article block may have put a toast over it.
            waiting->release();
            auto self = weak.lock();
            if (!self) return;
            if (isSuccess) return;
            ToastHelper::showError_toView("网络失去连接", self->view());
            self->popLater();
        });
}

void VKArticleInfoViewController::showArticle(const Json& article) {
    // The record.
    articleInfoDic_ = article;
    articleLoaded_ = true;
    if (shareButton_) shareButton_->setEnabled(true);
    // An article that is not the handed-over row is stored as a feed row, which becomes this screen's
    // row (and the current one while the screen is on top).
    const std::string id = platform::shownText(article, "ID");
    const auto& row = article_.model();
    if (!row || row->articleID().value_or("") != id) {
        std::shared_ptr<ArticleModel> stored;
        {
            auto own = article_.handOver();
            requestManager_->insertArticleListWithAricleArr(Json::array({article}));
            stored = own.left().model;
        }
        article_.setModel(stored);
        if (isOnTop()) article_.makeCurrent();
    }
    // The collect state.
    collection_ = platform::shownText(article, "isanswer") == "1";
    footView_->setLikeArticleButtonChange(collection_);
    ActsUnderWay::shared().show(*footView_->likeArticleButton(), ItemAct::Kind::collect,
                                platform::shownText(article, "ID"));
    // The table shows it. The screen becomes its source once: setting it again would reload the
    // table without keeping the reader's place.
    const auto self = sharedAs<VKArticleInfoViewController>();
    if (tableView_->dataSource().lock().get() != static_cast<platform::TableViewDataSource*>(this)) {
        tableView_->setDelegate(self);
        tableView_->setDataSource(self);
    }
    reloadTable();
}

void VKArticleInfoViewController::reloadTable() {
    reloadKeepingReadingPlace(*tableView_);
}

void VKArticleInfoViewController::requestArticleAnswerListDoAricleInfoReload(
    std::function<void()> completion) {
    const auto weak = weakAs<VKArticleInfoViewController>();
    requestManager_
        ->requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
            std::string("0"), article_.articleID(),
            [weak, completion](const std::optional<Json>& list) {
                auto self = weak.lock();
                if (!self) return;
                self->dataSource_.clear();
                for (const Json& comment : platform::objectEntries(list))
                    self->dataSource_.push_back(comment);
                self->requestManager_
                    ->requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(
                        [weak](const std::vector<std::shared_ptr<AnswerModel>>& ads) {
                            auto screen = weak.lock();
                            if (!screen || ads.empty()) return;
                            screen->adArr_ = {ads.front()};
                            screen->reloadTable();
                        },
                        nullptr);
                if (completion) completion();
            },
            nullptr);
}

// --- the table ---

bool VKArticleInfoViewController::showsAd() const {
    return !adArr_.empty() && adArr_.front()->type && tableView_->isCellRegistered(*adArr_.front()->type);
}

size_t VKArticleInfoViewController::tableView_numberOfRowsInSection(TableView&, size_t section) {
    if (section == kArticleSection) return 2 + (showsAd() ? 1 : 0);
    return dataSource_.size();
}

std::shared_ptr<platform::TableViewCell> VKArticleInfoViewController::tableView_cellForRowAtIndexPath(
    TableView& table, const IndexPath& p) {
    std::shared_ptr<platform::TableViewCell> cell;
    if (p.section == kArticleSection && p.row == 0) {
        cell = table.dequeueReusableCellWithIdentifier(VKArticlePersonTableViewCell::kReuseIdentifier, p);
    } else if (p.section == kArticleSection && p.row == 1) {
        cell = table.dequeueReusableCellWithIdentifier(VKArticleInfoTableViewCell::kReuseIdentifier, p);
    } else if (p.section == kArticleSection) {
        auto ad = std::dynamic_pointer_cast<FeedADCell>(
            table.dequeueReusableCellWithIdentifier(adArr_.front()->type.value_or(""), p));
        if (ad) ad->setCellInfoWithAnsWerModel(adArr_.front());
        cell = ad;
    } else {
        cell = table.dequeueReusableCellWithIdentifier(VKArticleAnserTableViewCell::kReuseIdentifier, p);
    }
    fillRow(cell, p);
    if (cell) cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

void VKArticleInfoViewController::fillRow(const std::shared_ptr<platform::TableViewCell>& cell,
                                          const IndexPath& p) {
    if (auto person = std::dynamic_pointer_cast<VKArticlePersonTableViewCell>(cell)) {
        const Json* author = platform::member(articleInfoDic_, "user");
        person->setCellInfo(author ? *author : Json::object());
    } else if (auto body = std::dynamic_pointer_cast<VKArticleInfoTableViewCell>(cell)) {
        body->setArticle(article_);
        body->setCellInfo(articleInfoDic_);
        // The parts the reader opened stay open when the row is filled again.
        const auto weak = weakAs<VKArticleInfoViewController>();
        body->setOpenedBodyParts(openedBodyParts_, [weak](size_t opened) {
            if (auto self = weak.lock()) self->openedBodyParts_ = opened;
        });
    } else if (auto comment = std::dynamic_pointer_cast<VKArticleAnserTableViewCell>(cell)) {
        if (p.section != kCommentSection || p.row >= dataSource_.size()) return;
        comment->setArticle(article_);
        comment->setCellInfo(dataSource_[p.row]);
        comment->setSelfTag(static_cast<long>(p.row));
    }
}

void VKArticleInfoViewController::actConfirmed(const Notification& note) {
    const auto act = ItemAct::from(note);
    if (!act) return;
    // The article deleted: the screen leaves with its item (observed at load).
    if (act->kind == ItemAct::Kind::articleDelete) return;
    // The records first: every later fill (a reload for the advertisement, a comment sent, a
    // collect, a row scrolled back) shows the act.
    std::vector<IndexPath> changed;
    if (act->applyTo(articleInfoDic_, ItemAct::Record::article)) {
        changed.push_back(IndexPath(kArticleSection, 0));
        changed.push_back(IndexPath(kArticleSection, 1));
    }
    // The bottom bar shows the article's collect.
    if (act->kind == ItemAct::Kind::collect && act->itemID == platform::shownText(articleInfoDic_, "ID")) {
        collection_ = act->on;
        footView_->setLikeArticleButtonChange(collection_);
    }
    for (size_t row = 0; row < dataSource_.size(); ++row)
        if (act->applyTo(dataSource_[row], ItemAct::Record::comment))
            changed.push_back(IndexPath(kCommentSection, row));
    if (changed.empty() || !articleLoaded_) return;
    // The rows on screen are filled again in place; the others are filled when they come.
    for (const IndexPath& p : changed)
        if (auto cell = tableView_->cellForRowAtIndexPath(p)) fillRow(cell, p);
    // A row whose height changed (a thanks adds an avatar) is measured again.
    tableView_->beginUpdates();
    tableView_->endUpdates();
}

std::shared_ptr<View> VKArticleInfoViewController::tableView_viewForHeaderInSection(TableView& table,
                                                                                    size_t section) {
    if (section != kCommentSection) return nullptr;
    auto header = std::dynamic_pointer_cast<VKAnswerCountTableViewCell>(
        table.dequeueReusableCellWithIdentifier(VKAnswerCountTableViewCell::kReuseIdentifier));
    if (!header) return nullptr;
    header->setFrame(Rect(0, 0, table.width(), kCommentHeaderHeight));
    header->setCellInfo(platform::formatString("%ld", {static_cast<long>(dataSource_.size())}));
    return header;
}

double VKArticleInfoViewController::tableView_heightForHeaderInSection(TableView&, size_t section) {
    return section == kCommentSection ? kCommentHeaderHeight : 0;
}

double VKArticleInfoViewController::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return platform::kTableViewAutomaticDimension;
}

void VKArticleInfoViewController::scrollViewDidScroll(platform::ScrollView&) {
    hideMoreView();
}

void VKArticleInfoViewController::hideMoreView() {
    NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
}

// --- what the rows ask for ---

void VKArticleInfoViewController::takeThisArticle() {
    // The reprint screen takes this screen's article.
    article_.makeCurrent();
    pushHidingBottomBar(platform::ClassRegistry::instantiate("ReprintedArticlVC"));
}

void VKArticleInfoViewController::editArticle() {
    editManager_->setIsReEditArticle(true);
    editManager_->setArticleID(platform::shownText(articleInfoDic_, "ID"));
    std::vector<Json> covers, photos;
    if (const Json* cover = platform::member(articleInfoDic_, "cover"); cover && cover->is_array())
        covers.assign(cover->begin(), cover->end());
    if (const Json* photo = platform::member(articleInfoDic_, "photo"); photo && photo->is_array())
        photos.assign(photo->begin(), photo->end());
    editManager_->setCoverImageArr(covers);
    editManager_->setTextImageArr(photos);
    editManager_->setArticleTitle(platform::shownText(articleInfoDic_, "title"));
    editManager_->setArticleInfoHTML(platform::shownText(articleInfoDic_, "contents"));
    editManager_->setArticleInfoDic(articleInfoDic_);
    pushEmergencyScene(*this, "newArt");
}

bool VKArticleInfoViewController::showsArticle(const Notification& note) const {
    const std::string id = note.text("articleID");
    return !id.empty() && article_.articleID() == id;
}

void VKArticleInfoViewController::popToSuperViewController(const Notification& note) {
    if (showsArticle(note)) platform::leaveWhereItStands(*this);
}

std::string VKArticleInfoViewController::userPageAddress(const std::string& personID) {
    return platform::Settings::shared().sharePageHost() +
           "/v1/pages/user/other-person-msg.html?userId=" + platform::url::encodeComponent(personID);
}

void VKArticleInfoViewController::jumpToLookThisPerson(const Notification& note) {
    auto page = ViewControllerBase::create<JumpViewController>();
    page->setHtmlAddress(userPageAddress(note.text("personID")));
    pushHidingBottomBar(page);
}

void VKArticleInfoViewController::jumpToAdView(const Notification& note) {
    const std::string link = note.text("link");
    platform::consoleLog("===================" + link);
    if (!adlink::opens(link, kShortestArticleLink) || !isOnTop()) return;
    auto browser = ViewControllerBase::create<AdBrowser>();
    browser->setHtmlString(link);
    Json record = Json::object();
    for (const auto& [key, value] : note.userInfo) record[key] = value.text();
    browser->setDataObj(record);
    pushHidingBottomBar(browser);
}

void VKArticleInfoViewController::deleAdModel(const Notification&) {
    if (!showsAd()) return;
    adArr_.clear();
    tableView_->deleteRowsAtIndexPaths({IndexPath(kArticleSection, kAdRow)},
                                       platform::TableViewRowAnimation::Left);
    reloadTable();
}

void VKArticleInfoViewController::deleteArticleAnswer(const Notification& note) {
    // The comment by its id, on a screen of its article: never the row at the same place of another.
    const std::string commentID = note.text("commentID");
    if (commentID.empty() || !showsArticle(note)) return;
    const auto found = std::find_if(dataSource_.begin(), dataSource_.end(), [&](const Json& comment) {
        return platform::shownText(comment, "ID") == commentID;
    });
    if (found == dataSource_.end()) return;
    const auto row = found - dataSource_.begin();
    dataSource_.erase(dataSource_.begin() + row);
    tableView_->deleteRowsAtIndexPaths({IndexPath(kCommentSection, static_cast<size_t>(row))},
                                       platform::TableViewRowAnimation::Left);
    reloadTable();
}

void VKArticleInfoViewController::liakeThisArticke() {
    // Signed in only.
    if (!signedIn()) return ToastHelper::showError_toView("未登录", view());
    // Collect or uncollect; the screen changes only with the server's yes.
    const bool collect = !collection_;
    const std::string id = platform::shownText(articleInfoDic_, "ID");
    const auto weak = weakAs<VKArticleInfoViewController>();
    // The article's collect is under way: both collect buttons (the bottom bar's and the body row's),
    // and every list menu's 收藏 of the article, wait until the answer and the stored rows' update have
    // been handled.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::collect, id);
    if (!busy) return;
    requestManager_->postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
        collect, platform::shownText(articleInfoDic_, "title"), id,
        [weak, collect, id, busy, manager = requestManager_](bool isSuccess) {
            if (!isSuccess) {
                if (auto self = weak.lock())
                    ToastHelper::showError_toView(
                        collect ? "收藏失败，请稍后再试" : "取消收藏失败，请稍后再试", self->view());
                return;
            }
            // The record, the bottom bar, the body row's panel and the stored rows follow the act, and
            // the stored rows and every other screen's records do when this screen has gone meanwhile.
            manager->actConfirmed(ItemAct::collect(id, collect), platform::releasingAfter(busy, [weak](bool) {
                                      if (!weak.lock()) return;
                                      NotificationCenter::defaultCenter().post(notification::kSetLikeNames);
                                  }));
        });
}

// --- share ---

void VKArticleInfoViewController::addShareBarButton() {
    shareButton_ = View::create<platform::Button>(Rect(10, 15, 40, 30));
    shareButton_->setTitle("分享");
    shareButton_->setTitleColor(platform::Color::white());
    const double w = platform::Screen::width();
    shareButton_->titleLabel()->setFont(Font::systemFont(w == 320 ? 13 : w == 375 ? 14 : 15));
    shareButton_->addTarget(weakAs<VKArticleInfoViewController>(), platform::ControlEvent::TouchUpInside,
                            &VKArticleInfoViewController::shareClickEvent);
    // Nothing to share until the article has arrived.
    shareButton_->setEnabled(articleLoaded_);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(shareButton_));
}

void VKArticleInfoViewController::shareClickEvent() {
    if (!articleLoaded_) return;
    share_ = ShareView::showWithDelegate(weakAs<VKArticleInfoViewController>());
}

void VKArticleInfoViewController::shareThisArticle() {
    shareClickEvent();
}

std::string VKArticleInfoViewController::sharePageAddress(const std::string& articleID,
                                                          const std::string& userID) {
    return platform::Settings::shared().sharePageHost() +
           "/pages/share/user-article.html?id=" + platform::url::encodeComponent(articleID) +
           "&passUser=" + platform::url::encodeComponent(userID);
}

void VKArticleInfoViewController::shareView_AccessShareEventWithTag(ShareView&, int64_t tag) {
    if (!articleLoaded_) return;
    // Everything comes from the article this screen loaded.
    std::optional<std::string> thumb;
    if (const Json* cover = platform::element(platform::member(articleInfoDic_, "cover"), 0)) {
        const std::string path = platform::shownText(*cover, "PhotoPath");
        if (!path.empty()) thumb = platform::Settings::shared().staticResourceAddress() + path;
    }
    requestManager_->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        withoutSpacesAndLineFeeds(platform::shownText(articleInfoDic_, "title")),
        withoutSpacesAndLineFeeds(platform::shownText(articleInfoDic_, "abs")), thumb,
        sharePageAddress(platform::shownText(articleInfoDic_, "ID"), requestManager_->signedInAccount()),
        tag);
}

void VKArticleInfoViewController::actionWithFootViewAction(const std::string& word) {
    if (word == "like")
        liakeThisArticke();
    else if (word == "share")
        shareThisArticle();
    else
        answerThisArticle();
}

void VKArticleInfoViewController::willMoveToParentViewController(platform::ViewControllerBase* parent) {
    ChirdViewController::willMoveToParentViewController(parent);
    if (!parent) wordsOnScreen_.leaving(*this);
}
