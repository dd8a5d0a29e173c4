// The person line's layout at the sizes a cell gives: the avatar, the fitted name, the run of badges
// with each way a hidden badge treats its place, and the place and time line.

#include "common/person_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/view.h"

using person_line::WhenHidden;
using platform::Rect;
using platform::Size;
using platform::View;

namespace {

// A view whose text needs `needs` points on one line.
class NeedsWidthView : public View {
  public:
    explicit NeedsWidthView(double needs) : needs_(needs) {}
    Size sizeThatFits(Size) const override { return {needs_, 14}; }

  private:
    double needs_;
};

std::shared_ptr<View> needing(double width) {
    return View::create<NeedsWidthView>(width);
}

// A question row's numbers: a 36-point avatar at 10, the name 8 after it.
person_line::Sizes rowSizes() {
    return {.left = 10,
            .avatarTop = 10,
            .avatarSide = 36,
            .avatarGap = 8,
            .nameTop = 10,
            .nameMaxWidth = 100,
            .nameHeight = 18,
            .nameGap = 5,
            .badgeDrop = 2,
            .badgeHeight = 14,
            .lineTop = 30,
            .lineHeight = 14,
            .placeMaxWidth = 120,
            .timeGap = 8,
            .timeMaxWidth = 90};
}

const Rect kUntouched(1, 2, 3, 4);

}  // namespace

TEST(PersonLineTest, PlacesAvatarNameBadgesPlaceAndTimeAtTheCallersSizes) {
    auto avatar = View::create<View>(), name = needing(40.3), place = needing(150), time = needing(60.5);
    auto b1 = View::create<View>(), b2 = View::create<View>(), b3 = View::create<View>();
    const auto placed =
        person_line::layout({avatar, name, {{b1, 28, 4}, {b2, 30, 5}, {b3, 34, 0}}, place, time}, rowSizes());
    EXPECT_EQ(avatar->frame(), Rect(10, 10, 36, 36));
    EXPECT_EQ(name->frame(), Rect(54, 10, 41, 18)) << "the name's width is its text's, rounded up";
    EXPECT_EQ(b1->frame(), Rect(100, 12, 28, 14));
    EXPECT_EQ(b2->frame(), Rect(132, 12, 30, 14));
    EXPECT_EQ(b3->frame(), Rect(167, 12, 34, 14));
    EXPECT_EQ(placed.nameX, 54);
    EXPECT_EQ(placed.afterBadges, 201);
    EXPECT_EQ(place->frame(), Rect(54, 30, 120, 14)) << "a place wider than its room is cut to it";
    EXPECT_EQ(time->frame(), Rect(182, 30, 61, 14));
}

TEST(PersonLineTest, AHiddenBadgeKeepsGivesUpOrLeavesItsPlace) {
    struct Case {
        const char* what;
        WhenHidden whenHidden;
        Rect hiddenFrame;  // where the hidden first badge ends up
        double nextX;      // where the badge after it goes
    } cases[] = {
        {"keeps its place", WhenHidden::keepsPlace, Rect(100, 12, 28, 14), 132},
        {"gives up its place", WhenHidden::givesUpPlace, Rect(100, 12, 28, 14), 100},
        {"is left alone", WhenHidden::untouched, kUntouched, 100},
    };
    for (const auto& c : cases) {
        auto name = needing(40.3);
        auto hidden = View::create<View>(kUntouched), next = View::create<View>();
        hidden->setHidden(true);
        const auto placed = person_line::layout(
            {View::create<View>(), name, {{hidden, 28, 4, c.whenHidden}, {next, 30, 6}}, nullptr, nullptr},
            rowSizes());
        EXPECT_EQ(hidden->frame(), c.hiddenFrame) << c.what;
        EXPECT_EQ(next->frame(), Rect(c.nextX, 12, 30, 14)) << c.what;
        EXPECT_EQ(placed.afterBadges, c.nextX + 36) << c.what;
    }
}

TEST(PersonLineTest, NamePlaceAndTimeStayWithinTheirRooms) {
    struct Case {
        double nameNeeds, placeNeeds, timeNeeds;
        bool placeFits;
        Rect name, place, time;
    } cases[] = {
        // A long name stops at its room; short place and time keep their own widths.
        {300, 30.2, 20, true, Rect(54, 10, 100, 18), Rect(54, 30, 31, 14), Rect(93, 30, 20, 14)},
        // A place of fixed width takes the whole room whatever its text; a long time stops at 90.
        {12, 30, 200, false, Rect(54, 10, 12, 18), Rect(54, 30, 120, 14), Rect(182, 30, 90, 14)},
    };
    for (const auto& c : cases) {
        auto name = needing(c.nameNeeds), place = needing(c.placeNeeds), time = needing(c.timeNeeds);
        auto sizes = rowSizes();
        sizes.placeFits = c.placeFits;
        person_line::layout({View::create<View>(), name, {}, place, time}, sizes);
        EXPECT_EQ(name->frame(), c.name) << c.nameNeeds;
        EXPECT_EQ(place->frame(), c.place) << c.placeNeeds;
        EXPECT_EQ(time->frame(), c.time) << c.timeNeeds;
    }
    // Without a place the line below the name is not touched; without a time only the place is placed.
    auto place = View::create<View>(kUntouched), time = View::create<View>(kUntouched);
    person_line::layout({View::create<View>(), needing(20), {}, nullptr, time}, rowSizes());
    EXPECT_EQ(time->frame(), kUntouched);
    person_line::layout({View::create<View>(), needing(20), {}, place, nullptr}, rowSizes());
    EXPECT_EQ(place->frame(), Rect(54, 30, 3, 14)) << "a plain view needs the width it has";
}

TEST(PersonLineTest, EachPresetPlacesTheFullLineOfItsRows) {
    struct Case {
        const char* what;
        person_line::Preset preset;
        person_line::Preset::Row row;
        Rect avatar, name, badge, place, time;
    } cases[] = {
        // The name stops at its share of 375, the place at 45% of it, the time at 90.
        {"list row",
         person_line::kListRow,
         {.left = 10, .avatarSide = 36, .width = 375, .lineGap = 4},
         Rect(10, 10, 36, 36),
         Rect(54, 10, 131.25, 18),
         Rect(190.25, 12, 28, 14),
         Rect(54, 32, 168.75, 14),
         Rect(230.75, 32, 90, 14)},
        {"question page",
         person_line::kQuestionPage,
         {.left = 10, .avatarSide = 40, .width = 375, .lineGap = 3},
         Rect(10, 12, 40, 40),
         Rect(60, 12, 150, 18),
         Rect(215, 14, 28, 14),
         Rect(60, 33, 168.75, 14),
         Rect(236.75, 33, 90, 14)},
        {"article answer",
         person_line::kArticleAnswer,
         {.left = 15, .avatarSide = 36, .width = 375, .lineGap = 2},
         Rect(15, 12, 36, 36),
         Rect(61, 12, 131.25, 18),
         Rect(197.25, 14, 28, 14),
         Rect(61, 32, 168.75, 14),
         Rect(237.75, 32, 90, 14)},
    };
    for (const auto& c : cases) {
        auto avatar = View::create<View>(), name = needing(300), badge = View::create<View>();
        auto place = needing(200), time = needing(200);
        person_line::layout({avatar, name, {{badge, 28, 0}}, place, time}, c.preset.sizes(c.row));
        EXPECT_EQ(avatar->frame(), c.avatar) << c.what;
        EXPECT_EQ(name->frame(), c.name) << c.what;
        EXPECT_EQ(badge->frame(), c.badge) << c.what;
        EXPECT_EQ(place->frame(), c.place) << c.what;
        EXPECT_EQ(time->frame(), c.time) << c.what;
    }
}

// A run bounded by the control after it ends before it: the name gives up room first (keeping
// kLeastNameWidth), then the badges that yield, from the last, then the rest of the name; a badge
// that does not yield (a 管理 button) is always placed whole. A run that fits is placed as it comes.
TEST(PersonLineTest, ABoundedRunEndsBeforeItsEndAndOnlyTheNameAndYieldingBadgesGiveUpRoom) {
    struct Case {
        const char* what;
        double runEnd;
        double name, identity;  // the widths they are placed at
    };
    // Unbounded: name 54–154, badge 159–185, identity 189–259 (70), 管理 264–298.
    const Case cases[] = {
        {"no bound", std::numeric_limits<double>::infinity(), 100, 70},
        {"a bound it meets exactly", 298, 100, 70},
        {"the name gives up 24", 274, 76, 70},
        {"the name down to its least, then the identity name", 224, 40, 56},
        {"the identity gone, then the rest of the name", 144, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto avatar = View::create<View>(), name = needing(100), badge = View::create<View>(),
             identity = View::create<View>(), manage = View::create<View>();
        auto sizes = rowSizes();
        sizes.runEnd = c.runEnd;
        person_line::layout(
            {avatar,
             name,
             {{badge, 26, 4}, {identity, 70, 5, WhenHidden::keepsPlace, true}, {manage, 34, 0}}},
            sizes);
        EXPECT_DOUBLE_EQ(name->frame().width(), c.name);
        EXPECT_DOUBLE_EQ(identity->frame().width(), c.identity);
        EXPECT_DOUBLE_EQ(badge->frame().width(), 26);
        EXPECT_DOUBLE_EQ(manage->frame().width(), 34) << "管理 whole";
        EXPECT_DOUBLE_EQ(badge->frame().minX(), name->frame().maxX() + 5);
        EXPECT_DOUBLE_EQ(manage->frame().minX(), identity->frame().maxX() + 5);
        EXPECT_LE(manage->frame().maxX(), c.runEnd);
    }
}
