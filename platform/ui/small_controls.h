#pragma once
// Small stock controls: page indicator, activity indicator, switch, segmented control, check box,
// radio buttons in a group. Each sends ValueChanged when the user changes it (never when the code
// does), like the phone's.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace platform {

// Dots for pages, or the images for the current and the other pages when set.
class PageControl : public Control {
  public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

    using Control::Control;
    std::string className() const override { return "PageControl"; }
    // "page 2/5" (one-based).
    std::string describe() const override;

    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long n);
    long currentPage() const { return current_; }
    // Clamped to the pages.
    void setCurrentPage(long page);
    void setHidesForSinglePage(bool h);
    // The dots already shown take a new tint at once.
    void setPageIndicatorTintColor(std::optional<Color> c);
    void setCurrentPageIndicatorTintColor(std::optional<Color> c);
    void setCurrentPageImageNamed(std::string name);
    void setPageImageNamed(std::string name);

    // The dot views, one per page, in order.
    const std::vector<std::shared_ptr<ImageView>>& dots() const { return dots_; }
    void layoutSubviews() override;
    // A tap right of the current dot goes one page on, left of it one back.
    void touchesEnded(const Touch& touch) override;

  private:
    void rebuild();
    long pages_ = 0;
    long current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> otherColor_, currentColor_;
    std::string currentImage_, otherImage_;
    std::vector<std::shared_ptr<ImageView>> dots_;
};

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
  public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    std::string className() const override { return "ActivityIndicator"; }
    std::string describe() const override { return animating_ ? "animating" : "stopped"; }
    ActivityIndicatorStyle style() const { return style_; }
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> c) { color_ = c; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // Default true: hidden while stopped.
    void setHidesWhenStopped(bool h);
    Size sizeThatFits(Size) const override;

  private:
    ActivityIndicatorStyle style_;
    std::optional<Color> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

class Switch : public Control {
  public:
    Switch();
    explicit Switch(const Rect& frame);
    std::string className() const override { return "Switch"; }
    std::string describe() const override { return isOn() ? "on" : "off"; }
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) { on_ = on; }
    std::optional<Color> onTintColor() const { return onTint_; }
    Size sizeThatFits(Size) const override { return {51, 31}; }

  protected:
    void willSendTouchUpInside() override;

  private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

class SegmentedControl : public Control {
  public:
    static constexpr long kNoSegment = -1;

    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles);
    std::string className() const override { return "SegmentedControl"; }
    // The titles with the selected one in brackets: "问题 [文章]".
    std::string describe() const override;

    long numberOfSegments() const { return static_cast<long>(segments_.size()); }
    // Index clamped to 0…count; a selection at or after it moves along.
    void insertSegmentWithTitle(const std::string& title, long index, bool animated = false);
    void removeSegmentAtIndex(long index, bool animated = false);
    std::string titleForSegmentAtIndex(long index) const;
    void setTitle(const std::string& title, long index);
    void setEnabled(bool enabled, long index);
    long selectedSegmentIndex() const { return selected_; }
    // kNoSegment or a valid index; others are ignored.
    void setSelectedSegmentIndex(long index);
    // The label of each segment (for fonts and colours).
    std::shared_ptr<Label> segmentLabel(long index) const;

    void layoutSubviews() override;
    // A tap selects the enabled segment under the finger.
    void touchesEnded(const Touch& touch) override;

  private:
    struct Segment {
        std::shared_ptr<Label> label;
        bool enabled = true;
    };
    void refresh();
    std::vector<Segment> segments_;
    long selected_ = kNoSegment;
    bool momentary_ = false;
};

class CheckBox;

class CheckBoxDelegate {
  public:
    virtual ~CheckBoxDelegate() = default;
    // After every tap, with the box's new state.
    virtual void didTapCheckBox(CheckBox& box) {}
};

// A tick box with an optional title at its right. A tap toggles it, tells the delegate and sends
// ValueChanged.
class CheckBox : public Control {
  public:
    static constexpr double kBoxSize = 16;

    CheckBox();
    explicit CheckBox(const Rect& frame);
    std::string className() const override { return "CheckBox"; }
    // "[x] title" or "[ ] title".
    std::string describe() const override;
    bool isChecked() const { return isSelected(); }
    void setChecked(bool c) { setSelected(c); }
    std::string title() const;
    void setTitle(const std::string& title);
    std::shared_ptr<Label> titleLabel() const { return label_; }
    std::weak_ptr<CheckBoxDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CheckBoxDelegate> d) { delegate_ = std::move(d); }
    void layoutSubviews() override;

  protected:
    void willSendTouchUpInside() override;
    void stateDidChange() override;

  private:
    std::shared_ptr<ImageView> box_;
    std::shared_ptr<Label> label_;
    std::string uncheckedImage_, checkedImage_;
    std::weak_ptr<CheckBoxDelegate> delegate_;
};

// A round radio button: a ring with an inner dot when selected, and a title at its right.
class RadioButton : public Control {
  public:
    RadioButton(std::string title, double ringSize = 15, double dotSize = 5);
    std::string className() const override { return "RadioButton"; }
    // "(o) title" when selected, "( ) title" otherwise.
    std::string describe() const override;
    std::string title() const { return label_->text(); }
    std::shared_ptr<Label> titleLabel() const { return label_; }
    double ringSize() const { return ringSize_; }
    double dotSize() const { return dotSize_; }
    std::shared_ptr<View> ring() const { return ring_; }
    std::shared_ptr<View> dot() const { return dot_; }
    // Ring colours while off and on, and the dot's colour.
    void setColors(Color ringOff, Color ringOn, Color dot);
    Size sizeThatFits(Size) const override;
    void layoutSubviews() override;

  protected:
    void stateDidChange() override;

  private:
    std::shared_ptr<View> ring_, dot_;
    std::shared_ptr<Label> label_;
    double ringSize_, dotSize_;
    Color ringOff_ = Color::white(), ringOn_ = Color::white(), dotColor_ = Color::rgb255(70, 188, 98);
};

// Radio buttons side by side, at most one selected. A tap on an unselected button selects it and
// calls the change handler with the group.
class RadioGroup : public View {
  public:
    using ChangeHandler = std::function<void(RadioGroup& group)>;
    static constexpr long kNone = -1;

    using View::View;
    std::string className() const override { return "RadioGroup"; }

    void addButton(std::shared_ptr<RadioButton> button);
    const std::vector<std::shared_ptr<RadioButton>>& buttons() const { return buttons_; }
    long selectedIndex() const;
    std::shared_ptr<RadioButton> selectedButton() const;
    // Selects quietly (no handler call); kNone clears.
    void setSelectedIndex(long index);
    void setChangeHandler(ChangeHandler h) { onChange_ = std::move(h); }
    // Equal widths over the group's width.
    void layoutSubviews() override;

  private:
    void tapped(RadioButton* button);
    std::vector<std::shared_ptr<RadioButton>> buttons_;
    ChangeHandler onChange_;
};

}  // namespace platform
