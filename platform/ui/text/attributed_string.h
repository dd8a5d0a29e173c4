#pragma once
// Attributed text: UTF-8 text with attribute runs over UTF-16 ranges (the phone counts string
// positions in UTF-16 units). Built by ranges — append, insert, replace, add or set attributes,
// substring — never by reading markup out of the text (markup.h does that for the app's own tags).
// Ranges outside the text are clamped to it, and a bound inside a surrogate pair widens to the whole
// character, so no operation ever cuts a character in half.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/utf16_index.h"

namespace platform {

// A range of UTF-16 units.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    TextRange() = default;
    TextRange(size_t location, size_t length) : location(location), length(length) {}
    size_t end() const { return location + length; }
    bool contains(size_t index) const { return index >= location && index < end(); }
    bool operator==(const TextRange&) const = default;
};

enum class TextAlignment { Left, Center, Right, Justified, Natural };

// How lines break at the width and how the last line ends when the text is cut by a line limit. All
// modes wrap; Clipping and the truncating modes differ only at the cut (no mark, or "…" at the head,
// middle or tail of the last line shown).
enum class LineBreakMode {
    WordWrapping,
    CharWrapping,
    Clipping,
    TruncatingHead,
    TruncatingTail,
    TruncatingMiddle
};

enum class UnderlineStyle { None, Single, Double };

struct ParagraphStyle {
    // Extra space below each line, in points.
    double lineSpacing = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    // Space before the first line of each paragraph, and before every other line, in points; the
    // wrap width is narrower by it.
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    bool operator==(const ParagraphStyle&) const = default;
};

// An inline image: it stands in the text as U+FFFC ("object replacement character"), one unit.
// `bounds` places it on the line: origin.y is the offset of its bottom edge from the baseline
// (negative lowers it), size its width and height.
struct TextAttachment {
    std::string imageName;              // a named image or an image address
    std::shared_ptr<const void> image;  // or the image itself, opaque to the text engine
    Rect bounds;
    bool operator==(const TextAttachment& o) const {
        return imageName == o.imageName && image == o.image && bounds == o.bounds;
    }
};

// The attributes of a run. Absent members take the layout's defaults (its font, its alignment, …);
// adding attributes over a range overrides only the members that are present.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<UnderlineStyle> underline;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<std::string> link;
    std::optional<TextAttachment> attachment;
    // The id of the action a tap on these characters runs (markup tap styles set it).
    std::optional<std::string> tapAction;

    bool empty() const { return *this == TextAttributes{}; }
    // These attributes with every member present in `over` replaced by it.
    TextAttributes merged(const TextAttributes& over) const;
    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
  public:
    static constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC";  // U+FFFC

    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    // Invalid UTF-8 bytes become U+FFFD.
    explicit AttributedString(std::string_view text, const TextAttributes& attributes = {});
    // One attachment character carrying `attachment` on top of `attributes`.
    static AttributedString withAttachment(TextAttachment attachment, const TextAttributes& attributes = {});
    // `text` (valid UTF-8) with the attributes of `runs` in one step: their ranges follow each other
    // from 0 to the text's length, each at character boundaries; equal neighbours are joined.
    // Anything else is a misuse (std::logic_error).
    static AttributedString withRuns(std::string text, std::vector<Run> runs);

    // The plain text, UTF-8.
    const std::string& string() const { return text_; }
    // Length in UTF-16 units.
    size_t length() const { return index_.length(); }
    bool empty() const { return text_.empty(); }

    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes = {});
    void insert(size_t index, const AttributedString& other);
    // Replaces the characters of `range` by `replacement`, which keeps its own attributes.
    void replaceCharacters(TextRange range, const AttributedString& replacement);
    // Replaces the characters of `range` by plain text that takes the attributes of the first
    // replaced character (of the character before an empty range, or after it at the start).
    void replaceCharacters(TextRange range, std::string_view text);
    void deleteCharacters(TextRange range);

    // Replaces all attributes of the range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Overrides the members present in `attributes` over the range; others stay.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    // Over the whole text.
    void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, {0, length()}); }

    AttributedString substring(TextRange range) const;
    // Attributes of the character at `index` (empty past the end); `effectiveRange` receives the run.
    TextAttributes attributesAt(size_t index, TextRange* effectiveRange = nullptr) const;
    // Maximal runs of equal attributes, in order, covering the whole text.
    const std::vector<Run>& runs() const { return runs_; }

    // Offsets between UTF-16 units and UTF-8 bytes of string().
    size_t utf8Offset(size_t utf16Index) const { return index_.byteOffset(utf16Index); }
    size_t utf16Index(size_t utf8Offset) const { return index_.unitIndex(utf8Offset); }
    // The range clamped to the text and widened to whole characters.
    TextRange clampRange(TextRange range) const;

    bool operator==(const AttributedString& o) const { return text_ == o.text_ && runs_ == o.runs_; }

  private:
    void rebuildIndex() { index_ = textdetail::Utf16Index(text_); }
    // Splits runs so that `index` is a run boundary.
    void splitAt(size_t index);
    void coalesce();

    std::string text_;
    textdetail::Utf16Index index_;
    std::vector<Run> runs_;
};

}  // namespace platform
