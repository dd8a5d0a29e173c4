#include "platform/ui/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

namespace platform {

double LayerAnimation::totalDuration() const {
    double runs = repeatCount > 0 ? repeatCount : 1;
    return duration * runs * (autoreverses ? 2 : 1);
}

// --- block animations ---

namespace {
void completeLater(double seconds, std::function<void(bool)> completion) {
    if (!completion) return;
    if (seconds <= 0) {
        completion(true);
        return;
    }
    RunLoop::main().schedule(seconds, [completion = std::move(completion)] { completion(true); });
}
}  // namespace

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptionNone, changes, std::move(completion));
}

void View::animate(double duration, double delay, unsigned, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    if (changes) changes();
    completeLater(std::max(0.0, duration) + std::max(0.0, delay), std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double, double, unsigned options,
                             const std::function<void()>& changes, std::function<void(bool)> completion) {
    animate(duration, delay, options, changes, std::move(completion));
}

void View::transition(const std::shared_ptr<View>&, double duration, unsigned options,
                      const std::function<void()>& changes, std::function<void(bool)> completion) {
    animate(duration, 0, options, changes, std::move(completion));
}

// --- layer animations ---

struct View::Running {
    std::string key;
    LayerAnimation animation;
    uint64_t timer = 0;
    bool done = false;
};

void View::addAnimation(const LayerAnimation& animation, const std::string& key) {
    removeAnimation(key);
    auto running = std::make_shared<Running>();
    running->key = key;
    running->animation = animation;
    animations_.push_back(running);
    double total = animation.totalDuration();
    if (!std::isfinite(total)) return;
    std::weak_ptr<Responder> weakView = weak_from_this();
    std::weak_ptr<Running> weakRun = running;
    running->timer = RunLoop::main().schedule(total, [weakView, weakRun] {
        auto run = weakRun.lock();
        if (!run) return;
        run->timer = 0;
        run->done = true;
        auto view = std::static_pointer_cast<View>(weakView.lock());
        if (view && run->animation.removedOnCompletion) {
            auto& list = view->animations_;
            list.erase(std::remove(list.begin(), list.end(), run), list.end());
        }
        if (run->animation.completion) run->animation.completion(true);
    });
}

void View::removeAnimation(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](auto& r) { return r->key == key; });
    if (it == animations_.end()) return;
    auto run = *it;
    animations_.erase(it);
    if (run->timer) RunLoop::main().cancel(run->timer);
    run->timer = 0;
    if (!run->done && run->animation.completion) run->animation.completion(false);
}

void View::removeAllAnimations() {
    while (!animations_.empty()) removeAnimation(animations_.front()->key);
}

const LayerAnimation* View::animationForKey(const std::string& key) const {
    for (auto& r : animations_)
        if (r->key == key) return &r->animation;
    return nullptr;
}

std::vector<std::string> View::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& r : animations_) keys.push_back(r->key);
    return keys;
}

}  // namespace platform
