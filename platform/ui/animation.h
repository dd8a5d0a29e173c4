#pragma once
// Layer animations kept on a view by key: a key-frame rotation (a shake), a from/to spin, or a
// transition (a fade, a move-in from a side). Headless, they move nothing; they are listed on the view
// for their duration and then report completion. Block animations are View::animate and its variants
// (view.h); each one is recorded (AnimationRecord) so that a test can read what was asked.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class View;

// A layer transition's kind and the side it comes from.
enum class TransitionType { Fade, MoveIn, Push, Reveal };
enum class TransitionSubtype { None, FromLeft, FromRight, FromTop, FromBottom };

struct LayerTransition {
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::None;
    bool operator==(const LayerTransition&) const = default;
};

struct LayerAnimation {
    std::string keyPath;         // e.g. "transform.rotation.z", "transform.translation.x"
    std::vector<double> values;  // key-frame values, or {from, to}
    double duration = 0.25;
    // Number of runs; kForever never ends.
    double repeatCount = 1;
    bool autoreverses = false;
    bool removedOnCompletion = true;
    std::string timingFunction;
    std::function<void(bool finished)> completion;
    // Set for a transition (keyPath empty).
    std::optional<LayerTransition> transition;

    // A transition of `duration` seconds, as the phone's fade and move-in transitions are built.
    static LayerAnimation makeTransition(TransitionType type,
                                         TransitionSubtype subtype = TransitionSubtype::None,
                                         double duration = 0.25);

    static constexpr double kForever = std::numeric_limits<double>::infinity();
    // Seconds until it ends: duration × repeats, doubled when it reverses.
    double totalDuration() const;
};

// What a block animation was asked to do: View::animate (Block), animateWithSpring (Spring) or
// View::transition (ViewTransition, with its view). The newest records are kept (up to kKept).
enum class AnimationKind { Block, Spring, ViewTransition };

struct AnimationRecord {
    AnimationKind kind = AnimationKind::Block;
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    double damping = 0;        // spring only
    double velocity = 0;       // spring only
    std::weak_ptr<View> view;  // transition only
};

class AnimationLog {
  public:
    static constexpr size_t kKept = 64;
    // Oldest first.
    static std::vector<AnimationRecord> records();
    static std::optional<AnimationRecord> last();
    static void clear();
    static void add(AnimationRecord record);
};

}  // namespace platform
