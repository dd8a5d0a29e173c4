#pragma once
// Small pictures the lists draw themselves (row accessories, the editing controls, the refresh arrow),
// made in code so that no resource file is needed. Each image carries its name for dumps.

#include "platform/image/image.h"

namespace platform {

enum class ListGlyph {
    DisclosureIndicator,  // "list-disclosure": a grey chevron, 8 × 13
    Checkmark,            // "list-checkmark": a blue tick, 14 × 11
    DeleteControl,        // "list-delete-control": a red disc with a white bar, 22 × 22
    InsertControl,        // "list-insert-control": a green disc with a white cross, 22 × 22
    RefreshArrow,         // "list-refresh-arrow": a grey arrow pointing down, 15 × 40
};

// The glyph's image at twice the point size (scale 2), made once and shared.
ImagePtr listGlyphImage(ListGlyph glyph);

}  // namespace platform
