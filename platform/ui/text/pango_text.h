#pragma once
// Pango layouts of attributed text, for the renderer: built exactly as the Pango measurer measures
// them (same context, wrapping, spacing, alignment, line limit), so what is drawn is what was
// measured. Draw with pango_cairo_show_layout(); line y = 0 is the top of the first line.

#include <pango/pango.h>

#include <memory>

#include "platform/ui/text/text_measurer.h"

namespace platform {

struct PangoObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
using PangoLayoutPtr = std::unique_ptr<PangoLayout, PangoObjectDeleter>;

// The one Pango context of the process (Cairo font map, 72 dpi, unhinted). Owned by the engine.
// Main thread; the first call waits for a warm-up that is still running.
PangoContext* sharedPangoContext();

PangoLayoutPtr makePangoLayout(const AttributedString& text, const TextLayoutOptions& options);

// How far right of x = 0 a layout from makePangoLayout is to be drawn: the part of the paragraph's
// head indents that Pango's own indent does not carry.
double pangoLayoutShift(PangoLayout* layout);

// A new font description for `font` (free with pango_font_description_free).
PangoFontDescription* newPangoFontDescription(const Font& font);

}  // namespace platform
