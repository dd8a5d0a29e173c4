#pragma once
// Alerts and action sheets. An AlertController is presented like any controller (over the screen,
// which stays); its view shows the title, the message, optional text fields and one Button per
// action, so the test driver can tap an action by its title. Pressing an action dismisses the alert
// (at once for its state) and then runs the action's handler.
//
//   auto alert = AlertController::create(std::nullopt, "登陆已失效，请重新登陆！", AlertStyle::Alert);
//   alert->addAction(AlertAction::create("确定", AlertActionStyle::Default, [weak](AlertAction&) { … }));
//   alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
//   screen->present(alert, true);
//   alert->actionWithTitle("确定")->press();   // tests
//
// AlertView is the older form: shown over the key window with show(), buttons by index, a delegate.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

namespace platform {

class AlertController;

enum class AlertStyle { Alert, ActionSheet };
enum class AlertActionStyle { Default, Cancel, Destructive };

class AlertAction : public std::enable_shared_from_this<AlertAction> {
  public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> create(std::string title,
                                               AlertActionStyle style = AlertActionStyle::Default,
                                               Handler handler = {});

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // What a tap on the action does: dismisses its alert, then runs the handler. Nothing when disabled.
    void press();
    std::shared_ptr<AlertController> alert() const { return alert_.lock(); }

  private:
    friend class AlertController;
    std::string title_;
    AlertActionStyle style_ = AlertActionStyle::Default;
    Handler handler_;
    bool enabled_ = true;
    std::weak_ptr<AlertController> alert_;
};

class AlertController : public ViewControllerBase {
  public:
    static std::shared_ptr<AlertController> create(std::optional<std::string> title,
                                                   std::optional<std::string> message, AlertStyle style);
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertStyle style);
    std::string className() const override { return "AlertController"; }

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m) { message_ = std::move(m); }

    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> actionWithTitle(const std::string& title) const;

    void loadView() override;

  private:
    std::optional<std::string> message_;
    AlertStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> textFields_;
};

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, long index) {}
    virtual void alertViewCancel(AlertView& alert) {}
    virtual void willPresentAlertView(AlertView& alert) {}
    virtual void didPresentAlertView(AlertView& alert) {}
    virtual void alertViewWillDismiss(AlertView& alert, long index) {}
    virtual void alertViewDidDismiss(AlertView& alert, long index) {}
    virtual bool alertViewShouldEnableFirstOtherButton(AlertView& alert) { return true; }
};

class AlertView : public View {
  public:
    AlertView(std::optional<std::string> title, std::optional<std::string> message);
    std::string className() const override { return "AlertView"; }

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    // Returns the new button's index.
    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(long index) { cancelIndex_ = index; }
    std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

    // Over the key window (held there until dismissed).
    void show();
    bool isVisible() const { return visible_; }
    // A tap on a button: clickedButtonAtIndex, then the dismissal with that index.
    void pressButtonAtIndex(long index);
    bool pressButtonWithTitle(const std::string& title);
    void dismissWithClickedButtonIndex(long index, bool animated);
    void layoutSubviews() override;

  private:
    void rebuild();
    std::optional<std::string> title_, message_;
    std::vector<std::string> buttonTitles_;
    long cancelIndex_ = -1;
    std::weak_ptr<AlertViewDelegate> delegate_;
    bool visible_ = false;
    std::shared_ptr<View> panel_;
};

}  // namespace platform
