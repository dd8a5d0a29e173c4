/*
 * Load-more footers of two kinds, each with a variant that adds a label with a title per state.
 * The back footer sits below the content or the visible area, whichever ends lower, passes through
 * Pulling and refreshes on release, and it adds room to the bottom inset just for the refresh. The
 * auto footer follows the content directly, keeps its height in the inset while it is attached and
 * not hidden, and goes from Idle straight to Refreshing. The setState overrides chain to the base,
 * and each returns early on an unchanged state, because after the base call the old state is gone.
 */
#include "platform/ui/refresh_footer.h"

#include <algorithm>

#include "platform/ui/gesture.h"

namespace platform {

namespace {
std::shared_ptr<Label> makeStateLabel() {
    auto label = std::make_shared<Label>();
    label->setFont(Font::boldSystemFont(14));
    label->setTextColor(kRefreshTextColor);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}
}  // namespace

// --- RefreshFooter ---

void RefreshFooter::prepare() {
    RefreshComponent::prepare();
    setHeight(kHeight);
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    setState(RefreshState::NoMoreData);
}

// Does nothing in other states, so it can't end a running refresh.
void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

void RefreshFooter::setIgnoredScrollViewContentInsetBottom(double d) {
    ignoredInsetBottom_ = d;
    setNeedsLayout();
    layoutIfNeeded();
}

// --- RefreshBackFooter ---

double RefreshBackFooter::happenOffsetY() const {
    auto sv = scrollView();
    if (!sv) return 0;
    const EdgeInsets inset = scrollViewOriginalInset();
    const double visible = sv->height() - inset.top - inset.bottom;
    const double beyond = sv->contentSize().height - visible;
    return beyond > 0 ? beyond - inset.top : -inset.top;
}

void RefreshBackFooter::placeSubviews() {
    RefreshFooter::placeSubviews();
    auto sv = scrollView();
    if (!sv) return;
    const EdgeInsets inset = scrollViewOriginalInset();
    // With 502 visible, content of 1000 puts the footer at 1000 and content of 300 puts it at 502,
    // just out of sight.
    const double below = std::max(sv->contentSize().height, sv->height() - inset.top - inset.bottom);
    Rect frame(0, below + ignoredScrollViewContentInsetBottom(), sv->width(), height());
    if (!(this->frame() == frame)) setFrame(frame);
}

void RefreshBackFooter::scrollViewContentOffsetDidChange() {
    auto sv = scrollView();
    if (!sv || isRefreshing()) return;
    // Read afresh on each scroll, as the host may have changed its insets. This is right only
    // outside a refresh, when the inset holds none of the footer's room.
    setOriginalInset(sv->contentInset());
    const double offsetY = sv->contentOffset().y;
    const double happen = happenOffsetY();
    if (offsetY <= happen) {
        if (pullingPercent() != 0) setPullingPercent(0);
        return;
    }
    // With a start of 434 and a footer 50 high, offset 459 gives 0.5, and Pulling begins past 484.
    // The division needs the height set in prepare().
    const double percent = (offsetY - happen) / height();
    if (state() == RefreshState::NoMoreData) {
        setPullingPercent(percent);
        return;
    }
    const double pullingY = happen + height();
    if (sv->isDragging()) {
        setPullingPercent(percent);
        if (state() == RefreshState::Idle && offsetY > pullingY)
            setState(RefreshState::Pulling);
        else if (state() == RefreshState::Pulling && offsetY <= pullingY)
            setState(RefreshState::Idle);
    } else if (state() == RefreshState::Pulling) {
        // The release may show up here or in the drag-end hook. Whichever comes first leaves
        // Pulling, so the other does nothing.
        beginRefreshing();
    } else if (percent < 1) {
        setPullingPercent(percent);
    }
}

void RefreshBackFooter::scrollViewDidEndDraggingHook() {
    if (state() == RefreshState::Pulling) beginRefreshing();
}

void RefreshBackFooter::setState(RefreshState state) {
    const RefreshState old = this->state();
    if (state == old) return;
    RefreshFooter::setState(state);
    auto sv = scrollView();
    // Without a scroll view there is no room to make, but the action still runs.
    if (!sv) {
        if (state == RefreshState::Refreshing) executeRefreshingCallback();
        return;
    }
    if (state == RefreshState::Idle || state == RefreshState::NoMoreData) {
        // Room is taken only for Refreshing, so leaving Pulling or NoMoreData has none to give
        // back.
        if (old != RefreshState::Refreshing) return;
        std::weak_ptr<RefreshBackFooter> weak = weakAs<RefreshBackFooter>();
        // The block captures locals by reference, so View::animate must run it before returning.
        // The state has already changed, so the inset change made here doesn't make the footer
        // claim its room again.
        View::animate(
            0.4,
            [&] {
                EdgeInsets inset = sv->contentInset();
                inset.bottom -= lastBottomDelta_;
                lastBottomDelta_ = 0;
                sv->setContentInset(inset);
                if (automaticallyChangeAlpha()) setAlpha(0);
            },
            [weak](bool) {
                if (auto self = weak.lock()) self->setPullingPercent(0);
            });
        // Snaps back inside the content once the room it held closes.
        const double bottom = sv->maximumContentOffset().y;
        if (!sv->isDragging() && sv->contentOffset().y > bottom)
            sv->setContentOffset(Point(sv->contentOffset().x, bottom));
    } else if (state == RefreshState::Refreshing) {
        // Brings the whole footer into view: 434 + 50 = 484 in the example above. The offset isn't
        // moved during a drag, so the content stays under the finger.
        const double target = happenOffsetY() + height();
        View::animate(0.25, [&] {
            holdRoomForRefreshing(*sv);
            if (!sv->isDragging()) sv->setContentOffset(Point(sv->contentOffset().x, target));
        });
        executeRefreshingCallback();
    }
}

// Takes the current inset as the host's own and adds the room to it. With a footer of 50 and a
// bottom inset of 34, long content gives 84. Content of 300 in 502 visible adds the gap of 202 as
// well, giving 286, so the furthest offset is 300 + 286 - 600 = -14, which is the resting -64 plus
// 50.
EdgeInsets RefreshBackFooter::holdRoomForRefreshing(ScrollView& sv) {
    setOriginalInset(sv.contentInset());
    const EdgeInsets original = scrollViewOriginalInset();
    const double visible = sv.height() - original.top - original.bottom;
    const double beyond = sv.contentSize().height - visible;
    // Room for the footer below the content, and for the gap when the content is short.
    double bottom = height() + original.bottom;
    if (beyond < 0) bottom -= beyond;
    EdgeInsets inset = original;
    lastBottomDelta_ = bottom - original.bottom;
    inset.bottom = bottom;
    // Setting the inset can call scrollViewContentInsetDidChange(). Without the flag that would
    // take the enlarged inset for the host's own and add the room again.
    holdingInset_ = true;
    sv.setContentInset(inset);
    holdingInset_ = false;
    return inset;
}

// An inset set during a refresh counts as one without the footer's room, which is then added on
// top.
void RefreshBackFooter::scrollViewContentInsetDidChange() {
    RefreshFooter::scrollViewContentInsetDidChange();
    if (holdingInset_ || state() != RefreshState::Refreshing) return;
    if (auto sv = scrollView()) holdRoomForRefreshing(*sv);
}

// --- RefreshBackStateFooter ---

std::shared_ptr<Label> RefreshBackStateFooter::stateLabel() {
    if (!stateLabel_) {
        stateLabel_ = makeStateLabel();
        addSubview(stateLabel_);
    }
    return stateLabel_;
}

void RefreshBackStateFooter::setTitle(const std::string& title, RefreshState state) {
    titles_[state] = title;
    if (state == this->state()) stateLabel()->setText(title);
}

std::string RefreshBackStateFooter::titleForState(RefreshState state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

void RefreshBackStateFooter::prepare() {
    RefreshBackFooter::prepare();
    // Titles set before preparation are kept; defaults fill just the gaps.
    for (auto& [state, title] :
         {std::pair{RefreshState::Idle, "上拉加载更多"}, std::pair{RefreshState::Pulling, "松开加载更多"},
          std::pair{RefreshState::Refreshing, "正在加载…"},
          std::pair{RefreshState::NoMoreData, "没有更多数据了"}})
        if (!titles_.count(state)) titles_[state] = title;
    stateLabel()->setText(titleForState(this->state()));
}

void RefreshBackStateFooter::placeSubviews() {
    RefreshBackFooter::placeSubviews();
    auto label = stateLabel();
    // A label given its own constraints is left to them.
    if (label->constraints().empty()) label->setFrame(bounds());
}

void RefreshBackStateFooter::setState(RefreshState state) {
    if (state == this->state()) return;
    RefreshBackFooter::setState(state);
    // Set after the base call, which may run prepare() and write the old state's title. The action
    // is only posted by then, so it finds the new title in place.
    stateLabel()->setText(titleForState(state));
}

// --- RefreshAutoFooter ---

void RefreshAutoFooter::addInset(ScrollView& sv, double delta) {
    EdgeInsets inset = sv.contentInset();
    inset.bottom += delta;
    sv.setContentInset(inset);
    insetAdded_ = delta > 0;
}

void RefreshAutoFooter::didAttach(ScrollView& sv) {
    RefreshFooter::didAttach(sv);
    if (!isHidden() && !insetAdded_) addInset(sv, height());
}

void RefreshAutoFooter::willDetach(ScrollView& sv) {
    // Runs while still attached, so the scroll view gets its inset back before the footer leaves.
    if (insetAdded_) addInset(sv, -height());
    RefreshFooter::willDetach(sv);
}

// A hidden footer holds no room. The insetAdded_ checks keep the height from being added or taken
// off twice.
void RefreshAutoFooter::setHidden(bool hidden) {
    const bool was = isHidden();
    RefreshFooter::setHidden(hidden);
    if (was == hidden) return;
    auto sv = scrollView();
    if (!sv) return;
    if (hidden && insetAdded_)
        addInset(*sv, -height());
    else if (!hidden && !insetAdded_)
        addInset(*sv, height());
    placeSubviews();
}

void RefreshAutoFooter::placeSubviews() {
    RefreshFooter::placeSubviews();
    auto sv = scrollView();
    if (!sv) return;
    Rect frame(0, sv->contentSize().height + ignoredScrollViewContentInsetBottom(), sv->width(), height());
    if (!(this->frame() == frame)) setFrame(frame);
}

void RefreshAutoFooter::scrollViewContentOffsetDidChange() {
    auto sv = scrollView();
    if (!sv || state() != RefreshState::Idle || !automaticallyRefresh_) return;
    const double contentHeight = sv->contentSize().height;
    if (contentHeight <= 0) return;
    const EdgeInsets inset = sv->contentInset();
    // Only a list longer than the screen refreshes by scrolling; a short one waits for a pull.
    if (inset.top + contentHeight <= sv->height()) return;
    // The inset already includes the footer's height, so it is taken off again. With content 1000,
    // height 600, footer 50 and a bottom inset of 84, a trigger percent of 1 gives 484, where the
    // whole footer shows; 0 gives 434, where its top edge appears.
    const double trigger =
        contentHeight - sv->height() + height() * triggerPercent_ + inset.bottom - height();
    if (sv->contentOffset().y >= trigger) beginRefreshing();
}

// Doesn't look at automaticallyRefresh_, so a drag to the end still loads more when refreshing by
// scrolling is off.
void RefreshAutoFooter::scrollViewDidEndDraggingHook() {
    auto sv = scrollView();
    if (!sv || state() != RefreshState::Idle) return;
    const EdgeInsets inset = sv->contentInset();
    const double contentHeight = sv->contentSize().height;
    const double offsetY = sv->contentOffset().y;
    if (inset.top + contentHeight <= sv->height()) {
        if (offsetY > -inset.top) beginRefreshing();  // a short list pulled up
    } else if (offsetY >= contentHeight + inset.bottom - sv->height()) {
        beginRefreshing();
    }
}

void RefreshAutoFooter::setState(RefreshState state) {
    // Without this check, setting Refreshing twice would post the action twice.
    if (state == this->state()) return;
    RefreshFooter::setState(state);
    if (state == RefreshState::Refreshing) executeRefreshingCallback();
}

// --- RefreshAutoStateFooter ---

std::shared_ptr<Label> RefreshAutoStateFooter::stateLabel() {
    if (!stateLabel_) {
        stateLabel_ = makeStateLabel();
        stateLabel_->setUserInteractionEnabled(true);
        auto tap = std::make_shared<TapGestureRecognizer>();
        // The footer owns the label, which holds the recognizer, so a strong capture here could
        // keep the footer alive through its own label.
        std::weak_ptr<RefreshAutoStateFooter> weak = weakAs<RefreshAutoStateFooter>();
        tap->addAction([weak](GestureRecognizer&) {
            auto self = weak.lock();
            // A tap during a refresh or after NoMoreData is ignored.
            if (self && self->state() == RefreshState::Idle) self->beginRefreshing();
        });
        stateLabel_->addGestureRecognizer(tap);
        addSubview(stateLabel_);
    }
    return stateLabel_;
}

void RefreshAutoStateFooter::setTitle(const std::string& title, RefreshState state) {
    titles_[state] = title;
    if (state == this->state()) stateLabel()->setText(title);
}

// A state without a title gives an empty string. Pulling has no default here, since the auto
// footer doesn't enter it by itself.
std::string RefreshAutoStateFooter::titleForState(RefreshState state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

void RefreshAutoStateFooter::prepare() {
    RefreshAutoFooter::prepare();
    for (auto& [state, title] : {std::pair{RefreshState::Idle, "点击或上拉加载更多"},
                                 std::pair{RefreshState::Refreshing, "正在加载…"},
                                 std::pair{RefreshState::NoMoreData, "没有更多数据了"}})
        if (!titles_.count(state)) titles_[state] = title;
    stateLabel()->setText(titleForState(this->state()));
}

void RefreshAutoStateFooter::placeSubviews() {
    RefreshAutoFooter::placeSubviews();
    auto label = stateLabel();
    if (label->constraints().empty()) label->setFrame(bounds());
}

void RefreshAutoStateFooter::setState(RefreshState state) {
    if (state == this->state()) return;
    RefreshAutoFooter::setState(state);
    stateLabel()->setText(titleForState(state));
}

}  // namespace platform
