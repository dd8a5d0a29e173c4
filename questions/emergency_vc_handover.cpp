// The tab coming on screen (crop strip, rights, the hand-over of a written question or article),
// the notifications its list cells send, sharing a question, and the memory warning.

#include <filesystem>
#include <system_error>

#include "common/ad_browser.h"
#include "common/advertisement_link.h"
#include "common/failure_text.h"
#include "common/item_screens.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/net/url.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/busy.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "questions/emergency_vc.h"
#include "service/http_service.h"
#include "service/reads_out.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/store_reads.h"
#include "service/stored_text.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"

using namespace platform;

namespace {

// The share-page host's pages live under "/v1".
std::string sharePageBase() {
    return Settings::shared().sharePageHost() + "/v1";
}

Json handoverJsonOf(const UserInfo& info) {
    Json out = Json::object();
    for (const auto& [key, value] : info) out[key] = value.text();
    return out;
}

}  // namespace

// --- coming on screen ---

void EmergencyVC::viewWillAppear(bool animated) {
    RootViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

void EmergencyVC::viewDidAppear(bool animated) {
    // The base screen's appearance first.
    RootViewController::viewDidAppear(animated);
    // The crops from the server, then the strip again.
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    // One read of the circles at a time: a visit while one is out sends none, and that one's answer
    // builds the strip again.
    auto reading =
        HttpService::checkNetworkStatus() ? ReadsOut::shared().take(readkind::kUserCircles) : nullptr;
    if (reading) {
        requestManager_->requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(
            nullptr, [weak, reading](bool isSuccess) {
                auto self = weak.lock();
                if (!self || !isSuccess) return;
                self->stratCropListFRCBlockHandleIsSuccess([weak](bool) {
                    if (auto self = weak.lock()) self->initHeadView();
                });
            });
    }
    // Back from a crop circle: the questions again.
    if (reloadTableView_) {
        if (questionORarticle_ && !requestManager_->writerOfQuestionHandedOver()) tableViewReloadData();
        reloadTableView_ = false;
    }
    // The moderator rights stay off until the next sign-in grants them.
    user_->setDoctorManager(std::string("0"));
    user_->setRePlyManager(std::string("0"));
    user_->setArticleDelete(std::string("0"));
    user_->saveUserInfo();
    // One hand-over per appearance, and only of a post a tap handed over that no appearance has
    // started: the flags stay up while a post is out, and the shared draft is every writer's.
    if (requestManager_->writerOfQuestionHandedOver()) {
        postQuestion();
    } else if (requestManager_->writerOfArticleHandedOver()) {
        postArticle();
    } else if (words_->isSelfDeleteSomeThing()) {
        rebuildCurrentList();
        words_->setIsSelfDeleteSomeThing(false);
    } else {
        auto header = refreshHeader();
        if (!(header && header->isRefreshing())) reloadTable(true);
    }
}

// --- hand-over of a written question or article ---

void EmergencyVC::postQuestion() {
    // The post of the question a tap handed over; its end is said to its writer or to nobody.
    const auto writer = requestManager_->writerOfQuestionHandedOver();
    if (!writer) return;
    // The questions from the top, the pending row among the pinned ones.
    if (tableView_ && headView_ && tableView_->contentOffset().y >= headView_->height())
        scrollToTopPastHeader();
    setQuestionMode(true);
    NotificationCenter::defaultCenter().post(notification::kSelectqt);
    startFRCDoreloadData(true);
    // The post; the flag goes at once.
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    requestManager_->postTherdQuestionBlockHandelSuccess(
        [weak, writer = *writer](bool isSuccess) {
            auto self = weak.lock();
            if (!self) return;
            if (isSuccess) {
                self->startFRCDoreloadData(true);
                return;
            }
            // The post kept its draft, pictures included, for its writer's next compose screen; the
            // row shows the failure until the first page replaces it. The toast stays its full time:
            // the lists coming back hide only a waiting indicator.
            self->startFRCDoreloadData(true);
            if (self->requestManager_->mayTellWriter(writer)) self->toast("问题发送失败，请重新提问");
            self->tableViewReloadData();
        },
        // The form went out and no answer came: the question may be posted. Its draft stays for its
        // writer all the same, its row went, and the list comes again to show what the server has.
        [weak, writer = *writer] {
            auto self = weak.lock();
            if (!self) return;
            self->startFRCDoreloadData(true);
            if (self->requestManager_->mayTellWriter(writer)) self->toast(failuretext::kPostNotKnown);
            self->tableViewReloadData();
        });
    words_->setIsPostQuestion(false);
}

void EmergencyVC::postArticle() {
    // The post of the article a tap handed over; its end is said to its writer or to nobody.
    const auto writer = requestManager_->writerOfArticleHandedOver();
    if (!writer) return;
    if (tableView_ && headView_ && tableView_->contentOffset().y >= headView_->height())
        scrollToTopPastHeader();
    setQuestionMode(false);
    NotificationCenter::defaultCenter().post(notification::kSelectart);
    startArticleFRCDoreloadData(true);
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    requestManager_
        ->postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
            [](bool) {}, [](bool) {},
            [weak, writer = *writer](bool isSuccess) {
                auto self = weak.lock();
                if (!self) return;
                // The post is over either way: the list may load again and a new editor may open.
                self->words_->setIsSendArticleInfo(false);
                if (isSuccess) {
                    self->startArticleFRCDoreloadData(true);
                    self->dropArticleDraft();
                    return;
                }
                self->articlePostFailed(self->requestManager_->mayTellWriter(writer), false);
            },
            // The form went out and no answer came: the article may be posted, and is said so.
            [weak, writer = *writer] {
                auto self = weak.lock();
                if (!self) return;
                self->words_->setIsSendArticleInfo(false);
                self->articlePostFailed(self->requestManager_->mayTellWriter(writer), true);
            });
}

void EmergencyVC::articlePostFailed(bool toWriter, bool mayBePosted) {
    // The post kept the article's title, body and covers (a re-edit's with its article's id) for its
    // writer's next editor: the shared draft goes either way.
    dropArticleDraft();
    // The failure is said to its writer, or to nobody signed in (the lists coming back hide only a
    // waiting indicator, not this toast), its row goes (its mark would say "uploading" for ever),
    // and the first page comes again.
    if (toWriter) toast(mayBePosted ? failuretext::kPostNotKnown : "文章发送失败，请重新发表");
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    requestManager_->deleArticleModelsWithUploadWords_BlockHandleIsSuccess(std::string(), [weak](bool) {
        if (auto self = weak.lock()) self->requestArticleData();
    });
}

void EmergencyVC::dropArticleDraft() {
    words_->setArticleTextImageArr(std::nullopt);
    words_->setArticleCoverImageArr(std::nullopt);
    words_->articleUpLoadImageArr().clear();
    words_->setArticleTitle(std::nullopt);
    words_->setArticleText(std::nullopt);
    words_->setArticlePleaceHolderText(std::nullopt);
}

// --- notifications ---

void EmergencyVC::observeNotifications() {
    if (!observers_.empty()) return;
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    auto& center = NotificationCenter::defaultCenter();
    // Each handler reaches the tab weakly; `onTop` handlers act only while no screen covers the tab.
    observeForScreen(observers_, notification::kReload, weak, WhileScreen::alive,
                     &EmergencyVC::reloadtableView);
    // An act the server confirmed, or a delete, shows at once on the list, from wherever it was sent
    // and however late it was answered: the stored rows have it.
    observeForScreen(observers_, RequestManager::kActConfirmed, weak, WhileScreen::alive,
                     &EmergencyVC::rereadList);
    observeForScreen(observers_, notification::kAskView, weak, WhileScreen::alive,
                     &EmergencyVC::askVIewPressWithNote);
    observeForScreen(observers_, notification::kChangeExpert, weak, WhileScreen::alive,
                     &EmergencyVC::changeExpert);
    observeForScreen(observers_, notification::kChangeArticleExpert, weak, WhileScreen::alive,
                     &EmergencyVC::changeArticleExpert);
    observeForScreen(observers_, notification::kJumpToUserInfo, weak, WhileScreen::onTop,
                     &EmergencyVC::jumpToUserInfo);
    observeForScreen(observers_, notification::kShare, weak, WhileScreen::alive, &EmergencyVC::questShare);
    observeForScreen(observers_, notification::kTakeThisArt, weak, WhileScreen::onTop,
                     &EmergencyVC::takeThisArt);
    observeForScreen(observers_, notification::kJumpToEditArticle, weak, WhileScreen::alive,
                     &EmergencyVC::jumpToEditArticle);
    observeForScreen(observers_, notification::kJumpToQuetionInfo, weak, WhileScreen::onTop,
                     &EmergencyVC::jumpToQuetionInfo);
    observeForScreen(observers_, notification::kJumpToAdView, weak, WhileScreen::onTop,
                     &EmergencyVC::jumpToAdView);
    observeForScreen(observers_, notification::kChangeCropCircle, weak, WhileScreen::onTop,
                     &EmergencyVC::changeCropCircle);
    observeForScreen(observers_, RequestManager::kSignInDidChange, weak, WhileScreen::alive,
                     &EmergencyVC::forgetSignIn);
    // The list checks the network itself when it loads; a change alone does nothing here.
    observers_.push_back(center.addObserver(notification::kNetWorkDidConnect, [](const Notification&) {}));
}

void EmergencyVC::rereadList() {
    if (!managedObjectContext_ || !fetchedResultsController_) return;
    auto controller = FetchedResultsController::create(
        questionORarticle_ ? StoreReads::questionList() : StoreReads::articleList(), managedObjectContext_);
    if (!controller->performFetch()) return;
    fetchedResultsController_ = controller;
    reloadTable(true);
}

void EmergencyVC::reloadtableView(const Notification& note) {
    if (note.userInfo.empty())
        reloadTable(true);
    else
        rebuildCurrentList();
}

std::string EmergencyVC::otherPersonPageAddress(const std::string& personID) {
    return sharePageBase() + "/pages/user/other-person-msg.html?userId=" + percentEncode(personID);
}

std::string EmergencyVC::questionSharePageAddress(const std::string& questId, const std::string& cropId) {
    return Settings::shared().sharePageHost() + "/pages/share/topic.html?topicId=" + percentEncode(questId) +
           "&CropID=" + percentEncode(cropId) + "&from=1";
}

void EmergencyVC::jumpToUserInfo(const Notification& note) {
    auto page = ViewControllerBase::create<JumpViewController>();
    page->setHtmlAddress(otherPersonPageAddress(note.text("personID")));
    pushHidingBottomBar(page);
}

void EmergencyVC::jumpToQuetionInfo(const Notification& note) {
    didSelectedRowWith(std::atoll(note.text("key").c_str()));
}

void EmergencyVC::jumpToAdView(const Notification& note) {
    const std::string link = note.text("link");
    if (!adlink::opens(link, 11)) return;
    auto browser = ViewControllerBase::create<AdBrowser>();
    browser->setHtmlString(link);
    browser->setDataObj(handoverJsonOf(note.userInfo));
    pushHidingBottomBar(browser);
}

void EmergencyVC::changeCropCircle(const Notification&) {
    openScene("changeCropCircle");
}

void EmergencyVC::takeThisArt(const Notification&) {
    if (!requestManager_->uid()) return toast("未登录");
    pushHidingBottomBar(ClassRegistry::instantiate("ReprintedArticlVC"));
}

void EmergencyVC::jumpToEditArticle(const Notification& note) {
    ToastHelper::showSuccess_toView("正在请求文章详情，请稍后", view());
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    // One editor a tap: the row's "编辑" waits until the article has come (or failed).
    auto it = note.userInfo.find("sender");
    auto sender = it == note.userInfo.end() ? nullptr : it->second.object<platform::Control>();
    auto busy = platform::BusyHold::over({sender});
    const std::optional<std::string> articleID = requestManager_->articleID();
    // The editor opens only with the article's record. A refusal is said with the server's reason;
    // an article the server says is gone (deleted on another phone) has left the lists by then.
    requestManager_->requestOwnArticleForChange(
        articleID,
        platform::releasingAfter(
            busy,
            [weak, articleID](const std::optional<Json>& dic) {
                auto self = weak.lock();
                if (!self || !dic || !dic->is_object()) return;
                // The article's delete went out or was taken while its record was read: no editor
                // opens for it.
                if (itemscreens::stopsAct(ItemAct::Kind::articleDelete, articleID.value_or(""), self->view()))
                    return;
                auto& edit = *self->editManager_;
                edit.setIsReEditArticle(true);
                edit.setArticleID(::storedText(*dic, "ID"));
                std::vector<Json> covers;
                if (const Json* cover = member(*dic, "cover"); cover && cover->is_array())
                    covers.assign(cover->begin(), cover->end());
                for (int dropped = 0; covers.size() > 3 && dropped < 10; ++dropped) covers.pop_back();
                edit.setCoverImageArr(std::move(covers));
                std::vector<Json> photos;
                if (const Json* photo = member(*dic, "photo"); photo && photo->is_array())
                    photos.assign(photo->begin(), photo->end());
                edit.setTextImageArr(std::move(photos));
                edit.setArticleTitle(::storedText(*dic, "title"));
                edit.setArticleInfoHTML(::storedText(*dic, "contents"));
                edit.setArticleInfoDic(*dic);
                self->openScene("newArt");
            }),
        platform::releasingAfter(busy, [weak](const RequestFailure& failure, bool gone) {
            auto self = weak.lock();
            toastFailure(failure, gone ? failuretext::kArticleGone : "请求文章详情失败",
                         self ? self->view() : nullptr);
        }));
}

// --- sharing a question ---

void EmergencyVC::questShare(const Notification& note) {
    shareContextDic_ = note.userInfo;
    share_ = ShareView::showWithDelegate(weakAs<EmergencyVC>());
}

void EmergencyVC::shareView_AccessShareEventWithTag(ShareView&, int64_t tag) {
    if (!shareContextDic_) return;
    const auto text = [&](const char* key) {
        auto it = shareContextDic_->find(key);
        return it == shareContextDic_->end() ? std::string() : it->second.text();
    };
    requestManager_->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        text("context"), std::nullopt, std::nullopt,
        questionSharePageAddress(text("questId"), text("cropId")), tag);
}

// --- memory warning ---

size_t EmergencyVC::purgeCachesFolder(const std::filesystem::path& caches) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> entries;
    // The walk does not enter linked folders: a link is one entry, removed as a link.
    for (fs::recursive_directory_iterator it(caches, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path());
    }
    consoleLog("-----接收到内存警告开始处理缓存------------------files :" + std::to_string(entries.size()));
    for (const auto& entry : entries) {
        std::error_code statusError;
        if (!fs::exists(fs::symlink_status(entry, statusError))) continue;
        // remove_all never follows a link: it removes the link itself.
        fs::remove_all(entry, statusError);
    }
    return entries.size();
}

void EmergencyVC::didReceiveMemoryWarning() {
    RootViewController::didReceiveMemoryWarning();
    const auto caches = AppFolders::caches();
    dispatchGlobal([caches] { purgeCachesFolder(caches); });
    auto loaded = viewIfLoaded();
    if (loaded && !loaded->window()) unloadView();
}
