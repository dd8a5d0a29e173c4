#pragma once
// CustomBackNormalFoot: the load-more footer of the long lists. On top of the platform's back
// footer with state texts it shows an arrow and a spinner beside the text, animates them per state,
// and keeps the list's bottom inset at 67 points while it loads and after.
//
//   auto footer = CustomBackNormalFoot::footerWithRefreshingTarget(weakAs<EmergencyVC>(),
//   &EmergencyVC::loadMoreData); footer->setTitle("上拉显示下20条", platform::RefreshState::Idle);
//   platform::setRefreshFooter(*tableView, footer);

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/small_controls.h"

class CustomBackNormalFoot : public platform::RefreshBackStateFooter {
  public:
    static constexpr double kLoadingInsetBottom = 67;
    // A turn of almost half a circle, so the arrow turns back the way it came.
    static constexpr double kArrowTurn = 0.000001 - 3.14159265358979323846;

    // A footer that calls `action` on `target` (held weakly) when it starts loading.
    template <class T, class F>
    static std::shared_ptr<CustomBackNormalFoot> footerWithRefreshingTarget(const std::weak_ptr<T>& target,
                                                                            F action) {
        auto footer = platform::View::create<CustomBackNormalFoot>();
        footer->setRefreshingTarget(target, action);
        return footer;
    }

    std::string className() const override { return "CustomBackNormalFoot"; }

    std::shared_ptr<platform::ImageView> arrowView();
    std::shared_ptr<platform::ActivityIndicator> loadingView();
    platform::ActivityIndicatorStyle activityIndicatorViewStyle() const { return style_; }
    // Drops the spinner (the next access builds one in the new style) and asks for a new layout.
    void setActivityIndicatorViewStyle(platform::ActivityIndicatorStyle style);

    void prepare() override;
    void placeSubviews() override;
    void setState(platform::RefreshState state) override;

  private:
    void setListInsetForLoading();

    std::shared_ptr<platform::ImageView> arrowView_;
    std::shared_ptr<platform::ActivityIndicator> loadingView_;
    platform::ActivityIndicatorStyle style_ = platform::ActivityIndicatorStyle::Gray;
};
