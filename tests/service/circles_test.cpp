// Crop circles: the user's circles in the store, the home grid, the circle chooser's lists, title
// information, following and the banner advertisements, over real HTTP with a real store file.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/user_defaults.h"
#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

// One route serves the whole set of circle operations here: the tests pair it with the action
// names list, add and delete, and set and count replies by that pair.
const char* kUserCrop = "/ashx/bbs_UserCrop.ashx";

// Circle tests share these helpers for seeding the store, running one load to its end and reading
// back what it left. The home grid tests below work on MainInterfaceListModel rows instead and go
// through the base fixture directly.
class CirclesTest : public ContentTest {
  protected:
    // Sorted by updateDate descending, so index 0 is the newest circle. Tests that check positions
    // depend on this order; circles with equal dates have no order to rely on.
    std::vector<std::shared_ptr<CropModel>> circles() {
        return storedRows<CropModel>({}, {{"updateDate", false}});
    }
    // The date is the same for circles inserted here, so tests using several of them compare
    // counts or sorted ids, not positions.
    void insertCircle(const std::string& id, const std::string& name) {
        insertRow<CropModel>({{"cropID", id}, {"name", name}, {"updateDate", "2016-01-01 00:00:00"}});
    }
    // Runs one load to its end: the request reports through the flag block, and the wait is on
    // that, so the store can be read as soon as this returns. It works for successful and failed
    // loads alike, since both report a flag.
    void loadUserCircles(BlockLog& log) {
        // Handed in as the list block purely to prove that the result travels through the store
        // and the flag, not through this block.
        BlockLog never;
        manager().requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(never.payload(),
                                                                                     log.flag());
        waitFor(log);
        EXPECT_FALSE(never.any()) << "the list block is never called";
    }
};

}  // namespace

// A successful load replaces the stored circles as a whole and normalises dates and image paths on
// the way in. Circle 12 is absent from the reply, so it must disappear.
TEST_F(CirclesTest, UserCirclesRewriteTheStoredCircles) {
    signIn("key-2");
    insertCircle("12", "水稻");
    // The reply order 3, 4, 41 differs from the expected order 41, 3, 4, so the row checks below
    // pass only if the dates decide. The dates cover a fraction of a second, an empty text and a
    // plain time.
    const Json ds = Json::array({
        {{"ID", 3}, {"Name", "番茄"}, {"path", "fanqie.png"}, {"UpdateDate", "2016-05-03T10:20:30.507"}},
        {{"ID", 4}, {"Name", "黄瓜"}, {"path", "huanggua.png"}, {"UpdateDate", ""}},
        {{"ID", 41}, {"Name", "小麦"}, {"path", "xiaomai.png"}, {"UpdateDate", "2016-06-01T08:00:00"}},
    });
    server().setReply(kUserCrop, "list", Json{{"code", 200}, {"datas", {{"ds", ds}}}}.dump());

    BlockLog log;
    loadUserCircles(log);
    EXPECT_EQ(log.flags, std::vector<bool>{true});
    auto requests = server().requestsTo(kUserCrop, "list");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The whole form is compared, so a further field added to this request would fail here.
    EXPECT_EQ(requests[0].form, (platform::Parameters{{"key", "key-2"}}));

    auto rows = circles();
    ASSERT_EQ(rows.size(), 3u) << "the old circle is gone";
    EXPECT_EQ(rows[0]->name(), "小麦");
    EXPECT_EQ(rows[1]->cropID(), "3");
    // The T becomes a space and the fraction .507 is cut off, not rounded.
    EXPECT_EQ(rows[1]->updateDate(), "2016-05-03 10:20:30");
    // The reply carries a bare file name; the stored value is the full address, built from the
    // static address, the plant_icon folder and that name.
    EXPECT_EQ(rows[1]->imageUrlStr(), staticAddress() + "plant_icon/fanqie.png");
    EXPECT_EQ(rows[2]->name(), "黄瓜");
    // An empty date is replaced by this fixed early one. In descending order 1970 falls behind
    // both 2016 dates, which is what puts circle 4 at the end although it came second in the
    // reply.
    EXPECT_EQ(rows[2]->updateDate(), "1970-01-12T15:29:55") << "no date sorts last";
}

// Three ways to fail are covered: a well-formed reply with a refusing code, a body that does not
// parse and an HTTP error. The store is not refilled between cases, so a case that lost a circle
// would also fail the ones after it.
TEST_F(CirclesTest, AnErrorReplyOrAFailureKeepsTheStoredCircles) {
    insertCircle("12", "水稻");
    insertCircle("42", "玉米");
    struct Case {
        sampleserver::Reply reply;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{200, R"({"code":"-100","message":"未登录"})"}, "refused"},
        {{200, "<html>error</html>"}, "not JSON"},
        {{500, ""}, "HTTP 500"},
    };
    for (const auto& c : cases) {
        server().setReply(kUserCrop, "list", c.reply);
        BlockLog log;
        loadUserCircles(log);
        EXPECT_EQ(log.flags, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(circles().size(), 2u) << c.what;
    }
    // Nobody signs in during this test. The key field is then left out of the form altogether, not
    // sent as an empty text.
    EXPECT_EQ(server().requestsTo(kUserCrop, "list")[0].form, platform::Parameters{}) << "signed out: no key";
}

// Two reads of the user's circles out at once (the ask-expert tab's, then another after a circle was
// followed): the older one, answering last, stores nothing, so the circle followed stays.
TEST_F(CirclesTest, ACircleReadAskedBeforeAnotherStoresNothingWhenItAnswersLast) {
    signIn("key-2");
    insertCircle("12", "水稻");
    // Builds a list reply without UpdateDate. The code is the text "200" here and the number 200
    // in the rewriting test above; the circle list accepts both.
    auto circlesOf = [](std::initializer_list<int> ids) {
        Json ds = Json::array();
        for (int id : ids) ds.push_back({{"ID", id}, {"Name", "圈" + std::to_string(id)}, {"path", "p.png"}});
        return Json{{"code", "200"}, {"datas", {{"ds", ds}}}}.dump();
    };
    server().setReply(kUserCrop, "list", circlesOf({12}));
    server().holdReplies(true);
    // Held replies are addressed by index. With this count as the base, the older read becomes
    // index held and the newer one held + 1.
    const size_t held = server().heldCount();
    BlockLog older, newer;
    manager().requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(nullptr, older.flag());
    // The older read must have reached the server before the newer one is sent; otherwise the two
    // could swap indexes and the releases below would let the wrong one answer first.
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // The circle 3 is followed meanwhile: the server's list holds it from now on.
    server().setReply(kUserCrop, "list", circlesOf({12, 3}));
    manager().requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(nullptr, newer.flag());
    ASSERT_TRUE(server().waitForHeld(held + 2));
    // The newer read is answered and stored while the older is still held, which is the overtaking
    // this test is about.
    server().release(held + 1);
    waitFor(newer);
    server().holdReplies(false);
    server().release(held);
    waitFor(older);
    // Lets work still queued after the older flag run, so a late write by the older answer would
    // show up in the rows read below.
    loop().runUntilIdle();
    EXPECT_EQ(newer.flags, std::vector<bool>{true});
    // The older reply is a valid one with code 200; it reports false because it was overtaken, not
    // because the server refused it.
    EXPECT_EQ(older.flags, std::vector<bool>{false});
    std::vector<std::string> ids;
    for (const auto& row : circles()) ids.push_back(row->cropID().value_or(""));
    // The ids are sorted as text, so "12" comes before "3". The circles carry no dates in the
    // replies, so their stored order is not something to compare.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"12", "3"}));
}

// The grid is replaced in two steps, a delete and then the new rows, and the block runs after
// both. Rows keep the order of the reply, in what is handed over as well as in the store.
TEST_F(CirclesTest, HomeGridRowsArriveAfterTheDeleteWithDecodedNames) {
    insertRow<MainInterfaceListModel>({{"name", "旧作物"}, {"cropId", "99"}});
    // Names may arrive percent-encoded or plain, and both must end readable. The third also has an
    // encoded space, %20, which becomes the blank in "番茄 大棚".
    const Json reply = {
        {"code", 200},
        {"datas",
         {{{"Name", "%E5%B0%8F%E9%BA%A6"}, {"ImgUrls", "crop/xiaomai.png"}, {"CropID", 41}},
          {{"Name", "玉米"}, {"ImgUrls", "crop/yumi.png"}, {"CropID", 42}},
          {{"Name", "%E7%95%AA%E8%8C%84%20%E5%A4%A7%E6%A3%9A"}, {"ImgUrls", ""}, {"CropID", 3}}}}};

    std::optional<std::vector<std::shared_ptr<MainInterfaceListModel>>> received;
    // The reply is passed in directly, without a request. The last argument is the grid's change
    // count at the time of asking; reading it after the insert above makes this answer count as
    // current, so it may replace the grid.
    manager().requestMainInterfaceDataWithObj_returnObject(
        reply, [&](const auto& rows) { received = rows; }, manager().homeGridChangeCount());
    EXPECT_FALSE(received) << "the delete reports on a later turn of the main queue";
    waitUntil([&] { return received.has_value(); });

    ASSERT_EQ(received->size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"小麦", "41"}, {"玉米", "42"}, {"番茄 大棚", "3"}};
    auto stored = storedRows<MainInterfaceListModel>();
    ASSERT_EQ(stored.size(), 3u) << "the old crop is gone";
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*received)[i]->name(), expected[i].first);
        EXPECT_EQ((*received)[i]->cropId(), expected[i].second);
        EXPECT_EQ(stored[i]->name(), expected[i].first);
    }
    // The grid keeps the image path as the server sent it, unlike a circle's image, which is
    // stored with the static address in front.
    EXPECT_EQ(stored[0]->imageName(), "crop/xiaomai.png");
}

// A followed-crops answer without its list is a failed read: the stored grid stays, no block is
// called and the grid's change count does not move. An empty list is an answer (no crops followed).
TEST_F(CirclesTest, AHomeGridReplyWithoutItsListChangesNothingStored) {
    // The first four bodies have code 200 but no array under datas: null, missing, a text and a
    // single object. The fifth has an array but code 500, so neither condition is enough by
    // itself.
    const struct {
        const char* body;
        bool answer;
    } cases[] = {
        {R"({"code":200,"datas":null})", false},
        {R"({"code":200})", false},
        {R"({"code":200,"datas":"无数据"})", false},
        {R"({"code":200,"datas":{"CropID":41,"Name":"小麦"}})", false},
        {R"({"code":500,"datas":[]})", false},
        {R"({"code":200,"datas":[]})", true},
    };
    insertRow<MainInterfaceListModel>({{"name", "玉米"}, {"cropId", "42"}});
    for (const auto& c : cases) {  // the empty list last: it empties the grid
        SCOPED_TRACE(c.body);
        // Taken afresh for each body and passed as the asking time, so no case can be turned away
        // for being stale.
        const uint64_t before = manager().homeGridChangeCount();
        bool called = false;
        manager().requestMainInterfaceDataWithObj_returnObject(
            Json::parse(c.body), [&](const auto&) { called = true; }, before);
        // A block that must not run cannot be waited for; running the loop dry gives it its chance
        // before the check.
        loop().runUntilIdle();
        EXPECT_EQ(called, c.answer);
        EXPECT_EQ(storedRows<MainInterfaceListModel>().size(), c.answer ? 0u : 1u);
        if (!c.answer) {
            // A count moved by a failed read would make answers already on their way look older
            // than the grid, and they would be dropped and read again for nothing.
            EXPECT_EQ(manager().homeGridChangeCount(), before);
        }
    }
}

TEST_F(CirclesTest, HomeGridWhoseDeleteFailsNeverAnswers) {
    insertRow<MainInterfaceListModel>({{"name", "玉米"}, {"cropId", "42"}});
    // Set after the old crop is inserted, because the failure applies to the next save, whichever
    // that is.
    context().failNextSaveForTesting();
    bool called = false;
    manager().requestMainInterfaceDataWithObj_returnObject(
        Json{{"datas", Json::array({{{"Name", "小麦"}, {"CropID", 41}}})}},
        [&](const auto&) { called = true; }, manager().homeGridChangeCount());
    loop().runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_EQ(storedRows<MainInterfaceListModel>().size(), 1u);
}

// A followed-crops answer replaces the home grid only when the grid has not changed since it was
// asked. One asked before the grid last changed (a crop followed meanwhile, on a grid never loaded or
// a loaded one, or a newer answer stored first) leaves the grid, which the block is handed as stored,
// and the followed crops are read again: the grid ends with what the server follows now, every crop
// included, not only the one followed meanwhile.
TEST_F(CirclesTest, AFollowedCropsAnswerAskedBeforeTheGridLastChangedDoesNotReplaceIt) {
    // The followed crops come from this route, while the circle list uses kUserCrop.
    const char* kUserFav = "/api/pub/user/userfav.ashx";
    auto favourites = [](std::initializer_list<int> ids) {
        Json datas = Json::array();
        for (int id : ids) datas.push_back({{"Name", "作物" + std::to_string(id)}, {"CropID", id}});
        return Json{{"code", 200}, {"datas", datas}}.dump();
    };
    // Keeps the row order, so the comparisons below check order as well as content. It takes the
    // rows handed to a block and the rows read from the store alike.
    auto ids = [](const auto& rows) {
        std::vector<std::string> kept;
        for (const auto& row : rows) kept.push_back(row->cropId().value_or(""));
        return kept;
    };
    using Ids = std::vector<std::string>;
    enum class Meanwhile { nothing, cropFollowed, newerAnswerStored };
    // Follow the loaded-grid case: the grid is 99, crop 6 is added while the answer is out, so the
    // block first gets 99 and 6. The second read then replaces everything with 41, 42, 3, 4, 6,
    // and 99 is gone. In the last case three reads go out: the older, the newer and the repeat
    // caused by the older one arriving stale.
    const struct {
        const char* what;
        bool gridStored;  // a grid of one old crop (99) is stored when the answer is asked
        Meanwhile meanwhile;
        Ids firstHanded;  // what the block is handed first
        Ids grid;         // the grid in the end, and what the block is handed last
        size_t reads;     // followed-crops reads sent
    } cases[] = {
        {"nothing changed", true, Meanwhile::nothing, {"41", "42"}, {"41", "42"}, 1},
        {"a crop followed meanwhile on a grid never loaded",
         false,
         Meanwhile::cropFollowed,
         {"6"},
         {"41", "42", "3", "4", "6"},
         2},
        {"a crop followed meanwhile on a loaded grid",
         true,
         Meanwhile::cropFollowed,
         {"99", "6"},
         {"41", "42", "3", "4", "6"},
         2},
        {"a newer answer stored first", true, Meanwhile::newerAnswerStored, {"3"}, {"3"}, 3},
    };
    signIn("key-2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store lives through all the cases, so the grid left by the previous one is emptied
        // by hand. Without this the case with no stored grid would start from a full one.
        auto before =
            context().executeFetchRequest(platform::FetchRequest(MainInterfaceListModel::kEntityName));
        ASSERT_TRUE(before);
        for (const auto& row : *before) context().deleteObject(row);
        ASSERT_TRUE(context().save());
        if (c.gridStored) insertRow<MainInterfaceListModel>({{"name", "旧作物"}, {"cropId", "99"}});
        settle();  // what came before is done: only what follows is held
        // The number of reads is checked per case, so requests of earlier cases must not be
        // counted.
        server().clearRequests();
        server().setReply(kUserFav, "ufavcrop", favourites({41, 42, 3, 4}));
        if (c.meanwhile == Meanwhile::nothing) server().setReply(kUserFav, "ufavcrop", favourites({41, 42}));
        server().holdReplies(true);
        const size_t held = server().heldCount();
        std::vector<Ids> handed;
        manager().requestFollowedCropsBlockHandleMainInterfaceList(
            [&](const auto& rows) { handed.push_back(ids(rows)); });
        ASSERT_TRUE(server().waitForHeld(held + 1));
        if (c.meanwhile == Meanwhile::cropFollowed) {
            // Inserting a crop moves the grid's change count, just as following one would, while
            // the first answer is still held. That answer is then older than the grid.
            insertRow<MainInterfaceListModel>({{"name", "辣椒"}, {"cropId", "6"}});
            // The server knows of the follow from now on.
            server().setReply(kUserFav, "ufavcrop", favourites({41, 42, 3, 4, 6}));
        } else if (c.meanwhile == Meanwhile::newerAnswerStored) {
            server().setReply(kUserFav, "ufavcrop", favourites({3}));
            bool newer = false;
            manager().requestFollowedCropsBlockHandleMainInterfaceList([&](const auto&) { newer = true; });
            ASSERT_TRUE(server().waitForHeld(held + 2));
            server().release(held + 1);
            // Waiting for the newer block makes sure its answer is in the store before the older
            // one is let go; otherwise the older might still find an unchanged grid and replace
            // it.
            waitUntil([&] { return newer; });
        }
        // Holding ends before the old answer is released, because that answer triggers another
        // read, which must go through without being held.
        server().holdReplies(false);
        server().release(held);
        // Handed the grid once, or as stored and then as read again.
        const size_t calls = c.meanwhile == Meanwhile::nothing ? 1 : 2;
        waitUntil([&] { return handed.size() == calls; });
        // The wait above ends as soon as the expected number of calls is reached. Running the loop
        // dry afterwards lets an extra call appear, which the next check would catch.
        loop().runUntilIdle();
        EXPECT_EQ(handed.size(), calls);
        EXPECT_EQ(ids(storedRows<MainInterfaceListModel>()), c.grid);
        ASSERT_FALSE(handed.empty());
        EXPECT_EQ(handed.front(), c.firstHanded);
        EXPECT_EQ(handed.back(), c.grid);
        EXPECT_EQ(server().requestsTo(kUserFav, "ufavcrop").size(), c.reads);
    }
}

// An answer asked before the grid changed is read again only while someone is signed in: signed out
// there is nobody's followed crops to read.
TEST_F(CirclesTest, AnAnswerOlderThanTheGridIsNotReadAgainSignedOut) {
    const char* kUserFav = "/api/pub/user/userfav.ashx";
    // Taken before the insert, so the answer passed in below counts as asked before the grid
    // changed.
    const uint64_t askedAt = manager().homeGridChangeCount();
    insertRow<MainInterfaceListModel>({{"name", "辣椒"}, {"cropId", "6"}});
    std::optional<size_t> handed;
    manager().requestMainInterfaceDataWithObj_returnObject(
        Json{{"code", 200}, {"datas", Json::array({{{"Name", "小麦"}, {"CropID", 41}}})}},
        [&](const auto& rows) { handed = rows.size(); }, askedAt);
    waitUntil([&] { return handed.has_value(); });
    // Gives an unwanted second read the time to reach the server, so that the empty request list
    // at the end means something.
    settle();
    EXPECT_EQ(*handed, 1u) << "the grid as stored";
    EXPECT_EQ(storedRows<MainInterfaceListModel>().size(), 1u);
    EXPECT_TRUE(server().requestsTo(kUserFav, "ufavcrop").empty());
}

// A stale answer has the followed crops read again; that read is refused. The read stays owed, on
// disk, until one stored after the last change: the network's return makes it (refused again, still
// owed), and the next that comes is stored; a change of sign-in takes the owed read with the grid.
TEST_F(CirclesTest, AReadAgainThatFailedStaysOwedUntilOneIsStored) {
    const char* kUserFav = "/api/pub/user/userfav.ashx";
    const std::string refused = R"({"code":500,"message":"忙"})";
    const std::string followed =
        Json{{"code", 200},
             {"datas", Json::array({{{"Name", "小麦"}, {"CropID", 41}}, {{"Name", "辣椒"}, {"CropID", 6}}})}}
            .dump();
    auto reads = [&] { return server().requestsTo(kUserFav, "ufavcrop").size(); };
    // Sorted as text, so "41" comes before "6" whatever order the rows were stored in.
    auto gridIDs = [&] {
        std::vector<std::string> kept;
        for (const auto& row : storedRows<MainInterfaceListModel>())
            kept.push_back(row->cropId().value_or(""));
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    signIn("key-2");
    const uint64_t askedAt = manager().homeGridChangeCount();
    insertRow<MainInterfaceListModel>({{"name", "辣椒"}, {"cropId", "6"}});  // followed meanwhile
    server().setReply(kUserFav, "ufavcrop", refused);
    // No block is passed: reading again after a stale answer does not depend on anyone waiting for
    // the rows.
    manager().requestMainInterfaceDataWithObj_returnObject(
        Json{{"code", 200}, {"datas", Json::array({{{"Name", "小麦"}, {"CropID", 41}}})}}, nullptr, askedAt);
    // The server counts a read when it arrives, which is before its answer is dealt with. The
    // second condition waits for that answer, so the owed state is checked after the refusal was
    // handled.
    waitUntil([&] { return reads() == 1 && manager().requestsInFlight() == 0; });
    loop().runUntilIdle();
    EXPECT_EQ(gridIDs(), std::vector<std::string>{"6"});
    EXPECT_TRUE(manager().homeGridReadOwed());

    manager().readOwedHomeGrid();  // the network is back: refused again
    waitUntil([&] { return reads() == 2 && manager().requestsInFlight() == 0; });
    loop().runUntilIdle();
    EXPECT_TRUE(manager().homeGridReadOwed());

    server().setReply(kUserFav, "ufavcrop", followed);
    manager().readOwedHomeGrid();
    waitUntil([&] { return gridIDs().size() == 2; });
    loop().runUntilIdle();
    EXPECT_EQ(gridIDs(), (std::vector<std::string>{"41", "6"}));
    EXPECT_FALSE(manager().homeGridReadOwed());
    manager().readOwedHomeGrid();  // nothing owed: no read
    loop().runUntilIdle();
    // The three reads are the one caused by the stale answer, the refused retry and the one that
    // was stored. The call just above adds none, since the stored answer settled the debt.
    EXPECT_EQ(reads(), 3u);

    // Owed again, then the sign-in ends: the next sign-in's grid is gone with it and owed its own
    // read, which is of the next account's crops.
    const uint64_t askedAgainAt = manager().homeGridChangeCount();
    insertRow<MainInterfaceListModel>({{"name", "番茄"}, {"cropId", "3"}});
    server().setReply(kUserFav, "ufavcrop", refused);
    // This answer is an empty list, which would clear the grid if it were current. Being older
    // than the insert it causes the fourth read instead, and the refusal of that leaves a read
    // owed.
    manager().requestMainInterfaceDataWithObj_returnObject(Json{{"code", 200}, {"datas", Json::array()}},
                                                           nullptr, askedAgainAt);
    waitUntil([&] { return reads() == 4 && manager().requestsInFlight() == 0; });
    loop().runUntilIdle();
    ASSERT_TRUE(manager().homeGridReadOwed());
    // Changing the key and saving it ends the previous sign-in: after both calls the grid is empty
    // and a read is owed, before any request for key-3 has been made.
    manager().setUid(std::string("key-3"));
    manager().saveUid();
    EXPECT_TRUE(storedRows<MainInterfaceListModel>().empty());
    EXPECT_TRUE(manager().homeGridReadOwed());
    server().setReply(kUserFav, "ufavcrop", followed);
    manager().readOwedHomeGrid();
    waitUntil([&] { return gridIDs().size() == 2; });
    // The key is checked on the last read sent: the owed read uses the key current when it is
    // made, not the one in force when the debt arose.
    EXPECT_EQ(server().requestsTo(kUserFav, "ufavcrop").back().param("key"), "key-3");
    EXPECT_FALSE(manager().homeGridReadOwed());
}

// The network coming and going while the owed read is out (or the home tab's own read) adds no read:
// one read of the followed crops is out at a time, and its answer is the one owed.
TEST_F(CirclesTest, ReturnsOfTheNetworkWhileAReadIsOutAddNone) {
    const char* kUserFav = "/api/pub/user/userfav.ashx";
    auto reads = [&] { return server().requestsTo(kUserFav, "ufavcrop").size(); };
    server().setReply(
        kUserFav, "ufavcrop",
        Json{{"code", 200}, {"datas", Json::array({{{"Name", "小麦"}, {"CropID", 41}}})}}.dump());
    signIn("key-2");
    // Both starts must block further reads: the owed read itself, and an ordinary read that
    // happens to be out while one is owed.
    for (const bool owedReadFirst : {true, false}) {
        SCOPED_TRACE(owedReadFirst ? "the owed read out" : "the home tab's read out");
        // Writes the owed mark straight into the user defaults, where the manager keeps it, so no
        // stale answer has to be staged first. It is set again for the second round because the
        // first round clears it.
        platform::UserDefaults::standard().setObject_forKey(std::string("1"),
                                                            RequestManager::kHomeGridReadOwedKey);
        ASSERT_TRUE(manager().homeGridReadOwed());
        const size_t readsBefore = reads();
        const size_t first = holdFromHere();
        if (owedReadFirst)
            manager().readOwedHomeGrid();
        else
            manager().requestFollowedCropsBlockHandleMainInterfaceList(nullptr);
        ASSERT_TRUE(server().waitForHeld(first + 1));
        // Stands for the network returning twenty times while the first read is held; the count
        // below may rise by one in all.
        for (int i = 0; i < 20; ++i) manager().readOwedHomeGrid();
        settle();
        EXPECT_EQ(reads(), readsBefore + 1);
        server().holdReplies(false);
        // The mark clears once the held answer is stored. In the second round that answer belongs
        // to the ordinary read, which settles the debt just as well.
        waitUntil([&] { return !manager().homeGridReadOwed(); });
        settle();
        EXPECT_EQ(reads(), readsBefore + 1) << "its answer is the one owed: nothing read after it";
    }
}

// The order of the two blocks depends on the outcome: on success the data comes before the yes, on
// refusal the no comes before the empty data. Callers can rely on the data being there when the
// yes arrives.
TEST_F(CirclesTest, CropInfoHandsOverDatasFirstOrNoBeforeNil) {
    signIn("key-2");
    const char* kCard = "/ashx/bbs_Card.ashx";
    // The reply is chosen by the CropID sent, so one route can accept crop 3 and refuse crop 4 in
    // the same test.
    server().setReplyWhen(
        kCard, "title", "CropID", "3",
        {200, R"({"code":200,"datas":{"Name":"番茄","UserCount":1520,"path":"fanqie.png"}})"});
    server().setReplyWhen(kCard, "title", "CropID", "4", {200, R"({"code":"404"})"});

    BlockLog found;
    manager().requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        std::string("3"), found.payload(), found.flag());
    waitFor(found, 2);
    EXPECT_EQ(found.calls, (std::vector<std::string>{"payload", "flag:1"}));
    EXPECT_EQ((*found.payloads[0])["UserCount"], 1520);

    BlockLog refused;
    manager().requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        std::string("4"), refused.payload(), refused.flag());
    waitFor(refused, 2);
    EXPECT_EQ(refused.calls, (std::vector<std::string>{"flag:0", "payload:none"}));
    EXPECT_EQ(server().requestsTo(kCard, "title")[0].param("key"), "key-2");
}

// The code is matched strictly as a number: 200 gives yes and -100 gives no. Any of the other
// replies listed, including the text "200", calls neither block, so a caller cannot count on
// hearing back.
TEST_F(CirclesTest, AddingACommonCircleAnswersOnlyTheNumbers200AndMinus100) {
    signIn("key-2");
    struct Case {
        const char* reply;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {R"({"code":200})", {"flag:1"}},
        {R"({"code":-100,"message":"已添加"})", {"flag:0"}},
        {R"({"code":500})", {}},
        {R"({"code":"200"})", {}},
    };
    for (const auto& c : cases) {
        server().setReply(kUserCrop, "add", c.reply);
        const size_t before = server().requestCount();
        BlockLog log;
        manager().requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("7"), std::string("黄瓜"), log.flag(), log.failure());
        // Two of the cases call no block at all, so the test waits for the request to go through
        // instead of waiting for the log.
        settle(before + 1);
        EXPECT_EQ(log.calls, c.calls) << c.reply;
    }
    auto adds = server().requestsTo(kUserCrop, "add");
    // The form holds ID and Name alone; the key is sent with the request but outside the form,
    // unlike the circle list, where it is a form field.
    EXPECT_EQ(adds[0].form, (platform::Parameters{{"ID", "7"}, {"Name", "黄瓜"}}));
    EXPECT_EQ(adds[0].param("key"), "key-2");

    // An HTTP error takes the failure block, while a refusal with code -100 comes through the
    // success block as a no.
    server().setReply(kUserCrop, "add", sampleserver::Reply{500, ""});
    BlockLog failed;
    manager().requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
        std::string("7"), std::string("黄瓜"), failed.flag(), failed.failure());
    waitFor(failed);
    EXPECT_EQ(failed.calls, std::vector<std::string>{"error"});
}

TEST_F(CirclesTest, ChooserListsPassTheirListsOnCode200) {
    server().setReply(
        "/ashx/bbs_Class.ashx", "list",
        R"({"code":"200","datas":[{"ID":1,"Name":"粮食作物","Sort":3},{"ID":2,"Name":"蔬菜","Icon":"x"}]})");
    server().setReply("/ashx/bbs_Crop.ashx", "list",
                      R"({"code":200,"datas":[{"ID":3,"Name":"番茄","path":"fanqie.png","iCount":12}]})");
    // The crop list call takes no key argument; it picks up the key stored under uid in the user
    // defaults, as the check at the end shows.
    platform::UserDefaults::standard().setObject_forKey(std::string("key-from-defaults"), "uid");

    BlockLog classes, crops, common;
    manager().requestGroupTitleWithKey_BlockHandelSuccess(std::nullopt, classes.payload());
    manager().requestGroupListWithCropId_BlockHandelSuccess(std::string("2"), crops.payload());
    // No reply is set for the circle list in this test, so this request gets the server's 404.
    manager().requestCommonGroupListWithKey_BlockHandelSuccess(std::string("key-2"), common.payload());
    waitFor(classes);
    waitFor(crops);
    settle(3);

    // Of a class, ID and Name are kept; Sort and Icon from the reply are dropped.
    EXPECT_EQ(*classes.payloads[0], Json::parse(R"([{"ID":1,"Name":"粮食作物"},{"ID":2,"Name":"蔬菜"}])"));
    EXPECT_EQ((*crops.payloads[0])[0]["Name"], "番茄");
    EXPECT_FALSE(common.any()) << "a reply without code 200 (here the unknown route's 404) calls nothing";

    EXPECT_FALSE(server().requestsTo("/ashx/bbs_Class.ashx", "list")[0].param("key"));
    auto cropLists = server().requestsTo("/ashx/bbs_Crop.ashx", "list");
    EXPECT_EQ(cropLists[0].param("clid"), "2");
    EXPECT_EQ(cropLists[0].param("key"), "key-from-defaults");
    EXPECT_EQ(server().requestsTo(kUserCrop, "list")[0].param("key"), "key-2");
}

// Code 200 without an array is reported through the failure block, so that a chooser can tell a
// broken answer from a list that is really empty. The last body has the ds wrapper used by the
// circle list, but with null inside.
TEST_F(CirclesTest, AChooserListReplyWithoutItsListIsAFailedReadNotAnEmptyList) {
    const char* const bodies[] = {
        R"({"code":"200"})",
        R"({"code":"200","datas":null})",
        R"({"code":"200","datas":{"ID":3,"Name":"番茄"}})",
        R"({"code":"200","datas":{"ds":null}})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        server().setReply("/ashx/bbs_Class.ashx", "list", body);
        server().setReply("/ashx/bbs_Crop.ashx", "list", body);
        server().setReply(kUserCrop, "list", body);
        BlockLog classes, crops, common;
        manager().requestGroupTitleWithKey_BlockHandelSuccess(std::nullopt, classes.payload(),
                                                              classes.failed());
        manager().requestGroupListWithCropId_BlockHandelSuccess(std::string("2"), crops.payload(),
                                                                crops.failed());
        manager().requestCommonGroupListWithKey_BlockHandelSuccess(std::string("key-2"), common.payload(),
                                                                   common.failed());
        for (BlockLog* log : {&classes, &crops, &common}) {
            waitFor(*log);
            // Comparing the whole log also proves that the list block was not called beside the
            // failure block.
            EXPECT_EQ(log->calls, std::vector<std::string>{"no reply"});
        }
    }
}

// The first argument picks the action: true sends add, false sends delete. Here the text "200"
// counts as success, although adding a common circle through the same add action accepts the
// number alone.
TEST_F(CirclesTest, FollowingACropCircleReportsYesOnCode200AndNoOnlyOnFailure) {
    signIn("key-2");
    server().setReply(kUserCrop, "add", R"({"code":"200"})");
    server().setReply(kUserCrop, "delete", R"({"code":"-1"})");
    BlockLog follow, leave;
    manager().postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(true, std::string("3"), follow.flag());
    manager().postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(false, std::string("3"), leave.flag());
    waitFor(follow);
    // The refused delete calls nothing, so the test waits for both requests before it checks for
    // silence.
    settle(2);
    EXPECT_EQ(follow.flags, std::vector<bool>{true});
    EXPECT_FALSE(leave.any()) << "a refused reply reports nothing";
    auto leaves = server().requestsTo(kUserCrop, "delete");
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].param("ID"), "3");
    EXPECT_EQ(leaves[0].form, (platform::Parameters{{"ID", "3"}}));

    // An HTTP error does report a no, in contrast to the refusal with code -1 above.
    server().setReply(kUserCrop, "delete", sampleserver::Reply{500, ""});
    BlockLog failed;
    manager().postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(false, std::string("3"),
                                                                       failed.flag());
    waitFor(failed);
    EXPECT_EQ(failed.flags, std::vector<bool>{false});
}

// As with adding a common circle, the code must be the number 200. The text "200" leads to neither
// block, although its datas is a valid empty list.
TEST_F(CirclesTest, BannerAdvertisementsPassOnlyOnTheNumber200) {
    signIn("key-2");
    const char* kAd = "/ashx/ad/ad_Send.ashx";
    server().setReply(kAd, "listsy", R"({"code":200,"datas":[{"cover":"http://ads.example/b1.jpg"}]})");
    BlockLog shown;
    manager().requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(shown.payload(),
                                                                                  shown.failure());
    waitFor(shown);
    EXPECT_EQ(shown.calls, std::vector<std::string>{"payload"});

    server().setReply(kAd, "listsy", R"({"code":"200","datas":[]})");
    const size_t before = server().requestCount();
    BlockLog text;
    manager().requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(text.payload(),
                                                                                  text.failure());
    // Waits for the request itself, because neither block is expected to run.
    settle(before + 1);
    EXPECT_FALSE(text.any());
}

TEST_F(CirclesTest, SignedOutTheBannerIsAskedForWithoutAKey) {
    const char* kAd = "/ashx/ad/ad_Send.ashx";
    server().setReply(kAd, "listsy", R"({"code":200,"datas":[]})");
    // The first round has no key and the second has one, which shows that the banner is asked for
    // in both states and that the key is left out in the first.
    for (const RequestManager::Text& key : {RequestManager::Text(), RequestManager::Text("key-2")}) {
        manager().setUid(key);
        BlockLog shown;
        manager().requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(shown.payload(),
                                                                                      shown.failure());
        waitFor(shown);
        const auto sent = server().requestsTo(kAd, "listsy").back();
        EXPECT_EQ(sent.param("key"), key);
        // Formatting a nil object into a string in Foundation gives the text "(null)"; a missing
        // key must not end up in the request target that way.
        EXPECT_EQ(sent.target.find("(null)"), std::string::npos) << sent.target;
    }
}
