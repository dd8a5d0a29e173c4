#include "service/reads_out.h"

#include <utility>

#include "platform/foundation/dispatch.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"

ReadsOut& ReadsOut::shared() {
    // Never destroyed: holds let go at the process's end find it still there.
    static auto* reads = new ReadsOut;
    return *reads;
}

std::string ReadsOut::keyOf(const std::string& kind) {
    // By login, as the request path tells a late end (RequestManager::isLate): a read of a login that
    // ended is dropped at its end, so it answers for no visit of the next one, even of the same
    // account signed in again. Signed out, each stretch between changes of sign-in is its own.
    const auto& key = RequestManager::shareWithMessagesManager()->uid();
    return kind + (key ? "/key:" + *key : "/out:" + std::to_string(signInChangeCount()));
}

bool ReadsOut::isOut(const std::string& kind) const {
    const auto it = out_->holds.find(keyOf(kind));
    return it != out_->holds.end() && it->second > 0;
}

ReadsOut::Hold ReadsOut::take(const std::string& kind) {
    return isOut(kind) ? nullptr : hold(kind);
}

ReadsOut::Hold ReadsOut::hold(const std::string& kind) {
    const std::string key = keyOf(kind);
    ++out_->holds[key];
    std::weak_ptr<Out> state = out_;
    return Hold(new int(0), [state, key](const int* mark) {
        delete mark;
        auto out = state.lock();
        if (!out) return;
        const auto it = out->holds.find(key);
        if (it == out->holds.end() || --it->second > 0) return;
        out->holds.erase(it);
        auto waiting = out->waiting.extract(key);
        if (waiting.empty()) return;
        platform::dispatchMain([then = std::move(waiting.mapped())] {
            for (const auto& one : then) one();
        });
    });
}

void ReadsOut::whenDone(const std::string& kind, std::function<void()> then) {
    if (!then) return;
    if (!isOut(kind)) return platform::dispatchMain(std::move(then));
    out_->waiting[keyOf(kind)].push_back(std::move(then));
}

void ReadsOut::forgetForTesting() {
    out_ = std::make_shared<Out>();
}
