/*
 * Simulates animation timing without drawing any frames. Block animations pass through one helper
 * that logs a record, applies the changes at once and leaves just the completion to wait on the
 * main run loop. Layer animations are entries in the view's own list, found by key, with a run
 * loop timer for those of finite length. An entry reports its end once, with true from its timer
 * or with false when it is removed or replaced earlier. The log is shared by the whole process, so
 * clear it between uses that must not see each other's records.
 */
#include "platform/ui/animation.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

namespace platform {

LayerAnimation LayerAnimation::makeTransition(TransitionType type, TransitionSubtype subtype,
                                              double duration) {
    // The repeat count stays 1 with no reversing, so totalDuration() equals the duration given
    // here.
    LayerAnimation animation;
    animation.duration = duration;
    animation.transition = LayerTransition{type, subtype};
    return animation;
}

// --- the record of block animations ---

namespace {
std::deque<AnimationRecord>& animationRecords() {
    static std::deque<AnimationRecord> records;  // main thread only, like every view call
    return records;
}
}  // namespace

std::vector<AnimationRecord> AnimationLog::records() {
    // The result is a copy, so later adds or a clear do not change what the caller holds.
    auto& all = animationRecords();
    return {all.begin(), all.end()};
}

std::optional<AnimationRecord> AnimationLog::last() {
    auto& all = animationRecords();
    if (all.empty()) return std::nullopt;
    return all.back();
}

void AnimationLog::clear() {
    animationRecords().clear();
}

void AnimationLog::add(AnimationRecord record) {
    auto& all = animationRecords();
    // Appending before trimming keeps the newest record: with 64 held, the 65th pushes out the
    // oldest.
    all.push_back(std::move(record));
    while (all.size() > kKept) all.pop_front();
}

double LayerAnimation::totalDuration() const {
    // A repeat count of zero or less counts as one run. For example, 0.5 s with 3 repeats and
    // autoreverse gives 0.5 × 3 × 2 = 3 s; kForever gives infinity for a positive duration.
    double runs = repeatCount > 0 ? repeatCount : 1;
    return duration * runs * (autoreverses ? 2 : 1);
}

// --- block animations ---

namespace {
void completeLater(double seconds, std::function<void(bool)> completion) {
    if (!completion) return;
    // With no time to wait, the completion runs before the animate call returns, so callers must
    // be ready for it to run synchronously.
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

namespace {
void run(const AnimationRecord& record, const std::function<void()>& changes,
         std::function<void(bool)> completion) {
    // Logging comes before the changes, so an animation started inside them is recorded after its
    // outer one.
    AnimationLog::add(record);
    if (changes) changes();
    // Each part is clamped separately, so a negative delay cannot shorten the duration: 0.3 s with
    // a delay of -1 completes after 0.3 s.
    completeLater(std::max(0.0, record.duration) + std::max(0.0, record.delay), std::move(completion));
}
}  // namespace

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    AnimationRecord record;
    record.duration = duration;
    record.delay = delay;
    record.options = options;
    run(record, changes, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double damping, double velocity, unsigned options,
                             const std::function<void()>& changes, std::function<void(bool)> completion) {
    AnimationRecord record;
    record.kind = AnimationKind::Spring;
    record.duration = duration;
    record.delay = delay;
    record.options = options;
    record.damping = damping;
    record.velocity = velocity;
    run(record, changes, std::move(completion));
}

void View::transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                      const std::function<void()>& changes, std::function<void(bool)> completion) {
    AnimationRecord record;
    record.kind = AnimationKind::ViewTransition;
    record.duration = duration;
    record.options = options;
    record.view = view;
    run(record, changes, std::move(completion));
}

// --- layer animations ---

struct View::Running {
    std::string key;
    LayerAnimation animation;
    uint64_t timer = 0;
    bool done = false;
};

void View::addAnimation(const LayerAnimation& animation, const std::string& key) {
    // A key has at most one entry. An unfinished predecessor gets completion(false) here, before
    // the new entry is listed.
    removeAnimation(key);
    auto running = std::make_shared<Running>();
    running->key = key;
    running->animation = animation;
    animations_.push_back(running);
    double total = animation.totalDuration();
    // An endless animation gets no timer and stays listed until removed by key. Zero duration
    // repeated forever is NaN, which also stops here.
    if (!std::isfinite(total)) return;
    // Weak references keep the pending timer from extending the life of the view or the entry.
    std::weak_ptr<Responder> weakView = weak_from_this();
    std::weak_ptr<Running> weakRun = running;
    running->timer = RunLoop::main().schedule(total, [weakView, weakRun] {
        auto run = weakRun.lock();
        if (!run) return;
        // Clearing the timer and marking the entry done before the completion lets that callback
        // call removeAnimation() without a second report.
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
    // This copy keeps the entry alive past the erase. Erasing before the completion lets the
    // callback add a new animation under the same key.
    auto run = *it;
    animations_.erase(it);
    if (run->timer) RunLoop::main().cancel(run->timer);
    run->timer = 0;
    // An entry kept after its end (removedOnCompletion false) has already reported true, so
    // removing it stays silent.
    if (!run->done && run->animation.completion) run->animation.completion(false);
}

// The pointer refers into the listed entry and must not be used after that entry is removed or
// finishes and drops out; null means no such key.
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
