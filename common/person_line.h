#pragma once
// The person line at the top of a row: the avatar, the name fitted to its text, a run of badges after
// the name (identity, identity name, a moderator or follow button), and under the name the place
// fitted to its text with the time after it. The helper only places the views; every size comes from
// the cell (a named preset of its use, or Sizes of its own), which keeps its fonts and colours.
//
// A row with a control after the run (a follow, invite or more button at the row's end) bounds the run
// by it (Sizes::runEnd): whatever the names, on any width, the run ends before it. When the run would
// reach past, the name gives up room first (down to kLeastNameWidth, ending in "…"), then the badges
// that yield (an identity name), from the last, then the name the rest; a badge that does not yield
// (the badge of the identity, a 管理 or follow button in the run) is always placed whole, so it
// never lies under the control and a tap on it reaches it.
//
//   const auto line = person_line::layout(
//       {icon_, name_, {{badge_, 28, 4}, {identityName_, idW, 5}}, place_, time_},
//       person_line::kQuestionPage.sizes({.left = 10, .avatarSide = iw, .width = width, .lineGap = 3}));
//   text_->setFrame(Rect(line.nameX, ...));

#include <limits>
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
    bool yields = false;  // gives up room when the run would reach past its end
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
    // Where the run of name and badges ends at the latest: before the control that follows it.
    double runEnd = std::numeric_limits<double>::infinity();
};

// The name keeps this much of its width (its first characters and "…") before a yielding badge gives up
// any.
inline constexpr double kLeastNameWidth = 40;

// The full line (name, badges, place and time) that several rows share, by use. The preset holds what
// the rows of one use have in common; the row gives what depends on it.
struct Preset {
    double top = 0;        // the avatar's and the name's top
    double avatarGap = 0;  // from the avatar to the name
    double nameShare = 0;  // the name is at most this share of the row's width

    struct Row {
        double left = 0;  // the avatar's x
        double avatarSide = 0;
        double width = 0;                                         // the row's
        double lineGap = 0;                                       // from the name's bottom to the place's top
        double runEnd = std::numeric_limits<double>::infinity();  // Sizes::runEnd
    };
    // The sizes of the line in `row`: the name 18 high, the badges 14 high, 2 below the name's top and
    // 5 after it; the place and time 14 high, the place fitted to its text at most 45% of the row wide,
    // the time 8 after it and at most 90 wide.
    Sizes sizes(const Row& row) const;
};

// The rows of the question and article lists.
inline constexpr Preset kListRow{.top = 10, .avatarGap = 8, .nameShare = 0.35};
// The question and its answers on the question's page.
inline constexpr Preset kQuestionPage{.top = 12, .avatarGap = 10, .nameShare = 0.4};
// An answer under an article.
inline constexpr Preset kArticleAnswer{.top = 12, .avatarGap = 10, .nameShare = 0.35};

struct Placed {
    double nameX = 0;        // where the name, and the text under the line, start
    double afterBadges = 0;  // where an item after the last badge goes
};

// Places the views as described above and tells where the name starts and the run of badges ends.
Placed layout(const Views& views, const Sizes& sizes);

}  // namespace person_line
