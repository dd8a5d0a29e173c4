#pragma once
// PublishViewController: the full-screen menu that the tab bar's plus button presents in a
// navigation controller of its own. Three round buttons (ask a question, write an article, add a
// formula) open their screens on that navigation stack once the user is signed in and nothing of the
// user's is still waiting to be sent. The close button dismisses it animated; the notification
// "DismissPresentViewController" (a question or article was handed over) dismisses it at once.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Control;
}

class PublishViewController : public platform::ViewControllerBase {
  public:
    // The first button's tag; button i has the tag kFirstTag + i.
    static constexpr int kFirstTag = 10;

    std::string className() const override { return "PublishViewController"; }

    const std::shared_ptr<platform::ImageView>& callBack() const { return callBack_; }
    const std::vector<std::string>& titleArr() const { return titleArr_; }
    const std::vector<std::string>& imageUrlArr() const { return imageUrlArr_; }
    const std::shared_ptr<platform::View>& statusBarView() const { return statusBarView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setStatusBar();
    void initData();
    void initView();
    void jumpViewControllerMethod(platform::Control& sender);
    void callBackClick();
    void callBackClick1(const platform::Notification& note);

  private:
    std::shared_ptr<platform::ImageView> callBack_;
    std::vector<std::string> titleArr_;
    std::vector<std::string> imageUrlArr_;
    std::shared_ptr<platform::View> statusBarView_;
    platform::ObserverToken dismissObserver_;
};
