#pragma once
// A row of a table: a content view the app fills, optional built-in labels and image, an accessory on
// the right, selection and highlight, the editing control and the revealed row actions.
//
//   class NoteCell : public TableViewCell {
//   public:
//       using TableViewCell::TableViewCell;
//       std::string className() const override { return "NoteCell"; }
//       void fill(const Note& n) { title()->setText(n.title); }        // subviews go in contentView()
//       std::optional<double> layoutContentForWidth(double width) override;  // see below
//   };
//   table->registerCellClass<NoteCell>("note");
//
// Subviews are built lazily (a view can only take subviews once a shared_ptr owns it): contentView(),
// textLabel(), detailTextLabel() and imageView() make theirs on first use.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform {

class TableView;
class TableViewRowAction;

enum class TableViewCellStyle {
    Default,   // image, one text label
    Value1,    // text on the left, detail right-aligned on the right
    Value2,    // a narrow blue text column, then the detail
    Subtitle,  // text above a smaller grey detail
};

enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};

enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
  public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~TableViewCell() override;
    std::string className() const override { return "TableViewCell"; }
    bool isListRow() const override { return true; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

    // The view the app puts its subviews in; it fills the cell less the accessory, the editing control
    // and, while they show, the row actions.
    std::shared_ptr<View> contentView();
    // Built-in label and image, made on first use inside the content view. detailTextLabel() is null
    // for the Default style, as it has none.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of the app's shown instead of the accessory type's.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    // Shown behind the content while selected or highlighted (unless the selection style is None).
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // Called by the table just before a dequeue hands the cell out again: resets selection, highlight,
    // editing and row actions. Subclasses call the base.
    virtual void prepareForReuse();

    // Left and right insets of the separator line at the bottom of the cell.
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& insets);

    // The table the cell is shown in (null while it waits in a reuse queue).
    std::shared_ptr<TableView> tableView() const;

    // The row actions shown after a swipe (or the editing control's tap); empty when none show.
    const std::vector<std::shared_ptr<Button>>& editActionButtons() const { return actionButtons_; }
    // The round control on the left in editing mode (null outside it).
    std::shared_ptr<Button> editingControl() const { return editingControl_; }

    // Height that fits the content at `size.width` (`size.height` 0: as tall as needed). The default
    // measures the built-in labels (11 points above and below, at least 44), else reaches down to the
    // lowest subview of the content view, else keeps the current height. Self-sizing rows call this.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

    // The one place where a cell that sizes itself lays out: it places the content view's subviews
    // for the content view's `width` from what they show now and returns the content's height. The
    // cell's layout runs it, and so does fittingSize(), so the height a table asks for always belongs
    // to the content on show (a fill that changed a text can't leave a stale height). The default
    // (none) leaves the layout to the subviews and the height to sizeThatFits().
    virtual std::optional<double> layoutContentForWidth(double width) { return std::nullopt; }
    // The size at `width` (0 or less: the current width) that self-sizing rows take: the cell is laid
    // out at that width, then layoutContentForWidth()'s height (rounded up to whole points) or else
    // sizeThatFits().
    Size fittingSize(double width);

    // Touches: a touch down highlights the row, lifting it selects the row through the table.
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  protected:
    // Called after selected or highlighted changed; the default shows the selected background and
    // highlights the built-in labels and image.
    virtual void selectionDidChange();

  private:
    friend class TableView;
    // --- driven by the table ---
    void setEditingControlStyle(TableViewCellEditingStyle style);
    void showEditActions(const std::vector<std::shared_ptr<TableViewRowAction>>& actions);
    void hideEditActions();
    void setSeparatorShown(bool shown, std::optional<Color> color);
    double editActionsWidth() const;
    std::shared_ptr<View> ensureAccessoryView();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;     // the app's
    std::shared_ptr<View> builtInAccessory_;  // for the accessory type
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> separator_;
    bool separatorShown_ = false;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingControlStyle_ = TableViewCellEditingStyle::None;
    std::shared_ptr<Button> editingControl_;
    std::shared_ptr<View> actionsView_;
    std::vector<std::shared_ptr<Button>> actionButtons_;
    std::vector<std::shared_ptr<TableViewRowAction>> actions_;
    bool swipeInstalled_ = false;
    Point touchStart_;
    bool touchTracking_ = false;
};

}  // namespace platform
