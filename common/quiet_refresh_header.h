#pragma once
// The long lists' pull-to-refresh header: its alpha follows the pull, and it shows neither a state
// text nor the time of the last update.

#include <memory>

#include "platform/ui/refresh_header.h"

// A header that calls `action` on `target` (held weakly) when the pull starts a refresh.
template <class T, class F>
std::shared_ptr<platform::RefreshNormalHeader> quietRefreshHeader(const std::weak_ptr<T>& target, F action) {
    auto header = platform::View::create<platform::RefreshNormalHeader>();
    header->setRefreshingTarget(target, action);
    header->setAutomaticallyChangeAlpha(true);
    header->lastUpdatedTimeLabel()->setHidden(true);
    header->stateLabel()->setHidden(true);
    return header;
}
