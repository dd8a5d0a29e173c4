#include "platform/ui/text/text_blocks.h"

#include "platform/foundation/utf8.h"
#include "platform/ui/text/shown_start.h"

namespace platform {

TextBlock nextTextBlock(std::string_view text, size_t byte, size_t unit) {
    TextBlock block;
    block.byte = byte;
    block.unit = unit;
    size_t joined = 0;
    for (size_t pos = byte; pos < text.size();) {
        const Utf8Char c = decodeUtf8At(text, pos);
        const size_t units = c.units();
        joined = c.valid && joinsCluster(c.value) ? joined + 1 : 0;
        // A run of joined characters longer than a real cluster goes on in the next block.
        if (joined > kMostJoinedInCluster && block.units > 0) break;
        if (block.units + units > kMostBlockUnits && block.units > 0) break;
        block.units += units;
        block.bytes += c.bytes;
        pos += c.bytes;
        if (c.valid && c.value == '\n') {
            block.endsParagraph = true;
            break;
        }
    }
    return block;
}

}  // namespace platform
