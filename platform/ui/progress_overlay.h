#pragma once
// A progress and toast overlay: a rounded dark box in the middle of a view with a spinner, a custom
// view (an icon) or nothing, above a label and a smaller details label.
//
//   auto overlay = ProgressOverlay::showAddedTo(view, true);   // spinner, removed when hidden
//   overlay->setLabelText("加载中");
//   …
//   overlay->hide(true);                                       // the caller hides the one it showed
//
// hideFor / hideAllFor / overlayFor find overlays by their place on a view (whatever showed them, and
// whichever lies on top now): for reading what shows. A caller that showed an overlay hides it through
// its handle, since another may have been put on top of it meanwhile.
//
// The overlay covers its whole superview and follows its size. While it takes touches (the default)
// nothing under it does; setUserInteractionEnabled(false) lets touches pass through to the views
// below. Animations fade: the end state applies at once (a hidden overlay shows nothing and takes no
// touch from then on) and the overlay leaves its superview when the fade's time on the main loop's
// clock is over.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class ActivityIndicator;
class Label;

enum class ProgressOverlayMode {
    Indeterminate,  // a spinner above the labels
    CustomView,     // the custom view above the labels
    Text,           // the labels alone
};

class ProgressOverlay : public View {
  public:
    using Mode = ProgressOverlayMode;
    // Seconds of the show and hide fades.
    static constexpr double kAnimationDuration = 0.3;
    // The most lines each label shows, the last ending in "…" when its text goes on: what a whole
    // reason of a refusal (a hundred-odd characters) fills on the narrowest screen. So the box is
    // bounded like its text, whatever the text: it stays clear of the bars above a screen's content.
    static constexpr int kMostLabelLines = 8;

    // A hidden overlay over `view`'s bounds; add it to `view` and call show().
    explicit ProgressOverlay(const std::shared_ptr<View>& view);
    explicit ProgressOverlay(const Rect& frame);
    ~ProgressOverlay() override;
    std::string className() const override { return "ProgressOverlay"; }
    // The label text and details text.
    std::string describe() const override;

    // A new overlay added on top of `view` and shown; it leaves `view` when hidden.
    static std::shared_ptr<ProgressOverlay> showAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the topmost overlay on `view`, whoever showed it (leaving `view` when hidden); false when
    // there is none.
    static bool hideFor(const std::shared_ptr<View>& view, bool animated);
    // Hides every overlay on `view`; returns how many.
    static size_t hideAllFor(const std::shared_ptr<View>& view, bool animated);
    // The topmost overlay directly on `view` that is not hiding, or null.
    static std::shared_ptr<ProgressOverlay> overlayFor(const std::shared_ptr<View>& view);
    // Every such overlay, back to front.
    static std::vector<std::shared_ptr<ProgressOverlay>> overlaysFor(const std::shared_ptr<View>& view);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsLabelText_; }
    void setDetailsLabelText(std::string text);
    // Shown in CustomView mode at its own frame's size: give it one (an image view takes its image's
    // size with sizeToFit); a view of no size shows nothing.
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    // Space between the box's edge and its contents, and between the contents. Default 20.
    double margin() const { return margin_; }
    void setMargin(double margin);
    // Moves the box down (positive) or up from the overlay's centre.
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);
    // Whether hiding takes the overlay out of its superview (when the fade ends). Default false.
    bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }
    // Runs once each time a hide has finished (after the fade).
    void setCompletionBlock(std::function<void()> block) { completionBlock_ = std::move(block); }

    // Shows the overlay; cancels a pending delayed hide.
    void show(bool animated);
    // For an overlay whose box is larger than the view it was added to (a toast on a small row): it
    // moves to that view's window, over the view's rectangle grown to hold the box and kept inside
    // the window, so the box shows whole and above the views next to its host. Nothing happens when
    // the box fits or the host is in no window. Call once its texts and views are set.
    void keepWholeInWindow();
    // Hides the overlay now.
    void hide(bool animated);
    // Hides the overlay `delay` seconds from now on the main loop's clock (at once when 0 or less). A
    // later show or hide cancels it.
    void hide(bool animated, double afterDelay);
    // Shown and not hiding.
    bool isShowing() const { return showing_; }
    // The box holding the contents, in overlay coordinates once laid out.
    const std::shared_ptr<View>& bezelView() const { return bezel_; }
    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<Label>& detailsLabel() const { return detailsLabel_; }
    const std::shared_ptr<ActivityIndicator>& indicator() const { return indicator_; }

    void layoutSubviews() override;

  private:
    void build();
    void updateIndicators();
    void cancelDelayedHide();
    void finishHide(uint64_t generation);

    Mode mode_ = Mode::Indeterminate;
    std::string labelText_, detailsLabelText_;
    std::shared_ptr<View> customView_;
    double margin_ = 20;
    double yOffset_ = 0;
    bool removeFromSuperViewOnHide_ = false;
    bool showing_ = false;
    uint64_t hideTimer_ = 0;
    uint64_t generation_ = 0;  // bumped by each show and hide, so a stale fade end does nothing
    std::function<void()> completionBlock_;
    std::shared_ptr<View> bezel_;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<Label> label_, detailsLabel_;
};

}  // namespace platform
