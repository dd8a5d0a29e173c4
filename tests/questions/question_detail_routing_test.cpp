// The question screen's notifications and the pages and scenes it opens: row removal, the pages of
// a disease, question or person, advertisements, the red packet, sharing; and two question screens
// stacked, where a notification acts in one of them only.

#include <gtest/gtest.h>

#include "common/ad_browser.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "platform/foundation/settings.h"
#include "platform/ui/busy.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/storyboard.h"
#include "questions/vk_problem_answer_cell.h"
#include "questions/vk_question_answer_manager_view.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/user.h"
#include "tests/questions/question_detail_fixture.h"

using namespace platform;

namespace {

class QuestionDetailRoutingTest : public QuestionDetailTest {
  protected:
    void SetUp() override {
        QuestionDetailTest::SetUp();
        for (const char* scene : {"expertVC", "redPacket"})
            Storyboard::registerScene("Emergency", scene, [scene] {
                auto standIn = ViewControllerBase::create<ViewControllerBase>();
                standIn->navigationItem()->setTitle(scene);
                return standIn;
            });
    }
    // Deletes the cell's answer and confirms: the writer's own 删除, or a moderator's from the panel.
    void confirmAnswerDelete(VKProblemAnswerCell& cell, bool own) {
        if (own) {
            ui().tap(cell.follwBTN());
        } else {
            ui().tap(cell.managerButton());
            ui().tap(cell.managerView()->firstButton());
        }
        ui().pressAlertAction("确认");
    }
    std::shared_ptr<AnswersForQuestion> openWithAnswers(size_t count, const std::string& id = "1101") {
        server().setReply(kCard, "replylist", answersReply(count));
        auto detail = open(storeQuestion(id));
        settle();
        return detail;
    }
    static void post(const std::string& name, UserInfo info = {}) {
        NotificationCenter::defaultCenter().post(name, std::move(info));
    }
    std::string pageOnTop() {
        auto page = std::dynamic_pointer_cast<JumpViewController>(top());
        return page ? page->htmlAddress() : std::string();
    }
    std::string pages() const { return Settings::shared().sharePageHost() + "/v1/pages"; }
    std::vector<long> answerTags(const std::shared_ptr<AnswersForQuestion>& detail) {
        std::vector<long> tags;
        for (size_t row = 0; row < detail->tableView()->numberOfRowsInSection(1); ++row)
            if (auto cell = ui().scrollToRow(detail->tableView(), IndexPath{1, row}))
                tags.push_back(cell->tag());
        return tags;
    }
};

TEST_F(QuestionDetailRoutingTest, DeleteAnswerRemovesTheRowAndReloadsHalfASecondLater) {
    auto detail = openWithAnswers(4);
    ASSERT_EQ(detail->array().size(), 5u);
    const auto third = detail->array()[2];
    post(notification::kDeleteAnswer, {{"row", "1002"}});
    ASSERT_EQ(detail->array().size(), 4u);
    EXPECT_NE(detail->array()[2], third);
    EXPECT_EQ(detail->tableView()->lastRowAnimation(), TableViewRowAnimation::Left);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), 4u);
    // The header's count follows with the reload, half a second later.
    EXPECT_TRUE(showsText("回答 (4)"));
    ui().advance(0.4);
    EXPECT_TRUE(showsText("回答 (4)"));
    ui().advance(0.1);
    // Answer cells carry their row plus 1000; the advertisement cell keeps the row itself.
    EXPECT_EQ(answerTags(detail), (std::vector<long>{1000, 1001, 1002, 3}));
    EXPECT_TRUE(showsText("回答 (3)"));
}

TEST_F(QuestionDetailRoutingTest, RowsOutOfRangeOnlyReload) {
    auto detail = openWithAnswers(2);
    for (const char* row : {"0", "999", "1003", "x"}) {
        post(notification::kDeleteAnswer, {{"row", row}});
        EXPECT_EQ(detail->array().size(), 3u) << row;
    }
    post(notification::kDeleAdModel, {{"row", "3"}, {"link", ""}});
    EXPECT_EQ(detail->array().size(), 3u);
    post(notification::kDeleAdModel, {{"row", "2"}, {"link", ""}});
    ASSERT_EQ(detail->array().size(), 2u);
    EXPECT_EQ(detail->array().back()->type, "problem");
}

TEST_F(QuestionDetailRoutingTest, PagesOfDiseasesQuestionsAndPeopleAreEncoded) {
    struct Case {
        UserInfo info;
        std::string page;
    };
    const std::string p = pages();
    const Case cases[] = {
        {{{"key", "123&2"}}, p + "/index/disease-worm-info.html?diseaseId=123"},
        {{{"key", "123&1"}}, p + "/index/disease-info.html?diseaseId=123"},
        {{{"key", "123"}}, p + "/index/disease-worm-info.html?diseaseId=123"},
        {{{"key", "1 2#3&1"}}, p + "/index/disease-info.html?diseaseId=1%202%233"},
        {{{"key", "88"}, {"type", "zbbh"}}, p + "/index/disease-info.html?diseaseId=88"},
        {{{"key", "88"}, {"type", "question"}}, p + "/index/questions-info.html?questionId=88"},
        {{{"key", "88&x=1"}, {"type", ""}}, p + "/index/questions-info.html?questionId=88%26x%3D1"},
    };
    auto detail = openWithAnswers(1);
    for (const auto& c : cases) {
        post(notification::kJumpToBinghai, c.info);
        EXPECT_EQ(pageOnTop(), c.page);
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
    }
    post(notification::kJumpToUserInfoAnswer, {{"key", "200 01&a"}});
    EXPECT_EQ(pageOnTop(), p + "/user/other-person-msg.html?userId=200%2001%26a");
}

TEST_F(QuestionDetailRoutingTest, AdvertisementsAndTheRedPacketOpenOnlyFromTheScreenOnTop) {
    auto detail = openWithAnswers(1);
    post(notification::kJumpToAdView,
         {{"link", "http://a.c"}, {"ProductName", "霜霉威"}, {"abs", "防治霜霉"}, {"row", "1"}});
    EXPECT_EQ(top(), detail) << "a link shorter than 11 characters opens nothing";
    post(notification::kJumpToAdView,
         {{"link", "http://127.0.0.1/pages/ad/90.html"}, {"ProductName", "霜霉威"}, {"row", "1"}});
    auto browser = std::dynamic_pointer_cast<AdBrowser>(top());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->htmlString(), "http://127.0.0.1/pages/ad/90.html");
    // Covered by the browser, the screen opens nothing more.
    post(notification::kJumpToAdView, {{"link", "http://127.0.0.1/pages/ad/91.html"}});
    post(notification::kJumpToRedPacket);
    EXPECT_EQ(top(), browser);
    EXPECT_EQ(nav_->viewControllers().size(), 3u);
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    post(notification::kJumpToRedPacket);
    EXPECT_EQ(top()->storyboardIdentifier(), "redPacket");
}

TEST_F(QuestionDetailRoutingTest, AnAdvertisementOpensOnlyAPageAddressAsTheOtherListsDo) {
    auto detail = openWithAnswers(1);
    for (const char* link : {"javascript:alert(document.cookie)//", "JavaScript:location='http://x.cn'",
                             "file:///etc/passwd", "yzt://open?page=wallet", "ftp://example.com/ad.html",
                             "/pages/ad/detail.html?id=90", "http://127.0.0.1/pages/ad/90 .html"}) {
        post("jumpToAdView", {{"link", link}, {"ProductName", "霜霉威"}, {"abs", "防治霜霉"}, {"row", "1"}});
        EXPECT_EQ(top(), detail) << link;
    }
    post("jumpToAdView", {{"link", "HTTPS://example.com/ad?id=3"}, {"ProductName", "霜霉威"}, {"row", "1"}});
    auto browser = std::dynamic_pointer_cast<AdBrowser>(top());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->htmlString(), "HTTPS://example.com/ad?id=3");
}

TEST_F(QuestionDetailRoutingTest, TwoStackedScreensNeverBothAct) {
    auto lower = openWithAnswers(3);
    server().setReply(kCard, "replylist", answersReply(2, 9000));
    auto upper = open(storeQuestion("1090"));
    settle();
    ASSERT_EQ(upper->array().size(), 3u);
    ASSERT_EQ(lower->array().size(), 4u);

    // Without a sender: the screen on top.
    post(notification::kDeleteAnswer, {{"row", "1000"}});
    EXPECT_EQ(upper->array().size(), 2u);
    EXPECT_EQ(lower->array().size(), 4u);

    // Sent by a cell of the lower screen: the lower screen, although covered.
    auto lowerCell = lower->tableView()->cellForRowAtIndexPath(IndexPath{1, 0});
    ASSERT_TRUE(lowerCell);
    post(notification::kDeleteAnswer,
         {{"row", "1001"}, {"sender", NotificationValue(lowerCell->sharedAs<View>())}});
    EXPECT_EQ(lower->array().size(), 3u);
    EXPECT_EQ(upper->array().size(), 2u);

    post(notification::kAnswer, {{"key", "20001"}, {"name", "张卫东"}});
    EXPECT_EQ(upper->toUserID(), "20001");
    EXPECT_EQ(lower->toUserID(), "");

    post(notification::kJumpToBinghai, {{"key", "5&1"}});
    EXPECT_EQ(nav_->viewControllers().size(), 4u) << "one page, not one per screen";
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    post(notification::kJumpToUserInfoAnswer, {{"key", "1"}});
    EXPECT_EQ(nav_->viewControllers().size(), 4u);
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();

    post(notification::kInviteExpertToAnswerThisQuestion);
    EXPECT_EQ(nav_->viewControllers().size(), 4u);
    EXPECT_EQ(top()->storyboardIdentifier(), "expertVC");
    EXPECT_EQ(manager().model(), upper->question().model());
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();

    post(notification::kPopSubController);
    ui().advance(1);
    EXPECT_EQ(nav_->viewControllers().size(), 2u) << "one screen pops, not both";
    EXPECT_EQ(top(), lower);
}

TEST_F(QuestionDetailRoutingTest, ShareSendsTheQuestionsPage) {
    auto detail = openWithAnswers(1);
    auto shareButton =
        std::dynamic_pointer_cast<Button>(detail->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(shareButton);
    EXPECT_EQ(shareButton->titleForState(ControlStateNormal), std::optional<std::string>("分享"));
    EXPECT_EQ(shareButton->frame().size, Size(40, 30));
    ui().tap(shareButton);
    ASSERT_TRUE(detail->share());
    EXPECT_EQ(AnswersForQuestion::questionSharePageAddress("1101", "4"),
              Settings::shared().sharePageHost() + "/pages/share/topic.html?topicId=1101&CropID=4&from=1");
}

}  // namespace

namespace {

TEST_F(QuestionDetailRoutingTest, TheFollowSwitchFollowsOrLeavesTheQuestionsCircle) {
    signIn();
    auto detail = openWithAnswers(1);
    // The screen makes no switch of its own; a switch wired to the action sends its state.
    auto toggle = View::create<Switch>();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        toggle->setOn(on);
        detail->doCoverThisCrop(*toggle);
        settle();
    }
    auto added = server().requestsTo("/ashx/bbs_UserCrop.ashx", "add");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].form, (Parameters{{"ID", "4"}}));
    auto removed = server().requestsTo("/ashx/bbs_UserCrop.ashx", "delete");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].param("ID"), "4");
}

// The switch waits for its follow's answer: flipped again meanwhile it neither turns nor sends.
TEST_F(QuestionDetailRoutingTest, TheFollowSwitchFlippedAgainWhileItsFollowIsOutSendsNothing) {
    signIn();
    auto detail = openWithAnswers(1);
    auto toggle = View::create<Switch>(Rect(10, 80, 51, 31));
    toggle->addTarget(detail, ControlEvent::ValueChanged, &AnswersForQuestion::doCoverThisCrop);
    detail->view()->addSubview(toggle);
    server().clearRequests();
    const size_t held = holdFromHere();
    ui().tap(toggle);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(toggle);
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("/ashx/bbs_UserCrop.ashx", "add").size(), 1u);
    EXPECT_TRUE(server().requestsTo("/ashx/bbs_UserCrop.ashx", "delete").empty());
    EXPECT_TRUE(toggle->isOn());
    server().holdReplies(false);
    waitUntil([&] { return !isBusy(*toggle); });
    // Answered: the switch flips and sends again.
    ui().tap(toggle);
    waitUntil([&] { return server().requestsTo("/ashx/bbs_UserCrop.ashx", "delete").size() == 1; });
    EXPECT_FALSE(toggle->isOn());
}

// The follow is the crop's, not the switch's: while one is out, a switch of another screen of the
// crop (here a second switch wired to the same action) goes back when flipped and sends nothing.
TEST_F(QuestionDetailRoutingTest, AFollowOfTheCropOutFromOneSwitchKeepsAnotherSwitchOfTheCropFromSending) {
    signIn();
    auto detail = openWithAnswers(1);
    std::vector<std::shared_ptr<Switch>> toggles;
    for (double y : {80.0, 130.0}) {
        auto toggle = View::create<Switch>(Rect(10, y, 51, 31));
        toggle->addTarget(detail, ControlEvent::ValueChanged, &AnswersForQuestion::doCoverThisCrop);
        detail->view()->addSubview(toggle);
        toggles.push_back(toggle);
    }
    server().clearRequests();
    const size_t held = holdFromHere();
    ui().tap(toggles[0]);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    ui().tap(toggles[1]);
    ui().runUntilIdle();
    EXPECT_FALSE(toggles[1]->isOn()) << "it went back";
    EXPECT_EQ(server().requestsTo("/ashx/bbs_UserCrop.ashx", "add").size(), 1u);
    server().holdReplies(false);
    waitUntil([&] { return !isBusy(*toggles[0]) && !isBusy(*toggles[1]); });
    EXPECT_EQ(server().requestsTo("/ashx/bbs_UserCrop.ashx", "add").size(), 1u);
}

// --- deleting one's own answer while the answers load again ---

std::vector<std::string> answerIDs(const AnswersForQuestion& detail) {
    std::vector<std::string> ids;
    for (const auto& row : detail.array())
        if (row->type == "problem") ids.push_back(row->answerID.value_or(""));
    return ids;
}

TEST_F(QuestionDetailRoutingTest, AnOwnAnswerDeletedWhileTheListReloadsGoesByItsId) {
    struct Case {
        const char* name;
        std::vector<int> reloaded;
        std::vector<std::string> shown;
    };
    // A replylist reply with these answer ids; the answer `own` is the signed-in user's.
    auto answersWithIDs = [](const std::vector<int>& ids, int own) {
        Json list = Json::parse(answersReply(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) {
            list["datas"][i]["ID"] = ids[i];
            if (ids[i] == own) list["datas"][i]["user"]["IsConcemed"] = "-1";
        }
        return list.dump();
    };
    const Case cases[] = {
        {"a new answer came first", {7009, 7000, 7001, 7002}, {"7009", "7000", "7002"}},
        {"the answer is no longer listed", {7009, 7000, 7002}, {"7009", "7000", "7002"}},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kCard, "replylist", answersWithIDs({7000, 7001, 7002}, 7001));
        auto detail = open(storeQuestion("1101"));
        settle();
        ASSERT_EQ(answerIDs(*detail), (std::vector<std::string>{"7000", "7001", "7002"}));

        // The user deletes the own answer (second row); the list is pulled down meanwhile.
        server().holdReplies(true);
        const size_t deletion = server().heldCount();
        auto own = std::dynamic_pointer_cast<VKProblemAnswerCell>(
            detail->tableView()->cellForRowAtIndexPath(IndexPath{1, 1}));
        ASSERT_TRUE(own);
        ui().tap(own->follwBTN());
        ui().pressAlertAction("确认");
        ASSERT_TRUE(server().waitForHeld(deletion + 1));
        server().setReply(kCard, "replylist", answersWithIDs(c.reloaded, 7001));
        detail->loadNewData();
        ASSERT_TRUE(server().waitForHeld(deletion + 2));
        // The reload answers first, then the deletion.
        for (const auto& request : server().requests())
            if (request.action == "replylist" && request.heldIndex) server().release(*request.heldIndex);
        waitUntil([&] { return answerIDs(*detail).front() == "7009"; });
        server().holdReplies(false);
        settle();
        ui().advance(0.5);

        EXPECT_EQ(answerIDs(*detail), c.shown);
        EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), detail->array().size());
        EXPECT_TRUE(showsText("回答 (" + std::to_string(detail->answerCount()) + ")"));
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
    }
}

}  // namespace

// --- a moderator's silence or recommendation of a person ---

// The silence and the recommendation are the person's: taken from one answer's panel, every answer of
// the person on every screen of the question offers the undoing at once (the next panel of another
// answer, the screen underneath), and a silence marks the person's stored question rows too.
TEST_F(QuestionDetailRoutingTest, AModeratorsActOnAPersonReachesEveryAnswerOfThePersonOnEveryScreen) {
    struct Case {
        const char* name;
        int entry;  // the panel's entry: 2 禁言, 3 推荐
        const char* path;
        const char* action;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"silence", 2, "/ashx/bbs_Card.ashx", "setforbid", "禁言", "取消禁言"},
        {"recommend", 3, "/ashx/bbs/bbs_RecommendedExpert.ashx", "add", "推荐", "取消推荐"},
    };
    // Three answers of 张卫东 (20001), neither silenced nor recommended.
    Json list = Json::parse(answersReply(3));
    for (auto& answer : list["datas"]) {
        answer["user"]["ForbiddenFlag"] = 0;
        answer["user"]["IsRecommended"] = 0;
    }
    signIn();
    User::shareUserInfo()->setRePlyManager("1");
    auto askedByHim = storeQuestion("1102");
    askedByHim->setPersonID1(std::string("20001"));
    askedByHim->setAttribute1(std::string("0"));
    ASSERT_TRUE(context_->save());
    const auto entryOf = [](VKProblemAnswerCell& cell, int entry) {
        return entry == 2 ? cell.managerView()->secoundButton() : cell.managerView()->thirdButton();
    };
    const auto panelTitle = [&](const std::shared_ptr<AnswersForQuestion>& screen, size_t row, int entry) {
        auto cell = std::dynamic_pointer_cast<VKProblemAnswerCell>(
            ui().scrollToRow(screen->tableView(), IndexPath{1, row}));
        if (!cell) return std::string("no cell");
        ui().tap(cell->managerButton());
        if (!cell->managerView()) return std::string("no panel");
        const std::string title = entryOf(*cell, entry)->titleForState(ControlStateNormal).value_or("");
        ui().tap(cell->managerButton());
        return title;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kCard, "replylist", list.dump());
        auto lower = open(storeQuestion("1101"));
        settle();
        server().setReply(kCard, "replylist", list.dump());
        auto upper = open(storeQuestion("1101"));
        settle();
        ASSERT_EQ(panelTitle(upper, 1, c.entry), c.before);

        auto first = std::dynamic_pointer_cast<VKProblemAnswerCell>(
            ui().scrollToRow(upper->tableView(), IndexPath{1, 0}));
        ASSERT_TRUE(first);
        ui().tap(first->managerButton());
        ASSERT_TRUE(first->managerView());
        ui().tap(entryOf(*first, c.entry));
        ui().pressAlertAction("确认");
        waitUntil([&] { return server().requestsTo(c.path, c.action).size() == 1; });
        settle();

        EXPECT_EQ(panelTitle(upper, 0, c.entry), c.after);
        EXPECT_EQ(panelTitle(upper, 2, c.entry), c.after) << "another answer of the person";
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        EXPECT_EQ(panelTitle(lower, 1, c.entry), c.after) << "the screen underneath";
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
        server().clearRequests();
    }
    EXPECT_EQ(askedByHim->attribute1().value_or(""), "1") << "the person's stored question row";
}

// --- a confirmation carries the answer it asked about ---

namespace {

// A replylist reply of three answers by three writers: 7000 by 20001, 7001 by 20002, 7002 by 20003,
// none silenced or recommended.
std::string answersOfThreeWriters(const std::string& reply) {
    Json list = Json::parse(reply);
    for (size_t i = 0; i < list["datas"].size(); ++i) {
        list["datas"][i]["user"]["ID"] = 20001 + static_cast<int>(i);
        list["datas"][i]["user"]["ForbiddenFlag"] = 0;
        list["datas"][i]["user"]["IsRecommended"] = 0;
    }
    return list.dump();
}

}  // namespace

// A moderator deletes the first answer on a slow network and meanwhile asks about the second; the
// first delete is answered, the rows are laid out again and the cell that asked shows the third
// answer by the time of 确认: what is done is done on the second answer, or on its writer.
TEST_F(QuestionDetailRoutingTest, AConfirmationActsOnTheAnswerItAskedAboutWhateverItsCellShowsByThen) {
    struct Case {
        const char* name;
        int entry;  // the panel's entry: 1 删除, 2 禁言, 3 推荐
        const char* path;
        const char* action;
        const char* param;     // the request's field that names the item
        const char* expected;  // the second answer, or its writer
    };
    const Case cases[] = {
        {"delete", 1, "/ashx/bbs_card.ashx", "deletereply", "ID", "7001"},
        {"silence", 2, "/ashx/bbs_Card.ashx", "setforbid", "UserID", "20002"},
        {"recommend", 3, "/ashx/bbs/bbs_RecommendedExpert.ashx", "add", "expert", "20002"},
    };
    signIn();
    User::shareUserInfo()->setRePlyManager("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kCard, "replylist", answersOfThreeWriters(answersReply(3)));
        auto detail = open(storeQuestion("1101"));
        settle();
        ASSERT_EQ(answerIDs(*detail), (std::vector<std::string>{"7000", "7001", "7002"}));
        const auto cellAt = [&](size_t row) {
            return std::dynamic_pointer_cast<VKProblemAnswerCell>(
                ui().scrollToRow(detail->tableView(), IndexPath{1, row}));
        };
        const auto entry = [](VKProblemAnswerCell& cell, int index) {
            return index == 1   ? cell.managerView()->firstButton()
                   : index == 2 ? cell.managerView()->secoundButton()
                                : cell.managerView()->thirdButton();
        };

        // The first answer's delete goes out and is held.
        server().holdReplies(true);
        const size_t held = server().heldCount();
        auto first = cellAt(0);
        ui().tap(first->managerButton());
        ui().tap(entry(*first, 1));
        ui().pressAlertAction("确认");
        ASSERT_TRUE(server().waitForHeld(held + 1));

        // The second answer is asked about.
        auto second = cellAt(1);
        ASSERT_EQ(second->model()->answerID, "7001");
        ui().tap(second->managerButton());
        ui().tap(entry(*second, c.entry));
        ASSERT_TRUE(ui().exists(Query::type<AlertView>("AlertView")));

        // The first delete is answered: its row goes, and the asking cell shows the third answer.
        server().holdReplies(false);
        server().release(held);
        waitUntil([&] { return answerIDs(*detail) == std::vector<std::string>{"7001", "7002"}; });
        ui().advance(0.5);
        ASSERT_EQ(second->model()->answerID, "7002");
        server().clearRequests();

        ui().pressAlertAction("确认");
        waitUntil([&] { return !server().requestsTo(c.path, c.action).empty(); });
        settle();
        const auto sent = server().requestsTo(c.path, c.action);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param(c.param), c.expected);
        if (c.entry == 1) {
            EXPECT_EQ(answerIDs(*detail), (std::vector<std::string>{"7002"}));
        }
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
        server().clearRequests();
    }
}

// A confirmation still open on an answer whose delete the server has taken meanwhile (sent from
// another copy of it) sends nothing on 确认.
TEST_F(QuestionDetailRoutingTest, AConfirmationOnAnAnswerDeletedMeanwhileActsOnNone) {
    signIn();
    User::shareUserInfo()->setRePlyManager("1");
    server().setReply(kCard, "replylist", answersOfThreeWriters(answersReply(3)));
    auto detail = open(storeQuestion("1101"));
    settle();
    auto cell = std::dynamic_pointer_cast<VKProblemAnswerCell>(
        ui().scrollToRow(detail->tableView(), IndexPath{1, 1}));
    ASSERT_TRUE(cell);
    ui().tap(cell->managerButton());
    ui().tap(cell->managerView()->firstButton());
    manager().actConfirmed(ItemAct::answerDelete("7001", "1101"));
    ui().runUntilIdle();
    ASSERT_EQ(answerIDs(*detail), (std::vector<std::string>{"7000", "7002"}));
    server().clearRequests();
    ui().pressAlertAction("确认");
    settle();
    EXPECT_TRUE(server().requestsTo("/ashx/bbs_card.ashx", "deletereply").empty());
}

// --- a confirmed answer delete reaches every copy ---

// Two screens of one question, one over the other: an answer deleted on the top one leaves the one
// underneath as well, and every count goes down at once, the stored one included; the screen
// underneath offers no second delete of it.
TEST_F(QuestionDetailRoutingTest, AnAnswerDeletedOnOneScreenOfTheQuestionLeavesEveryScreenOfIt) {
    struct Case {
        const char* name;
        bool own;  // the writer's own delete, or a moderator's
        const char* path;
        const char* action;
    };
    const Case cases[] = {
        {"own", true, "/ashx/bbs_Card.ashx", "mydelreply"},
        {"moderator", false, "/ashx/bbs_card.ashx", "deletereply"},
    };
    signIn();
    User::shareUserInfo()->setRePlyManager("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json list = Json::parse(answersReply(3));
        list["datas"][1]["user"]["IsConcemed"] = "-1";
        server().setReply(kCard, "replylist", list.dump());
        auto row = storeQuestion("1101");
        auto lower = open(row);
        settle();
        server().setReply(kCard, "replylist", list.dump());
        auto upper = open(row);
        settle();
        ASSERT_EQ(row->replayCount1(), "3");

        auto cell = std::dynamic_pointer_cast<VKProblemAnswerCell>(
            ui().scrollToRow(upper->tableView(), IndexPath{1, 1}));
        ASSERT_TRUE(cell);
        confirmAnswerDelete(*cell, c.own);
        waitUntil([&] { return answerIDs(*lower).size() == 2; });
        settle();
        ui().advance(0.5);

        const std::vector<std::string> left = {"7000", "7002"};
        EXPECT_EQ(answerIDs(*upper), left);
        EXPECT_EQ(answerIDs(*lower), left) << "the screen underneath";
        EXPECT_EQ(lower->answerCount(), 2u);
        EXPECT_EQ(row->replayCount1(), "2") << "the stored count";
        nav_->popViewControllerAnimated(false);
        ui().runUntilIdle();
        EXPECT_TRUE(showsText("回答 (2)"));
        EXPECT_EQ(row->replayCount1(), "2");
        EXPECT_EQ(server().requestsTo(c.path, c.action).size(), 1u);
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
        server().clearRequests();
    }
}

// An answer's delete answered after its screen was left (the count written back then) still lowers
// the question's stored count.
TEST_F(QuestionDetailRoutingTest, AnAnswerDeleteAnsweredAfterItsScreenWasLeftLowersTheStoredCount) {
    struct Case {
        const char* name;
        bool own;
    };
    const Case cases[] = {{"own", true}, {"moderator", false}};
    signIn();
    User::shareUserInfo()->setRePlyManager("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json list = Json::parse(answersReply(4));
        list["datas"][0]["user"]["IsConcemed"] = "-1";
        server().setReply(kCard, "replylist", list.dump());
        auto row = storeQuestion("1101");
        auto detail = open(row);
        settle();

        server().holdReplies(true);
        const size_t held = server().heldCount();
        auto cell = std::dynamic_pointer_cast<VKProblemAnswerCell>(
            ui().scrollToRow(detail->tableView(), IndexPath{1, 0}));
        ASSERT_TRUE(cell);
        confirmAnswerDelete(*cell, c.own);
        ASSERT_TRUE(server().waitForHeld(held + 1));
        detail.reset();
        cell.reset();
        nav_->popToRootViewControllerAnimated(false);
        ui().runUntilIdle();
        ASSERT_EQ(row->replayCount1(), "4") << "written back as the screen went";

        server().holdReplies(false);
        server().release(held);
        waitUntil([&] { return row->replayCount1() == "3"; });
        EXPECT_EQ(row->replayCount1(), "3");
        server().clearRequests();
    }
}
