// The article feed, its recommended-expert row and collecting, over real HTTP with a real store file.

#include <gtest/gtest.h>

#include "platform/foundation/text.h"
#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

// The stub server files replies and recorded requests under a path plus an action name, so a test
// must give setReply and requestsTo the same pair, here this path with listwzios.
const char* kFeed = "/ashx/bbs_Card.ashx";

// Covers are numbered from 1, so coverList(2) names c1.jpg and c2.jpg. Zero gives an empty array,
// not null. The paths are relative, which is why the expectations below put staticAddress() in
// front of them.
Json coverList(int n) {
    Json covers = Json::array();
    for (int i = 1; i <= n; ++i)
        covers.push_back({{"PhotoPath", "upload/art/c" + std::to_string(i) + ".jpg"}});
    return covers;
}

// The values are chosen so that conversion shows: the title and abstract carry spaces and line
// breaks, the province has its long official name, and numbers are mixed with numeric strings.
// Changing one of them means changing the exact expectations in the first test.
Json article(int id, int covers, const std::string& updated) {
    return {{"ID", id},
            {"title", "小麦 条锈病\n怎么防"},
            {"abs", "春季 返青后\n注意 观察叶片"},
            {"cover", coverList(covers)},
            {"answer", "老张,小李"},
            {"BestReply", 0},
            {"zan", 12},
            {"readcount", 340},
            {"isanswer", "1"},
            {"iszancai", "0"},
            {"status", 100},
            {"UpdateDate", updated},
            {"user",
             {{"NickName", "植保站王工"},
              {"HeadImage", "upload/head/w.png"},
              {"ID", 501},
              {"Province", "广西壮族自治区"},
              {"City", "南宁市"},
              {"identities", 2},
              {"identitiesName", "专家"},
              {"IsConcemed", "0"}}}};
}

// Wraps the items with a numeric code and no other key. The same code as a string, "200", is tried
// in the empty-page test.
std::string reply(const Json& datas) {
    return Json{{"code", 200}, {"datas", datas}}.dump();
}

class ArticleFeedTest : public ContentTest {
  protected:
    // Newest first by timeText. The dates share one ISO layout, so text order is time order. The
    // tests index into this list, so fixture dates must be distinct and fall in the expected row
    // order.
    std::vector<std::shared_ptr<ArticleModel>> articles() {
        return storedRows<ArticleModel>({}, {{"timeText", false}});
    }
    // Returns after the wait, so a caller can read the log and the stored rows straight away. The
    // log must outlive the request, since its blocks are called while the load runs.
    void loadPage(int64_t page, BlockLog& log, const std::string& crop = "") {
        // The method's name speaks of a person ID, but the second argument goes out as the crop
        // query parameter, as the signed-out test checks.
        manager().requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
            page, crop, log.payload(), log.flag());
        waitFor(log);
    }
};

}  // namespace

TEST_F(ArticleFeedTest, PageOneReplacesEveryArticleRowAndKindsFollowTheCovers) {
    signIn("key-9");
    // The four seeded rows differ in kind: an article, an expert row, a row with no type and ID 0,
    // and an advertisement. A delete that filtered by type or by ID would leave one of them behind
    // and break the count of six.
    insertRow<ArticleModel>({{"articleID", "1"}, {"type", "arttext"}, {"timeText", "2016-01-01T00:00:00"}});
    insertRow<ArticleModel>({{"type", "artexpert"}, {"timeText", "2016-01-01T00:00:00"}});
    insertRow<ArticleModel>({{"articleID", "0"}, {"frompersonID", "1"}, {"timeText", "2016-01-02T00:00:00"}});
    insertRow<ArticleModel>({{"articleID", "3"}, {"type", "VKAD"}, {"timeText", "2016-01-03T00:00:00"}});

    Json items = Json::array();
    // Covers the step at each count up to three and then jumps to five, to show that the kind
    // stops at artimage3.
    const int covers[] = {0, 1, 2, 3, 5};
    // IDs and dates fall together: i = 0 gives article 100 dated 05-09, i = 4 gives article 96
    // dated 05-05. The date sort therefore returns the articles in the order they were sent.
    for (int i = 0; i < 5; ++i)
        items.push_back(article(100 - i, covers[i], "2016-05-0" + std::to_string(9 - i) + "T08:00:00"));
    // An outer ID of 0 marks an advertisement slot, whose real ID, 77, sits inside "ad". Its date
    // is older than article 96's, so it sorts to rows[5], and it is sent last so that the paging
    // ID has to look past it.
    items.push_back({{"ID", 0},
                     {"ad",
                      {{"ID", 77},
                       {"AdID", 8},
                       {"ShowType", 0},
                       {"cover", "http://ads.example/a.png"},
                       {"link", "http://ads.example/x"},
                       {"ProductName", "霜霉威"},
                       {"abs", "防治黄瓜霜霉病"},
                       {"CreateDate", "2016-05-04T07:00:00"}}}});
    server().setReply(kFeed, "listwzios", reply(items));

    BlockLog log;
    loadPage(1, log);
    EXPECT_EQ(log.calls, std::vector<std::string>{"flag:1"}) << "the message block is never called";

    auto requests = server().requestsTo(kFeed, "listwzios");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    const platform::Parameters expected = {{"action", "listwzios"}, {"status", "1"},  {"pagsize", "20"},
                                           {"pagindex", "1"},       {"key", "key-9"}, {"crop", ""},
                                           {"lastid", "0"},         {"lasttime", "0"}};
    // Comparing the whole map also catches an extra parameter. Signed in, page 1 sends both the
    // key and a lasttime of "0"; the signed-out test expects neither.
    EXPECT_EQ(requests[0].query, expected);

    auto rows = articles();
    ASSERT_EQ(rows.size(), 6u) << "the four old rows are gone, five articles and one advertisement stored";
    const std::vector<std::pair<std::string, std::string>> kinds = {{"100", "arttext"},
                                                                    {"99", "artimage"},
                                                                    {"98", "artimage2"},
                                                                    {"97", "artimage3"},
                                                                    {"96", "artimage3"}};
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(rows[i]->articleID(), kinds[i].first);
        EXPECT_EQ(rows[i]->type(), kinds[i].second) << "article " << kinds[i].first;
    }
    EXPECT_EQ(rows[0]->photoStr(), "");
    // Every address is followed by "*", the last one included, so code that splits this string
    // gets an empty piece at the end.
    EXPECT_EQ(rows[3]->photoStr(), staticAddress() + "upload/art/c1.jpg*" + staticAddress() +
                                       "upload/art/c2.jpg*" + staticAddress() + "upload/art/c3.jpg*");
    // Counts the separators by the length lost when they are removed. Five of them show that all
    // five covers are kept although the kind is only artimage3.
    EXPECT_EQ(rows[4]->photoStr()->size() - platform::replaceAll(*rows[4]->photoStr(), "*", "").size(), 5u);
    EXPECT_EQ(rows[5]->type(), "VKAD");
    EXPECT_EQ(rows[5]->articleID(), "77");
    EXPECT_EQ(rows[5]->textTitle(), "霜霉威");

    const auto& first = rows[0];
    // Spaces and line breaks inside the text are removed, not just those at its ends.
    EXPECT_EQ(first->textTitle(), "小麦条锈病怎么防");
    EXPECT_EQ(first->textArticle(), "春季返青后注意观察叶片");
    EXPECT_EQ(first->name(), "植保站王工");
    EXPECT_EQ(first->icon(), staticAddress() + "upload/head/w.png");
    EXPECT_EQ(first->personID(), "501");
    // The autonomous region is cut to its short name and joined to the city with a space. The
    // expert row, tested further down, joins province and city without one.
    EXPECT_EQ(first->adress(), "广西 南宁市");
    EXPECT_EQ(first->likeNames(), "老张,小李");
    // The column names do not follow the reply's: replayCount holds zan, and confirm holds status.
    EXPECT_EQ(first->replayCount(), "12");
    EXPECT_EQ(first->readCount(), "340");
    EXPECT_EQ(first->confirm(), "100");
    EXPECT_EQ(first->contenKey(), "1");
    EXPECT_EQ(first->identities(), "2");
    EXPECT_EQ(first->attribute(), "专家");
    EXPECT_EQ(first->isAnswer(), "1");
    EXPECT_FALSE(first->frompersonID());

    // This is the UpdateDate of the page's first article. The expert request later stamps its row
    // with the stored time.
    EXPECT_EQ(manager().expertArticleTime(), "2016-05-09T08:00:00");
    EXPECT_EQ(manager().articleLastModelID(), "96") << "the trailing advertisement slot (ID 0) is skipped";
    EXPECT_FALSE(manager().articleModel()) << "a page of several items hands no row over";
}

TEST_F(ArticleFeedTest, SignedOutLaterPagesAddRowsAndPageOnTheLastArticle) {
    server().setReply(
        kFeed, "listwzios",
        reply(Json::array({article(40, 1, "2016-04-01T00:00:00"), article(39, 0, "2016-03-31T00:00:00")})));
    BlockLog first;
    loadPage(1, first, "501");
    ASSERT_EQ(first.flags, std::vector<bool>{true});

    // Replaces the first reply under the same action, so it must come after page 1 has finished
    // loading.
    server().setReply(kFeed, "listwzios", reply(Json::array({article(38, 2, "2016-03-30T00:00:00")})));
    BlockLog second;
    loadPage(2, second, "501");
    ASSERT_EQ(second.flags, std::vector<bool>{true});

    auto requests = server().requestsTo(kFeed, "listwzios");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_FALSE(request.param("key")) << "signed out";
        EXPECT_FALSE(request.param("lasttime"));
        EXPECT_EQ(request.param("crop"), "501");
    }
    EXPECT_EQ(requests[0].param("lastid"), "0");
    // Page 1 sends "0" and page 2 sends the ID of the last article page 1 delivered, 39, so the
    // second request depends on state the first load left in the manager.
    EXPECT_EQ(requests[1].param("lastid"), "39");
    EXPECT_EQ(requests[1].param("pagindex"), "2");

    auto rows = articles();
    // Two rows from page 1 plus one from page 2: a later page adds to the store without the delete
    // that page 1 makes.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->articleID(), "38");
    EXPECT_EQ(manager().expertArticleTime(), "2016-04-01T00:00:00") << "only page 1 sets the expert's time";
}

TEST_F(ArticleFeedTest, EmptyPagesReportYesUnreadableOnesNoAndBothKeepTheStoredRows) {
    signIn();
    insertRow<ArticleModel>({{"articleID", "5"}, {"type", "arttext"}});
    // Success means that the reply could be read, not that it held articles: a missing "datas"
    // counts as an empty page. The number 1e999 is too large for a double, and that one value
    // makes the whole reply unreadable.
    const std::pair<std::string, bool> replies[] = {
        {reply(Json::array()), true},
        {R"({"code":"200"})", true},
        {"<html>维护中</html>", false},  // no reply to read: a failed load
        {R"({"code":"200","datas":[{"ID":1e999}]})", false},
    };
    for (const auto& [body, flag] : replies) {
        server().setReply(kFeed, "listwzios", body);
        BlockLog log;
        loadPage(1, log);
        EXPECT_EQ(log.flags, std::vector<bool>{flag}) << body;
        // These are page 1 loads, yet the seeded row stays: old rows are given up only when there
        // are articles to replace them. The store is shared by all four passes, so a row lost in
        // one pass would fail the later ones too.
        EXPECT_EQ(articles().size(), 1u) << body;
    }
}

TEST_F(ArticleFeedTest, PageOneWhoseDeleteFailsReportsNoAndStoresNothing) {
    signIn();
    insertRow<ArticleModel>({{"articleID", "5"}, {"type", "arttext"}});
    server().setReply(kFeed, "listwzios", reply(Json::array({article(6, 0, "2016-05-01T00:00:00")})));
    // Armed after seeding and right before the load, so the save that fails belongs to the page
    // and not to the test's own setup.
    context().failNextSaveForTesting();

    BlockLog log;
    loadPage(1, log);
    EXPECT_EQ(log.flags, std::vector<bool>{false});
    auto rows = articles();
    ASSERT_EQ(rows.size(), 1u);
    // Row 5 is still there and article 6 is not, so a failed delete leaves the old list whole
    // instead of mixing it with the new page.
    EXPECT_EQ(rows[0]->articleID(), "5");
}

TEST_F(ArticleFeedTest, FailedRequestReportsNo) {
    server().setReply(kFeed, "listwzios", sampleserver::Reply{500, "busy"});
    BlockLog log;
    loadPage(1, log);
    EXPECT_EQ(log.flags, std::vector<bool>{false});
}

TEST_F(ArticleFeedTest, OneArticleWrittenAloneBecomesTheHandedOverRow) {
    // Name, province and city are blanked to reach the fallback: name and address both get the
    // same placeholder text.
    Json one = article(321, 1, "2016-06-01T10:00:00");
    one["user"]["NickName"] = "";
    one["user"]["Province"] = "";
    one["user"]["City"] = "";
    // Calls the storing step directly, with no request. A list of one item sets articleModel,
    // while the six-item page in the first test leaves it unset.
    manager().insertArticleListWithAricleArr(Json::array({one}));

    ASSERT_TRUE(manager().articleModel());
    EXPECT_EQ(manager().articleModel()->articleID(), "321");
    EXPECT_EQ(manager().articleModel()->name(), "岚禾网友");
    EXPECT_EQ(manager().articleModel()->adress(), "岚禾网友");
    EXPECT_EQ(articles().size(), 1u);
}

TEST_F(ArticleFeedTest, AnArticleOpenedAloneAgainUpdatesItsOneStoredRow) {
    // Opened from outside its list (a circle, a link) on several launches, with its list's row stored
    // too: the article stands once, with the newest values.
    manager().insertArticleListWithAricleArr(Json::array({article(321, 1, "2016-06-01T10:00:00")}));
    // Article 322 comes in between, so the handed-over row has to move back to 321 afterwards,
    // even though 321 is then updated and not inserted.
    manager().insertArticleListWithAricleArr(Json::array({article(322, 1, "2016-06-01T11:00:00")}));
    for (int launch = 0; launch < 3; ++launch) {
        Json again = article(321, 1, "2016-06-01T10:00:00");
        again["title"] = "第" + std::to_string(launch) + "次打开";
        manager().insertArticleListWithAricleArr(Json::array({again}));
    }
    size_t rowsOf321 = 0;
    for (const auto& row : articles())
        if (row->articleID() == "321") {
            ++rowsOf321;
            EXPECT_EQ(row->textTitle(), "第2次打开");
        }
    // The title check inside the loop is skipped when no row matches, so this count is what
    // catches a missing row as well as a duplicate. Five calls in all leave two rows.
    EXPECT_EQ(rowsOf321, 1u);
    EXPECT_EQ(articles().size(), 2u);
    ASSERT_TRUE(manager().articleModel());
    EXPECT_EQ(manager().articleModel()->articleID(), "321");
}

TEST_F(ArticleFeedTest, ExpertRowOnlyFromAReplyOfThreeKeys) {
    const char* kExpert = "/ashx/bbs/bbs_RecommendedExpert.ashx";
    const Json expert = {{"NickName", "李专家"},
                         {"HeadImage", "upload/head/li.png"},
                         {"Province", "山东省"},
                         {"City", "寿光市"},
                         {"ID", 88},
                         {"identities", 2},
                         {"identitiesName", "农艺师"},
                         {"FenSi", 1200},
                         {"Scoresp", 98},
                         {"zan", 356}};
    struct Case {
        Json reply;
        bool stored;
    };
    // The cases have three, two and four top-level keys around the same expert, so only the key
    // count can decide whether the row is stored.
    const std::vector<Case> cases = {
        {{{"code", 200}, {"datas", expert}, {"message", "ok"}}, true},
        {{{"code", 200}, {"datas", expert}}, false},
        {{{"code", 200}, {"datas", expert}, {"message", "ok"}, {"extra", 1}}, false},
    };
    signIn();
    // Set by hand because no feed page is loaded here; the stored row must carry this time as its
    // timeText.
    manager().setExpertArticleTime(std::string("2016-05-09T08:00:00"));
    // A running total, 1 after every case: the second and third replies must add no row and must
    // also leave the first one in place.
    size_t storedSoFar = 0;
    for (const auto& c : cases) {
        storedSoFar += c.stored ? 1 : 0;
        server().setReply(kExpert, "list", c.reply.dump());
        BlockLog log;
        manager().requestArticleExpertBlockHandleIsSuccess(log.flag());
        waitFor(log);
        // The flag is true even when nothing is stored, so a caller cannot read it as proof that
        // an expert row exists.
        EXPECT_EQ(log.flags, std::vector<bool>{true}) << c.reply.dump();
        EXPECT_EQ(storedRows<ArticleModel>(platform::Predicate::where("type", "artexpert")).size(),
                  storedSoFar)
            << c.reply.dump();
    }
    auto rows = storedRows<ArticleModel>(platform::Predicate::where("type", "artexpert"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name(), "李专家");
    EXPECT_EQ(rows[0]->adress(), "山东省寿光市");
    // The expert row reuses article columns with other meanings: textArticle holds the title of
    // the profession, confirm holds FenSi, contenKey holds Scoresp and bestReplay holds zan. Code
    // reading these columns must look at the row's type first.
    EXPECT_EQ(rows[0]->textArticle(), "农艺师");
    EXPECT_EQ(rows[0]->confirm(), "1200");
    EXPECT_EQ(rows[0]->contenKey(), "98");
    EXPECT_EQ(rows[0]->bestReplay(), "356");
    EXPECT_EQ(rows[0]->timeText(), "2016-05-09T08:00:00");
    EXPECT_EQ(server().requestsTo(kExpert, "list")[0].param("key"), "key-7");
}

TEST_F(ArticleFeedTest, CollectPostsTheFavouriteAndUncollectGetsItsRemoval) {
    const char* kFavorites = "/ashx/sys/sys_Favorites.ashx";
    signIn("key-3");
    server().setReply(kFavorites, "add", R"({"code":200})");
    // The refusal arrives as a readable reply with its code written as a string, so the flag has
    // to come from the code and not from the request having succeeded.
    server().setReply(kFavorites, "delfav", R"({"code":"-100"})");

    BlockLog collect;
    manager().postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
        true, std::string("黄瓜霜霉病的防治"), std::string("812"), collect.flag());
    waitFor(collect);
    EXPECT_EQ(collect.flags, std::vector<bool>{true});
    auto adds = server().requestsTo(kFavorites, "add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].method, "POST");
    EXPECT_EQ(adds[0].param("key"), "key-3");
    // The link is built from the article ID. The form is compared whole, so the key checked above
    // must travel outside it.
    const platform::Parameters form = {{"Name", "黄瓜霜霉病的防治"},
                                       {"FavoriteUrl", "/pages/user/user-article.html?id=812"},
                                       {"FavoriteID", "812"},
                                       {"FavoriteFlag", "201"}};
    EXPECT_EQ(adds[0].form, form);

    BlockLog uncollect;
    manager().postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
        false, std::string("黄瓜霜霉病的防治"), std::string("812"), uncollect.flag());
    waitFor(uncollect);
    EXPECT_EQ(uncollect.flags, std::vector<bool>{false}) << "code -100 is a refusal";
    auto removals = server().requestsTo(kFavorites, "delfav");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].method, "GET");
    // The removal names the article as ID, where the add sends it as FavoriteID; FavoriteFlag is
    // the same in both.
    EXPECT_EQ(removals[0].param("ID"), "812");
    EXPECT_EQ(removals[0].param("FavoriteFlag"), "201");
    EXPECT_TRUE(removals[0].form.empty());
}
