#pragma once
// Layer animations kept on a view by key: a key-frame rotation (a shake) or a from/to spin. Headless,
// they move nothing; they are listed on the view for their duration and then report completion.
// Block animations are View::animate and its variants (view.h).

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace platform {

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

    static constexpr double kForever = std::numeric_limits<double>::infinity();
    // Seconds until it ends: duration × repeats, doubled when it reverses.
    double totalDuration() const;
};

}  // namespace platform
