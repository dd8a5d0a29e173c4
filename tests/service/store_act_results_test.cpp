// What a confirmed act leaves on the copies of its item: the records as the server sends them (an
// article, a comment), the stored rows of both feeds, the article record the service keeps, and the
// announcement the screens' records hear.

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/notification_center.h"
#include "service/item_acts.h"
#include "service/user.h"
#include "tests/service/operations_fixture.h"

namespace {

using platform::Json;
using Record = ItemAct::Record;

// The article as the server sends it, with its ids as numbers and its flags as text. The acts
// below name the same article as the text "1208", so a match has to hold across the two shapes.
// The thanks list starts with one person, which lets a case tell an added entry from a replaced
// one.
Json article() {
    return Json{{"ID", 1208},
                {"iszancai", "0"},
                {"isanswer", "0"},
                {"IsThank", "0"},
                {"ThankUser", Json::array({Json{{"HeadImage", "upload/head/a.jpg"}, {"ID", 40001}}})},
                {"user", Json{{"ID", 20031}, {"IsConcemed", "0"}}}};
}

// The count is text here, so a like is expected to leave the text "13" and not the number 13.
Json comment() {
    return Json{{"ID", 5521}, {"iszancai", "0"}, {"zan", "12"}, {"user", Json{{"ID", 30001}}}};
}

// Gives the id as text, while the person already in article() has a numeric one. Both shapes can
// therefore stand in one thanks list.
Json thanker(int id) {
    return Json{{"HeadImage", "upload/head/grower-li.jpg"}, {"ID", std::to_string(id)}};
}

// One act applied to one record. The loop at the end of the test applies `act` to a copy of
// `before`, read as the kind named by `of`, and compares the whole result with `before` patched by
// `after`. A field that changes without being listed in `after` fails the case.
struct RecordCase {
    const char* what;
    ItemAct act;
    Record of;
    Json before;
    // What applyTo must return. It is kept apart from `after` because a listed value may equal the
    // old one: unliking a comment at no likes returns true while its count stays "0".
    bool changes;
    // The values that differ afterwards, by JSON pointer.
    std::vector<std::pair<const char*, Json>> after;
};

// Each act appears with a record it changes and with records it must leave alone: one that already
// shows the act, one with another id, and one of the other kind that has the same number.
TEST(ItemActRecordsTest, AnActChangesOnlyTheRecordsOfItsItemAndCountsOnce) {
    Json liked = article();
    liked["iszancai"] = "1";
    // "-1" stands in the flag's place on the user's own item. It is neither "0" nor "1", and a
    // like or a collect must return false and leave it there.
    Json own = article();
    own["iszancai"] = "-1";
    own["isanswer"] = "-1";
    Json likedComment = comment();
    likedComment["iszancai"] = "1";
    // A number this time, not text. The unlike case starts from it and expects the text "12", so a
    // count is read in either shape and written back as text.
    likedComment["zan"] = 13;
    Json ownComment = comment();
    ownComment["iszancai"] = "-1";
    // The count as the row shows it, in the server's other shapes, moves by one.
    Json exponentComment = comment();
    // Reads as 1000, so the like gives "1001". A reader that stopped at the first non-digit would
    // see 1 and give "2".
    exponentComment["zan"] = "1e3";
    Json topComment = comment();
    // Twenty nines are more than an unsigned 64-bit number holds. The like is expected to end at
    // the largest such value, 18446744073709551615, and not to wrap round to a small count.
    topComment["zan"] = "99999999999999999999";
    // Liked, yet with a count of "0". Taking the like back must still clear the flag, while the
    // count stays at "0" and does not go below it.
    Json unlikedAtZero = likedComment;
    unlikedAtZero["zan"] = "0";
    // The state that the first case ends in. Applying the same thanks again must return false and
    // must not list the person twice.
    Json thanked = article();
    thanked["IsThank"] = "1";
    thanked["ThankUser"].push_back(thanker(30112));
    const RecordCase cases[] = {
        {"a thanks",
         ItemAct::thank("1208", thanker(30112)),
         Record::article,
         article(),
         true,
         {{"/IsThank", "1"},
          {"/ThankUser/1", thanker(30112)},
          {"/ThankUser/0", Json{{"HeadImage", "upload/head/a.jpg"}, {"ID", 40001}}}}},
        {"a thanks already kept",
         ItemAct::thank("1208", thanker(30112)),
         Record::article,
         thanked,
         false,
         {}},
        {"a thanks of another article",
         ItemAct::thank("1209", thanker(30112)),
         Record::article,
         article(),
         false,
         {}},
        {"a like",
         ItemAct::articleLike("1208", true),
         Record::article,
         article(),
         true,
         {{"/iszancai", "1"}}},
        {"a like kept", ItemAct::articleLike("1208", true), Record::article, liked, false, {}},
        {"an unlike",
         ItemAct::articleLike("1208", false),
         Record::article,
         liked,
         true,
         {{"/iszancai", "0"}}},
        {"a like of one's own", ItemAct::articleLike("1208", true), Record::article, own, false, {}},
        {"a collect", ItemAct::collect("1208", true), Record::article, article(), true, {{"/isanswer", "1"}}},
        {"a collect of one's own", ItemAct::collect("1208", true), Record::article, own, false, {}},
        {"a comment's like on the article of its number",
         ItemAct::commentLike("1208", true),
         Record::article,
         article(),
         false,
         {}},
        {"the author followed",
         ItemAct::follow("20031", true),
         Record::article,
         article(),
         true,
         {{"/user/IsConcemed", "1"}}},
        {"another person followed", ItemAct::follow("20032", true), Record::article, article(), false, {}},
        {"a comment liked",
         ItemAct::commentLike("5521", true),
         Record::comment,
         comment(),
         true,
         {{"/iszancai", "1"}, {"/zan", "13"}}},
        {"a comment unliked",
         ItemAct::commentLike("5521", false),
         Record::comment,
         likedComment,
         true,
         {{"/iszancai", "0"}, {"/zan", "12"}}},
        {"a comment liked whose count is written with an exponent",
         ItemAct::commentLike("5521", true),
         Record::comment,
         exponentComment,
         true,
         {{"/iszancai", "1"}, {"/zan", "1001"}}},
        {"a comment liked whose count is past the top of the range",
         ItemAct::commentLike("5521", true),
         Record::comment,
         topComment,
         true,
         {{"/iszancai", "1"}, {"/zan", "18446744073709551615"}}},
        {"a comment unliked at no likes",
         ItemAct::commentLike("5521", false),
         Record::comment,
         unlikedAtZero,
         true,
         {{"/iszancai", "0"}, {"/zan", "0"}}},
        {"a comment's like kept",
         ItemAct::commentLike("5521", true),
         Record::comment,
         likedComment,
         false,
         {}},
        {"one's own comment", ItemAct::commentLike("5521", true), Record::comment, ownComment, false, {}},
        {"another comment", ItemAct::commentLike("5522", true), Record::comment, comment(), false, {}},
        {"an article's like on the comment of its number",
         ItemAct::articleLike("5521", true),
         Record::comment,
         comment(),
         false,
         {}},
    };
    // The same three steps serve changing and unchanging cases. With an empty `after` the expected
    // record is simply the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json record = c.before;
        EXPECT_EQ(c.act.applyTo(record, c.of), c.changes);
        Json expected = c.before;
        // Assigning through a pointer creates a missing place: "/ThankUser/1" extends the list of
        // one person to two. The case also names "/ThankUser/0" to show that the first person
        // stays in front.
        for (const auto& [pointer, value] : c.after) expected[Json::json_pointer(pointer)] = value;
        // Compares types as well as values, so a count left as the number 13 where "13" is listed
        // would fail.
        EXPECT_EQ(record, expected);
    }
}

class ActResultsTest : public OperationsTest {};

// A follow carries a person's id, not an article's, so it has to find rows by their author in both
// feeds. Each feed also gets a row that must stay at "0".
TEST_F(ActResultsTest, AFollowReachesThePersonsRowsInBothFeedsAndTheKeptRecord) {
    insertRow<ListModel>(
        {{"name1", "question"}, {"personID1", "20031"}, {"isConcemed", "0"}, {"type1", "text"}});
    // Has the same person id as the question row above, but its kind is an advertisement's. The
    // follow must pass it by.
    insertRow<ListModel>({{"name1", "ad"}, {"personID1", "20031"}, {"isConcemed", "0"}, {"type1", "VKAD2"}});
    insertRow<ArticleModel>(
        {{"name", "article"}, {"personID", "20031"}, {"isConcemed", "0"}, {"type", "arttext"}});
    insertRow<ArticleModel>(
        {{"name", "other"}, {"personID", "20032"}, {"isConcemed", "0"}, {"type", "arttext"}});
    // The kept record names its author by the number 20031, and its flag sits inside the nested
    // user record, not at the top.
    manager().setArticleInfoDic(article());
    std::vector<ItemAct> heard;
    // The block writes to `heard` by reference, so `heard` is declared first and outlives the
    // token.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        RequestManager::kActConfirmed, [&](const platform::Notification& note) {
            // A note that yields no act is left out here and shows up below as a wrong size of
            // `heard`.
            if (auto act = ItemAct::from(note)) heard.push_back(*act);
            // The stored rows have the act by the time it is announced.
            EXPECT_EQ(storedRows<ArticleModel>(ArticleModel::kEntityName,
                                               platform::Predicate::where("name", "article"))[0]
                          ->isConcemed(),
                      "1");
        });
    FlagCalls calls;
    manager().actConfirmed(ItemAct::follow("20031", true), calls.block());
    // Nothing runs the loop between the call and this check, so the block has to be called once,
    // with true, before actConfirmed returns.
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, ItemAct::Kind::follow);
    EXPECT_EQ(heard[0].itemID, "20031");
    // storedRows opens a context of its own, so this sees what was saved to the file and not
    // merely what the shared context holds in memory.
    for (const auto& row : storedRows<ListModel>(ListModel::kEntityName))
        EXPECT_EQ(row->isConcemed(), row->name1() == "question" ? "1" : "0") << *row->name1();
    for (const auto& row : storedRows<ArticleModel>(ArticleModel::kEntityName))
        EXPECT_EQ(row->isConcemed(), row->name() == "article" ? "1" : "0") << *row->name();
    ASSERT_TRUE(manager().articleInfoDic());
    EXPECT_EQ(platform::shownText((*manager().articleInfoDic())["user"], "IsConcemed"), "1");
}

// Sends three acts on one article in turn and checks that each writes its own fields without
// undoing those of the act before.
TEST_F(ActResultsTest, ALikeAndACollectReachTheArticlesRowsAndTheKeptRecord) {
    // Collecting adds the signed-in user's name to the row's likeNames, so the name has to be set
    // before the act is confirmed.
    User::shareUserInfo()->setName(std::string("种菜的老李"));
    // likeNames and isAnswer are left unset. The first collector's name must then stand alone,
    // with no comma before it.
    insertRow<ArticleModel>(
        {{"articleID", "1208"}, {"isZanCai", "0"}, {"replayCount", "7"}, {"type", "arttext"}});
    manager().setArticleInfoDic(article());
    manager().actConfirmed(ItemAct::articleLike("1208", true));
    manager().actConfirmed(ItemAct::collect("1208", true));
    manager().actConfirmed(ItemAct::thank("1208", thanker(30112)));
    const auto row = storedRows<ArticleModel>(ArticleModel::kEntityName)[0];
    EXPECT_EQ(row->isZanCai(), "1");
    // 7 becomes 8: the like moves the count by one, and neither the collect nor the thanks moves
    // it again.
    EXPECT_EQ(row->replayCount(), "8");
    EXPECT_EQ(row->isAnswer(), "1");
    EXPECT_EQ(row->likeNames(), "种菜的老李");
    const Json& kept = *manager().articleInfoDic();
    EXPECT_EQ(platform::shownText(kept, "iszancai"), "1");
    EXPECT_EQ(platform::shownText(kept, "isanswer"), "1");
    EXPECT_EQ(platform::shownText(kept, "IsThank"), "1");
    // The person from article() and the one who has just given thanks.
    EXPECT_EQ(kept["ThankUser"].size(), 2u);
}

// The row's id and the act's id are both empty text, so a plain comparison of ids would match
// them. The act must be dropped before it is used to look for rows.
TEST_F(ActResultsTest, AnActWithoutAnIdChangesNoRow) {
    insertRow<ListModel>({{"name1", "no id"}, {"isAnswer", "0"}, {"questionID", ""}});
    manager().actConfirmed(ItemAct::wantToKnow("", "1"));
    EXPECT_EQ(storedRows<ListModel>(ListModel::kEntityName)[0]->isAnswer(), "0");
}

// A delete the server took is gone for everyone. Answered after its doer signed out and another
// account signed in, its end is dropped (no words of it reach the other account), yet the item's
// stored rows go and the delete is announced; one the server refused keeps them.
TEST_F(ActResultsTest, ADeleteTakenAfterAnotherAccountSignedInStillDropsTheItemsRows) {
    using Send = std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)>;
    // `path` and `action` pick the request that the sample server answers with `reply`. `article`
    // says which feed the deleted item is in, and `taken` whether the reply counts as success. The
    // replies give the code both as "200" and as 200, and both must count.
    const struct {
        const char* name;
        bool article;
        const char* path;
        const char* action;
        const char* reply;
        bool taken;
        Send send;
    } cases[] = {
        {"own article", true, "/ashx/news/sys_FriendNews.ashx", "mydel", R"({"code":"200"})", true,
         [](RequestManager& m, auto b) {
             m.postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess("1208", b);
         }},
        {"moderator's article delete", true, "/ashx/news/sys_FriendNews.ashx", "deletetrue",
         R"({"code":200})", true,
         [](RequestManager& m, auto b) {
             m.postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess("1208", b);
         }},
        {"own question", false, "/ashx/bbs_Card.ashx", "mydel", R"({"code":"200"})", true,
         [](RequestManager& m, auto b) {
             m.postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess("1100", b);
         }},
        {"moderator's question remove", false, "/ashx/bbs_Card.ashx", "remove", R"({"code":"200"})", true,
         [](RequestManager& m, auto b) {
             m.postRemoveQuestionWithQustionID_BlockHandleIsSuccess("1100", b);
         }},
        {"refused", false, "/ashx/bbs_Card.ashx", "delete", R"({"code":"500"})", false,
         [](RequestManager& m, auto b) {
             m.postDeletOneQuestionWithQustionID_BlockHandleIsSuccess("1100", b);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so rows left by the case before would spoil the counts. The
        // save matters because the counts are read from the file.
        for (const auto& row : storedRows<ArticleModel>(ArticleModel::kEntityName))
            context_->deleteObject(row);
        for (const auto& row : storedRows<ListModel>(ListModel::kEntityName)) context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
        // Both items are stored in each case, so that a delete of one kind is also seen to leave
        // the other kind alone.
        insertRow<ArticleModel>({{"articleID", "1208"}, {"type", "arttext"}});
        insertRow<ListModel>({{"questionID", "1100"}, {"type1", "text"}});
        manager().setUid(std::string("key-of-a"));
        server().setReply(c.path, c.action, c.reply);
        std::vector<ItemAct> heard;
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            RequestManager::kActConfirmed, [&](const platform::Notification& note) {
                if (auto act = ItemAct::from(note)) heard.push_back(*act);
            });
        FlagCalls calls;
        // From here on the server holds its replies back. The number held so far is remembered, so
        // that the wait below is for this request and not for an earlier one.
        const size_t held = holdFromHere();
        c.send(manager(), calls.block());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // The account changes while the reply is still held. Were the reply let go first, the end
        // would reach the account that asked, and the test would no longer cover the switch.
        manager().setUid(std::nullopt);
        manager().setUid(std::string("key-of-b"));
        server().holdReplies(false);
        settleRequests();
        EXPECT_FALSE(calls.called()) << "the end is its doer's";
        const size_t articles = storedRows<ArticleModel>(ArticleModel::kEntityName,
                                                         platform::Predicate::where("articleID", "1208"))
                                    .size();
        const size_t questions =
            storedRows<ListModel>(ListModel::kEntityName, platform::Predicate::where("questionID", "1100"))
                .size();
        // Each side is a yes or no, so the check works both ways. For a taken article delete the
        // articles must be gone and the questions must still be there; for the refused one both
        // stay.
        EXPECT_EQ(articles == 0, c.taken && c.article);
        EXPECT_EQ(questions == 0, c.taken && !c.article);
        ASSERT_EQ(heard.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(heard[0].kind,
                      c.article ? ItemAct::Kind::articleDelete : ItemAct::Kind::questionDelete);
        }
    }
}

// An own article deleted on another phone: its edit's read, or its delete's refusal and then the
// read, finds the server saying it is gone (a text in place of the article, or an empty list):
// its stored rows go and the delete is announced, and the caller hears the refusal with the
// server's reason. A refusal, a reply without its record (a blank text included: a failed read) and no
// reply keep the rows.
TEST_F(ActResultsTest, AnOwnArticleTheServerSaysIsGoneLeavesTheStoreAndAnyOtherEndKeepsIt) {
    // The delete and the read go to the same address and differ by their action, "mydel" or
    // "show", so each gets its own reply.
    const char* kNews = "/ashx/news/sys_FriendNews.ashx";
    // The cases with a `mydel` reply start with a delete, and the others start with the edit's
    // read. `show` answers the read in both. In `heard`, "refused: gone" stands for a refusal with
    // an empty message.
    const struct {
        const char* name;
        std::optional<sampleserver::Reply> mydel;  // none: the edit's read alone
        sampleserver::Reply show;
        const char* heard;  // what the caller hears
        bool gone;
    } cases[] = {
        {"edit: a text in its place",
         std::nullopt,
         {200, R"({"code":"200","datas":"文章不存在"})"},
         "refused: gone",
         true},
        {"edit: an empty list", std::nullopt, {200, R"({"code":200,"datas":[]})"}, "refused: gone", true},
        {"edit: refused",
         std::nullopt,
         {200, R"({"code":"-1","message":"无权编辑"})"},
         "refused:无权编辑",
         false},
        // A reply that read nothing of the article is a failed read, never its end.
        {"edit: no record", std::nullopt, {200, R"({"code":200,"datas":null})"}, "no reply", false},
        {"edit: a blank text", std::nullopt, {200, R"({"code":200,"datas":""})"}, "no reply", false},
        {"edit: a text of spaces", std::nullopt, {200, R"({"code":"200","datas":"  "})"}, "no reply", false},
        {"edit: no reply", std::nullopt, {502, ""}, "no reply", false},
        {"edit: an empty record", std::nullopt, {200, R"({"code":200,"datas":{}})"}, "no reply", false},
        {"edit: another article's record",
         std::nullopt,
         {200, R"({"code":200,"datas":{"ID":1209,"title":"别的"}})"},
         "no reply",
         false},
        {"edit: the article",
         std::nullopt,
         {200, R"({"code":200,"datas":{"ID":1208,"title":"旧"}})"},
         "info 旧",
         false},
        {"delete: refused, then gone",
         sampleserver::Reply{200, R"({"code":"-1","message":"文章不存在"})"},
         {200, R"({"code":200,"datas":"文章不存在"})"},
         "refused:文章不存在 gone",
         true},
        {"delete: refused, still there",
         sampleserver::Reply{200, R"({"code":"-1","message":"稍后再试"})"},
         {200, R"({"code":200,"datas":{"ID":1208}})"},
         "refused:稍后再试",
         false},
        {"delete: refused, no reply to the read",
         sampleserver::Reply{200, R"({"code":"-1"})"},
         {502, ""},
         "refused:",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& row : storedRows<ArticleModel>(ArticleModel::kEntityName))
            context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
        insertRow<ArticleModel>({{"articleID", "1208"}, {"type", "arttext"}});
        manager().setUid(std::string("key-of-a"));
        // Both replies are set before the request goes out, because a refused delete sends its
        // read by itself and leaves no point in between to set one.
        server().setReply(kNews, "show", c.show);
        if (c.mydel) server().setReply(kNews, "mydel", *c.mydel);
        std::vector<ItemAct> announced;
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            RequestManager::kActConfirmed, [&](const platform::Notification& note) {
                if (auto act = ItemAct::from(note)) announced.push_back(*act);
            });
        // The success block and the refusal block write to the same list. Comparing it with a list
        // of one entry shows that a single end was reported.
        std::vector<std::string> heard;
        const auto refused = [&heard](const RequestFailure& failure, bool gone) {
            // Puts the failure into one text. A refusal whose message is "稍后再试" gives
            // "refused:稍后再试", with " gone" added when the item no longer exists. A failure that is
            // no refusal gives "no reply", whatever its message.
            heard.push_back((failure.isRefusal() ? "refused:" + failure.message : std::string("no reply")) +
                            (gone ? " gone" : ""));
        };
        if (c.mydel)
            manager().postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(
                "1208", [&heard](bool ok) { heard.push_back(ok ? "deleted" : "not deleted"); }, refused);
        else
            manager().requestOwnArticleForChange(
                "1208",
                [&heard](const std::optional<Json>& dic) {
                    // A missing record would show as "info none" and a record without a title as
                    // "info ", so neither can pass for the article that was asked for.
                    heard.push_back("info " + (dic ? dic->value("title", std::string()) : "none"));
                },
                refused);
        settleRequests();
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        const size_t rows = storedRows<ArticleModel>(ArticleModel::kEntityName,
                                                     platform::Predicate::where("articleID", "1208"))
                                .size();
        // Checks both ways: the row must go when the server says the article is gone, and must
        // stay at each other end.
        EXPECT_EQ(rows == 0, c.gone);
        ASSERT_EQ(announced.size(), c.gone ? 1u : 0u);
        if (c.gone) {
            EXPECT_EQ(announced[0].kind, ItemAct::Kind::articleDelete);
            EXPECT_EQ(announced[0].itemID, "1208");
        }
    }
}

}  // namespace
