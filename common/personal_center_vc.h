#pragma once
// The circle tab ("圈子"): the user page "/v1/user.html" of the share-page host, with the script
// bridge of every web screen. Other screens also push it titled "登录" as the sign-in page. It loads
// the page again when the network comes back, and nudges the page on each appearance unless a picture
// reply just asked it not to ("DonotRequestRefresh"). It loads the page again when the sign-in
// changes (RequestManager::kSignInDidChange), so that the page asks for the new key.

#include <memory>
#include <string>

#include "common/web_view_container_vc.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture.h"

class PersonalCenterVC : public WebViewContainerVC, public platform::GestureRecognizerDelegate {
  public:
    std::string className() const override { return "PersonalCenterVC"; }

    // The address of the page the screen shows.
    static std::string pageAddress();

    // When set, the next appearance sends no nudge.
    bool isRequestJsMethod() const { return isRequestJsMethod_; }
    void setIsRequestJsMethod(bool v) { isRequestJsMethod_ = v; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setHeadBar();
    void setLeftBarButtonItem();
    void callBack();
    void settingIsRefresh();
    void netWorkstatusChangedWithNote(const platform::Notification& note);
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override;

  private:
    void loadPage();
    bool isRequestJsMethod_ = false;
    platform::ObserverToken networkObserver_;
    platform::ObserverToken refreshObserver_;
    platform::ObserverToken signInObserver_;
};
