/*
 * Shows and edits long text by cutting it into blocks and laying out only those near the visible
 * part; the other blocks carry estimated heights until they come into view. ensureBlocks cuts the
 * text and follows the width, blockLayout measures a block and corrects its height, and blockTops
 * sums the heights into positions, which drawing, hit testing and the caret read. An edit goes
 * through replaceText, which changes the text, lets blocksEdited recut only the blocks touched,
 * then updates the selection, the content size and the listeners. The block caches change inside
 * const methods, so a plain query may measure.
 */
#include "platform/ui/text_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/text/shown_start.h"
#include "platform/ui/text/text_measurer.h"

namespace platform {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

std::string TextView::describe() const {
    return "\"" + text() + "\"";
}

const std::string& TextView::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void TextView::setText(std::string text) {
    // Plain text takes over: while attributedText_ is set, text() reads from it and not from
    // text_.
    attributedText_.reset();
    text_ = std::move(text);
    // The blocks must go before the content size is taken, since updateContentSize cuts and
    // measures them anew from the current text.
    forgetBlocks();
    selection_ = {utf16Length(text_), 0};
    updateContentSize();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // text_ mirrors the attributed string's characters, so both hold the same text.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    forgetBlocks();
    selection_ = {utf16Length(text_), 0};
    updateContentSize();
}

void TextView::setFont(const Font& f) {
    font_ = f;
    forgetBlocks();
    updateContentSize();
}

void TextView::setEditable(bool e) {
    editable_ = e;
    if (!e && isFirstResponder()) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange r) {
    size_t len = utf16Length(text());
    size_t from = std::min(r.location, len);
    // Both ends are clamped: in a text of 5 units, {3, 10} becomes {3, 2} and {9, 1} becomes {5,
    // 0}.
    selection_ = {from, std::min(r.length, len - from)};
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    // Copied here because the next line moves d into the base class, which keeps its own reference
    // for scrolling.
    delegate_ = d;
    ScrollView::setDelegate(std::move(d));
}

void TextView::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    // The kept layouts hold line positions made for the old alignment, so they cannot be reused.
    forgetBlocks();
}

AttributedString TextView::displayedText() const {
    if (attributedText_) return *attributedText_;
    TextAttributes attrs;
    attrs.font = font_;
    attrs.foregroundColor = textColor_;
    return AttributedString(text_, attrs);
}

TextLayoutOptions TextView::layoutOptions() const {
    TextLayoutOptions o;
    // The width stays at least 1, so a view that has no size yet never asks for a zero or negative
    // line width.
    o.width =
        std::max(1.0, bounds().width() - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    o.font = font_;
    o.alignment = alignment_;
    return o;
}

// --- blocks ---

void TextView::forgetBlocks() {
    blocks_.clear();
    blocksCut_ = false;
    topsStale_ = true;
    // keptLayouts_ counts the blocks that hold a layout, so it returns to zero together with them.
    keptLayouts_ = 0;
}

// Brings the blocks in line with the text and the width. Methods that index blocks_ or read its
// heights rely on this having run first.
void TextView::ensureBlocks() const {
    const double width = layoutOptions().width;
    // Where the text is cut does not depend on the width, so the blocks stand and only their
    // heights and layouts are renewed.
    if (blocksCut_ && width != blocksWidth_) {
        // Set before the loop, because estimatedHeight multiplies its lines by lineStep_.
        lineStep_ = TextMeasurer::shared().lineHeight(font_) + lineSpacing();
        // Another width: every height is estimated again.
        for (Block& block : blocks_) {
            block.measured = false;
            block.layout.reset();
            block.height = estimatedHeight(block.at, width);
        }
        keptLayouts_ = 0;
        topsStale_ = true;
    }
    blocksWidth_ = width;
    lineStep_ = TextMeasurer::shared().lineHeight(font_) + lineSpacing();
    if (!blocksCut_) {
        // A flag apart from blocks_.empty(), because an empty text is cut too and yields no
        // blocks.
        blocksCut_ = true;
        blocks_.clear();
        const std::string& all = text();
        for (size_t byte = 0, unit = 0; byte < all.size();) {
            const TextBlock next = nextTextBlock(all, byte, unit);
            // Each cut starts where the last one ended, in bytes and in units alike, so the blocks
            // cover the text without gaps or overlaps.
            blocks_.push_back({next, estimatedHeight(next, width), false, nullptr});
            byte = next.endByte();
            unit = next.endUnit();
        }
        topsStale_ = true;
    }
    // A short text is measured whole: its height is exact at once.
    if (!blocks_.empty() && blocks_.back().at.endUnit() <= kMeasuredWholeUnits)
        for (size_t i = 0; i < blocks_.size(); ++i) blockLayout(i);
}

// After text()'s bytes [fromByte, oldToByte) (units [fromUnit, oldToUnit)) were replaced: the
// blocks from the one the edit starts in are cut again until a cut meets an old one past the edit;
// the blocks after it keep their heights and layouts, moved.
void TextView::blocksEdited(size_t fromByte, size_t oldToByte, size_t fromUnit, size_t oldToUnit) const {
    // Nothing was cut yet, so there is nothing to mend: the next ensureBlocks cuts the new text
    // from the start.
    if (!blocksCut_) return;
    lineStep_ = TextMeasurer::shared().lineHeight(font_) + lineSpacing();
    const std::string& all = text();
    // text() already holds the new text; the old lengths survive only in the last block's end.
    const size_t oldBytes = blocks_.empty() ? 0 : blocks_.back().at.endByte();
    const size_t oldUnits = blocks_.empty() ? 0 : blocks_.back().at.endUnit();
    const size_t newUnits = utf16Length(all);
    // Signed, since an edit may shorten the text: replacing 5 bytes by 2 gives -3. Added to an
    // unsigned offset, a negative shift wraps round to the right value.
    const auto byteShift = static_cast<std::ptrdiff_t>(all.size()) - static_cast<std::ptrdiff_t>(oldBytes);
    const auto unitShift = static_cast<std::ptrdiff_t>(newUnits) - static_cast<std::ptrdiff_t>(oldUnits);
    const size_t newToByte = oldToByte + byteShift;
    size_t first = blocks_.empty() ? 0 : blockAtUnit(fromUnit);
    // A block cut at its length may end elsewhere when the character after it changes.
    if (first > 0 && blocks_[first].at.unit == fromUnit && !blocks_[first - 1].at.endsParagraph) --first;
    // An edit that reaches the end makes another block the last, which keeps the empty line after a
    // final line break.
    if (first > 0 && oldToUnit == oldUnits) --first;
    // The first block to recut starts no later than the edit, so its old offsets hold in the new
    // text too.
    size_t byte = first < blocks_.size() ? blocks_[first].at.byte : oldBytes;
    size_t unit = first < blocks_.size() ? blocks_[first].at.unit : oldUnits;
    std::vector<Block> cut;
    size_t resume = blocks_.size();  // the first old block that stands
    size_t old = first;
    while (byte < all.size()) {
        const TextBlock next = nextTextBlock(all, byte, unit);
        cut.push_back({next, estimatedHeight(next, blocksWidth_), false, nullptr});
        byte = next.endByte();
        unit = next.endUnit();
        // A cut that ends before the replacement does cannot meet an unchanged block yet.
        if (byte < newToByte) continue;
        while (old < blocks_.size() && blocks_[old].at.byte + byteShift < byte) ++old;
        // An old block stands if it starts at or after the edit's old end and, once shifted,
        // exactly where the new cut ended. With blocks at 0, 10 and 20, inserting 2 bytes at 12
        // recuts from 10; if that cut ends at 22, the block at 20 meets it and only the middle
        // block is replaced.
        if (old < blocks_.size() && blocks_[old].at.byte >= oldToByte &&
            blocks_[old].at.byte + byteShift == byte) {
            resume = old;
            break;
        }
    }
    // The layouts about to be erased leave the count; this has to happen while the blocks are
    // still there.
    for (size_t i = first; i < resume; ++i)
        if (blocks_[i].layout) --keptLayouts_;
    // The blocks that stand keep their measured heights; only their offsets move by the edit's
    // change in length.
    for (size_t i = resume; i < blocks_.size(); ++i) {
        blocks_[i].at.byte += byteShift;
        blocks_[i].at.unit += unitShift;
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(resume));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(cut.begin()),
                   std::make_move_iterator(cut.end()));
    // Needed even when the number of blocks is unchanged, since blockTops by itself notices only a
    // different count.
    topsStale_ = true;
}

AttributedString TextView::blockText(const TextBlock& block) const {
    // Attributed text is cut by units and plain text by bytes, which is why a block carries both.
    if (attributedText_) return attributedText_->substring({block.unit, block.units});
    TextAttributes attrs;
    attrs.font = font_;
    attrs.foregroundColor = textColor_;
    return AttributedString(std::string_view(text_).substr(block.byte, block.bytes), attrs);
}

// A paragraph's block ends in its line break, after which the layout adds an empty line: that line
// is the next block's, unless the text ends there.
TextLayout TextView::layOutBlock(const TextBlock& block, const TextLayoutOptions& options) const {
    TextLayout layout = TextMeasurer::shared().layout(blockText(block), options);
    const bool last = block.endByte() >= text().size();
    if (block.endsParagraph && !last && layout.lines.size() > 1 && layout.lines.back().range.length == 0)
        layout.lines.pop_back();
    // Taken from the last remaining line, so a dropped empty line does not leave its height
    // behind.
    layout.size.height = layout.lines.empty() ? 0 : layout.lines.back().rect.maxY();
    return layout;
}

// Lays a block out on first need and puts its exact height in place of the estimate. The index
// must be valid and ensureBlocks must have run. The reference holds only while the block keeps its
// layout, which an edit, a new width or the limit below can end.
const TextLayout& TextView::blockLayout(size_t index) const {
    Block& block = blocks_[index];
    if (!block.layout) {
        // Layouts are kept for the blocks near the screen; past a few hundred, the others go.
        if (keptLayouts_ >= 512) {
            // Only the layouts go. The measured heights stay, so nothing on screen moves, and a
            // layout needed again is rebuilt.
            for (Block& other : blocks_) other.layout.reset();
            keptLayouts_ = 0;
        }
        TextLayoutOptions options = layoutOptions();
        // The width the current heights were made for, so that one block is not measured at a
        // different width from its neighbours.
        options.width = blocksWidth_;
        block.layout = std::make_shared<const TextLayout>(layOutBlock(block.at, options));
        ++keptLayouts_;
        // A layout rebuilt at the same height leaves the tops valid; only a first measurement or a
        // changed height moves the blocks below.
        if (!block.measured || block.height != block.layout->size.height) topsStale_ = true;
        block.height = block.layout->size.height;
        block.measured = true;
    }
    return *block.layout;
}

// The style at the first character stands for the whole text, and a negative spacing counts as
// none.
double TextView::lineSpacing() const {
    const auto style = attributedText_ && !attributedText_->empty()
                           ? attributedText_->attributesAt(0).paragraphStyle
                           : std::nullopt;
    return style ? std::max(0.0, style->lineSpacing) : 0.0;
}

// Its lines if its characters were as wide as the font is high (Chinese), or half as wide (the rest),
// and no wider than the width.
double TextView::estimatedHeight(const TextBlock& block, double width) const {
    const double size = font_.pointSize();
    // A Chinese character is 3 bytes and 1 unit, so its 2 extra bytes count as one wide character;
    // ASCII has no extra bytes. Ten of each make 40 bytes and 20 units, hence 10 wide. The inner
    // min keeps the unsigned subtraction from wrapping.
    const size_t wide = std::min(block.units, (block.bytes - std::min(block.bytes, block.units)) / 2);
    // Those 20 units at size 16 come to 16 * (10 + 5.5) = 248 across, which is 3 lines in a width
    // of 100.
    const double across = size * (static_cast<double>(wide) + 0.55 * static_cast<double>(block.units - wide));
    double lines = std::max(1.0, std::ceil(across / std::max(1.0, width)));
    // Matches layOutBlock, which keeps the empty line after a break that ends the text.
    if (block.endsParagraph && block.endByte() >= text().size()) lines += 1;
    return lines * lineStep_;
}

const std::vector<double>& TextView::blockTops() const {
    if (topsStale_ || tops_.size() != blocks_.size() + 1) {
        tops_.assign(blocks_.size() + 1, 0);
        // One entry more than there are blocks: heights 20, 40 and 20 give 0, 20, 60 and 80, the
        // last being the height of the whole text.
        for (size_t i = 0; i < blocks_.size(); ++i) tops_[i + 1] = tops_[i] + blocks_[i].height;
        topsStale_ = false;
    }
    return tops_;
}

// The block holding a unit: the last that starts at or before it.
size_t TextView::blockAtUnit(size_t unit) const {
    // A unit on the border of two blocks belongs to the later one, and the text's end to the last
    // block.
    auto after = std::upper_bound(blocks_.begin(), blocks_.end(), unit,
                                  [](size_t u, const Block& block) { return u < block.at.unit; });
    return after == blocks_.begin() ? 0 : static_cast<size_t>(after - blocks_.begin()) - 1;
}

// The block at a height from the text's top (the first above, the last below).
size_t TextView::blockAtY(double y) const {
    const std::vector<double>& tops = blockTops();
    // The total at the end is left out of the search, so a y below the text still gives the last
    // block. With tops 0, 20, 60 and 80, y = 60 and y = 500 both give block 2.
    auto after = std::upper_bound(tops.begin(), tops.end() - 1, y);
    return after == tops.begin() ? 0 : static_cast<size_t>(after - tops.begin()) - 1;
}

// Finds the blocks from first up to, but not including, end that cover the visible part, and
// measures them on the way. Drawing and layout go through here, so that what is on screen has
// exact heights.
std::pair<size_t, size_t> TextView::shownBlocks() const {
    ensureBlocks();
    if (blocks_.empty()) return {0, 0};
    // Half a view's height is added above and below, at least 50, so a small scroll meets blocks
    // that are already measured.
    const double margin = std::max(bounds().height(), 100.0) / 2;
    // Taking off the inset turns view coordinates into heights from the text's top, which blockAtY
    // expects.
    const double top = bounds().minY() - containerInset_.top - margin;
    const double bottom = bounds().maxY() - containerInset_.top + margin;
    const size_t first = blockAtY(top);
    double y = blockTops()[first];
    size_t end = first;
    while (end < blocks_.size() && y < bottom) {
        // Adds the height just measured and not the stored top, because each measurement may move
        // the blocks below it. An estimate that was too tall thus brings in more blocks until the
        // bottom is reached.
        y += blockLayout(end).size.height;
        ++end;
    }
    return {first, end};
}

void TextView::placeBlockLines(size_t index, TextLayout& into) const {
    const TextLayout& layout = blockLayout(index);
    const size_t unit = blocks_[index].at.unit;
    const double dx = containerInset_.left + kLinePadding, dy = containerInset_.top + blockTops()[index];
    // Each line is copied, because the kept layout stays in its block's own coordinates; the copy
    // gets offsets into the whole text and positions in the view.
    for (TextLine line : layout.lines) {
        line.range.location += unit;
        line.rect.origin.x += dx;
        line.rect.origin.y += dy;
        line.baseline += dy;
        for (CharacterBox& box : line.characters) {
            box.x += dx;
            box.index += unit;
        }
        into.size.width = std::max(into.size.width, layout.size.width);
        into.lines.push_back(std::move(line));
    }
}

TextLayout TextView::textLayout() const {
    const auto [first, end] = shownBlocks();
    TextLayout layout;
    for (size_t i = first; i < end; ++i) placeBlockLines(i, layout);
    // Only the blocks near the screen contribute lines, but the height is that of the whole text,
    // estimates included.
    layout.size.height = blocks_.empty() ? 0 : blockTops().back();
    return layout;
}

std::vector<TextView::ShownPiece> TextView::shownPieces() const {
    // All the shown blocks are measured before the first piece is made, so the tops used for the
    // pieces agree with one another.
    const auto [first, end] = shownBlocks();
    std::vector<ShownPiece> pieces;
    for (size_t i = first; i < end; ++i)
        pieces.push_back({blockText(blocks_[i].at),
                          Point(containerInset_.left + kLinePadding, containerInset_.top + blockTops()[i])});
    return pieces;
}

size_t TextView::closestPositionToPoint(Point p) const {
    ensureBlocks();
    const size_t length = utf16Length(text());
    if (blocks_.empty()) return length;
    const double y = p.y - containerInset_.top;
    // Above the text means its start, and below it means its end, without measuring a block.
    if (y < 0) return 0;
    if (y >= blockTops().back()) return length;
    const size_t index = blockAtY(y);
    TextLayout layout;
    placeBlockLines(index, layout);
    if (layout.lines.empty()) return blocks_[index].at.unit;
    // A point below the block's lines (its height was estimated a moment ago) is on its last line.
    Point at = p;
    // The half point keeps the clamped y inside the last line and off its bottom edge.
    at.y = std::clamp(at.y, layout.lines.front().rect.minY(), layout.lines.back().rect.maxY() - 0.5);
    return std::min(layout.caretIndexAt(at).value_or(length), length);
}

Rect TextView::caretRectForPosition(size_t position) const {
    ensureBlocks();
    // The lines of the block that holds the position (at the text's end, the last block).
    TextLayout layout;
    // Only this block is laid out, so finding the caret in a long text does not measure all of it.
    if (!blocks_.empty()) placeBlockLines(blockAtUnit(position), layout);
    const double spacing = lineSpacing();
    if (layout.lines.empty()) {
        // An empty view: the caret where its one line starts.
        const TextLayoutOptions o = layoutOptions();
        const double free = alignment_ == TextAlignment::Center  ? o.width / 2
                            : alignment_ == TextAlignment::Right ? o.width
                                                                 : 0;
        return Rect(containerInset_.left + kLinePadding + free, containerInset_.top, 2,
                    TextMeasurer::shared().lineHeight(font_));
    }
    // The line holding the position (a position at a line's end belongs to that line unless the line
    // ends in a break), else the last line.
    const TextLine* on = &layout.lines.back();
    for (const TextLine& line : layout.lines) {
        if (position < line.range.end() || (position == line.range.end() && &line == &layout.lines.back())) {
            on = &line;
            break;
        }
    }
    // The line's start serves an empty line, which has no boxes to take a position from.
    double x = on->rect.minX();
    for (const CharacterBox& box : on->characters) {
        if (box.width <= 0) continue;
        // The caret goes to the left edge of the first box at or after the position, else to the
        // right edge of the last one. With three boxes 10 wide from 0, position 1 gives 10 and
        // position 3 gives 30.
        if (box.index >= position) {
            x = box.x;
            break;
        }
        x = box.x + box.width;
    }
    // The spacing is part of the line's height but not of its letters, so the caret stops short of
    // it.
    return Rect(x, on->rect.minY(), 2, std::max(0.0, on->rect.height() - spacing));
}

double TextView::textHeight(double width) const {
    TextLayoutOptions o;
    o.width = std::max(1.0, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    o.font = font_;
    o.alignment = alignment_;
    // An empty view still holds one line for the caret.
    if (text().empty())
        return TextMeasurer::shared().lineHeight(font_) + containerInset_.top + containerInset_.bottom;
    double h = 0;
    // At the view's own width the blocks already have their heights, measured where they were
    // shown and estimated elsewhere.
    if (o.width == layoutOptions().width) {
        ensureBlocks();
        h = blockTops().back();
    } else if (utf16Length(text()) <= kMeasuredWholeUnits) {
        // Another width, a short text: measured there, block by block, kept nowhere.
        ensureBlocks();
        for (const Block& block : blocks_) h += layOutBlock(block.at, o).size.height;
    } else {
        // Measuring a long text at another width would lay out every block, so the estimate has to
        // do. ensureBlocks runs first because it sets lineStep_.
        ensureBlocks();
        for (const Block& block : blocks_) h += estimatedHeight(block.at, o.width);
    }
    return h + containerInset_.top + containerInset_.bottom;
}

Size TextView::sizeThatFits(Size size) const {
    // Without a width to fit, the current one is used, and only the height is worked out.
    double w = size.width > 0 ? size.width : bounds().width();
    return ceilToPixels({w, textHeight(w)});
}

void TextView::updateContentSize() {
    setContentSize(ceilToPixels({bounds().width(), textHeight(bounds().width())}));
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // What shows is measured before the content's height is taken.
    shownBlocks();
    updateContentSize();
}

// Scrolled: the blocks that come into view are measured at the next layout.
void TextView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    // A short text is measured whole from the start, so scrolling it brings no new heights and
    // needs no layout.
    if (!blocks_.empty() && blocks_.back().at.endUnit() > kMeasuredWholeUnits) setNeedsLayout();
}

// --- editing ---

bool TextView::canBecomeFirstResponder() const {
    return editable_ && isUserInteractionEnabled();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate_.lock()) {
        // Asked only when editing would really start, not for a view that is already editing or
        // cannot edit.
        if (!d->textViewShouldBeginEditing(*this)) return false;
    }
    return ScrollView::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    if (auto d = delegate_.lock()) return d->textViewShouldEndEditing(const_cast<TextView&>(*this));
    return true;
}

void TextView::postNotification(const char* name) {
    NotificationCenter::defaultCenter().post(name, {{"object", NotificationValue(sharedAs<TextView>())}});
}

void TextView::didBecomeFirstResponder() {
    // Holds the view through the callbacks, which may release its last other owner.
    auto keep = sharedAs<TextView>();
    editing_ = true;
    showKeyboard();
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    postNotification(kDidBeginEditingNotification);
}

void TextView::didResignFirstResponder() {
    auto keep = sharedAs<TextView>();
    editing_ = false;
    hideKeyboard();
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
    postNotification(kDidEndEditingNotification);
}

// A touch on the text is the text view's own: it places the caret, starts editing and goes no
// further up.
void TextView::touchesEnded(const Touch& touch) {
    // A view touched before a recognizer could be installed gets it now; later calls return at
    // once.
    installLongPress();
    if (!editable_) return;
    // The caret moves before the delegate is asked, so the old selection is kept and put back if
    // editing is refused.
    const TextRange before = selection_;
    setSelectedRange({closestPositionToPoint(touch.locationIn(this)), 0});
    if (!becomeFirstResponder()) selection_ = before;
}

// --- long press on an attachment ---

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    installLongPress();
}

void TextView::installLongPress() {
    // weak_from_this() is empty until a shared pointer owns the view, as in its constructor, so
    // the recognizer waits for a later call and is then added once.
    if (longPressInstalled_ || weak_from_this().expired()) return;
    longPressInstalled_ = true;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->setCancelsTouchesInView(true);
    // A shared pointer captured here would let the view's own recognizer keep the view alive.
    std::weak_ptr<Responder> weak = weak_from_this();
    press->addAction([weak](GestureRecognizer& recognizer) {
        // A long press reports several states; acting on the first alone gives one call per press.
        if (recognizer.state() != GestureState::Began) return;
        if (auto self = std::static_pointer_cast<TextView>(weak.lock()))
            self->longPressed(recognizer.locationInView(self.get()));
    });
    addGestureRecognizer(press);
}

void TextView::longPressed(Point p) {
    // The lines carry offsets into the whole text, so the index found can be used on
    // attributedText_ directly.
    const TextLayout layout = textLayout();
    const auto index = layout.characterIndexAt(p);
    if (!index) return;
    if (!attributedText_) return;
    const TextAttributes attributes = attributedText_->attributesAt(*index);
    if (!attributes.attachment) return;
    auto keep = sharedAs<TextView>();
    if (auto d = delegate_.lock())
        d->textView_shouldInteractWithTextAttachment_inRange(*this, *attributes.attachment,
                                                             TextRange(*index, 1));
}

bool TextView::replaceText(TextRange range, const std::string& replacement) {
    if (!editable_) return false;
    auto keep = sharedAs<TextView>();
    if (auto d = delegate_.lock()) {
        if (!d->textViewShouldChangeText(*this, range, replacement)) return false;
    }
    // Where the edit falls, in units and bytes of the text before it.
    const size_t oldLength = utf16Length(text());
    const size_t fromUnit = std::min(range.location, oldLength);
    const size_t toUnit = std::min(range.end(), oldLength);
    // The size of the prefix is the byte offset: in "né!", unit 2 falls at byte 3.
    const size_t fromByte = utf16SubstringTo(text(), fromUnit).size();
    const size_t toByte = utf16SubstringTo(text(), toUnit).size();
    std::string next = textedit::replace(text(), range, replacement);
    if (attributedText_) {
        attributedText_->replaceCharacters(attributedText_->clampRange(range), replacement);
        text_ = attributedText_->string();
    } else {
        text_ = std::move(next);
    }
    // Runs once the new text is in place and before anything asks for a height, or the blocks
    // would point at the old text's offsets.
    blocksEdited(fromByte, toByte, fromUnit, toUnit);
    // The caret lands after the replacement: two units put in at 3 leave it at 5. setSelectedRange
    // then clamps it to the text.
    selection_ = {std::min(range.location, utf16Length(text_)) + utf16Length(replacement), 0};
    setSelectedRange(selection_);
    updateContentSize();
    // The delegate is fetched again, as it may have gone or been replaced since it was asked.
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    postNotification(kTextDidChangeNotification);
    // Read after the callbacks, which may have ended editing; then the view does not scroll.
    if (editing_) scrollCaretToVisible();
    return true;
}

void TextView::scrollCaretToVisible() {
    // Twice: the blocks that come into view there are measured, which may move the caret's line
    // (their heights were estimated).
    for (int pass = 0; pass < 2; ++pass) {
        const Rect caret = caretRect();
        // The rectangle reaches up by the top inset and down by the bottom one, so on the first
        // line the view scrolls right to the top, padding included.
        const double top = std::max(0.0, caret.minY() - containerInset_.top);
        const double bottom = caret.maxY() + containerInset_.bottom;
        scrollRectToVisible(Rect(caret.minX(), top, caret.width(), bottom - top), false);
        // In a short text every height is exact, so a second pass would find the same caret.
        if (!blocksCut_ || blocks_.empty() || blocks_.back().at.endUnit() <= kMeasuredWholeUnits) break;
        shownBlocks();
        updateContentSize();
    }
}

bool TextView::insertText(const std::string& text) {
    // Replaces what is selected, or inserts at the caret when the selection is empty.
    return replaceText(selection_, text);
}

void TextView::typeText(const std::string& text) {
    // Each insertion moves the selection on, so the next character follows it. A line break goes
    // in like any other character, unlike in a text field.
    for (auto& ch : textedit::characters(text)) insertText(ch);
}

void TextView::deleteBackward() {
    if (selection_.length > 0) {
        replaceText(selection_, "");
        return;
    }
    if (selection_.location == 0) return;
    // The last character before the caret is looked up in the prefix, whose offsets are the same
    // in the full text. In "a😀b" with the caret at 3, the range is {1, 2}, so the whole emoji
    // goes.
    std::string before = utf16SubstringTo(text(), selection_.location);
    replaceText(textedit::lastCharacter(before), "");
}

}  // namespace platform
