/*
 * Keeps UTF-8 text together with attribute runs whose ranges count text units, and uses index_ to
 * turn those units into byte offsets. The runs are in order and tile the text without gaps, which
 * the binary searches rely on. Text edits all end in the replaceCharacters that takes an
 * AttributedString, which rebuilds the runs, the text and then the index. Attribute changes split
 * runs at the edges of the range, alter those inside and merge equal neighbours again.
 */
#include "platform/ui/text/attributed_string.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

template <class T>
void override(std::optional<T>& target, const std::optional<T>& source) {
    if (source) target = source;
}

}  // namespace

// A field unset in `over` keeps its present value, so merging can add or replace an attribute but
// not clear one.
TextAttributes TextAttributes::merged(const TextAttributes& over) const {
    TextAttributes out = *this;
    override(out.font, over.font);
    override(out.foregroundColor, over.foregroundColor);
    override(out.underline, over.underline);
    override(out.paragraphStyle, over.paragraphStyle);
    override(out.link, over.link);
    override(out.attachment, over.attachment);
    override(out.tapAction, over.tapAction);
    return out;
}

AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes)
    : text_(textdetail::sanitizedUtf8(text)), index_(text_) {
    // Empty text gets no run, so the attributes passed with it are dropped.
    if (!text_.empty()) runs_.push_back({{0, length()}, attributes});
}

AttributedString AttributedString::withAttachment(TextAttachment attachment,
                                                  const TextAttributes& attributes) {
    TextAttributes attrs = attributes;
    attrs.attachment = std::move(attachment);
    return AttributedString(kAttachmentCharacter, attrs);
}

// Runs must start at 0, touch one another and end on character boundaries. For a text of 5 units,
// {0,3},{3,2} passes, while {0,3},{4,1} throws because 4 is not 3.
AttributedString AttributedString::withRuns(std::string text, std::vector<Run> runs) {
    AttributedString out;
    out.text_ = std::move(text);
    out.rebuildIndex();
    size_t at = 0;
    for (const Run& run : runs) {
        if (run.range.location != at || !out.index_.isBoundary(run.range.end()))
            throw std::logic_error("AttributedString::withRuns: runs that do not tile the text");
        at = run.range.end();
    }
    // Catches runs that stop short of the end, including an empty list for a non-empty text.
    if (at != out.length())
        throw std::logic_error("AttributedString::withRuns: runs that do not tile the text");
    out.runs_ = std::move(runs);
    out.coalesce();
    return out;
}

// Rounds the start down and the end up, so no character is cut in half. In "a😀b", where the emoji
// takes units 1 and 2, {2,1} becomes {1,2}.
TextRange AttributedString::clampRange(TextRange range) const {
    const size_t start = index_.floorBoundary(std::min(range.location, length()));
    // An insertion point has to stay empty; rounding its end up could make it swallow the
    // character it falls in.
    if (range.length == 0) return {start, 0};
    // Compares with the room left instead of adding first, so a huge length cannot overflow:
    // location 4 in 10 units leaves 6, and anything longer ends at 10.
    const size_t requestedEnd = range.length > length() - std::min(range.location, length())
                                    ? length()
                                    : range.location + range.length;
    const size_t end = index_.ceilBoundary(std::max(requestedEnd, start));
    return {start, end - start};
}

// Makes `index` a run edge: {0,5} split at 2 becomes {0,2},{2,3}. An index already on an edge, or
// past the text, changes nothing.
void AttributedString::splitAt(size_t index) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        if (index > run.range.location && index < run.range.end()) {
            Run tail{{index, run.range.end() - index}, run.attributes};
            run.range.length = index - run.range.location;
            // The insertion may reallocate runs_ and leave `run` dangling, hence the return right
            // after it.
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
    }
}

// In place: a text of many runs is not copied again.
void AttributedString::coalesce() {
    // Runs before `kept` are finished, and `kept` never passes `i`, so no unread run is
    // overwritten. Two equal runs with an empty one between them end up as one.
    size_t kept = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].range.length == 0) continue;
        if (kept > 0 && runs_[kept - 1].attributes == runs_[i].attributes) {
            runs_[kept - 1].range.length += runs_[i].range.length;
            continue;
        }
        if (kept != i) runs_[kept] = std::move(runs_[i]);
        ++kept;
    }
    runs_.resize(kept);
}

void AttributedString::append(const AttributedString& other) {
    insert(length(), other);
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

void AttributedString::insert(size_t index, const AttributedString& other) {
    replaceCharacters(TextRange{index, 0}, other);
}

void AttributedString::replaceCharacters(TextRange range, const AttributedString& replacement) {
    const TextRange r = clampRange(range);
    splitAt(r.location);
    splitAt(r.end());

    // Runs before the range, the replacement's runs, runs after it (shifted).
    std::vector<Run> runs;
    // A separate list leaves replacement.runs_ intact while it is read, even when a string is
    // appended to itself.
    runs.reserve(runs_.size() + replacement.runs_.size());
    // After the two splits no run straddles an edge of the range, so those inside it match neither
    // this loop nor the last one and drop out.
    for (const Run& run : runs_)
        if (run.range.end() <= r.location) runs.push_back(run);
    for (Run run : replacement.runs_) {
        run.range.location += r.location;
        runs.push_back(std::move(run));
    }
    const size_t added = replacement.length();
    for (Run run : runs_) {
        if (run.range.location >= r.end() && run.range.length > 0) {
            // Replacing {2,3} with one unit moves a run at 5 to 5 - 3 + 1 = 3.
            run.range.location = run.range.location - r.length + added;
            runs.push_back(std::move(run));
        }
    }

    // Both offsets must come from the old index, before the text changes under it.
    const size_t from = index_.byteOffset(r.location);
    const size_t to = index_.byteOffset(r.end());
    text_.replace(from, to - from, replacement.text_);
    runs_ = std::move(runs);
    rebuildIndex();
    coalesce();
}

// Plain text takes the attributes of the first character replaced, or for an insertion those of
// the character before it. At the very start it takes those of the first character, and in an
// empty string the defaults.
void AttributedString::replaceCharacters(TextRange range, std::string_view text) {
    const TextRange r = clampRange(range);
    TextAttributes attrs;
    if (r.length > 0 || r.location > 0) {
        attrs = attributesAt(r.length > 0 ? r.location : r.location - 1);
    } else if (length() > 0) {
        attrs = attributesAt(0);
    }
    replaceCharacters(r, AttributedString(text, attrs));
}

void AttributedString::deleteCharacters(TextRange range) {
    replaceCharacters(range, AttributedString());
}

// Replaces the whole attribute set in the range, so fields unset in `attributes` are cleared
// there.
void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
    const TextRange r = clampRange(range);
    if (r.length == 0) return;
    splitAt(r.location);
    splitAt(r.end());
    for (Run& run : runs_)
        if (run.range.location >= r.location && run.range.end() <= r.end()) run.attributes = attributes;
    coalesce();
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    const TextRange r = clampRange(range);
    if (r.length == 0) return;
    splitAt(r.location);
    splitAt(r.end());
    for (Run& run : runs_)
        if (run.range.location >= r.location && run.range.end() <= r.end())
            run.attributes = run.attributes.merged(attributes);
    coalesce();
}

AttributedString AttributedString::substring(TextRange range) const {
    const TextRange r = clampRange(range);
    AttributedString out;
    const size_t from = index_.byteOffset(r.location);
    out.text_ = text_.substr(from, index_.byteOffset(r.end()) - from);
    out.rebuildIndex();
    // The runs are in order: start at the first that ends past the range's start, not at the first
    // of all, so that cutting a long text into many pieces costs what the pieces hold.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), r.location,
                                [](size_t i, const Run& candidate) { return i < candidate.range.end(); });
    for (; run != runs_.end() && run->range.location < r.end(); ++run) {
        const size_t start = std::max(run->range.location, r.location);
        const size_t end = std::min(run->range.end(), r.end());
        // Ranges are rebased to the piece: cutting {3,4} out of runs {0,4},{4,6} gives
        // {0,1},{1,3}.
        if (start < end) out.runs_.push_back({{start - r.location, end - start}, run->attributes});
    }
    return out;
}

// Finds the first run ending past `index`, so an index on a border belongs to the later run: with
// {0,3},{3,2}, index 3 gives the second.
TextAttributes AttributedString::attributesAt(size_t index, TextRange* effectiveRange) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](size_t i, const Run& run) { return i < run.range.end(); });
    // At or past the end there is no run; the caller gets default attributes and an empty range at
    // the end.
    if (it == runs_.end()) {
        if (effectiveRange) *effectiveRange = {length(), 0};
        return {};
    }
    if (effectiveRange) *effectiveRange = it->range;
    return it->attributes;
}

}  // namespace platform
