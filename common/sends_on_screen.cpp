#include "common/sends_on_screen.h"

#include <utility>
#include <vector>

#include "service/request_manager.h"
#include "service/sign_in_change.h"

SendsOnScreen::SendsOnScreen(std::function<std::string()> signedInAccount)
    : signedInAccount_(std::move(signedInAccount)) {
    if (!signedInAccount_)
        signedInAccount_ = [] { return RequestManager::shareWithMessagesManager()->signedInAccount(); };
    writer_ = signedInAccount_();
    // The token is this object's own and goes with it.
    observer_ = observeSignInChange([this] { signInChanged(); });
}

void SendsOnScreen::out(Send send, const std::string& writer, std::function<void()> withdraw) {
    out_[send] = {writer, std::move(withdraw)};
}

void SendsOnScreen::typedIn(std::function<void(const std::string& writer)> handOff) {
    typedIn_.push_back(std::move(handOff));
}

bool SendsOnScreen::ended(Send send) {
    return out_.erase(send) != 0;
}

void SendsOnScreen::signInChanged() {
    const std::string inFront = signedInAccount_();
    if (inFront.empty()) return;
    // Taken out first, oldest first: a withdrawal may end or add sends of the screen.
    std::vector<std::function<void()>> withdrawals;
    for (auto it = out_.begin(); it != out_.end();) {
        if (it->second.writer == inFront) {
            ++it;
            continue;
        }
        withdrawals.push_back(std::move(it->second.withdraw));
        it = out_.erase(it);
    }
    for (const auto& withdraw : withdrawals)
        if (withdraw) withdraw();
    // What was typed and never sent: the words of the account in front before, once.
    const std::string before = std::exchange(writer_, inFront);
    if (before.empty() || before == inFront) return;
    const auto handOffs = typedIn_;
    for (const auto& handOff : handOffs)
        if (handOff) handOff(before);
}

void SendsOnScreen::leaving(const platform::ViewControllerBase& screen) {
    const auto handOffs = std::exchange(typedIn_, {});
    if (writer_.empty()) return;
    // The writer's own leaving, from the top, lets the words go with the screen. Left while its
    // writer is not the one signed in (nobody is: a key check signed them out; the way to sign in
    // again goes through leaving it), the words are still the writer's, from the top or beneath.
    if (screen.isOnTop() && signedInAccount_() == writer_) return;
    // As at a change of account: the sends still out leave the screen first (their ends keep what
    // they owe their writer), so that what is handed off is only what was typed and never sent.
    auto out = std::exchange(out_, {});
    for (auto& [send, shown] : out)
        if (shown.withdraw) shown.withdraw();
    for (const auto& handOff : handOffs)
        if (handOff) handOff(writer_);
}
