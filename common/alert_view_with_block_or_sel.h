#pragma once
// AlertViewWithBlockOrSEL: an alert whose buttons each carry their own action — a block, or a target
// with a member function (and an object to hand it) — and which passes the alert's events on to an
// outside delegate. The alert is its own delegate; setDelegate names the outside one.
//
//   auto alert = AlertViewWithBlockOrSEL::initWithTitle_message("提示", "确定删除吗？");
//   alert->addOtherButtonWithTitle_onTapped("删除", [] { … });
//   alert->setCancelButtonWithTitle("取消");
//   alert->show();
//
// Targets and objects are held strongly until the alert is released.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/me_alert_view_button.h"
#include "platform/ui/alert_controller.h"

// An outside delegate that takes the system's cancel of the alert itself derives from this as well;
// for any other the alert dismisses itself with its cancel button.
class AlertViewCancelHandling {
  public:
    virtual ~AlertViewCancelHandling() = default;
};

class AlertViewWithBlockOrSEL : public platform::AlertView, public platform::AlertViewDelegate {
  public:
    // Title and text, no buttons; the alert is its own delegate.
    static std::shared_ptr<AlertViewWithBlockOrSEL> initWithTitle_message(std::optional<std::string> title,
                                                                          std::optional<std::string> message);
    // The same, with `delegate` passed to setDelegate.
    static std::shared_ptr<AlertViewWithBlockOrSEL> initWithTitle_message_delegate(
        std::optional<std::string> title, std::optional<std::string> message,
        std::weak_ptr<platform::AlertViewDelegate> delegate);

    AlertViewWithBlockOrSEL(std::optional<std::string> title, std::optional<std::string> message);
    std::string className() const override { return "AlertViewWithBlockOrSEL"; }

    // While the alert has no delegate, `delegate` becomes it; after that (the alert is its own from
    // the start) `delegate` is the outside delegate that receives the passed-on events.
    void setDelegate(std::weak_ptr<platform::AlertViewDelegate> delegate);
    std::weak_ptr<platform::AlertViewDelegate> alertViewDelegate() const { return alertViewDelegate_; }
    const std::vector<std::shared_ptr<MEAlertViewButton>>& alertViewButtons() const {
        return alertViewButtons_;
    }

    // --- buttons ---
    void addButton(const std::shared_ptr<MEAlertViewButton>& button);
    void addOtherButtonWithTitle(const std::string& title);
    void addOtherButtonWithTitle_onTapped(const std::string& title, MEAlertViewButton::TappedBlock tapped);
    template <class T>
    void addOtherButtonWithTitle_target_action(const std::string& title, std::shared_ptr<T> target,
                                               void (T::*action)()) {
        addOtherButtonWithTitle_onTapped(title, targetAction(std::move(target), action));
    }
    template <class T, class O>
    void addOtherButtonWithTitle_target_action_withObject(const std::string& title, std::shared_ptr<T> target,
                                                          void (T::*action)(const std::shared_ptr<O>&),
                                                          std::shared_ptr<O> object) {
        addOtherButtonWithTitle_onTapped(title, targetAction(std::move(target), action, std::move(object)));
    }

    // The matching button, made the cancel button.
    void setCancelButtonWithTitle(const std::string& title);
    void setCancelButtonWithTitle_onTapped(const std::string& title, MEAlertViewButton::TappedBlock tapped);
    template <class T>
    void setCancelButtonWithTitle_target_action(const std::string& title, std::shared_ptr<T> target,
                                                void (T::*action)()) {
        setCancelButtonWithTitle_onTapped(title, targetAction(std::move(target), action));
    }
    template <class T, class O>
    void setCancelButtonWithTitle_target_action_withObject(const std::string& title,
                                                           std::shared_ptr<T> target,
                                                           void (T::*action)(const std::shared_ptr<O>&),
                                                           std::shared_ptr<O> object) {
        setCancelButtonWithTitle_onTapped(title, targetAction(std::move(target), action, std::move(object)));
    }

    // --- the alert's own delegate operations ---
    // The pressed button's block (when the index has a button object and it has a block), then the
    // outside delegate.
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, long index) override;
    // The outside delegate when it takes the cancel (AlertViewCancelHandling); otherwise dismissal
    // with the cancel button, when there is one, without animation.
    void alertViewCancel(platform::AlertView& alert) override;
    void willPresentAlertView(platform::AlertView& alert) override;
    void didPresentAlertView(platform::AlertView& alert) override;
    void alertViewWillDismiss(platform::AlertView& alert, long index) override;
    void alertViewDidDismiss(platform::AlertView& alert, long index) override;
    // The outside delegate's answer; YES without one.
    bool alertViewShouldEnableFirstOtherButton(platform::AlertView& alert) override;

  private:
    template <class T>
    static MEAlertViewButton::TappedBlock targetAction(std::shared_ptr<T> target, void (T::*action)()) {
        return [target = std::move(target), action] {
            if (target) ((*target).*action)();
        };
    }
    template <class T, class O>
    static MEAlertViewButton::TappedBlock targetAction(std::shared_ptr<T> target,
                                                       void (T::*action)(const std::shared_ptr<O>&),
                                                       std::shared_ptr<O> object) {
        return [target = std::move(target), action, object = std::move(object)] {
            if (target) ((*target).*action)(object);
        };
    }
    void makeLastButtonCancel();

    std::weak_ptr<platform::AlertViewDelegate> alertViewDelegate_;
    std::vector<std::shared_ptr<MEAlertViewButton>> alertViewButtons_;
};
