// The person line of the message rows: where messageRowLine puts the avatar, the fitted name, the
// identity badge and the address that keeps its given width.

#include <gtest/gtest.h>

#include <memory>

#include "messages/message_row_marks.h"
#include "platform/ui/view.h"

using platform::Rect;
using platform::Size;
using platform::View;

namespace {

// A view whose text needs `needs` points on one line.
class NeedsWidthRowView : public View {
  public:
    explicit NeedsWidthRowView(double needs) : needs_(needs) {}
    Size sizeThatFits(Size) const override { return {needs_, 14}; }

  private:
    double needs_;
};

TEST(MessageRowLineTest, PlacesTheLineAtTheRowsMarginWithTheGivenWidths) {
    const struct {
        const char* what;
        double avatarSide, nameMaxWidth, addressGap, addressWidth;
        double nameNeeds, addressNeeds;
        Rect avatar, name, badge, address;
    } cases[] = {
        // A note row: no address under the name; the name fitted to a short text.
        {"note row, short name", 45, 200, 0, 0, 60, 0, Rect(12, 12, 45, 45), Rect(67, 12, 60, 18),
         Rect(132, 14, 26, 14), Rect(67, 30, 0, 14)},
        {"note row, long name stops at its room", 45, 150, 0, 0, 400, 0, Rect(12, 12, 45, 45),
         Rect(67, 12, 150, 18), Rect(222, 14, 26, 14), Rect(67, 30, 0, 14)},
        // A notify row: the address its gap under the name, as wide as given whatever its text.
        {"notify row", 40, 120, 6, 290, 80, 30, Rect(12, 12, 40, 40), Rect(62, 12, 80, 18),
         Rect(147, 14, 26, 14), Rect(62, 36, 290, 14)},
        {"notify row, long address", 40, 120, 4, 100, 80, 500, Rect(12, 12, 40, 40), Rect(62, 12, 80, 18),
         Rect(147, 14, 26, 14), Rect(62, 34, 100, 14)},
    };
    for (const auto& c : cases) {
        auto avatar = View::create<View>(), badge = View::create<View>();
        auto name = View::create<NeedsWidthRowView>(c.nameNeeds);
        auto address = View::create<NeedsWidthRowView>(c.addressNeeds);
        const auto placed =
            person_line::layout({avatar, name, {{badge, kIdentityBadgeWidth, 5}}, address},
                                messageRowLine(c.avatarSide, c.nameMaxWidth, c.addressGap, c.addressWidth));
        EXPECT_EQ(avatar->frame(), c.avatar) << c.what;
        EXPECT_EQ(name->frame(), c.name) << c.what;
        EXPECT_EQ(badge->frame(), c.badge) << c.what;
        EXPECT_EQ(address->frame(), c.address) << c.what;
        EXPECT_EQ(placed.nameX, c.name.minX()) << c.what;
        EXPECT_EQ(placed.afterBadges, c.badge.maxX() + 5) << c.what;
    }
}

}  // namespace
