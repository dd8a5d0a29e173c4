// Filling the tab's lists from the server: pull to refresh, the first-page loads of both lists with
// their recommended expert, loading the next 20 rows, switching lists, replacing an expert.

#include "common/custom_back_normal_foot.h"
#include "common/failure_text.h"
#include "common/quiet_refresh_header.h"
#include "common/toast_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/image/image_loader.h"
#include "platform/ui/gesture.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/storyboard.h"
#include "questions/emergency_vc.h"
#include "service/http_service.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"
#include "service/some_essential_words.h"
#include "service/vk_unread_messages_manager.h"

using namespace platform;

namespace {
constexpr const char* kNoNetwork = "网络失去连接";

// A list reply for the tab, taken while the tab lives and no change of sign-in was announced since
// it was asked (`era`, the signInChangeCount() of then): a page of the sign-in that ended neither
// shows nor says anything to the next one.
template <class Handler>
auto forThisSignIn(std::weak_ptr<EmergencyVC> weak, uint64_t era, Handler handler) {
    return [weak = std::move(weak), era, handler = std::move(handler)](LoadEnd end) {
        auto self = weak.lock();
        if (!self || signInChangeCount() != era) return;
        handler(*self, end);
    };
}
constexpr const char* kStillLoading = "正在加载，请稍候！";
constexpr const char* kLoadRefused = "加载失败";
}  // namespace

// --- controls ---

void EmergencyVC::attachRefreshControls() {
    // The load-more footer: a pull or a tap loads the next 20.
    auto footer =
        CustomBackNormalFoot::footerWithRefreshingTarget(weakAs<EmergencyVC>(), &EmergencyVC::loadMoreData);
    footer->setTitle("上拉显示下20条", RefreshState::Idle);
    footer->setTitle("上拉显示下20条", RefreshState::Pulling);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    footer->setPullingPercent(0.01);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(weakAs<EmergencyVC>(),
                   [](EmergencyVC& vc, GestureRecognizer&) { vc.loadMoreTableViewData(); });
    footer->addGestureRecognizer(tap);
    EdgeInsets insets = tableView_->contentInset();
    insets.bottom = kBottomInset;
    tableView_->setContentInset(insets);
    footer->setIgnoredScrollViewContentInsetBottom(kBottomInset);
    setRefreshFooter(*tableView_, footer);

    // The pull-to-refresh header: its alpha follows the pull; no texts.
    auto header = quietRefreshHeader(weakAs<EmergencyVC>(), &EmergencyVC::loadNewData);
    setRefreshHeader(*tableView_, header);
}

std::shared_ptr<RefreshHeader> EmergencyVC::refreshHeader() const {
    return tableView_ ? platform::refreshHeader(*tableView_) : nullptr;
}

std::shared_ptr<RefreshFooter> EmergencyVC::refreshFooter() const {
    return tableView_ ? platform::refreshFooter(*tableView_) : nullptr;
}

void EmergencyVC::endHeaderRefreshing() {
    if (auto header = refreshHeader()) header->endRefreshing();
}

void EmergencyVC::endFooterRefreshing() {
    if (auto footer = refreshFooter()) footer->endRefreshing();
}

// --- pull to refresh ---

void EmergencyVC::loadNewData() {
    if (!HttpService::checkNetworkStatus()) {
        toast(kNoNetwork);
        endHeaderRefreshing();
        return;
    }
    ImageLoader::shared().clearDisk();
    ImageLoader::shared().clearMemory();
    if (questionORarticle_)
        tableViewReloadData();
    else
        requestArticleData();
}

// --- first pages ---

void EmergencyVC::tableViewReloadData() {
    // The new-question dot goes.
    auto unread = VKUnreadMessagesManager::shareUnreadMessageManager();
    unread->setIsShowNewQuestionDote(false);
    unread->isShowDote(false);
    // A written question waits for this tab to start it: the server's first page would replace its row.
    if (requestManager_->writerOfQuestionHandedOver()) {
        startFRCDoreloadData(true);
        endHeaderRefreshing();
        return;
    }
    // Page 1, then the expert. Asking it moves nothing: until it lands, the next pull asks the page
    // after the rows shown (the service's position of the list).
    QuestionDidUpLoad_ = true;
    const auto weak = weakAs<EmergencyVC>();
    const uint64_t era = signInChangeCount();
    requestManager_->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
        1, std::string(), nullptr, forThisSignIn(weak, era, [weak, era](EmergencyVC& self, LoadEnd page) {
            // A page replaced by a later first page is no loaded page: that page's own load asks its
            // expert. This one failed in nothing, and says nothing.
            if (!page) {
                // The rows the store holds now are the list's: the replacing load's, or the ones
                // shown before a failure.
                if (self.questionORarticle_) self.startFRCDoreloadData(true);
                self.endHeaderRefreshing();
                self.QuestionDidUpLoad_ = false;
                if (!page.isReplaced()) self.toast(failureText(page.failure(), kLoadRefused));
                return;
            }
            self.requestManager_->requestExpertBlockHandleIsSuccess(
                forThisSignIn(weak, era, [](EmergencyVC& self, LoadEnd expert) {
                    if (self.questionORarticle_) self.startFRCDoreloadData(true);
                    self.endHeaderRefreshing();
                    if (!expert) {
                        self.QuestionDidUpLoad_ = false;
                        if (!expert.isReplaced()) self.toast(failureText(expert.failure(), kLoadRefused));
                    }
                }));
        }));
}

void EmergencyVC::requestArticleData() {
    if (!HttpService::checkNetworkStatus()) {
        endHeaderRefreshing();
        startArticleFRCDoreloadData(true);
        return;
    }
    if (words_->isSendArticleInfo()) {
        startArticleFRCDoreloadData(true);
        endHeaderRefreshing();
        return;
    }
    ArticleDidUpLoad_ = true;
    const auto weak = weakAs<EmergencyVC>();
    const uint64_t era = signInChangeCount();
    requestManager_->requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
        1, std::string(), nullptr, forThisSignIn(weak, era, [weak, era](EmergencyVC& self, LoadEnd page) {
            if (!page) {
                if (!self.questionORarticle_) self.startArticleFRCDoreloadData(true);
                self.ArticleDidUpLoad_ = false;
                if (!page.isReplaced()) self.toast(failureText(page.failure(), kLoadRefused));
                self.endHeaderRefreshing();
                return;
            }
            self.requestManager_->requestArticleExpertBlockHandleIsSuccess(
                forThisSignIn(weak, era, [](EmergencyVC& self, LoadEnd expert) {
                    self.endHeaderRefreshing();
                    self.startArticleFRCDoreloadData(true);
                    if (!expert) {
                        if (!expert.isReplaced()) self.toast(failureText(expert.failure(), kLoadRefused));
                        self.ArticleDidUpLoad_ = false;
                    }
                }));
        }));
}

// --- next pages ---

int64_t EmergencyVC::page() const {
    return requestManager_ ? requestManager_->questionListPosition().pagesOf("") : 0;
}

int64_t EmergencyVC::artticlePage() const {
    return requestManager_ ? requestManager_->articleListPosition().pagesOf("") : 0;
}

void EmergencyVC::loadMoreTableViewData() {
    if (auto footer = refreshFooter()) footer->beginRefreshing();
}

void EmergencyVC::loadMoreData() {
    if (!HttpService::checkNetworkStatus()) {
        toast(kNoNetwork);
        endFooterRefreshing();
        return;
    }
    ImageLoader::shared().clearMemory();
    const bool questions = questionORarticle_;
    // The page after the rows shown, whatever loads are out or ended before: the service's position
    // of the list decides it (and the cursor it is asked after).
    const int64_t requested = questions ? requestManager_->questionListPosition().nextPageOf("")
                                        : requestManager_->articleListPosition().nextPageOf("");
    // The page ends its footer on every outcome; a failure says why, as every load of the tab does
    // (the next pull asks the same page again). A page of a replaced load says nothing.
    auto pageCame = [questions](EmergencyVC& self, LoadEnd end) {
        if (end) {
            if (questions)
                self.startFRCDoreloadData(true);
            else
                self.startArticleFRCDoreloadData(true);
        }
        self.endFooterRefreshing();
        if (!end && !end.isReplaced()) self.toast(failureText(end.failure(), kLoadRefused));
    };
    auto finished = forThisSignIn(weakAs<EmergencyVC>(), signInChangeCount(), pageCame);
    // The requests go out from the main thread, where the service object lives; the page number was
    // taken above.
    if (questions)
        requestManager_->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
            requested, std::string(), nullptr, finished);
    else
        requestManager_
            ->requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
                requested, std::string(), nullptr, finished);
}

// --- switching lists ---

void EmergencyVC::askVIewPressWithNote(const Notification& note) {
    const std::string key = note.text("key");
    const bool scrolledPastStrip =
        headView_ && tableView_ && tableView_->contentOffset().y >= tableView_->tableHeaderView()->height();
    auto loadFirstPage = [this](bool questions) {
        if (questions)
            tableViewReloadData();
        else
            requestArticleData();
    };
    if (key == "question" || key == "article") {
        const bool questions = key == "question";
        if (questions ? QuestionDidUpLoad_ : ArticleDidUpLoad_) {
            toast(kStillLoading);
            return;
        }
        setQuestionMode(questions);
        rebuildCurrentList();
        if (scrolledPastStrip) {
            loadFirstPage(questions);
            scrollToTopPastHeader();
        } else if (auto header = refreshHeader()) {
            header->beginRefreshing();
        }
        return;
    }
    openScene("BringMoney");
}

void EmergencyVC::scrollToTopPastHeader() {
    if (tableView_ && listCount() > 0)
        tableView_->scrollToRowAtIndexPath(IndexPath(0, 0), TableViewScrollPosition::Top, false);
}

// --- replacing the recommended expert ---

void EmergencyVC::changeExpert() {
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    requestManager_->deleExpertModelBlockHandleIsSuccess([weak](bool deleted) {
        auto self = weak.lock();
        if (!self || !deleted) return;
        self->requestManager_->requestExpertBlockHandleIsSuccess([weak](bool loaded) {
            auto self = weak.lock();
            if (self && loaded) self->startFRCDoreloadData(true);
        });
    });
}

void EmergencyVC::changeArticleExpert() {
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    requestManager_->deleArticleExpertModelBlockHandleIsSuccess([weak](bool deleted) {
        auto self = weak.lock();
        if (!self || !deleted) return;
        self->requestManager_->requestArticleExpertBlockHandleIsSuccess([weak](bool loaded) {
            auto self = weak.lock();
            if (self && loaded) self->startArticleFRCDoreloadData(true);
        });
    });
}

// --- a change of sign-in ---

void EmergencyVC::forgetSignIn() {
    // Pages asked for under the sign-in that ended say and show nothing (forThisSignIn), and no
    // longer count as under way.
    QuestionDidUpLoad_ = false;
    ArticleDidUpLoad_ = false;
    if (!viewIfLoaded()) return;
    endHeaderRefreshing();
    endFooterRefreshing();
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    stratCropListFRCBlockHandleIsSuccess([weak](bool) {
        if (auto self = weak.lock()) self->initHeadView();
    });
    rebuildCurrentList();
    if (!HttpService::checkNetworkStatus()) return;
    if (questionORarticle_)
        tableViewReloadData();
    else
        requestArticleData();
}
