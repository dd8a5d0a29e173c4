#include "common/some_essential_words_alert.h"

#include "platform/ui/alert_controller.h"

void SomeEssentialWordsAlert::initOneAlertWithViewController_ActionTittle(
    const std::shared_ptr<platform::ViewControllerBase>& vc, const std::string& actionTitle) {
    if (!vc) return;
    // The app carries no localised strings table: each title is shown as written.
    auto alert = platform::AlertController::create(std::nullopt, std::nullopt, platform::AlertStyle::Alert);
    alert->addAction(platform::AlertAction::create(actionTitle, platform::AlertActionStyle::Destructive));
    alert->addAction(platform::AlertAction::create("取消", platform::AlertActionStyle::Cancel));
    vc->present(alert, true);
}
