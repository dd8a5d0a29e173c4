/*
 * Gives each alert button its own block and relays the alert's events to an outside delegate. The
 * factory makes the alert its own delegate, so events arrive here first and then go on to
 * alertViewDelegate_, which is held weakly and skipped once gone. Blocks are found by button
 * index, so alertViewButtons_ has to stay in step with the buttons AlertView shows.
 */
#include "common/alert_view_with_block_or_sel.h"

using platform::AlertView;
using platform::AlertViewDelegate;

AlertViewWithBlockOrSEL::AlertViewWithBlockOrSEL(std::optional<std::string> title,
                                                 std::optional<std::string> message)
    : AlertView(std::move(title), std::move(message)) {}

std::shared_ptr<AlertViewWithBlockOrSEL> AlertViewWithBlockOrSEL::initWithTitle_message(
    std::optional<std::string> title, std::optional<std::string> message) {
    auto alert = View::create<AlertViewWithBlockOrSEL>(std::move(title), std::move(message));
    // This needs the finished shared pointer, so it can't be done in the constructor. It must also
    // be the first setDelegate call, because that one fills the alert's own slot.
    alert->setDelegate(std::static_pointer_cast<AlertViewDelegate>(alert));
    return alert;
}

std::shared_ptr<AlertViewWithBlockOrSEL> AlertViewWithBlockOrSEL::initWithTitle_message_delegate(
    std::optional<std::string> title, std::optional<std::string> message,
    std::weak_ptr<AlertViewDelegate> delegate) {
    auto alert = initWithTitle_message(std::move(title), std::move(message));
    alert->setDelegate(std::move(delegate));
    return alert;
}

void AlertViewWithBlockOrSEL::setDelegate(std::weak_ptr<AlertViewDelegate> delegate) {
    // The first call lands in AlertView's slot and later ones in alertViewDelegate_. On an alert
    // built without the factory, the first outside delegate would take the alert's own place, and
    // clicks would go to it instead of to the button blocks.
    if (!AlertView::delegate().lock())
        AlertView::setDelegate(std::move(delegate));
    else
        alertViewDelegate_ = std::move(delegate);
}

// Appends to both lists, so the second button added has index 1 in each. A title given straight to
// addButtonWithTitle would have no entry here and shift the blocks of the buttons after it. The
// button must not be null.
void AlertViewWithBlockOrSEL::addButton(const std::shared_ptr<MEAlertViewButton>& button) {
    addButtonWithTitle(button->title);
    alertViewButtons_.push_back(button);
}

void AlertViewWithBlockOrSEL::addOtherButtonWithTitle(const std::string& title) {
    addButton(MEAlertViewButton::initWithTitle_onTapped(title));
}

void AlertViewWithBlockOrSEL::addOtherButtonWithTitle_onTapped(const std::string& title,
                                                               MEAlertViewButton::TappedBlock tapped) {
    addButton(MEAlertViewButton::initWithTitle_onTapped(title, std::move(tapped)));
}

// Counts on the cancel button having just been added: after "删除" and then "取消" the index is 1.
// Buttons added later don't move it.
void AlertViewWithBlockOrSEL::makeLastButtonCancel() {
    setCancelButtonIndex(numberOfButtons() - 1);
}

void AlertViewWithBlockOrSEL::setCancelButtonWithTitle(const std::string& title) {
    addOtherButtonWithTitle(title);
    makeLastButtonCancel();
}

void AlertViewWithBlockOrSEL::setCancelButtonWithTitle_onTapped(const std::string& title,
                                                                MEAlertViewButton::TappedBlock tapped) {
    addOtherButtonWithTitle_onTapped(title, std::move(tapped));
    makeLastButtonCancel();
}

void AlertViewWithBlockOrSEL::alertViewClickedButtonAtIndex(AlertView& alert, long index) {
    // An index with no button object, such as -1, runs no block but still reaches the outside
    // delegate.
    if (index >= 0 && index < static_cast<long>(alertViewButtons_.size())) {
        // The block may release the alert's last outside holder; keep the button while it runs.
        auto button = alertViewButtons_[static_cast<size_t>(index)];
        if (button->tappedBlock) button->tappedBlock();
    }
    // Locked only after the block has run, so a delegate the block released is not called.
    if (auto d = alertViewDelegate_.lock()) d->alertViewClickedButtonAtIndex(alert, index);
}

void AlertViewWithBlockOrSEL::alertViewCancel(AlertView& alert) {
    auto d = alertViewDelegate_.lock();
    // The cast looks for the marker class, and a delegate without it is not asked about the
    // cancel. One that has it must close the alert itself, as this path returns without
    // dismissing.
    if (d && dynamic_cast<AlertViewCancelHandling*>(d.get())) {
        d->alertViewCancel(alert);
        return;
    }
    // A negative index means there is no cancel button, and the alert then stays up.
    if (cancelButtonIndex() >= 0) dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

void AlertViewWithBlockOrSEL::willPresentAlertView(AlertView& alert) {
    if (auto d = alertViewDelegate_.lock()) d->willPresentAlertView(alert);
}

void AlertViewWithBlockOrSEL::didPresentAlertView(AlertView& alert) {
    if (auto d = alertViewDelegate_.lock()) d->didPresentAlertView(alert);
}

void AlertViewWithBlockOrSEL::alertViewWillDismiss(AlertView& alert, long index) {
    if (auto d = alertViewDelegate_.lock()) d->alertViewWillDismiss(alert, index);
}

void AlertViewWithBlockOrSEL::alertViewDidDismiss(AlertView& alert, long index) {
    if (auto d = alertViewDelegate_.lock()) d->alertViewDidDismiss(alert, index);
}

bool AlertViewWithBlockOrSEL::alertViewShouldEnableFirstOtherButton(AlertView& alert) {
    if (auto d = alertViewDelegate_.lock()) return d->alertViewShouldEnableFirstOtherButton(alert);
    return true;
}
