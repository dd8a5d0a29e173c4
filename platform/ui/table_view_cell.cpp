/*
 * Draws and sizes one table row: built-in labels, image, accessory, separator, selection
 * background, editing control and swipe actions. Most parts are made when first asked for, and a
 * change to one marks the cell for layout, so layoutSubviews() is where the parts get their final
 * frames. The text and image sit inside a content view, which narrows for the accessory and
 * editing control and slides left for row actions. Taps and button presses are not handled here:
 * the cell finds its table through its superview, asks it for its current index path and passes
 * the event on.
 */
#include "platform/ui/table_view_cell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/list_glyphs.h"
#include "platform/ui/table_view.h"

namespace platform {

namespace {

constexpr double kSideMargin = 15;
// Added above and below the text when the cell measures itself: 33 points of text give 33 + 22 =
// 55.
constexpr double kVerticalPadding = 11;
constexpr double kMinimumHeight = 44;
// Where the content starts while editing: the 22 point control sits at x 8, which leaves 8 points
// after it.
constexpr double kEditingControlWidth = 38;
// Space on both sides of an action's title, so a title 30.2 wide gives a button of 31 + 30 = 61.
constexpr double kActionPadding = 15;
// Fixed width of the Value2 title, so that the detail texts of different rows line up at 15 + 67 +
// 6 = 88.
constexpr double kValue2TextWidth = 67;

// The hairline at the bottom of a row.
class SeparatorView : public View {
  public:
    std::string className() const override { return "Separator"; }
};

class ContentView : public View {
  public:
    std::string className() const override { return "ContentView"; }
};

Color separatorDefaultColor() {
    return Color::rgb255(200, 199, 204);
}
Color detailGrey() {
    return Color::rgb255(142, 142, 147);
}

}  // namespace

// The 320 by 44 frame is only a start; fittingSize() and later frame changes replace it.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, kMinimumHeight)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
}

TableViewCell::~TableViewCell() = default;

// Made on first use and filled to the cell's bounds; layoutSubviews() also goes through here, so a
// cell that was laid out has one.
std::shared_ptr<View> TableViewCell::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<ContentView>();
        contentView_->setFrame(bounds());
        addSubview(contentView_);
    }
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        // Value2 shows a small right-aligned caption before the detail text; the other styles keep
        // the label's own defaults.
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setFont(Font::boldSystemFont(12));
            textLabel_->setTextColor(Color::rgb255(0, 122, 255));
            textLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// Null for the Default style, so callers must check the result. Otherwise the label is made on the
// first call, with a look that depends on the style.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style_) {
            case TableViewCellStyle::Subtitle:
                detailTextLabel_->setFont(Font::systemFont(12));
                detailTextLabel_->setTextColor(detailGrey());
                break;
            case TableViewCellStyle::Value1:
                detailTextLabel_->setTextColor(detailGrey());
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            // Value2 ends up here, since Default has already returned.
            default:
                detailTextLabel_->setFont(Font::systemFont(15));
                break;
        }
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        // Index 0 keeps the image beneath the labels, whichever was asked for first.
        contentView()->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (accessoryType_ == type) return;
    accessoryType_ = type;
    // The old glyph must go, because ensureAccessoryView() builds one only when there is none and
    // would otherwise keep showing the previous type.
    if (builtInAccessory_) {
        builtInAccessory_->removeFromSuperview();
        builtInAccessory_.reset();
    }
    setNeedsLayout();
}

// Gives the view to show at the right edge, or null for none, and attaches it to the cell if
// needed. A custom accessory view wins over the accessory type and hides the built-in glyph.
// Called during layout, so changes take effect on the next pass.
std::shared_ptr<View> TableViewCell::ensureAccessoryView() {
    if (accessoryView_) {
        if (accessoryView_->superview().get() != this) addSubview(accessoryView_);
        if (builtInAccessory_) builtInAccessory_->setHidden(true);
        return accessoryView_;
    }
    if (accessoryType_ == TableViewCellAccessoryType::None) return nullptr;
    if (!builtInAccessory_) {
        ImagePtr image;
        switch (accessoryType_) {
            case TableViewCellAccessoryType::Checkmark:
                image = listGlyphImage(ListGlyph::Checkmark);
                break;
            // Types other than None and Checkmark all show the disclosure glyph.
            default:
                image = listGlyphImage(ListGlyph::DisclosureIndicator);
                break;
        }
        auto view = std::make_shared<ImageView>(image);
        view->setFrame(Rect(0, 0, image ? image->width() : 0, image ? image->height() : 0));
        builtInAccessory_ = view;
        addSubview(builtInAccessory_);
    }
    builtInAccessory_->setHidden(false);
    return builtInAccessory_;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    selectionDidChange();
}

// Makes the default grey view hidden and without a superview; selectionDidChange() inserts it the
// first time the row has to look selected.
std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>();
        selectedBackgroundView_->setBackgroundColor(Color::rgb255(217, 217, 217));
        selectedBackgroundView_->setHidden(true);
    }
    return selectedBackgroundView_;
}

// Passing null goes back to the default: the getter makes a new grey view the next time the row is
// highlighted or selected.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    selectionDidChange();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected_ == selected) return;
    selected_ = selected;
    selectionDidChange();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    selectionDidChange();
}

// Brings the look in line with the selected and highlighted flags, either of which is enough. With
// selection style None the flags still change, but neither the background nor the labels and image
// show it.
void TableViewCell::selectionDidChange() {
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (show) {
        auto background = selectedBackgroundView();
        // At index 0 the background lies behind the content view and the other subviews.
        if (background->superview().get() != this) insertSubview(background, 0);
        background->setFrame(bounds());
        background->setHidden(false);
    } else if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(true);
    }
    if (textLabel_) textLabel_->setHighlighted(show);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(show);
    if (imageView_) imageView_->setHighlighted(show);
}

void TableViewCell::setEditing(bool editing, bool animated) {
    if (editing_ == editing) return;
    // Set before the actions are hidden, because hiding them lays the cell out at once and that
    // pass must already see the new mode.
    editing_ = editing;
    if (!editing) hideEditActions();
    setNeedsLayout();
    layoutIfNeeded();
}

// Clears what the last row left behind in selection, row actions and touch tracking. Texts, image
// and accessory stay, so whoever fills the cell must set them again.
void TableViewCell::prepareForReuse() {
    // Both flags are written directly so that the look is updated once, after both have changed.
    highlighted_ = false;
    selected_ = false;
    selectionDidChange();
    hideEditActions();
    touchTracking_ = false;
}

void TableViewCell::setSeparatorInset(const EdgeInsets& insets) {
    separatorInset_ = insets;
    setNeedsLayout();
}

// Null unless the cell is a direct subview of a table, so callers check it before use.
std::shared_ptr<TableView> TableViewCell::tableView() const {
    return std::dynamic_pointer_cast<TableView>(superview());
}

void TableViewCell::setEditingControlStyle(TableViewCellEditingStyle style) {
    if (editingControlStyle_ == style) return;
    editingControlStyle_ = style;
    if (style == TableViewCellEditingStyle::None) {
        if (editingControl_) editingControl_->removeFromSuperview();
        editingControl_.reset();
    } else {
        // One button serves both styles: its action reads the style at the time of the tap, so a
        // switch between Insert and Delete only has to change the image.
        if (!editingControl_) {
            editingControl_ = std::make_shared<Button>();
            // The cell owns the button and the button owns this closure; a strong pointer here
            // would keep the cell alive forever.
            std::weak_ptr<TableViewCell> weak = weakAs<TableViewCell>();
            editingControl_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
                auto cell = weak.lock();
                auto table = cell ? cell->tableView() : nullptr;
                if (!table) return;
                if (auto path = table->indexPathForCell(*cell)) {
                    // Insert is committed to the data source at once, while delete first shows the
                    // row actions and waits for a second press.
                    if (cell->editingControlStyle_ == TableViewCellEditingStyle::Insert) {
                        if (auto ds = table->dataSource().lock())
                            ds->tableView_commitEditingStyle_forRowAtIndexPath(
                                *table, TableViewCellEditingStyle::Insert, *path);
                    } else {
                        table->showEditActionsForRowAtIndexPath(*path);
                    }
                }
            });
            addSubview(editingControl_);
        }
        editingControl_->setImage(listGlyphImage(style == TableViewCellEditingStyle::Insert
                                                     ? ListGlyph::InsertControl
                                                     : ListGlyph::DeleteControl));
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// Replaces any actions already showing; an empty list just closes them. The button widths set here
// are final, and layoutSubviews() only moves the buttons and fits their height.
void TableViewCell::showEditActions(const std::vector<std::shared_ptr<TableViewRowAction>>& actions) {
    hideEditActions();
    if (actions.empty()) return;
    actionsView_ = std::make_shared<View>();
    actionsView_->setClipsToBounds(true);
    std::weak_ptr<TableViewCell> weak = weakAs<TableViewCell>();
    for (auto& action : actions) {
        auto button = std::make_shared<Button>();
        button->setTitle(action->title());
        button->setTitleColor(Color::white());
        button->setBackgroundColor(action->backgroundColor());
        button->titleLabel()->setFont(Font::systemFont(15));
        Size fit = button->titleLabel()->sizeThatFits(Size(0, 0));
        button->setFrame(Rect(0, 0, std::ceil(fit.width) + 2 * kActionPadding, bounds().height()));
        button->addAction(ControlEvent::TouchUpInside, [weak, action](Control&) {
            auto cell = weak.lock();
            auto table = cell ? cell->tableView() : nullptr;
            // The table looks the action up by title, so the press takes the same path as a call
            // to pressEditAction() from code.
            if (table) table->pressEditAction(action->title());
        });
        actionsView_->addSubview(button);
        actionButtons_.push_back(button);
    }
    addSubview(actionsView_);
    setNeedsLayout();
    layoutIfNeeded();
}

// Does nothing when no actions show, so it can be called freely. Clearing the buttons brings
// editActionsWidth() back to 0, which lets the layout slide the content back.
void TableViewCell::hideEditActions() {
    if (!actionsView_) return;
    actionsView_->removeFromSuperview();
    actionsView_.reset();
    actionButtons_.clear();
    setNeedsLayout();
    layoutIfNeeded();
}

double TableViewCell::editActionsWidth() const {
    double width = 0;
    for (auto& b : actionButtons_) width += b->width();
    return width;
}

// Without a color the default grey is used. The line is made the first time it has to be shown and
// afterwards only hidden, not removed.
void TableViewCell::setSeparatorShown(bool shown, std::optional<Color> color) {
    const Color wanted = color.value_or(separatorDefaultColor());
    // Asked on every layout of the table: only a change lays the cell out again.
    if (shown == separatorShown_ && (!separator_ || separator_->backgroundColor() == wanted)) return;
    separatorShown_ = shown;
    if (shown && !separator_) {
        separator_ = std::make_shared<SeparatorView>();
        addSubview(separator_);
    }
    if (separator_) {
        separator_->setHidden(!shown);
        separator_->setBackgroundColor(wanted);
    }
    setNeedsLayout();
}

// Measures without changing the cell, in three steps: built-in labels if there are any, else the
// lowest edge of the visible content subviews, else the present height. Only the label case
// applies the 44 point minimum. A width of 0 or less means the cell's own width.
Size TableViewCell::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    if (textLabel_ || detailTextLabel_) {
        double textWidth = width - 2 * kSideMargin;
        // Takes off the image and the gap beside it, as the layout does: with a width of 320 and
        // an image 40 wide, 320 - 30 - 55 = 235 is left for text.
        if (imageView_ && imageView_->image()) textWidth -= imageView_->image()->width() + kSideMargin;
        if (accessoryType_ != TableViewCellAccessoryType::None || accessoryView_)
            textWidth -= 2 * kSideMargin;
        textWidth = std::max(1.0, textWidth);
        double textHeight = textLabel_ && !textLabel_->text().empty()
                                ? textLabel_->sizeThatFits(Size(textWidth, 0)).height
                                : 0;
        double detailHeight = detailTextLabel_ && !detailTextLabel_->text().empty()
                                  ? detailTextLabel_->sizeThatFits(Size(textWidth, 0)).height
                                  : 0;
        // Subtitle stacks its two texts, so their heights add up; in the other styles they stand
        // side by side and the taller one counts.
        double content = style_ == TableViewCellStyle::Subtitle ? textHeight + detailHeight
                                                                : std::max(textHeight, detailHeight);
        return {width, std::max(kMinimumHeight, std::ceil(content + 2 * kVerticalPadding))};
    }
    if (contentView_ && !contentView_->subviews().empty()) {
        double bottom = 0;
        for (auto& v : contentView_->subviews())
            if (!v->isHidden()) bottom = std::max(bottom, v->frame().maxY());
        return {width, bottom};
    }
    return {width, bounds().height()};
}

// Gives the cell the width for real, then asks layoutContentForWidth() for a height and falls back
// to sizeThatFits() when that has none.
Size TableViewCell::fittingSize(double width) {
    if (width > 0 && width != bounds().width()) setWidth(width);
    const double w = bounds().width();
    // The layout has to come first: the accessory and the editing control narrow the content view,
    // and the height depends on the width that remains.
    setNeedsLayout();
    layoutIfNeeded();
    if (auto height = layoutContentForWidth(contentView()->width()))
        return {w, std::ceil(std::max(0.0, *height))};
    return sizeThatFits(Size(w, 0));
}

// Works from the outside in: the editing control and accessory fix the left and right limits, the
// content view takes what lies between, and the labels are placed by its width.
void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    double left = 0;
    if (editing_ && editingControl_) {
        editingControl_->setFrame(Rect(8, (H - 22) / 2, 22, 22));
        left = kEditingControlWidth;
    }
    double right = W;
    if (auto accessory = ensureAccessoryView()) {
        Size s = accessory->size();
        // An accessory without a size of its own is asked for one.
        if (s.width <= 0 || s.height <= 0) s = accessory->sizeThatFits(Size(W, H));
        accessory->setFrame(Rect(W - kSideMargin - s.width, (H - s.height) / 2, s.width, s.height));
        // Keeps a margin on both sides of the accessory: in a 320 wide cell, one 8 wide sits at
        // 297 and the content ends at 282.
        right = W - 2 * kSideMargin - s.width;
    }
    double shift = 0;
    if (actionsView_) {
        shift = editActionsWidth();
        actionsView_->setFrame(Rect(W - shift, 0, shift, H));
        double x = 0;
        for (auto& b : actionButtons_) {
            b->setFrame(Rect(x, 0, b->width(), H));
            x += b->width();
        }
        bringSubviewToFront(actionsView_);
    }
    auto content = contentView();
    // Row actions move the content left but don't narrow it, so its text doesn't wrap anew:
    // actions 136 wide put it at x -136 with the same width.
    content->setFrame(Rect(left - shift, 0, std::max(0.0, right - left), H));
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
    if (separator_) {
        separator_->setFrame(Rect(separatorInset_.left, H - 0.5,
                                  std::max(0.0, W - separatorInset_.left - separatorInset_.right), 0.5));
        // Raised after the actions view, so the line also runs across the action buttons.
        bringSubviewToFront(separator_);
    }

    // Built-in labels and image inside the content view.
    const double cw = content->width();
    double textX = kSideMargin;
    if (imageView_) {
        Size s =
            imageView_->image() ? Size(imageView_->image()->width(), imageView_->image()->height()) : Size();
        s.height = std::min(s.height, H);
        imageView_->setFrame(Rect(kSideMargin, (H - s.height) / 2, s.width, s.height));
        // An image view without an image takes no room, and the text starts at the normal margin.
        if (s.width > 0) textX = kSideMargin + s.width + kSideMargin;
    }
    double textWidth = std::max(0.0, cw - textX - kSideMargin);
    switch (style_) {
        case TableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame(Rect(textX, 0, textWidth, H));
            break;
        case TableViewCellStyle::Subtitle: {
            double th = textLabel_ && !textLabel_->text().empty()
                            ? textLabel_->sizeThatFits(Size(textWidth, 0)).height
                            : 0;
            double dh = detailTextLabel_ && !detailTextLabel_->text().empty()
                            ? detailTextLabel_->sizeThatFits(Size(textWidth, 0)).height
                            : 0;
            // Centers the two texts as one block: heights 20 and 15 in a 55 point row start at y
            // 10, with the detail at 30.
            double y = (H - th - dh) / 2;
            if (textLabel_) textLabel_->setFrame(Rect(textX, y, textWidth, th));
            if (detailTextLabel_) detailTextLabel_->setFrame(Rect(textX, y + th, textWidth, dh));
            break;
        }
        case TableViewCellStyle::Value1: {
            // The detail text takes its natural width first, up to all the room there is, and the
            // title gets the rest less a gap of 8. With 290 points and a detail of 60, the title
            // gets 222.
            double dw = detailTextLabel_ && !detailTextLabel_->text().empty()
                            ? std::min(textWidth, detailTextLabel_->sizeThatFits(Size(0, 0)).width)
                            : 0;
            if (detailTextLabel_) detailTextLabel_->setFrame(Rect(cw - kSideMargin - dw, 0, dw, H));
            if (textLabel_) textLabel_->setFrame(Rect(textX, 0, std::max(0.0, textWidth - dw - 8), H));
            break;
        }
        case TableViewCellStyle::Value2: {
            if (textLabel_) textLabel_->setFrame(Rect(kSideMargin, 0, kValue2TextWidth, H));
            double dx = kSideMargin + kValue2TextWidth + 6;
            if (detailTextLabel_)
                detailTextLabel_->setFrame(Rect(dx, 0, std::max(0.0, cw - dx - kSideMargin), H));
            break;
        }
    }
    // Runs last, when the content view has its new width; the height it returns matters only to
    // fittingSize().
    layoutContentForWidth(cw);
}

void TableViewCell::touchesBegan(const Touch& touch) {
    // Kept in window coordinates, so the distance moved doesn't depend on where the cell itself
    // is.
    touchStart_ = touch.windowLocation;
    touchTracking_ = true;
    auto table = tableView();
    // In editing mode only allowsSelectionDuringEditing() counts, not allowsSelection(). While row
    // actions show anywhere in the table, a tap merely closes them, so the row doesn't light up.
    if (table && (table->isEditing() ? table->allowsSelectionDuringEditing() : table->allowsSelection()) &&
        !table->indexPathForRowShowingEditActions())
        setHighlighted(true);
}

void TableViewCell::touchesMoved(const Touch& touch) {
    if (!touchTracking_) return;
    Point d = touch.windowLocation - touchStart_;
    // More than 10 points makes it a drag: (6, 8) is exactly 10 and still a tap, (8, 8) is about
    // 11.3 and not. Moving back doesn't make it a tap again.
    if (std::hypot(d.x, d.y) > 10) {
        touchTracking_ = false;
        setHighlighted(false);
    }
}

void TableViewCell::touchesEnded(const Touch& touch) {
    bool tracking = touchTracking_;
    touchTracking_ = false;
    setHighlighted(false);
    if (!tracking) return;
    // Holds the cell until the method ends, since the tap runs delegate code that may reload the
    // table and drop it.
    auto keep = weakAs<TableViewCell>().lock();
    if (auto table = tableView())
        if (auto path = table->indexPathForCell(*this)) table->tapRowAtIndexPath(*path);
}

void TableViewCell::touchesCancelled(const Touch& touch) {
    touchTracking_ = false;
    setHighlighted(false);
}

}  // namespace platform
