#pragma once
// The home screen, the root of the "首页" tab: one vertical page with the advertisement carousel,
// the crop menu (the followed crops as a paged grid, or six fixed crops for a signed-out user), the
// quick-ask banner and the help strip. The menu is decided afresh on every appearance: from the
// server right after a sign-in, otherwise from the local store, or the signed-out grid.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/main_help_view.h"
#include "app/main_menu_view.h"
#include "common/root_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"

namespace platform {
class ManagedObjectContext;
}
class MainAdvertisingModel;
class MainInterfaceListModel;
class YYCycleScrollView;

class ViewController : public RootViewController, public MainMenuDelegate, public MainHelpViewDelegate {
  public:
    // The carousel's entries: the server's advertisements, or the names of the local images.
    using AdEntries =
        std::variant<std::vector<std::shared_ptr<MainAdvertisingModel>>, std::vector<std::string>>;

    std::string className() const override { return "ViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- building ---
    void initAccess();
    void initBodyView();
    void initData();

    // "RequestMainVCRefreshData": keeps the userInfo's "isRefresh" (none when it is missing).
    void refreshData(const platform::Notification& note);

    // --- filling the menu area ---
    // A followed-crops reply, with the home grid's change count when it was asked.
    struct FollowedCropsReply {
        platform::Json reply;
        uint64_t gridAskedAt = 0;
    };
    // From the server's followed-crops reply: the store's rows are replaced (unless the grid changed
    // since the reply was asked), then the menu is built.
    void loadData(const FollowedCropsReply& answer);
    // From the store, shown at once, then from `answer` when one came (loadData: stored when it
    // differs from the grid); with neither a stored row nor an answer, the signed-out grid (the key
    // stays).
    void loadLocalData(const std::optional<FollowedCropsReply>& answer);
    // Signs out and shows the fixed grid of six crops and "更多".
    void initOutNetWorkView();

    void showAdWithImageArr_withController_isNetWork(const AdEntries& entries, bool isNetWork);

    // --- taps ---
    void jumpVCMethod_title(const std::string& cropId, const std::string& title) override;
    void OnTapBtnView(platform::GestureRecognizer& recognizer);
    void toChooseGroupVC();
    void ToPesticidesEncyclopedia() override;
    void ToTrueFalseQuery() override;

    // --- state ---
    const std::shared_ptr<platform::ManagedObjectContext>& context() const { return context_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<YYCycleScrollView>& cycleScrollView() const { return cycleScrollView_; }
    const std::shared_ptr<MainMenuView>& menuView() const { return menuView_; }
    const std::shared_ptr<platform::View>& MenuOutLoginView() const { return MenuOutLoginView_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::shared_ptr<MainInterfaceListModel>>& LocalData() const { return LocalData_; }
    const std::optional<std::string>& isRefresh() const { return isRefresh_; }
    void setIsRefresh(std::optional<std::string> v) { isRefresh_ = std::move(v); }
    bool isNetWork() const { return isNetWork_; }
    const std::vector<std::string>& localAdArray();
    const std::vector<std::string>& arrName();
    const std::vector<long>& arrCropId();
    const std::vector<std::string>& arrImage();

    // The frame every menu of the menu area gets.
    static platform::Rect menuAreaFrame();

  private:
    // The fixed grid without signing out.
    void buildOutLoginGrid();
    // At a change of sign-in: signed out, the signed-out grid shows.
    void signInChanged(const platform::Notification& note);
    // A read of the followed crops replaced the stored grid (made by any screen, or owed and made
    // when the network came back): the grid shown is the stored one.
    void homeGridChanged(const platform::Notification& note);
    void showMenu(const std::vector<std::shared_ptr<MainInterfaceListModel>>& rows);
    void removeMenuView();

    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<YYCycleScrollView> cycleScrollView_;
    std::shared_ptr<MainMenuView> menuView_;
    std::shared_ptr<platform::View> MenuOutLoginView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::vector<std::shared_ptr<MainInterfaceListModel>> LocalData_;
    std::optional<std::string> isRefresh_;
    bool isNetWork_ = false;
    std::vector<std::string> localAdArray_;
    std::vector<std::string> arrName_;
    std::vector<long> arrCropId_;
    std::vector<std::string> arrImage_;
    // The carousel's pages, kept for its content provider.
    std::vector<std::shared_ptr<platform::View>> adViews_;
    std::vector<std::shared_ptr<platform::GestureRecognizer>> outLoginTaps_;
    platform::ObserverToken refreshObserver_;
    platform::ObserverToken signInObserver_;
    platform::ObserverToken gridObserver_;
};
