#pragma once
// Load-more footers. Two kinds:
//  - RefreshBackFooter sits just below the end of the content and shows only when the list is pulled
//    up past its end. Pulled past its height it is Pulling; let go there, it refreshes, holding itself
//    in view (the bottom inset grows) until the refresh ends and it snaps back.
//  - RefreshAutoFooter sits below the last row as part of the content (it adds its height to the
//    bottom inset while attached and shown) and refreshes by itself when scrolled into view by
//    triggerAutomaticallyRefreshPercent of its height, or when a short list is pulled up.
// Both: endRefreshingWithNoMoreData() stops further loads until resetNoMoreData().
// The State variants show a title per state; a tap on the auto footer's title loads too.

#include <map>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/refresh_component.h"

namespace platform {

class RefreshFooter : public RefreshComponent {
  public:
    static constexpr double kHeight = 44;
    std::string className() const override { return "RefreshFooter"; }

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    // Bottom inset of the scroll view the footer leaves below itself (sits below it).
    double ignoredScrollViewContentInsetBottom() const { return ignoredInsetBottom_; }
    void setIgnoredScrollViewContentInsetBottom(double d);

    void prepare() override;

  private:
    double ignoredInsetBottom_ = 0;
};

class RefreshBackFooter : public RefreshFooter {
  public:
    std::string className() const override { return "RefreshBackFooter"; }

    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewDidEndDraggingHook() override;
    void setState(RefreshState state) override;
    // While refreshing, an inset the list sets becomes the one to go back to, and the footer's room
    // goes on top of it again: the footer stays in view until the refresh ends.
    void scrollViewContentInsetDidChange() override;

  protected:
    // The content offset at which the footer starts to come into view.
    double happenOffsetY() const;

  private:
    // Takes the scroll view's inset as the one to go back to and adds the footer's room below the
    // content to it; returns the inset in force.
    EdgeInsets holdRoomForRefreshing(ScrollView& sv);

    double lastBottomDelta_ = 0;  // what refreshing added to the bottom inset
    bool holdingInset_ = false;   // the footer is setting the inset itself
};

class RefreshBackStateFooter : public RefreshBackFooter {
  public:
    std::string className() const override { return "RefreshBackStateFooter"; }
    std::shared_ptr<Label> stateLabel();
    void setTitle(const std::string& title, RefreshState state);
    std::string titleForState(RefreshState state) const;

    void prepare() override;
    void placeSubviews() override;
    void setState(RefreshState state) override;

  private:
    std::shared_ptr<Label> stateLabel_;
    std::map<RefreshState, std::string> titles_;
};

class RefreshAutoFooter : public RefreshFooter {
  public:
    std::string className() const override { return "RefreshAutoFooter"; }
    void setAutomaticallyRefresh(bool a) { automaticallyRefresh_ = a; }
    // 1: refresh once the whole footer is in view; 0: as soon as its top edge shows.
    double triggerAutomaticallyRefreshPercent() const { return triggerPercent_; }
    // Hiding it gives its room in the bottom inset back.
    void setHidden(bool hidden) override;

    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewDidEndDraggingHook() override;
    void setState(RefreshState state) override;

  protected:
    void didAttach(ScrollView& scrollView) override;
    void willDetach(ScrollView& scrollView) override;

  private:
    void addInset(ScrollView& scrollView, double delta);
    bool automaticallyRefresh_ = true;
    double triggerPercent_ = 1;
    bool insetAdded_ = false;
};

class RefreshAutoStateFooter : public RefreshAutoFooter {
  public:
    std::string className() const override { return "RefreshAutoStateFooter"; }
    std::shared_ptr<Label> stateLabel();
    void setTitle(const std::string& title, RefreshState state);
    std::string titleForState(RefreshState state) const;

    void prepare() override;
    void placeSubviews() override;
    void setState(RefreshState state) override;

  private:
    std::shared_ptr<Label> stateLabel_;
    std::map<RefreshState, std::string> titles_;
};

}  // namespace platform
