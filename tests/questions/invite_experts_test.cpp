// The invite-experts screen opened from the question screen: the two lists, the rows' counts and
// badges, and inviting an expert.

#include <gtest/gtest.h>

#include "common/acts_under_way.h"
#include "common/notification_names.h"
#include "platform/ui/busy.h"
#include "platform/ui/progress_overlay.h"
#include "questions/vk_expert_list_view_cell.h"
#include "questions/vk_invit_expert_view_controller.h"
#include "questions/vk_more_view_key_board.h"
#include "service/wns_utils.h"
#include "tests/questions/question_detail_fixture.h"

using namespace platform;

namespace {

std::string expertsReply(const Json& experts) {
    return Json{{"code", "200"}, {"datas", {{"ds", experts}}}}.dump();
}

Json expert(int id, const std::string& name, const Json& score, const Json& zan, const Json& fans,
            const std::string& identity, int invited) {
    return {{"ID", id},
            {"NickName", name},
            {"HeadImage", "upload/head/expert-zhang.jpg"},
            {"Identities", identity},
            {"Scoresp", score},
            {"zan", zan},
            {"FenSi", fans},
            {"IsInvited", invited},
            {"crops", "黄瓜,番茄"}};
}

class InviteExpertsTest : public QuestionDetailTest {
  protected:
    // The question screen of question 1101 in circle 4, then the invite screen from its more panel.
    std::shared_ptr<VKInvitExpertViewController> openFromQuestion() {
        auto detail = open(storeQuestion("1101"));
        settle();
        detail->moreKeyBoard()->didTapBlockhandle()(1);
        ui().runUntilIdle();
        auto invite = std::dynamic_pointer_cast<VKInvitExpertViewController>(top());
        EXPECT_TRUE(invite) << "the more panel's second action opens the scene \"expertVC\"";
        if (invite) settle();
        return invite;
    }
    // Until the app has handled the reply, and the indicator's fade is over.
    void settleReply() {
        waitUntil(allRequestsAnswered);
        ui().runUntilIdle();
        ui().advance(1);
    }
    std::shared_ptr<VKExpertListViewCell> row(const std::shared_ptr<VKInvitExpertViewController>& invite,
                                              size_t n) {
        return std::dynamic_pointer_cast<VKExpertListViewCell>(
            ui().scrollToRow(invite->tableView(), IndexPath{0, n}));
    }
};

TEST_F(InviteExpertsTest, CountsFromAThousandShowAsNineHundredNinetyNinePlus) {
    server().setReply(kCard, "expert",
                      expertsReply(Json::array({expert(20001, "张卫东", 999, 1000, "1286", "2", 1),
                                                expert(20002, "王淑芬", "88分", 0, 999, "7", 0)})));
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->navigationItem()->title(), "邀请专家");
    ASSERT_EQ(invite->expertListArr().size(), 2u);
    auto first = row(invite, 0);
    EXPECT_EQ(first->leval()->text(), "999个水平");
    EXPECT_EQ(first->zan()->text(), "999+个赞");
    EXPECT_EQ(first->fans()->text(), "999+个粉丝");
    EXPECT_EQ(first->expert()->text(), "专家");
    EXPECT_EQ(first->crops()->text(), "擅长领域：黄瓜,番茄");
    EXPECT_EQ(first->inviteButton()->titleForState(ControlStateNormal), std::optional<std::string>("已邀请"));
    EXPECT_FALSE(first->inviteButton()->isEnabled());
    auto second = row(invite, 1);
    // A count shows as the whole number its text starts with.
    EXPECT_EQ(second->leval()->text(), "88个水平");
    EXPECT_EQ(second->fans()->text(), "999个粉丝");
    EXPECT_EQ(second->expert()->text(), "其他");
    EXPECT_FALSE(second->expert()->isHidden());
    EXPECT_EQ(second->inviteButton()->titleForState(ControlStateNormal), std::optional<std::string>("邀请"));
    EXPECT_EQ(second->inviteButton()->backgroundColor(), WnsUtils::colorWithHexString("46BC62"));
}

TEST_F(InviteExpertsTest, AnInvitationGoesToTheQuestionAndStaysDone) {
    signIn();
    server().setReply(kCard, "expert",
                      expertsReply(Json::array({expert(20002, "王淑芬", 88, 742, 1980, "2", 0)})));
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    // Another question handed over meanwhile changes nothing of this screen's.
    manager().setModel(storeQuestion("1090"));
    manager().setCropID(std::string("9"));
    invite->viewWillAppear(false);
    auto cell = row(invite, 0);
    server().holdReplies(true);
    ui().tap(cell->inviteButton());
    ASSERT_TRUE(server().waitForHeld(1));
    const auto sent = server().requestsTo(kCard, "invite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(
        sent[0].form,
        (Parameters{{"InvitedUserID", "20002"}, {"CardID", "1101"}, {"CropID", "4"}, {"key", "key-19"}}));
    // The server now reports the expert as invited; its list is asked for again once the invitation
    // went through.
    server().setReply(kCard, "expert",
                      expertsReply(Json::array({expert(20002, "王淑芬", 88, 742, 1980, "2", 1)})));
    server().release(server().heldCount() - 1);
    waitUntil(
        [&] { return server().waitingCount() == 1 && server().requestsTo(kCard, "expert").size() == 2; });
    ui().runUntilIdle();
    // Marked at once, with no further taps.
    EXPECT_EQ(cell->inviteButton()->titleForState(ControlStateNormal), std::optional<std::string>("已邀请"));
    EXPECT_FALSE(cell->inviteButton()->isEnabled());
    server().holdReplies(false);
    settle();
    cell = row(invite, 0);
    EXPECT_EQ(cell->inviteButton()->titleForState(ControlStateNormal), std::optional<std::string>("已邀请"));
    EXPECT_FALSE(cell->inviteButton()->isEnabled());
    // The list was asked for again for the same question, without a waiting indicator.
    const auto lists = server().requestsTo(kCard, "expert");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].param("CardID"), "1101");
    EXPECT_EQ(lists[1].param("CropID"), "4");
    EXPECT_FALSE(ProgressOverlay::overlayFor(invite->view()));
}

// An invitation is of the expert to the question, not of the row's button: out from the experts tab,
// the same expert in the followed tab (another cell) waits and sends nothing until the invitation and the
// list it asks again for have ended.
TEST_F(InviteExpertsTest, AnInvitationOutFromOneTabKeepsTheExpertWaitingInTheOther) {
    signIn();
    server().setReply(kCard, "expert",
                      expertsReply(Json::array({expert(20002, "王淑芬", 88, 742, 1980, "2", 0)})));
    // The followed experts come as the "datas" list itself, each named by "UserID".
    Json followed = Json::array();
    for (Json e :
         {expert(20005, "赵立新", 10, 20, 30, "2", 0), expert(20002, "王淑芬", 88, 742, 1980, "2", 0)}) {
        e["UserID"] = e["ID"];
        followed.push_back(e);
    }
    server().setReply("/ashx/sys/sys_concern.ashx", "myexpert",
                      Json{{"code", "200"}, {"datas", followed}}.dump());
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    auto tapped = row(invite, 0);
    const size_t held = holdFromHere();
    ui().tap(tapped->inviteButton());
    ASSERT_TRUE(server().waitForHeld(held + 1));

    ui().tap(invite->myConcernExpert());
    ASSERT_TRUE(server().waitForHeld(held + 2));
    server().release(held + 1);
    waitUntil([&] { return invite->expertListArr().size() == 2; });
    ui().runUntilIdle();
    auto copy = row(invite, 1);
    ASSERT_EQ(copy->expertID(), "20002");
    ASSERT_NE(copy, tapped);
    EXPECT_TRUE(platform::isBusy(*copy->inviteButton()));
    ui().tap(copy->inviteButton());
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo(kCard, "invite").size(), 1u) << "sent again from the other tab";

    // Answered (with the list it asks again for), the expert's buttons are free again.
    server().holdReplies(false);
    settle();
    EXPECT_FALSE(platform::isBusy(*row(invite, 1)->inviteButton()));
    EXPECT_EQ(server().requestsTo(kCard, "invite").size(), 1u);
}

TEST_F(InviteExpertsTest, AQuestionAnsweredLateWhileTheScreenIsInFrontTakesNoInvitation) {
    signIn();
    server().setReply(kCard, "expert",
                      expertsReply(Json::array({expert(20002, "王淑芬", 88, 742, 1980, "2", 0)})));
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    // A notice tapped earlier in another tab: its question's reply makes that question current.
    bool answered = false;
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(std::string("1090"),
                                                                  [&](bool) { answered = true; });
    waitUntil([&] { return answered; });
    ASSERT_EQ(manager().model()->questionID(), "1090");
    ui().tap(row(invite, 0)->inviteButton());
    settle();
    const auto sent = server().requestsTo(kCard, "invite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("CardID"), "1101");
    EXPECT_EQ(sent[0].param("CropID"), "4");
}

TEST_F(InviteExpertsTest, SignedOutAnInvitationIsNotSent) {
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    auto cell = row(invite, 1);
    ASSERT_TRUE(cell->inviteButton()->isEnabled());
    ui().tap(cell->inviteButton());
    EXPECT_TRUE(showsText("未登录"));
    settle();
    EXPECT_TRUE(server().requestsTo(kCard, "invite").empty());
}

TEST_F(InviteExpertsTest, AListThatDoesNotComeTakesTheWaitingIndicatorAwayAndShowsNoOtherTabsRows) {
    signIn();
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    const size_t shown = invite->expertListArr().size();
    ASSERT_GT(shown, 0u);
    struct Case {
        const char* name;
        sampleserver::Reply reply;
    } cases[] = {{"server error", {500, "oops"}}, {"refused", {200, R"({"code":"500","datas":""})"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading the tab shown: its rows stay.
        server().setNextReply(kCard, "expert", c.reply);
        server().holdReplies(true);  // the indicator shows while the list is on its way
        ui().tap(invite->invitExpertButton());
        EXPECT_TRUE(ProgressOverlay::overlayFor(invite->view()));
        server().holdReplies(false);
        settleReply();
        EXPECT_FALSE(ProgressOverlay::overlayFor(invite->view()));
        EXPECT_EQ(invite->expertListArr().size(), shown);
        EXPECT_EQ(invite->tableView()->numberOfRowsInSection(0), shown);
        // Switching tab: the all-experts rows go at once, and the followed list that does not come
        // leaves the tab empty rather than showing them under it.
        server().setNextReply("/ashx/sys/sys_concern.ashx", "myexpert", c.reply);
        server().holdReplies(true);
        ui().tap(invite->myConcernExpert());
        EXPECT_TRUE(ProgressOverlay::overlayFor(invite->view()));
        EXPECT_TRUE(invite->expertListArr().empty());
        server().holdReplies(false);
        settleReply();
        EXPECT_FALSE(ProgressOverlay::overlayFor(invite->view()));
        EXPECT_TRUE(invite->expertListArr().empty());
        EXPECT_EQ(invite->tableView()->numberOfRowsInSection(0), 0u);
        // Back on the all-experts tab, its list comes again.
        ui().tap(invite->invitExpertButton());
        settleReply();
        EXPECT_EQ(invite->expertListArr().size(), shown);
    }
}

TEST_F(InviteExpertsTest, TheWaitingIndicatorGoesWithAListWhoseAnswerTheSignInChangeDropped) {
    // A list is on its way when the key check signs the user out, or another account signs in: its
    // answer (the followed experts are the sign-in's own) is dropped and reaches no handler, and the
    // indicator goes with it; the screen takes touches again.
    struct Case {
        const char* name;
        std::optional<std::string> keyAfter;
    };
    const Case cases[] = {{"signed out", std::nullopt}, {"signed in anew", std::string("key-of-another")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        auto invite = openFromQuestion();
        ASSERT_TRUE(invite);
        server().holdReplies(true);
        const size_t heldBefore = server().heldCount();
        ui().tap(invite->myConcernExpert());
        ASSERT_TRUE(server().waitForHeld(heldBefore + 1));
        ASSERT_TRUE(ProgressOverlay::overlayFor(invite->view()));
        manager().setUid(c.keyAfter);
        server().holdReplies(false);
        settleReply();
        EXPECT_FALSE(ProgressOverlay::overlayFor(invite->view()));
        EXPECT_TRUE(invite->expertListArr().empty());
        ui().tap(invite->invitExpertButton());
        settleReply();
        EXPECT_FALSE(invite->expertListArr().empty()) << "the all-experts tab answers the tap";
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

TEST_F(InviteExpertsTest, AListOfTheTabLeftBeforeItCameIsNotShown) {
    signIn();
    server().setReply(kCard, "expert",
                      expertsReply(Json::array({expert(20001, "张卫东", 9, 1, 2, "2", 0),
                                                expert(20002, "王淑芬", 8, 1, 2, "2", 0)})));
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    ASSERT_EQ(invite->expertListArr().size(), 2u);
    // The followed tab, then back to all experts before either list came; the followed list arrives
    // last.
    server().holdReplies(true);
    ui().tap(invite->myConcernExpert());
    ASSERT_TRUE(server().waitForHeld(1));
    server().setReply(kCard, "expert", expertsReply(Json::array({expert(20003, "李明", 9, 1, 2, "2", 0)})));
    ui().tap(invite->invitExpertButton());
    ASSERT_TRUE(server().waitForHeld(2));
    server().release(1);
    waitUntil([&] { return invite->expertListArr().size() == 1; });
    server().release(0);
    server().holdReplies(false);
    settleReply();
    EXPECT_FALSE(invite->leftLine()->isHidden());
    ASSERT_EQ(invite->expertListArr().size(), 1u);
    EXPECT_EQ(row(invite, 0)->name()->text(), "李明") << "the followed list is not the all-experts tab's";
    EXPECT_FALSE(ProgressOverlay::overlayFor(invite->view()));
}

TEST_F(InviteExpertsTest, TheTabsSwitchListsAndColours) {
    signIn();
    auto invite = openFromQuestion();
    ASSERT_TRUE(invite);
    const Color active = WnsUtils::colorWithHexString("#08C999"),
                inactive = WnsUtils::colorWithHexString("#666666");
    EXPECT_FALSE(invite->leftLine()->isHidden());
    EXPECT_TRUE(invite->rightLine()->isHidden());
    EXPECT_DOUBLE_EQ(invite->lineWidth()->constant(), 375 / 2.0 - 10);

    server().holdReplies(true);  // the waiting indicator shows until the list comes
    ui().tap(invite->myConcernExpert());
    EXPECT_TRUE(invite->leftLine()->isHidden());
    EXPECT_FALSE(invite->rightLine()->isHidden());
    EXPECT_EQ(invite->myConcernExpert()->titleColorForState(ControlStateNormal), active);
    EXPECT_EQ(invite->invitExpertButton()->titleColorForState(ControlStateNormal), inactive);
    EXPECT_TRUE(ProgressOverlay::overlayFor(invite->view()));
    server().holdReplies(false);
    settle();
    const auto mine = server().requestsTo("/ashx/sys/sys_concern.ashx", "myexpert");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].param("identities"), "2");
    EXPECT_EQ(mine[0].param("CardID"), "1101");
    EXPECT_EQ(mine[0].param("pagSize"), "10");
    EXPECT_EQ(invite->expertListArr().size(), 1u);
    EXPECT_FALSE(ProgressOverlay::overlayFor(invite->view()));

    // An invitation from the followed tab reloads that tab's list.
    NotificationCenter::defaultCenter().post(notification::kReQuestList);
    settle();
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_concern.ashx", "myexpert").size(), 2u);
    EXPECT_EQ(server().requestsTo(kCard, "expert").size(), 1u);
}

}  // namespace
