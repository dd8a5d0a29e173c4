/*
 * Turns a row's measurements into frames for one person line. Preset::sizes fills a Sizes from the
 * row, or the caller brings its own; layout then fits the name to its text, lets fitRun settle the
 * widths of name and badges, and sets the frames from left to right, each starting from the edge
 * of the one before. Hidden states must be set before layout runs, since they decide both widths
 * and positions.
 */
#include "common/person_line.h"

#include <algorithm>

#include "common/cell_helpers.h"
#include "platform/ui/view.h"

namespace person_line {

// For kQuestionPage with a row 375 wide and lineGap 3, the name starts at 12 and may be 150 wide,
// and the second line starts at 12 + 18 + 3 = 33.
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
            .timeMaxWidth = 90,
            .runEnd = row.runEnd};
}

namespace {

// How wide each badge and the name are placed so that the run ends by `runEnd`: each at its own width
// when it does; else the name down to kLeastNameWidth, the yielding badges from the last, then the name.
struct RunWidths {
    double name = 0;
    std::vector<double> badges;
};

bool isPlaced(const Badge& badge) {
    return !badge.view->isHidden() || badge.whenHidden == WhenHidden::keepsPlace;
}

// Take a name at 60, 100 wide, nameGap 5, and badges of 28 (gap 4) and 50 (yielding): the run ends
// at 247. With runEnd 200 the name gives up 47 and keeps 53. With runEnd 150 it drops by 60 to its
// least 40, and the yielding badge gives up the other 37 and keeps 13.
RunWidths fitRun(const Views& views, const Sizes& sizes, double nameX, double nameWidth) {
    RunWidths widths{nameWidth, {}};
    double end = nameX + nameWidth + sizes.nameGap;
    double lastEnd = nameX + nameWidth;  // the run's end: the last badge placed, without its gap
    for (const Badge& badge : views.badges) {
        // Pushed before the skips below, so widths.badges has one entry per badge and layout can
        // use the same index for both.
        widths.badges.push_back(badge.width);
        if (badge.view->isHidden() && badge.whenHidden == WhenHidden::untouched) continue;
        if (!isPlaced(badge)) continue;
        lastEnd = end + badge.width;
        end = lastEnd + badge.gapAfter;
    }
    double over = lastEnd - sizes.runEnd;
    if (!(over > 0)) return widths;
    auto giveUp = [&over](double& width, double least) {
        const double given = std::min(over, std::max(0.0, width - least));
        width -= given;
        over -= given;
    };
    // The inner min keeps a name already under kLeastNameWidth from giving up anything in this
    // first pass.
    giveUp(widths.name, std::min(widths.name, kLeastNameWidth));
    for (size_t i = views.badges.size(); i-- > 0 && over > 0;)
        if (views.badges[i].yields && !views.badges[i].view->isHidden()) giveUp(widths.badges[i], 0);
    if (over > 0) giveUp(widths.name, 0);
    return widths;
}

}  // namespace

Placed layout(const Views& views, const Sizes& sizes) {
    using platform::Rect;
    Placed placed;
    if (views.avatar)
        views.avatar->setFrame(Rect(sizes.left, sizes.avatarTop, sizes.avatarSide, sizes.avatarSide));
    placed.nameX = sizes.left + sizes.avatarSide + sizes.avatarGap;
    const RunWidths widths =
        fitRun(views, sizes, placed.nameX, cell_helpers::fittingWidth(views.name, sizes.nameMaxWidth));
    views.name->setFrame(Rect(placed.nameX, sizes.nameTop, widths.name, sizes.nameHeight));

    double x = views.name->frame().maxX() + sizes.nameGap;
    const double badgeTop = sizes.nameTop + sizes.badgeDrop;
    for (size_t i = 0; i < views.badges.size(); ++i) {
        const Badge& badge = views.badges[i];
        if (badge.view->isHidden() && badge.whenHidden == WhenHidden::untouched) continue;
        badge.view->setFrame(Rect(x, badgeTop, widths.badges[i], sizes.badgeHeight));
        // A hidden givesUpPlace badge gets its frame but leaves x alone, so the next badge lands
        // on the same spot.
        if (isPlaced(badge)) x = badge.view->frame().maxX() + badge.gapAfter;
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
