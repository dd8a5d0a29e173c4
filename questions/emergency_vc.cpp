// The tab's state, its set-up, the two fetched lists and the table: data source, cells and the
// routing of a selected row.

#include "questions/emergency_vc.h"

#include <tuple>

#include "articles/article_list_cells.h"
#include "common/emergency_scene.h"
#include "common/notification_names.h"
#include "common/toast_helper.h"
#include "platform/foundation/console.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/storyboard.h"
#include "questions/ask_view_cell.h"
#include "questions/question_list_cells.h"
#include "questions/vk_expert_view_cell.h"
#include "questions/vk_question_list_cell.h"
#include "service/http_service.h"
#include "service/pending_save.h"
#include "service/question_post_marks.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// A row kind names a cell only when it has at least two characters.
bool isRowKind(const std::optional<std::string>& kind) {
    return utf16Length(kind.value_or("")) >= 2;
}

bool isAdvertisementKind(const std::optional<std::string>& kind) {
    return kind == "VKAD" || kind == "VKAD2";
}

// The cells of every row kind the tab shows: questions and their expert, articles and their expert,
// and the advertisements of both lists.
void registerListCells(TableView& table) {
    registerQuestionListCells(table);
    registerArticleListCells(table);
}

// The cell of a row whose kind gives none: the expert row's layout file of the list.
std::shared_ptr<TableViewCell> fallbackCell(bool questions) {
    if (questions) return VKExpertViewCell::create();
    return loadArticleExpertCell();
}

void fillQuestionCell(const std::shared_ptr<TableViewCell>& cell, const std::shared_ptr<ListModel>& row,
                      long tag) {
    if (auto question = std::dynamic_pointer_cast<VKQuestionListCell>(cell)) {
        question->setSelfTag(tag);
        question->setCellInfoWithModel(row);
    } else if (auto expert = std::dynamic_pointer_cast<VKExpertViewCell>(cell)) {
        expert->setSelfTag(tag);
        expert->setCellInfoWithModel(row);
    } else {
        fillQuestionListAdCell(cell, row, tag);
    }
}

}  // namespace

EmergencyVC::EmergencyVC() = default;

// The observer tokens unregister themselves.
EmergencyVC::~EmergencyVC() = default;

// --- set-up ---

void EmergencyVC::viewDidLoad() {
    // The base set-up and the title.
    RootViewController::viewDidLoad();
    titleLabel_ = View::create<Label>(Rect(0, 0, 120, 44));
    titleLabel_->setText("问专家");
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setFont(Font::systemFont(18));
    navigationItem()->setTitleView(titleLabel_);
    view()->setBackgroundColor(WnsUtils::colorWithHexString("EFEFF4"));
    // The shared objects.
    requestManager_ = RequestManager::shareWithMessagesManager();
    managedObjectContext_ = requestManager_->context();
    words_ = SomeEssentialWords::shareWords();
    user_ = User::shareUserInfo();
    editManager_ = VKEditArticleManager::shareEditArticleManager();
    // Empty crop lists, question mode.
    allCropArr_.clear();
    cropListArr_.clear();
    questionORarticle_ = true;
    reloadTableView_ = false;
    // The table.
    buildTable();
    // Refresh controls.
    attachRefreshControls();
    // The cached questions at once.
    startFRCDoreloadData(true);
    // The crop strip from the store.
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    stratCropListFRCBlockHandleIsSuccess([weak](bool) {
        if (auto self = weak.lock()) self->initHeadView();
    });
    // The first page from the server.
    if (HttpService::checkNetworkStatus()) tableViewReloadData();
    // The notifications of the list cells and other screens.
    observeNotifications();
}

void EmergencyVC::buildTable() {
    tableView_ = View::create<TableView>(view()->bounds());
    tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tableView_->setBackgroundColor(WnsUtils::colorWithHexString("EFEFF4"));
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(kTableViewAutomaticDimension);
    tableView_->setEstimatedRowHeight(kEstimatedRowHeight);
    registerListCells(*tableView_);
    tableView_->setDataSource(weakAs<EmergencyVC>());
    tableView_->setDelegate(weakAs<EmergencyVC>());
    view()->addSubview(tableView_);
}

void EmergencyVC::setQuestionMode(bool questions) {
    questionORarticle_ = questions;
}

// --- rebuilding the lists ---

void EmergencyVC::startFRCDoreloadData(bool reload) {
    // Keep one recommended expert.
    startQuestionExpert();
    // The fetch, run once: the new controller's own fetch tells whether it works.
    if (!managedObjectContext_) return;
    auto controller = FetchedResultsController::create(StoreReads::questionList(), managedObjectContext_);
    if (auto fetched = controller->performFetch(); !fetched) {
        consoleLog(fetched.error().description);
        return;
    }
    // Installed only in question mode.
    if (!questionORarticle_) return;
    fetchedResultsController_ = controller;
    if (!reload) return;
    reloadTable(true);
    QuestionDidUpLoad_ = false;
    ArticleDidUpLoad_ = false;
}

void EmergencyVC::startArticleFRCDoreloadData(bool reload) {
    startArticleExpert();
    if (!managedObjectContext_ || questionORarticle_) return;
    auto controller = FetchedResultsController::create(StoreReads::articleList(), managedObjectContext_);
    if (!controller->performFetch()) return;
    fetchedResultsController_ = controller;
    if (!reload) return;
    reloadTable(false);
    QuestionDidUpLoad_ = false;
    ArticleDidUpLoad_ = false;
}

void EmergencyVC::startQuestionExpert() {
    if (!managedObjectContext_) return;
    auto experts = managedObjectContext_->executeFetchRequest(StoreReads::expertRows());
    if (!experts) return;
    // Newest first: the oldest go, at most five in one pass; the next save writes the deletions.
    for (int deleted = 0; experts->size() >= 2 && deleted < 5; ++deleted) {
        managedObjectContext_->deleteObject(experts->back());
        experts->pop_back();
    }
}

// The article list keeps its expert rows: its first-page load replaces them.
void EmergencyVC::startArticleExpert() {}

void EmergencyVC::reloadTable(bool layoutBetween) {
    if (!tableView_) return;
    tableView_->layoutIfNeeded();
    tableView_->reloadData();
    if (layoutBetween) tableView_->layoutIfNeeded();
    tableView_->setNeedsLayout();
}

void EmergencyVC::rebuildCurrentList() {
    if (questionORarticle_)
        startFRCDoreloadData(true);
    else
        startArticleFRCDoreloadData(true);
}

// --- data source ---

size_t EmergencyVC::listCount() const {
    return fetchedResultsController_ ? fetchedResultsController_->numberOfFetchedObjects() : 0;
}

std::shared_ptr<ListModel> EmergencyVC::questionRow(size_t row) const {
    if (!fetchedResultsController_) return nullptr;
    return std::dynamic_pointer_cast<ListModel>(
        fetchedResultsController_->objectAtIndexPath(IndexPath(0, row)));
}

std::shared_ptr<ArticleModel> EmergencyVC::articleRow(size_t row) const {
    if (!fetchedResultsController_) return nullptr;
    return std::dynamic_pointer_cast<ArticleModel>(
        fetchedResultsController_->objectAtIndexPath(IndexPath(0, row)));
}

size_t EmergencyVC::numberOfSectionsInTableView(TableView&) {
    // No section key: one section, also when it is empty, so the list tabs always show.
    return 1;
}

size_t EmergencyVC::tableView_numberOfRowsInSection(TableView&, size_t) {
    return listCount();
}

std::shared_ptr<TableViewCell> EmergencyVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                            const IndexPath& indexPath) {
    std::shared_ptr<TableViewCell> cell;
    if (questionORarticle_) {
        auto row = questionRow(indexPath.row);
        const std::string kind = row ? row->type1().value_or("") : "";
        cell = tableView.dequeueReusableCellWithIdentifier(kind);
        if (!cell) cell = fallbackCell(true);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        fillQuestionCell(cell, row, static_cast<long>(indexPath.row));
    } else {
        auto row = articleRow(indexPath.row);
        const std::string kind = row ? row->type().value_or("") : "";
        cell = tableView.dequeueReusableCellWithIdentifier(kind);
        if (!cell) cell = fallbackCell(false);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // Article cells carry their row plus 200.
        fillArticleListCell(cell, row, static_cast<long>(indexPath.row) + 200);
    }
    return cell;
}

std::shared_ptr<View> EmergencyVC::tableView_viewForHeaderInSection(TableView&, size_t) {
    auto header = std::dynamic_pointer_cast<AskViewCell>(Nib::instantiate(AskViewCell::kNibName));
    if (!header) header = AskViewCell::create();
    if (questionORarticle_)
        header->selectQuectionBTN();
    else
        header->selectArticleBTN();
    return header;
}

double EmergencyVC::tableView_heightForHeaderInSection(TableView&, size_t) {
    return kSectionHeaderHeight;
}

// --- routing a selected row ---

void EmergencyVC::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    auto& center = NotificationCenter::defaultCenter();
    if (questionORarticle_) {
        auto row = questionRow(indexPath.row);
        if (!row) return;
        center.post(notification::kHiddinMoreView);
        const auto kind = row->type1();
        if (!isRowKind(kind) || kind == "expert") return;
        if (isAdvertisementKind(kind)) {
            center.post(notification::kJumpToAdView, {{"ProductName", row->text1().value_or("")},
                                                      {"abs", row->name1().value_or("")},
                                                      {"link", row->adress1().value_or("")}});
            return;
        }
        if (row->otherKey1() == kQuestionSendingMark) return toast("问题正在发送，请稍候");
        // A question whose post failed has no id on the server yet: there is nothing to open.
        if (row->otherKey1() == kQuestionSendFailedMark) return toast("问题发送失败，请重新提问");
        requestManager_->setModel(row);
        requestManager_->setCropID(row->cropID());
        openScene("answers");
        return;
    }
    auto row = articleRow(indexPath.row);
    if (!row) return;
    center.post(notification::kHiddinMoreView);
    const auto kind = row->type();
    if (!isRowKind(kind) || kind == "artexpert") return;
    if (isAdvertisementKind(kind)) {
        center.post(notification::kJumpToAdView, {{"ProductName", row->textTitle().value_or("")},
                                                  {"abs", row->textArticle().value_or("")},
                                                  {"link", row->adress().value_or("")}});
        return;
    }
    if (row->frompersonID() == "1") return toast("文章正在上传，请稍候！");
    requestManager_->setArticleModel(row);
    row->setReadCount(shown::countTextStepped(row->readCount(), 1));
    requestManager_->setArticleID(row->articleID());
    saveOrKeepPending(*managedObjectContext_);
    openScene("articleInfo");
}

void EmergencyVC::didSelectedRowWith(int64_t row) {
    if (row < 0 || !tableView_) return;
    tableView_didSelectRowAtIndexPath(*tableView_, IndexPath(0, static_cast<size_t>(row)));
}

// --- opening screens ---

void EmergencyVC::openScene(const std::string& identifier) {
    pushEmergencyScene(*this, identifier);
}

void EmergencyVC::toast(const std::string& text) {
    ToastHelper::showError_toView(text, view());
}
