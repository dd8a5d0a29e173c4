#include "common/person_line.h"

#include "common/cell_helpers.h"
#include "platform/ui/view.h"

namespace person_line {

Sizes Preset::sizes(const Row& row) const {
    constexpr double kNameHeight = 18;
    return {.left = row.left,
            .avatarTop = top,
            .avatarSide = row.avatarSide,
            .avatarGap = avatarGap,
            .nameTop = top,
            .nameMaxWidth = row.width * nameShare,
            .nameHeight = kNameHeight,
            .nameGap = 5,
            .badgeDrop = 2,
            .badgeHeight = 14,
            .lineTop = top + kNameHeight + row.lineGap,
            .lineHeight = 14,
            .placeMaxWidth = row.width * 0.45,
            .timeGap = 8,
            .timeMaxWidth = 90};
}

Placed layout(const Views& views, const Sizes& sizes) {
    using platform::Rect;
    Placed placed;
    if (views.avatar)
        views.avatar->setFrame(Rect(sizes.left, sizes.avatarTop, sizes.avatarSide, sizes.avatarSide));
    placed.nameX = sizes.left + sizes.avatarSide + sizes.avatarGap;
    views.name->setFrame(Rect(placed.nameX, sizes.nameTop,
                              cell_helpers::fittingWidth(views.name, sizes.nameMaxWidth), sizes.nameHeight));

    double x = views.name->frame().maxX() + sizes.nameGap;
    const double badgeTop = sizes.nameTop + sizes.badgeDrop;
    for (const Badge& badge : views.badges) {
        const bool hidden = badge.view->isHidden();
        if (hidden && badge.whenHidden == WhenHidden::untouched) continue;
        badge.view->setFrame(Rect(x, badgeTop, badge.width, sizes.badgeHeight));
        if (!hidden || badge.whenHidden == WhenHidden::keepsPlace)
            x = badge.view->frame().maxX() + badge.gapAfter;
    }
    placed.afterBadges = x;

    if (views.place) {
        const double placeWidth = sizes.placeFits
                                      ? cell_helpers::fittingWidth(views.place, sizes.placeMaxWidth)
                                      : sizes.placeMaxWidth;
        views.place->setFrame(Rect(placed.nameX, sizes.lineTop, placeWidth, sizes.lineHeight));
        if (views.time)
            views.time->setFrame(Rect(views.place->frame().maxX() + sizes.timeGap, sizes.lineTop,
                                      cell_helpers::fittingWidth(views.time, sizes.timeMaxWidth),
                                      sizes.lineHeight));
    }
    return placed;
}

}  // namespace person_line
