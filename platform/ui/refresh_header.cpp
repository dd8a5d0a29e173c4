/*
 * Turns the scroll offset of a list into a pull percentage and a refresh state, and shows that
 * state as a title, a last-updated time and an arrow or spinner. While dragging, the offset
 * switches between Idle and Pulling; letting go in Pulling starts the refresh, which widens the
 * top inset to hold the header in view, and the return to Idle takes that room back. Each class's
 * setState calls its base first, so the inset and time are settled before the labels are written,
 * and the labels before the arrow moves.
 */
#include "platform/ui/refresh_header.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/date_format.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/list_glyphs.h"

namespace platform {

namespace {
// Measured from the left edge of the text to the centre of the arrow, not to its edge.
constexpr double kArrowGap = 20;
}  // namespace

// --- RefreshHeader ---

void RefreshHeader::prepare() {
    RefreshComponent::prepare();
    // Pull distance and percentage are both measured in this height.
    setHeight(kHeight);
}

void RefreshHeader::placeSubviews() {
    RefreshComponent::placeSubviews();
    if (auto sv = scrollView()) {
        // The negative y puts the header above the content's start: height 50 with 10 ignored
        // gives y = -60.
        Rect frame(0, -height() - ignoredInsetTop_, sv->width(), height());
        if (!(this->frame() == frame)) setFrame(frame);
    }
}

void RefreshHeader::scrollViewContentOffsetDidChange() {
    auto sv = scrollView();
    // While refreshing, the inset includes the header's own room, so recording it below as the
    // original would be wrong.
    if (!sv || isRefreshing()) return;
    setOriginalInset(sv->contentInset());
    const double offsetY = sv->contentOffset().y;
    const double happen = -scrollViewOriginalInset().top;
    if (offsetY > happen) {
        // At rest or scrolled down the header is out of view; the percentage is cleared once, not
        // on each scroll event.
        if (pullingPercent() != 0) setPullingPercent(0);
        return;
    }
    // With a top inset of 64 and a height of 50, happen is -64 and pullingY is -114. An offset of
    // -89 gives 0.5; Pulling needs an offset strictly below -114.
    const double pullingY = happen - height();
    const double percent = (happen - offsetY) / height();
    if (sv->isDragging()) {
        setPullingPercent(percent);
        if (state() == RefreshState::Idle && offsetY < pullingY)
            setState(RefreshState::Pulling);
        else if (state() == RefreshState::Pulling && offsetY >= pullingY)
            setState(RefreshState::Idle);
    } else if (state() == RefreshState::Pulling) {
        // An offset change can show that the finger has gone before the end-of-drag hook runs, so
        // both places start the refresh.
        beginRefreshing();
    } else if (percent < 1) {
        // The list is springing back, so the percentage follows it down.
        setPullingPercent(percent);
    }
}

void RefreshHeader::scrollViewDidEndDraggingHook() {
    if (state() == RefreshState::Pulling) beginRefreshing();
}

void RefreshHeader::setState(RefreshState state) {
    const RefreshState old = this->state();
    if (state == old) return;
    RefreshComponent::setState(state);
    auto sv = scrollView();
    if (state == RefreshState::Idle) {
        // Room is added only on entering Refreshing, so a pull that was pushed back has none to
        // return and sets no new time.
        if (old != RefreshState::Refreshing) return;
        // Set before the scroll view check, so a detached header records it too.
        lastUpdatedTime_ = RunLoop::main().now();
        if (!sv) return;
        std::weak_ptr<RefreshHeader> weak = weakAs<RefreshHeader>();
        View::animate(
            0.4,
            [&] {
                // Subtracts only what the header added, which keeps inset changes made during the
                // refresh: 64 grows to 114, a list raises it to 134, and 84 remains.
                EdgeInsets inset = sv->contentInset();
                inset.top -= insetDelta_;
                insetDelta_ = 0;
                sv->setContentInset(inset);
                if (automaticallyChangeAlpha()) setAlpha(0);
            },
            [weak](bool) {
                if (auto self = weak.lock()) self->setPullingPercent(0);
            });
        // The content comes back up as the room above it closes.
        const double top = -sv->contentInset().top;
        // Moves the content only if it still rests in the closed room, and not under a finger.
        if (!sv->isDragging() && sv->contentOffset().y < top)
            sv->setContentOffset(Point(sv->contentOffset().x, top));
    } else if (state == RefreshState::Refreshing) {
        if (sv) {
            setOriginalInset(sv->contentInset());
            EdgeInsets inset = sv->contentInset();
            // Remembered so that the same amount is removed later, even if the height changes
            // meanwhile.
            insetDelta_ = height();
            inset.top += insetDelta_;
            View::animate(0.25, [&] {
                sv->setContentInset(inset);
                if (!sv->isDragging()) sv->setContentOffset(Point(sv->contentOffset().x, -inset.top));
            });
        }
        // Runs without a scroll view as well.
        executeRefreshingCallback();
    }
}

// --- RefreshStateHeader ---

std::shared_ptr<Label> RefreshStateHeader::stateLabel() {
    if (!stateLabel_) {
        stateLabel_ = std::make_shared<Label>();
        stateLabel_->setFont(Font::boldSystemFont(14));
        stateLabel_->setTextColor(kRefreshTextColor);
        stateLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(stateLabel_);
    }
    return stateLabel_;
}

std::shared_ptr<Label> RefreshStateHeader::lastUpdatedTimeLabel() {
    if (!timeLabel_) {
        timeLabel_ = std::make_shared<Label>();
        timeLabel_->setFont(Font::systemFont(14));
        timeLabel_->setTextColor(kRefreshTextColor);
        timeLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(timeLabel_);
    }
    return timeLabel_;
}

// May be called before prepare(), which fills in only the titles still missing.
void RefreshStateHeader::setTitle(const std::string& title, RefreshState state) {
    titles_[state] = title;
    if (state == this->state()) stateLabel()->setText(title);
}

// A state without a title gives an empty string, so WillRefresh and NoMoreData show a blank label
// unless given one.
std::string RefreshStateHeader::titleForState(RefreshState state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

std::string RefreshStateHeader::lastUpdatedText() const {
    auto time = lastUpdatedTime();
    if (!time) return "最后更新：无记录";
    double now = RunLoop::main().now();
    const char* pattern = "yyyy-MM-dd HH:mm";
    // Tested before the year, from shortest form to longest: today shows the hour, this year adds
    // month and day, older times show the full date.
    if (startOfDay(*time) == startOfDay(now)) return "最后更新：今天 " + formatDate(*time, "HH:mm");
    if (dateComponents(*time).year == dateComponents(now).year) pattern = "MM-dd HH:mm";
    return "最后更新：" + formatDate(*time, pattern);
}

void RefreshStateHeader::prepare() {
    RefreshHeader::prepare();
    for (auto& [state, title] :
         {std::pair{RefreshState::Idle, "下拉刷新"}, std::pair{RefreshState::Pulling, "松开立即刷新"},
          std::pair{RefreshState::Refreshing, "正在刷新…"}})
        if (!titles_.count(state)) titles_[state] = title;
    stateLabel()->setText(titleForState(state()));
    lastUpdatedTimeLabel()->setText(lastUpdatedText());
}

void RefreshStateHeader::placeSubviews() {
    RefreshHeader::placeSubviews();
    auto state = stateLabel();
    auto time = lastUpdatedTimeLabel();
    const double w = width(), h = height();
    // The time label gets the whole height here even if it is hidden too.
    if (state->isHidden()) {
        time->setFrame(Rect(0, 0, w, h));
        return;
    }
    if (time->isHidden()) {
        state->setFrame(Rect(0, 0, w, h));
    } else {
        state->setFrame(Rect(0, 0, w, h / 2));
        time->setFrame(Rect(0, h / 2, w, h / 2));
    }
}

void RefreshStateHeader::setState(RefreshState state) {
    if (state == this->state()) return;
    RefreshHeader::setState(state);
    // The base has just stamped the time when a refresh ended, so the text read next is the new
    // one.
    stateLabel()->setText(titleForState(state));
    lastUpdatedTimeLabel()->setText(lastUpdatedText());
}

// The wider of the visible labels; 0 when both are hidden.
double RefreshStateHeader::textWidth() {
    double w = 0;
    auto state = stateLabel();
    auto time = lastUpdatedTimeLabel();
    if (!state->isHidden()) w = std::max(w, state->sizeThatFits(Size(0, 0)).width);
    if (!time->isHidden()) w = std::max(w, time->sizeThatFits(Size(0, 0)).width);
    return w;
}

// --- RefreshNormalHeader ---

std::shared_ptr<ImageView> RefreshNormalHeader::arrowView() {
    if (!arrow_) {
        auto image = listGlyphImage(ListGlyph::RefreshArrow);
        arrow_ = std::make_shared<ImageView>(image);
        arrow_->setFrame(Rect(0, 0, image->width(), image->height()));
        addSubview(arrow_);
    }
    return arrow_;
}

std::shared_ptr<ActivityIndicator> RefreshNormalHeader::loadingView() {
    if (!loading_) {
        loading_ = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
        loading_->sizeToFit();
        addSubview(loading_);
    }
    return loading_;
}

void RefreshNormalHeader::placeSubviews() {
    RefreshStateHeader::placeSubviews();
    double centerX = width() / 2;
    // The text is centred, so half its width leads to its left edge: width 320 and text 100 put
    // the arrow at 160 - 70 = 90.
    if (!stateLabel()->isHidden() || !lastUpdatedTimeLabel()->isHidden())
        centerX -= textWidth() / 2 + kArrowGap;
    const Point center(centerX, height() / 2);
    auto arrow = arrowView();
    // An arrow or spinner with constraints of its own is not moved.
    if (arrow->constraints().empty()) arrow->setCenter(center);
    auto loading = loadingView();
    if (loading->constraints().empty()) loading->setCenter(center);
}

void RefreshNormalHeader::setState(RefreshState state) {
    const RefreshState old = this->state();
    if (state == old) return;
    RefreshStateHeader::setState(state);
    auto arrow = arrowView();
    auto loading = loadingView();
    switch (state) {
        case RefreshState::Idle:
            loading->stopAnimating();
            arrow->setHidden(false);
            // The arrow was hidden during the refresh and still points the other way, so it is
            // reset without a visible turn.
            if (old == RefreshState::Refreshing)
                arrow->setTransform(Transform::identity());
            else
                View::animate(0.25, [&] { arrow->setTransform(Transform::identity()); });
            break;
        case RefreshState::Pulling:
            loading->stopAnimating();
            arrow->setHidden(false);
            View::animate(0.25, [&] { arrow->setTransform(Transform::rotation(M_PI)); });
            break;
        case RefreshState::Refreshing:
            loading->setAlpha(1);
            loading->startAnimating();
            arrow->setHidden(true);
            break;
        // The remaining states leave the arrow and spinner as they were.
        default:
            break;
    }
}

}  // namespace platform
