#pragma once
// How much of a text that came from outside is laid out. A text's cost is what it shows, and a run of
// characters that join the one before them into one cluster (combining marks, joiners, variation
// selectors, emoji modifiers, tags) shows as one character however long it is, while the layout
// shapes every one of them, at a cost that grows faster than the run. Real text never joins more
// than kMostJoinedInCluster characters to one (the limit of Unicode's stream-safe text), so what is
// laid out ends, at the latest, after that many joined characters of a longer run: the rest of such
// a cluster draws nothing more, and the text after it is left out as text past a line limit is.

#include <cstddef>
#include <string_view>

#include "platform/ui/text/attributed_string.h"

namespace platform {

inline constexpr size_t kMostJoinedInCluster = 30;

struct ShownStart {
    size_t units = 0;        // UTF-16 units of the start
    size_t bytes = 0;        // its UTF-8 bytes
    bool cut = false;        // the text goes on past it
    bool atCluster = false;  // it ends inside a cluster longer than kMostJoinedInCluster
};

// The start of `text` that is laid out: at most `maxUnits` UTF-16 units of whole characters, ending
// after the kMostJoinedInCluster-th joined character of the first cluster that has more. Reads no
// more of the text than that start (and one character past it).
ShownStart shownStart(std::string_view text, size_t maxUnits);

// Ends `text` in "…" in the font, colour and paragraph style of its last character: what a view
// that lays out only a start of its text shows after a start that its lines do not cut.
void appendEllipsis(AttributedString& text);

// Whether a character joins the one before it into one cluster.
bool joinsCluster(char32_t cp);

}  // namespace platform
