// The recommended expert row on a table of stored rows: its fill, the change button's slide, the
// follow against the sample server and the avatar.

#include <gtest/gtest.h>

#include "common/notification_names.h"
#include "platform/ui/screen.h"
#include "questions/vk_expert_view_cell.h"
#include "tests/questions/question_cells_fixture.h"

using platform::testing::Query;

namespace {

// Builds the stored fields of one expert row: fixed defaults, the given id under personID1, then
// the changes on top, so a test names only the fields it depends on. A key in changes replaces the
// default of that name or adds a new field.
std::map<std::string, std::string> expertRow(const std::string& id,
                                             const std::map<std::string, std::string>& changes = {}) {
    std::map<std::string, std::string> row = {
        {"type1", "expert"},    {"personID1", id},       {"name1", "张卫东"},
        {"icon1", ""},          {"identities1", "2"},    {"text1", "植保站"},
        {"replayCount1", "96"}, {"bestReplay1", "1286"}, {"confirm1", "3520"}};
    // Assigning through operator[] overwrites a default, where insert would keep it:
    // {"identities1", "100"} has to replace "2".
    for (const auto& [k, v] : changes) row[k] = v;
    return row;
}

}  // namespace

TEST_F(QuestionCellsTest, ExpertRowShowsTheExpertAndItsCounts) {
    storeRow(0, expertRow("20001"));
    showRows(414);
    auto cell = cellAt<VKExpertViewCell>(0);
    // Ends the test on a null cell, because the lines below dereference it.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->name()->text(), "张卫东");
    // The badge follows the code in identities1, here "2"; the identities() label shows text1
    // instead.
    EXPECT_EQ(cell->expert()->text(), "专家");
    // Field names and labels differ: replayCount1 feeds leval(), bestReplay1 feeds zan() and
    // confirm1 feeds fans(), each with its unit appended, so "96" becomes "96个水平".
    EXPECT_EQ(cell->leval()->text(), "96个水平");
    EXPECT_EQ(cell->zan()->text(), "1286个赞同");
    EXPECT_EQ(cell->fans()->text(), "3520个粉丝");
    EXPECT_FALSE(cell->identities()->isHidden());
    EXPECT_EQ(cell->identities()->text(), "植保站");
    EXPECT_TRUE(cell->dlebutton()->isHidden());
    // On a 414-point screen: 14-point name, 11-point small labels, a 36-point follow button.
    EXPECT_EQ(cell->name()->font().pointSize(), 14);
    for (const auto& label : {cell->leval(), cell->zan(), cell->fans(), cell->identities(), cell->expert()})
        EXPECT_EQ(label->font().pointSize(), 11);
    EXPECT_EQ(cell->concernWidth()->constant(), 36);
    EXPECT_EQ(cell->nameToButtomDisTance()->constant(), 4);
}

TEST_F(QuestionCellsTest, ExpertRowBadgeByCodeAndAReusedRowShowsWhatAnEarlierRowHid) {
    // Code "-1" is the row that hides the follow button and the identities label, which gives the
    // later refills something to undo.
    storeRow(0, expertRow("1", {{"identities1", "-1"}, {"text1", "站"}}));
    storeRow(1, expertRow("2", {{"identities1", "100"}}));
    storeRow(2, expertRow("3", {{"identities1", "7"}}));
    storeRow(3, expertRow("4", {{"identities1", "1"}}));
    showRows();
    auto cell = cellAt<VKExpertViewCell>(0);
    ASSERT_TRUE(cell);
    const std::string nibBadge = cell->expert()->text();
    EXPECT_TRUE(cell->concernButton()->isHidden());
    EXPECT_EQ(cell->expert()->text(), nibBadge);
    EXPECT_TRUE(cell->identities()->isHidden());
    EXPECT_EQ(cell->idWidth()->constant(), -26);

    struct Case {
        size_t row;
        const char* badge;
    } cases[] = {{1, "酋长"}, {2, "其他"}, {3, "商家"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge);
        // Refills the same cell object by hand, so it still carries what row 0 hid. A fill that
        // only hid views and never showed them again would fail here, at the first case.
        cell->setCellInfoWithModel(host_->rows[c.row]);
        EXPECT_EQ(cell->expert()->text(), c.badge);
        EXPECT_FALSE(cell->concernButton()->isHidden());
        EXPECT_FALSE(cell->identities()->isHidden());
        EXPECT_NE(cell->idWidth()->constant(), -26);
    }
}

TEST_F(QuestionCellsTest, MoreButtonSlidesTheChangeButtonOutWhichAsksForAnotherExpert) {
    storeRow(0, expertRow("20001"));
    showRows();
    Posted posted{notification::kChangeExpert};
    auto cell = cellAt<VKExpertViewCell>(0);
    ASSERT_TRUE(cell);
    // Taken before the first slide, as the geometry that both directions must end with.
    const platform::Rect bounds = cell->dlebutton()->bounds();

    ui().tap(cell->moreButton());
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    EXPECT_FALSE(cell->moreButton()->isEnabled());
    // A second tap within the slide is not delivered.
    ui().tap(cell->moreButton());
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    // The two steps bracket the slide's end: at 0.29 s the button is still disabled, and at 0.29 +
    // 0.02 = 0.31 s it is enabled again.
    ui().advance(0.29);
    EXPECT_FALSE(cell->moreButton()->isEnabled());
    ui().advance(0.02);
    EXPECT_TRUE(cell->moreButton()->isEnabled());
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    EXPECT_EQ(cell->dlebutton()->bounds(), bounds);

    // Sliding back in: hidden once the slide is over, with its geometry back.
    ui().tap(cell->moreButton());
    EXPECT_FALSE(cell->dlebutton()->isHidden());
    ui().advance(0.31);
    EXPECT_TRUE(cell->dlebutton()->isHidden());
    EXPECT_EQ(cell->dlebutton()->bounds(), bounds);
    // Sliding out and back posts nothing; only the tap on the change button below does.
    EXPECT_TRUE(posted.all.empty());

    ui().tap(cell->moreButton());
    ui().advance(0.31);
    ui().tap(Query::text("换一换"));
    // Checked without advancing the clock: this tap hides the button at once, unlike the slide
    // back.
    EXPECT_TRUE(cell->dlebutton()->isHidden());
    EXPECT_EQ(posted.all.size(), 1u);
}

TEST_F(QuestionCellsTest, ExpertFollowAsksForTheNextExpertAndTheAvatarOpensTheExpert) {
    storeRow(0, expertRow("20001"));
    showRows();
    Posted posted{notification::kChangeExpert, notification::kJumpToUserInfo};
    auto cell = cellAt<VKExpertViewCell>(0);
    ASSERT_TRUE(cell);
    // Cleared so that the zero count below covers the signed-out tap alone.
    server().clearRequests();

    ui().tap(cell->concernButton());
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    EXPECT_EQ(server().requestCount(), 0u);

    manager().setUid("k-501");
    ui().tap(cell->concernButton());
    // The reply arrives asynchronously, and the notification marks the follow as handled.
    waitUntil([&] { return !posted.named(notification::kChangeExpert).empty(); });
    const auto follows = server().requestsTo("/ashx/sys/sys_concern.ashx", "add");
    // Exactly one request also shows that the signed-out tap was not kept and sent after the
    // sign-in.
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0].param("ConcemedUserID"), "20001");

    ui().advance(1);  // the toast is gone
    ui().tap(cell->icon());
    ASSERT_EQ(posted.named(notification::kJumpToUserInfo).size(), 1u);
    EXPECT_EQ(posted.named(notification::kJumpToUserInfo)[0].userInfo,
              (std::map<std::string, std::string>{{"personID", "20001"}}));
}

// A follow from the recommended-expert row is an act like any other: the person's question rows
// show it (关注 becomes 已关注 there), and the rows of another person do not.
TEST_F(QuestionCellsTest, ExpertFollowReachesThePersonsQuestionRows) {
    storeRow(0, expertRow("20001"));
    // Both question rows start at "0" and differ in person, so a change in just one of them must
    // come from matching personID1.
    auto own =
        storeRow(1, {{"type1", "text"}, {"questionID", "1101"}, {"personID1", "20001"}, {"isConcemed", "0"}});
    auto other =
        storeRow(2, {{"type1", "text"}, {"questionID", "1102"}, {"personID1", "20002"}, {"isConcemed", "0"}});
    showRows();
    Posted posted{notification::kChangeExpert};
    auto cell = cellAt<VKExpertViewCell>(0);
    ASSERT_TRUE(cell);
    manager().setUid("k-501");
    ui().tap(cell->concernButton());
    waitUntil([&] { return !posted.named(notification::kChangeExpert).empty(); });
    // Read from the stored model, not from a cell, and only after the wait, since the tap returns
    // before the follow is handled.
    EXPECT_EQ(own->isConcemed(), "1");
    EXPECT_EQ(other->isConcemed(), "0");
}
