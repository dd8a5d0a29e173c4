#pragma once
// The pull-to-refresh header: it sits above the content. Dragged down past its height it is Pulling;
// let go there, it refreshes, holding the content open below it (the top inset grows by its height)
// until endRefreshing() gives the room back.
//
// RefreshStateHeader adds a state text (a title per state) and the time of the last refresh;
// RefreshNormalHeader adds an arrow that turns when pulled far enough and a spinner while refreshing.

#include <map>
#include <optional>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_component.h"
#include "platform/ui/small_controls.h"

namespace platform {

class RefreshHeader : public RefreshComponent {
  public:
    static constexpr double kHeight = 54;
    std::string className() const override { return "RefreshHeader"; }

    // When the last refresh ended (the main loop's clock), none before the first.
    std::optional<double> lastUpdatedTime() const { return lastUpdatedTime_; }

    void prepare() override;
    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewDidEndDraggingHook() override;
    void setState(RefreshState state) override;

  private:
    double ignoredInsetTop_ = 0;
    std::optional<double> lastUpdatedTime_;
    double insetDelta_ = 0;  // what refreshing added to the top inset
};

class RefreshStateHeader : public RefreshHeader {
  public:
    std::string className() const override { return "RefreshStateHeader"; }
    std::shared_ptr<Label> stateLabel();
    std::shared_ptr<Label> lastUpdatedTimeLabel();
    void setTitle(const std::string& title, RefreshState state);
    std::string titleForState(RefreshState state) const;
    // "最后更新：今天 14:05" (or the date for an older day), "最后更新：无记录" before the first refresh.
    std::string lastUpdatedText() const;

    void prepare() override;
    void placeSubviews() override;
    void setState(RefreshState state) override;

  protected:
    // Width of the widest shown text, for subclasses that place things beside it.
    double textWidth();

  private:
    std::shared_ptr<Label> stateLabel_;
    std::shared_ptr<Label> timeLabel_;
    std::map<RefreshState, std::string> titles_;
};

class RefreshNormalHeader : public RefreshStateHeader {
  public:
    std::string className() const override { return "RefreshNormalHeader"; }
    std::shared_ptr<ImageView> arrowView();
    std::shared_ptr<ActivityIndicator> loadingView();

    void placeSubviews() override;
    void setState(RefreshState state) override;

  private:
    std::shared_ptr<ImageView> arrow_;
    std::shared_ptr<ActivityIndicator> loading_;
};

}  // namespace platform
