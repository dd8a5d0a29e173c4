#pragma once
// The slide of a row's hidden panel (a menu, a change or an ignore button) out of its own right edge
// and back, shared by every list row with a more button.

#include <memory>

#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace cell_helpers {

// A hidden `panel` is shown and grows leftwards out of its right edge in `seconds`; a shown one
// shrinks back into it in `seconds`, then is hidden and gets its full size back for the next slide.
// `trigger` is disabled for those `seconds`, so a second tap within the slide does nothing. The
// delayed steps hold the panel and the trigger until they have run.
void slideFromRightEdge(const std::shared_ptr<platform::View>& panel,
                        const std::shared_ptr<platform::Control>& trigger, double seconds);

}  // namespace cell_helpers
