/*
 * Opens or closes a panel by animating its bounds and center together, so that its right edge
 * stays put while its width changes.
 */
#include "common/slide_out_panel.h"

#include "platform/foundation/dispatch.h"

namespace cell_helpers {

void slideFromRightEdge(const std::shared_ptr<platform::View>& panel,
                        const std::shared_ptr<platform::Control>& trigger, double seconds) {
    const bool opening = panel->isHidden();
    trigger->setEnabled(false);
    const platform::Rect bounds = panel->bounds();
    const platform::Point center = panel->center();
    const platform::Rect collapsed(bounds.origin.x, bounds.origin.y, 0, bounds.height());
    // The center of a zero-width panel lying on the right edge: center x 200 and width 80 give x
    // 240.
    const platform::Point edge(center.x + bounds.width() / 2, center.y);
    if (opening) {
        panel->setHidden(false);
        panel->setCenter(edge);
        panel->setBounds(collapsed);
        platform::View::animate(seconds, [panel, bounds, center] {
            panel->setBounds(bounds);
            panel->setCenter(center);
        });
        platform::dispatchAfter(seconds, [trigger] { trigger->setEnabled(true); });
    } else {
        platform::View::animate(seconds, [panel, collapsed, edge] {
            panel->setBounds(collapsed);
            panel->setCenter(edge);
        });
        platform::dispatchAfter(seconds, [trigger, panel, bounds, center] {
            trigger->setEnabled(true);
            panel->setHidden(true);
            // Restored only after hiding, so the full panel does not reappear, and the next call
            // reads full bounds rather than collapsed ones.
            panel->setBounds(bounds);
            panel->setCenter(center);
        });
    }
}

}  // namespace cell_helpers
