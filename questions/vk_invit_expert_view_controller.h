#pragma once
// VKInvitExpertViewController: inviting experts to answer a question (scene "expertVC" of the
// storyboard "Emergency"), opened from the question screen. Two tabs in the table's header: all
// experts who can be invited, and the experts the user follows; one row (VKExpertListViewCell) an
// expert. The question is the one handed over when the screen is made, kept for its whole life.

#include <memory>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view.h"
#include "questions/question_hand_over.h"

class RequestManager;
class VKExpertModel;
namespace platform {
class ProgressOverlay;
}

class VKInvitExpertViewController : public ChirdViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
  public:
    static constexpr const char* kSceneIdentifier = "expertVC";
    static constexpr double kHeaderHeight = 44;

    static std::shared_ptr<VKInvitExpertViewController> withHandedOverQuestion();
    explicit VKInvitExpertViewController(QuestionHandOver question = {});
    ~VKInvitExpertViewController() override;
    std::string className() const override { return "VKInvitExpertViewController"; }

    // --- outlets and state ---
    const std::shared_ptr<platform::View>& heardView() const { return heardView_; }
    const std::shared_ptr<platform::Button>& invitExpertButton() const { return invitExpertButton_; }
    const std::shared_ptr<platform::Button>& myConcernExpert() const { return myConcernExpert_; }
    const std::shared_ptr<platform::View>& leftLine() const { return leftLine_; }
    const std::shared_ptr<platform::View>& rightLine() const { return rightLine_; }
    const std::shared_ptr<platform::LayoutConstraint>& lineWidth() const { return lineWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& lineWidh2() const { return lineWidh2_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<VKExpertModel>>& expertListArr() const { return expertListArr_; }
    const QuestionHandOver& question() const { return question_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void invitExpert();
    void myConcern();
    // The list requests; `waiting`, the waiting overlay shown for one, goes when its request ends,
    // however it ends (its handlers carry it).
    void requestExpertList(std::shared_ptr<platform::BusyHold> waiting = nullptr);
    void requestMyConcernExpertList(std::shared_ptr<platform::BusyHold> waiting = nullptr);
    void reReQuestList();

    size_t numberOfSectionsInTableView(platform::TableView& tableView) override { return 1; }
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;

  private:
    void buildHeader();
    void showTab(bool allExperts);
    // The active tab is the one whose underline shows.
    bool isAllExpertsTabActive() const;
    // The rows of the active tab's list that arrived last; a list of the other tab is dropped.
    void showList(const std::vector<std::shared_ptr<VKExpertModel>>& experts, bool allExperts);
    // A waiting overlay for a list request, kept by its handle: a list that arrives hides every one
    // the screen showed (and no toast on the view).
    std::shared_ptr<platform::BusyHold> showWaiting();

    QuestionHandOver question_;
    std::shared_ptr<RequestManager> manager_;
    std::vector<std::shared_ptr<VKExpertModel>> expertListArr_;
    std::vector<std::weak_ptr<platform::ProgressOverlay>> waitingShown_;
    std::shared_ptr<platform::View> heardView_, leftLine_, rightLine_;
    std::shared_ptr<platform::Button> invitExpertButton_, myConcernExpert_;
    std::shared_ptr<platform::LayoutConstraint> lineWidth_, lineWidh2_, allExpertButtonWith_,
        myConcernExpertButtonWidth_;
    std::shared_ptr<platform::TableView> tableView_;
    platform::ObserverToken reQuestListObserver_;
    // The invitations are to its question: the screen leaves once the question's delete is taken.
    platform::ObserverToken questionGoneObserver_;
};
