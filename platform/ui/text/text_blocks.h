#pragma once
// A text view's text cut into blocks that are laid out one at a time: each paragraph (its line break
// included) is a block, and a paragraph longer than kMostBlockUnits, or holding a run of more than
// kMostJoinedInCluster characters joined into one cluster, is cut into several. So laying out a block
// costs a bounded amount whatever the text, and a view lays out only the blocks it shows.
//
// Where a block ends depends only on where it starts and the text from there on, never on the text
// before it: after an edit, the blocks before it stand, and cutting again from the first block it
// touches meets the old cuts again (moved by the edit) once past it.

#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr size_t kMostBlockUnits = 1000;

struct TextBlock {
    size_t unit = 0;   // first UTF-16 unit in the text
    size_t units = 0;  // its UTF-16 units, a paragraph's line break included
    size_t byte = 0;   // first UTF-8 byte
    size_t bytes = 0;
    bool endsParagraph = false;  // it ends in "\n"

    size_t endUnit() const { return unit + units; }
    size_t endByte() const { return byte + bytes; }
};

// The block that starts at byte `byte` (unit `unit`) of `text`; empty at the text's end.
TextBlock nextTextBlock(std::string_view text, size_t byte, size_t unit);

}  // namespace platform
