#pragma once
// The messages tab's root ("消息"): five stored lists in a horizontal pager under a bar of five
// buttons, 私信 (chats), 通知 (notices), 邀请 (invitations), 赞同 (likes) and 关注 (follows). List k
// (0 to 4) is pager page k, button tag 10 + k and red dot tag 50 + k; the unread counters show and
// hide the dots by their tags. Each list is a fetch of the store with its filter and order, loaded
// page by page from the server (pull to refresh, and load-more on every list); its rows open a
// chat, a person's page or a question, and are deleted with a swipe or in the edit mode.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/root_view_controller.h"
#include "messages/message_dots.h"
#include "platform/foundation/notification_center.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "service/list_loads.h"
#include "service/request_failure.h"

namespace platform {
class Button;
class ManagedObjectContext;
class RefreshHeader;
class RefreshFooter;
}  // namespace platform
class RequestManager;
class VKUnreadMessagesManager;

class MessageVC : public RootViewController,
                  public MessageDots,
                  public platform::TableViewDataSource,
                  public platform::TableViewDelegate,
                  public platform::FetchedResultsControllerDelegate {
  public:
    // View tag of the first list's dot and of the first button; the others follow in list order. The
    // screen holds both and reaches them through its members, never by these tags.
    static constexpr int kFirstDotTag = 50;
    static constexpr int kFirstButtonTag = 10;
    static constexpr size_t kListCount = 5;

    std::string className() const override { return "MessageVC"; }

    // The dot of list `kind` (the unread marks set it through this screen).
    void setDotHidden(size_t kind, bool hidden) override;
    bool isDotShown(size_t kind) const;

    // --- life cycle and frame ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void loadNavigationBar();
    void loadScrollView();
    void loadFiveTableViews();
    // On "RequestMainVCRefreshData": refreshes the list on screen.
    void reloadData();
    // On a change of sign-in (RequestManager::kSignInDidChange): the screen lets go of the sign-in
    // that ended as a fresh screen would have nothing of it: every list without rows and never
    // loaded, first pages, no last ids, no dots, the chats in front and out of the edit mode. A
    // signed-in account's chats are then asked for as on the first appearance; the other lists when
    // they are brought forward. Pages and deletes asked for under the sign-in that ended change
    // nothing when their answers come.
    void forgetSignIn();

    // --- lists ---
    void startFirstFRCDoReloadData(bool reload);
    void startSecondFRCDoreloadData(bool reload);
    void startThirdFRCDoreloadData(bool reload);
    void startFourthFRC();
    void startFifthFRC();
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // --- switching lists ---
    void changeShowList(platform::Control& sender);
    void setTopButtonSelectedWithTag(int tag);
    void reloadFirstTableView();
    void reloadSecondTableView();
    void reloadThirdTableVIew();
    void reloadFourthTableView();
    void reloadFifthTableView();
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;

    // --- loading and paging ---
    std::shared_ptr<platform::RefreshHeader> makeRefreshHeader();
    std::shared_ptr<platform::RefreshFooter> makeLoadMoreFooter(
        const std::shared_ptr<platform::TableView>& tableView);
    void loadNewData();
    void loadMoreTableViewData();
    void requestFirstTableViewDataSourceWithIndex(int64_t index);
    void requestSecondTableViewDataSourceWithIndex(int64_t index);
    void requestThirdTableViewDataSourceWithIndex(int64_t index);
    void requestFourthTableViewDataSourceWithIndex(int64_t index);
    void requestFifthTableViewDataSourceWithIndex(int64_t index);

    // --- actions ---
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;
    void jumpToQuestionInfo();
    void inputAnAlert();
    void editTable();
    bool tableView_canEditRowAtIndexPath(platform::TableView& tableView,
                                         const platform::IndexPath& indexPath) override;
    platform::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(platform::TableView& tableView,
                                                        platform::TableViewCellEditingStyle style,
                                                        const platform::IndexPath& indexPath) override;
    // Deletes the stored rows of `kind` whose person is `personID`; YES once saved.
    void deleNoteModelWithModelType_PersonID_BlockHandleIsSuccess(const std::string& kind,
                                                                  const std::string& personID,
                                                                  std::function<void(bool)> block);

    // --- fields ---
    const std::vector<std::string>& titleArr() const { return titleArr_; }
    std::shared_ptr<platform::Label> lineView() const { return lineView_; }
    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<platform::TableView> firstTableView() const { return tables_[0]; }
    std::shared_ptr<platform::TableView> secondTableView() const { return tables_[1]; }
    std::shared_ptr<platform::TableView> thirdTableView() const { return tables_[2]; }
    std::shared_ptr<platform::TableView> fourthTableView() const { return tables_[3]; }
    std::shared_ptr<platform::TableView> fifthableView() const { return tables_[4]; }
    std::shared_ptr<platform::TableView> tableAt(size_t k) const {
        return k < kListCount ? tables_[k] : nullptr;
    }
    std::shared_ptr<platform::FetchedResultsController> fetchedResultsControllerAt(size_t k) const {
        return k < kListCount ? controllers_[k] : nullptr;
    }
    // The last page of list k the rows shown hold (firstIndex … lastIndex; 0: none), and the last ids
    // the notices and the invitations ask after: the service's position of each list owns them.
    int64_t pageIndexAt(size_t k) const;
    int64_t firstIndex() const { return pageIndexAt(0); }
    int64_t secondIndex() const { return pageIndexAt(1); }
    int64_t thirdIndex() const { return pageIndexAt(2); }
    int64_t fourthIndex() const { return pageIndexAt(3); }
    int64_t lastIndex() const { return pageIndexAt(4); }
    std::string noteLastNotityID() const;
    std::string notiLastNotityID() const;

  private:
    // The lists in pager order.
    static constexpr size_t kChats = 0, kNotices = 1, kInvites = 2, kLikes = 3, kFollows = 4;

    // The list on screen: the pager's offset divided by the width, when it is exactly 0 to 4.
    std::optional<size_t> listOnScreen() const;
    // A table's list index.
    std::optional<size_t> listOf(const platform::TableView& tableView) const;
    // Step 5 of starting a list's fetch, for list k.
    void startList(size_t k, bool reload);
    void bringListForward(size_t k);
    void setEditTitle(const std::string& title);
    void requestPage(size_t k, int64_t page);
    void pageDidLoad(size_t k, int64_t page, const LoadEnd& end, uint64_t era, int64_t unreadAsked);
    void endRefreshingOf(size_t k);
    void markChatRead(const std::shared_ptr<platform::ManagedObject>& row, bool reloadAfter);
    // A deleted row as it was stored: its entity and every value.
    struct DeletedRow {
        std::string entity;
        std::vector<std::pair<std::string, std::optional<std::string>>> values;
        static DeletedRow of(const platform::ManagedObject& row);
        std::optional<std::string> value(std::string_view key) const;
    };
    // The server refused the delete of a row of list k, or never got it: the failure is said and the
    // row is stored again (unless the list has it again already) and shown.
    void deleteFailed(size_t k, const DeletedRow& deleted, const RequestFailure& failure, uint64_t era);
    void pushPersonPage(const std::string& pagePath, const std::string& personID);
    bool reloadNewFlag(size_t k) const;
    void setReloadNewFlag(size_t k);
    bool canReloadMore(size_t k) const;

    std::vector<std::string> titleArr_;
    std::shared_ptr<platform::Label> lineView_;
    // The five lists' buttons and dots, once built.
    std::array<std::shared_ptr<platform::Button>, kListCount> listButtons_;
    std::array<std::shared_ptr<platform::Label>, kListCount> dots_;
    std::shared_ptr<RequestManager> manager_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    std::shared_ptr<VKUnreadMessagesManager> unReadMessagesManager_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::array<std::shared_ptr<platform::TableView>, kListCount> tables_;
    std::array<std::shared_ptr<platform::FetchedResultsController>, kListCount> controllers_;
    // The page requests of list k under way (a load-more waits while one is).
    std::array<int, kListCount> loading_{};
    std::vector<platform::ObserverToken> observers_;
};
