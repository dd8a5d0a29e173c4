#pragma once
// Opening a scene of the storyboard "Emergency": made by its identifier and pushed with the bottom bar
// hidden, the way every subsystem opens those screens.
//
//   pushEmergencyScene(*this, "answers");

#include <functional>
#include <string>

namespace platform {
class ViewControllerBase;
}

// Pushes the scene `identifier` of the storyboard "Emergency" from `from`, animated, with the bottom
// bar hidden. Nothing happens when that storyboard is not registered. `beforeMaking`, when given, runs
// once the storyboard is found and before the scene is made (to set what the new screen reads).
void pushEmergencyScene(platform::ViewControllerBase& from, const std::string& identifier,
                        const std::function<void()>& beforeMaking = {});
