#include "common/confirmed_act.h"

#include "service/sign_in_change.h"

namespace {

// The alert is its own delegate: it keeps the acts made at the tap, and runs the pressed one once it
// has been dismissed, while the sign-in that asked is still the one signed in.
class ConfirmedActAlert : public platform::AlertView, public platform::AlertViewDelegate {
  public:
    ConfirmedActAlert(std::optional<std::string> title, std::optional<std::string> message,
                      std::vector<ConfirmedChoice> choices, StillThere stillThere)
        : AlertView(std::move(title), std::move(message)),
          choices_(std::move(choices)),
          stillThere_(std::move(stillThere)),
          signIn_(signInChangeCount()) {}

    void alertViewDidDismiss(platform::AlertView&, long index) override {
        // Once only, whatever the index: the acts go with the alert.
        auto choices = std::move(choices_);
        auto stillThere = std::move(stillThere_);
        choices_.clear();
        if (index < 1 || static_cast<size_t>(index) > choices.size()) return;
        auto& act = choices[static_cast<size_t>(index) - 1].act;
        if (!act || (stillThere && !stillThere())) return;
        // Every act confirmed here is its asker's (an own delete, a moderator's): one whose sign-in
        // has ended meanwhile (the key refused on the way back into the app, another account) is
        // done by nobody.
        if (signInChangeCount() != signIn_) return;
        act();
    }

  private:
    std::vector<ConfirmedChoice> choices_;
    StillThere stillThere_;
    uint64_t signIn_;
};

}  // namespace

std::shared_ptr<platform::AlertView> confirmAct(std::optional<std::string> title,
                                                std::optional<std::string> message, long tag,
                                                std::vector<ConfirmedChoice> choices, StillThere stillThere,
                                                std::string cancelTitle) {
    std::vector<std::string> titles;
    for (const auto& choice : choices) titles.push_back(choice.title);
    auto alert = platform::View::create<ConfirmedActAlert>(std::move(title), std::move(message),
                                                           std::move(choices), std::move(stillThere));
    alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelTitle));
    for (const auto& choiceTitle : titles) alert->addButtonWithTitle(choiceTitle);
    alert->setTag(static_cast<int>(tag));
    alert->setDelegate(std::static_pointer_cast<ConfirmedActAlert>(alert));
    alert->show();
    return alert;
}
