#pragma once
// The person line at the top of a row: the avatar, the name fitted to its text, a run of badges after
// the name (identity, identity name, a moderator or follow button), and under the name the place
// fitted to its text with the time after it. The helper only places the views; every size comes from
// the cell, which keeps its own numbers, fonts and colours.
//
//   const auto line = person_line::layout(
//       {icon_, name_, {{badge_, 28, 4}, {identityName_, idW, 5}}, place_, time_},
//       {.left = 10, .avatarTop = 12, .avatarSide = iw, .avatarGap = 10, .nameTop = 12,
//        .nameMaxWidth = width * 0.4, .nameHeight = 18, .nameGap = 5, .badgeDrop = 2, .badgeHeight = 14,
//        .lineTop = 33, .lineHeight = 14, .placeMaxWidth = width * 0.45, .timeGap = 8, .timeMaxWidth = 90});
//   text_->setFrame(Rect(line.nameX, ...));

#include <memory>
#include <vector>

namespace platform {
class View;
}

namespace person_line {

// What a hidden badge does to the run.
enum class WhenHidden {
    keepsPlace,    // placed as if shown: the next badge comes after it
    givesUpPlace,  // placed, but the next badge takes its place
    untouched,     // not placed at all (keeps its frame), and the next badge takes its place
};

struct Badge {
    std::shared_ptr<platform::View> view;
    double width = 0;
    double gapAfter = 0;  // from this badge to the next item of the run
    WhenHidden whenHidden = WhenHidden::keepsPlace;
};

struct Views {
    std::shared_ptr<platform::View> avatar;
    std::shared_ptr<platform::View> name;
    std::vector<Badge> badges;
    std::shared_ptr<platform::View> place = nullptr;  // null: a line without a place and time
    std::shared_ptr<platform::View> time = nullptr;   // null: a place without a time
};

struct Sizes {
    double left = 0;  // the avatar's x
    double avatarTop = 0;
    double avatarSide = 0;
    double avatarGap = 0;  // from the avatar to the name
    double nameTop = 0;
    double nameMaxWidth = 0;  // the name is fitted to its text, at most this wide
    double nameHeight = 0;
    double nameGap = 0;    // from the name to the first badge
    double badgeDrop = 0;  // the badges sit this far below the name's top
    double badgeHeight = 0;
    double lineTop = 0;  // the place's and time's top
    double lineHeight = 0;
    double placeMaxWidth = 0;  // fitted to its text at most this wide, or exactly this wide (!placeFits)
    bool placeFits = true;
    double timeGap = 0;  // from the place to the time
    double timeMaxWidth = 0;
};

struct Placed {
    double nameX = 0;        // where the name, and the text under the line, start
    double afterBadges = 0;  // where an item after the last badge goes
};

// Places the views as described above and tells where the name starts and the run of badges ends.
Placed layout(const Views& views, const Sizes& sizes);

}  // namespace person_line
