#pragma once
// EmergencyVC: the root of the "问专家" tab (scene "emergency" of the storyboard "Emergency"). One
// table shows either the cached questions (ListModel rows) or the cached articles (ArticleModel
// rows) through a fetched list rebuilt after every change; above it the strip of the user's crops is
// the table's header view, and the list tabs (AskViewCell) are the header of its one section. It
// fills the store from the server (pull to refresh, load more by 20), routes a tapped row, serves
// the notifications of its list cells, and starts the background post of a question or article
// handed over by the compose screen or the article editor when it next appears.
//
// Files: emergency_vc.cpp (state, set-up, lists, table), emergency_vc_loading.cpp (refresh, paging,
// list switch, experts), emergency_vc_crops.cpp (crop strip), emergency_vc_handover.cpp (appearance,
// posting hand-over, notifications, share, memory warning).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/list_row_opener.h"
#include "common/root_view_controller.h"
#include "common/share_view.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/table_view.h"

namespace platform {
class ManagedObjectContext;
class ScrollView;
class RefreshHeader;
class RefreshFooter;
}  // namespace platform

class RequestManager;
class SomeEssentialWords;
class User;
class VKEditArticleManager;
class CropModel;
class ListModel;
class ArticleModel;

class EmergencyVC : public RootViewController,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate,
                    public ShareViewDelegate,
                    public ListRowOpener {
  public:
    // Height of the list tabs above the rows.
    static constexpr double kSectionHeaderHeight = 61;
    static constexpr double kEstimatedRowHeight = 200;
    // Bottom inset that keeps the last row above the tab bar.
    static constexpr double kBottomInset = 67;
    static constexpr int kCropsPerPage = 10;

    EmergencyVC();
    ~EmergencyVC() override;
    std::string className() const override { return "EmergencyVC"; }

    // --- state ---
    bool questionORarticle() const { return questionORarticle_; }
    const std::shared_ptr<platform::FetchedResultsController>& fetchedResultsController() const {
        return fetchedResultsController_;
    }
    // The last page of each list the rows shown hold (0: none yet); the service's position of the
    // list owns it, and the footer asks the page after it.
    int64_t page() const;
    int64_t artticlePage() const;
    bool QuestionDidUpLoad() const { return QuestionDidUpLoad_; }
    bool ArticleDidUpLoad() const { return ArticleDidUpLoad_; }
    bool reloadTableView() const { return reloadTableView_; }
    const std::vector<std::shared_ptr<CropModel>>& cropListArr() const { return cropListArr_; }
    const std::vector<std::shared_ptr<CropModel>>& allCropArr() const { return allCropArr_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::View>& headView() const { return headView_; }
    const std::shared_ptr<platform::ScrollView>& cropScrollView() const { return cropScrollView_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ShareView>& share() const { return share_; }
    const std::optional<platform::UserInfo>& shareContextDic() const { return shareContextDic_; }

    // --- lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- lists (emergency_vc.cpp) ---
    void startFRCDoreloadData(bool reload);
    void startArticleFRCDoreloadData(bool reload);
    void startQuestionExpert();
    void startArticleExpert();
    void didSelectedRowWith(int64_t row) override;

    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView& tableView,
                                                                     size_t section) override;
    double tableView_heightForHeaderInSection(platform::TableView& tableView, size_t section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // --- refresh, paging, switching, experts (emergency_vc_loading.cpp) ---
    void loadNewData();
    void loadMoreData();
    void loadMoreTableViewData();
    void tableViewReloadData();
    void requestArticleData();
    void askVIewPressWithNote(const platform::Notification& note);
    void changeExpert();
    void changeArticleExpert();
    // On a change of sign-in (RequestManager::kSignInDidChange): the strip is read again from the
    // store (the circles of the sign-in that ended left it), the list shown is rebuilt from the store
    // (whose feeds no longer carry that sign-in's marks) from its first page, and that first page is
    // asked for the new sign-in as on the first appearance. Nothing while the view is not loaded: its
    // next load starts afresh.
    void forgetSignIn();

    // --- crop strip (emergency_vc_crops.cpp) ---
    void stratCropListFRCBlockHandleIsSuccess(const std::function<void(bool)>& block);
    void initHeadView();
    void jumpToCrop(platform::Control& sender);
    // The table's scrolling closes the cells' menus; the strip's moves its page indicator.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    // --- appearance, hand-over, notifications (emergency_vc_handover.cpp) ---
    void postQuestion();
    void postArticle();
    void reloadtableView(const platform::Notification& note);
    // The rows shown read again from the store (an act confirmed, a delete), nothing else touched.
    void rereadList();
    void jumpToUserInfo(const platform::Notification& note);
    void questShare(const platform::Notification& note);
    void shareView_AccessShareEventWithTag(ShareView& shareView, int64_t tag) override;
    void takeThisArt(const platform::Notification& note);
    void jumpToEditArticle(const platform::Notification& note);
    void jumpToQuetionInfo(const platform::Notification& note);
    void jumpToAdView(const platform::Notification& note);
    void changeCropCircle(const platform::Notification& note);

    // The page addresses the tab opens, each value percent-encoded as a query value.
    static std::string otherPersonPageAddress(const std::string& personID);
    static std::string questionSharePageAddress(const std::string& questId, const std::string& cropId);
    // Removes every entry under `caches` (not following links out of it); returns how many it listed.
    static size_t purgeCachesFolder(const std::filesystem::path& caches);

  private:
    // Instantiates a scene of "Emergency" and pushes it with the tab bar hidden on the pushed screen.
    void openScene(const std::string& identifier);
    // Lays the table out, reloads it and marks it for layout (`layoutBetween`: once more after reload).
    void reloadTable(bool layoutBetween);
    void scrollToTopPastHeader();
    void rebuildCurrentList();
    // An article post that did not end taken (failed, or `mayBePosted`: its form got no answer): its
    // row goes, the first page comes again and, `toWriter` (its writer or nobody is signed in), the
    // end is said.
    void articlePostFailed(bool toWriter, bool mayBePosted);
    // The article draft is used up (or cannot come back): its texts and picture lists go.
    void dropArticleDraft();
    // Registered once for the screen's life, whatever happens to its view.
    void observeNotifications();
    void buildTable();
    void attachRefreshControls();
    void setQuestionMode(bool questions);
    std::shared_ptr<platform::RefreshHeader> refreshHeader() const;
    std::shared_ptr<platform::RefreshFooter> refreshFooter() const;
    void endHeaderRefreshing();
    void endFooterRefreshing();
    // Rows of the installed list.
    size_t listCount() const;
    std::shared_ptr<ListModel> questionRow(size_t row) const;
    std::shared_ptr<ArticleModel> articleRow(size_t row) const;
    void toast(const std::string& text);

    bool questionORarticle_ = true;
    std::shared_ptr<platform::FetchedResultsController> fetchedResultsController_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    bool QuestionDidUpLoad_ = false;
    bool ArticleDidUpLoad_ = false;
    bool reloadTableView_ = false;
    std::vector<std::shared_ptr<CropModel>> cropListArr_;
    std::vector<std::shared_ptr<CropModel>> allCropArr_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::View> headView_;
    std::shared_ptr<platform::ScrollView> cropScrollView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<ShareView> share_;
    std::optional<platform::UserInfo> shareContextDic_;
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<User> user_;
    std::shared_ptr<VKEditArticleManager> editManager_;
    std::vector<platform::ObserverToken> observers_;
};
