#pragma once
// The views a collection view shows: cells for its items and reusable views for its section headers
// and footers. Both are dequeued by reuse identifier; subviews of a cell go in its contentView().

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {

class CollectionView;

// Kinds of supplementary views the flow layouts place.
inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

class CollectionReusableView : public View {
  public:
    using View::View;
    std::string className() const override { return "CollectionReusableView"; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    // Called just before a dequeue hands the view out again. Subclasses call the base.
    virtual void prepareForReuse() {}

    // The supplementary kind it was registered for ("" for cells).
    const std::string& elementKind() const { return elementKind_; }

  private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    std::string elementKind_;
};

class CollectionViewCell : public CollectionReusableView {
  public:
    using CollectionReusableView::CollectionReusableView;
    std::string className() const override { return "CollectionViewCell"; }
    bool isListRow() const override { return true; }

    // Made on first use; it fills the cell.
    std::shared_ptr<View> contentView();
    // Shown behind the content while selected or highlighted, when set.
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Resets selection and highlight.
    void prepareForReuse() override;

    // The collection view the cell is shown in (null while it waits for reuse).
    std::shared_ptr<CollectionView> collectionView() const;

    void layoutSubviews() override;
    // A touch down highlights the item; lifting it selects the item through the collection view.
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    void showSelection();

    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    Point touchStart_;
};

}  // namespace platform
