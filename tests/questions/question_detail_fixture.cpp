/*
 * Opens the real question screen on a stored row, inside a navigation controller that has a plain
 * root below it. A test stores a question, hands it to open(), and calls settle() once the replies
 * should have arrived and been handled. The root gives the screen somewhere to return to, so tests
 * can tell that it left by comparing top() with `root_`. Replies come from the bundled data unless
 * a test sets its own, for example one built by answersReply().
 */
#include "tests/questions/question_detail_fixture.h"

#include "common/unsent_replies.h"
#include "platform/ui/storyboard.h"
#include "questions/questions_scenes.h"

using namespace platform;

void QuestionDetailTest::SetUp() {
    AppScreenTest::SetUp();
    // Unsent replies live in a shared object that outlasts one test, so they are cleared at both
    // ends.
    UnsentReplies::shared().clear();
    useBundledData();
    registerQuestionsScenes();
    root_ = ViewControllerBase::create<ViewControllerBase>();
    nav_ = ViewControllerBase::create<NavigationController>(root_);
    launch(nav_, {375, 667});
}

void QuestionDetailTest::TearDown() {
    nav_.reset();
    root_.reset();
    UnsentReplies::shared().clear();
    AppScreenTest::TearDown();
}

std::shared_ptr<ListModel> QuestionDetailTest::storeQuestion(const std::string& id, const std::string& kind,
                                                             const std::string& photos) {
    auto row = context_->insertNewObject<ListModel>();
    row->setQuestionID(id);
    row->setType1(kind);
    row->setCropID(std::string("4"));
    row->setText1("问题" + id + "：黄瓜叶片发黄怎么办？");
    row->setName1(std::string("李建国"));
    row->setIdentities1(std::string("0"));
    row->setIdentitiesName(std::string("种植户"));
    // Tests set "-1" here for the user's own question, where the follow button deletes instead.
    row->setIsConcemed(std::string("0"));
    row->setIsAnswer(std::string("0"));
    row->setReplayCount1(std::string("0"));
    row->setTimeText1(std::string("2016-05-12T09:42:18"));
    row->setPersonID1(std::string("10001"));
    row->setPhotoStr1(photos);
    // Values a test sets on the returned row later are not covered by this save.
    EXPECT_TRUE(context_->save());
    return row;
}

std::shared_ptr<AnswersForQuestion> QuestionDetailTest::open(const std::shared_ptr<ListModel>& row,
                                                             const std::string& cropID) {
    // The hand-over comes first because the screen takes its question from the manager, not from
    // an argument.
    manager().setModel(row);
    manager().setCropID(cropID);
    auto detail = std::dynamic_pointer_cast<AnswersForQuestion>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("answers"));
    EXPECT_TRUE(detail) << "the scene \"answers\" is the question screen";
    nav_->pushViewController(detail, false);
    // Replies may still be on their way here; a test that needs them calls settle().
    ui().runUntilIdle();
    return detail;
}

void QuestionDetailTest::settle() {
    // Queued work may still have requests to send, so the count is read after this run; the last
    // run handles what the final replies queued.
    ui().runUntilIdle();
    waitUntil([&] { return manager().requestsInFlight() == 0; });
    ui().runUntilIdle();
}

std::string QuestionDetailTest::answersReply(size_t count, int firstID) {
    // Made an array explicitly, so a count of 0 gives an empty list and not null.
    Json datas = Json::array();
    for (size_t i = 0; i < count; ++i) {
        // Ids run on from `firstID`: a count of 5 from 8000 gives 8000 to 8004.
        datas.push_back({{"ID", firstID + static_cast<int>(i)},
                         {"CreateTime", "2016-05-12T10:15:40"},
                         {"contents", "第" + std::to_string(i + 1) + "条回答：注意通风，控制湿度。"},
                         {"ToUserID", "0"},
                         {"zan", 1},
                         {"cai", 0},
                         {"iszancai", "0"},
                         {"keyword", Json::array()},
                         {"user",
                          {{"ID", 20001},
                           {"NickName", "张卫东"},
                           {"HeadImage", "upload/head/expert-zhang.jpg"},
                           {"IsConcemed", "0"},
                           {"identities", "2"},
                           {"Province", "河南省"},
                           {"City", "郑州市"}}}});
    }
    return Json{{"code", "200"}, {"datas", datas}}.dump();
}

void QuestionDetailTest::signIn() {
    // The uid is what requests carry as the parameter `key`.
    manager().setUid(std::string("key-19"));
    auto user = User::shareUserInfo();
    user->setName(std::string("王小明"));
    user->setUserID(std::string("30019"));
    user->setProvience(std::string("山东省"));
    user->setCity(std::string("寿光市"));
    user->setIdentities(std::string("0"));
}

bool QuestionDetailTest::showsText(const std::string& text) {
    return ui().exists(platform::testing::Query::text(text));
}
