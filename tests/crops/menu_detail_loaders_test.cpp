// The encyclopedia topic loaders against the sample server: the GET they send, the transformation
// of each topic tag, the replies that give none or an empty list, failures, and the dropping of a
// reply of a load replaced since.

#include "crops/menu_detail_pic_model.h"
#include "crops/menu_detail_text_model.h"
#include "crops_fixture.h"
#include "platform/net/http_client.h"

using namespace platform;

namespace {

// Checks two loaders, one for picture lists and one for text lists, by what they send to the
// sample server and what they tell their delegates. A test sets a reply, starts a load with a
// topic tag, runs the loop until the requests are answered and reads the recorders, which keep
// what the delegate was told in order of arrival. The recorders are not emptied within a test, so
// checks compare counts before and after or look at the last item. Where order matters, the server
// holds the replies and the test releases them one by one.
struct PicRecorder : MenuDetailPicModelDelegate {
    // One item per delivered list, so a delivery of an empty list (one item, itself empty) differs
    // from no delivery at all.
    std::vector<MenuDetailPicModel::Entries> calls;
    std::vector<RequestFailure> failures;
    void returnPicObjRefreshData(const MenuDetailPicModel::Entries& entries) override {
        calls.push_back(entries);
    }
    void returnPicObjLoadFailed(const RequestFailure& failure) override { failures.push_back(failure); }
};

// Keeps `loaders` and `calls` in step: the same index in both belongs to one delivery.
struct TextRecorder : MenuDetailTextModelDelegate {
    // Three outcomes stay apart: no item means nobody was told, an unset item means told that
    // there is no list, and an empty vector means told of an empty list.
    std::vector<std::optional<MenuDetailTextModel::Entries>> calls;
    // Kept only to compare addresses; nothing is read through them.
    std::vector<const MenuDetailTextModel*> loaders;
    void returnTextObjRefreshData(const MenuDetailTextModel& loader,
                                  const std::optional<MenuDetailTextModel::Entries>& entries) override {
        loaders.push_back(&loader);
        calls.push_back(entries);
    }
};

// One entry's fields in the picture loader's order; "-" stands for unset.
using PicRow = std::array<std::string, 7>;
// The order here must match the expected rows below: name, description, picture, count, then the
// three ids. A field that really held "-" would look the same as an unset one.
PicRow rowOf(const MenuDetailPicModel& e) {
    auto v = [](const std::optional<std::string>& s) { return s.value_or("-"); };
    return {v(e.name),      v(e.sysptom), v(e.imageUrl),  v(e.imageCount),
            v(e.diseaseId), v(e.vadId),   v(e.solutionId)};
}

class MenuDetailLoadersTest : public CropsScreenTest {
  protected:
    // The base goes first, since it starts the server and resets the shared service state before
    // the loaders are made.
    void SetUp() override {
        CropsScreenTest::SetUp();
        pic_ = std::make_shared<MenuDetailPicModel>();
        text_ = std::make_shared<MenuDetailTextModel>();
        picDelegate_ = std::make_shared<PicRecorder>();
        textDelegate_ = std::make_shared<TextRecorder>();
        pic_->setDelegate(picDelegate_);
        text_->setDelegate(textDelegate_);
    }
    // Waits for the answer to each request, so a test that holds replies has to release them first
    // or this runs into the timeout. A timeout fails the test but returns only from the helper,
    // and the code after the call still runs.
    void settle() { waitUntil(allRequestsAnswered); }
    // For replies that must lead to exactly one delivered list, even an empty one. Refusals and
    // failures deliver none, so their tests send the request themselves.
    MenuDetailPicModel::Entries loadPic(const std::string& handler, const std::string& action, int tag,
                                        const std::string& reply) {
        server().setReply(handler, action, reply);
        const size_t before = picDelegate_->calls.size();
        pic_->requestHttpDataWithUrl_params_btnTag(url(handler), {{"action", action}}, tag);
        settle();
        EXPECT_EQ(picDelegate_->calls.size(), before + 1) << tag;
        // The check above does not stop the test, so without this guard a missing call would hand
        // back an older list, or read the end of an empty vector.
        return picDelegate_->calls.size() > before ? picDelegate_->calls.back()
                                                   : MenuDetailPicModel::Entries{};
    }
    // An unset result can mean that the delegate was told of no list or that it was not called;
    // the count check inside tells the two apart.
    std::optional<MenuDetailTextModel::Entries> loadText(int tag, const std::string& reply) {
        server().setReply("/ashx/t.ashx", "list", reply);
        const size_t before = textDelegate_->calls.size();
        text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}}, tag);
        settle();
        EXPECT_EQ(textDelegate_->calls.size(), before + 1) << tag;
        return textDelegate_->calls.size() > before ? textDelegate_->calls.back() : std::nullopt;
    }

    // The fixture holds loaders and recorders separately, so a test can drop a loader and still
    // read what its recorder got.
    std::shared_ptr<MenuDetailPicModel> pic_;
    std::shared_ptr<MenuDetailTextModel> text_;
    std::shared_ptr<PicRecorder> picDelegate_;
    std::shared_ptr<TextRecorder> textDelegate_;
};

TEST_F(MenuDetailLoadersTest, SendsAPlainGetWithTheParametersInOrderAndNoKey) {
    // Signs a user in first. Without this, the missing "key" checked below would prove nothing.
    RequestManager::shareWithMessagesManager()->setUid(std::string("login-key"));
    server().setReply("/api/pub/cropdisease.ashx", "cropdis", R"({"code":200,"datas":[]})");
    pic_->requestHttpDataWithUrl_params_btnTag(
        url("/api/pub/cropdisease.ashx"),
        {{"action", "cropdis"}, {"cropid", "3"}, {"cateid", "1"}, {"psize", "1000"}, {"pidx", "1"}}, 10);
    settle();
    auto requests = server().requestsTo("/api/pub/cropdisease.ashx", "cropdis");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The whole target is compared, so the order of the parameters counts as well as their values.
    EXPECT_EQ(requests[0].target,
              "/api/pub/cropdisease.ashx?action=cropdis&cropid=3&cateid=1&psize=1000&pidx=1");
    EXPECT_FALSE(requests[0].param("key"));
    // An empty array still reaches the picture delegate, once, as an empty list. The text loader
    // gives no list for the same reply.
    ASSERT_EQ(picDelegate_->calls.size(), 1u);
    EXPECT_TRUE(picDelegate_->calls[0].empty());
}

TEST_F(MenuDetailLoadersTest, EachPictureTagReadsItsOwnListAndKeys) {
    // The name comes percent-encoded and is expected decoded, numbers become text, and the first
    // of two photos is taken. The second disease lacks a symptom, a count and photos, and those
    // fields stay unset rather than empty.
    const std::string disease = R"({"code":200,"datas":[
        {"Dis":{"ID":1101,"Name":"%E7%8E%89%E7%B1%B3%E5%A4%A7%E6%96%91%E7%97%85","Symptom":"长梭形大斑","ImageCount":4},
         "Photos":[{"PhotoPath":"upload/a.jpg"},{"PhotoPath":"upload/b.jpg"}]},
        {"Dis":{"ID":1102,"Name":"小斑病"},"Photos":[]}]})";
    // For weeds "SolutionID" is the entry's main id, so 521 lands in `diseaseId` and `solutionId`
    // stays unset.
    const std::string weed =
        R"({"datas":{"ds":[{"SolutionID":521,"WeedName":"马唐","Pathogen":"禾本科","path":"w.jpg","PhotoCount":2}]}})";
    const std::string fertiliz =
        R"({"datas":{"ds":[{"ID":61,"Name":"温室黄瓜","varGrowth":"少量多次","ImaUrl":"f.jpg","PhotoCount":1}]}})";
    // Here "ID" is the main id, and "SolutionID" and "vadID" fill fields of their own; the second
    // entry has no "SolutionID" and leaves that one unset.
    const std::string soil =
        R"({"datas":{"ds":[{"ID":731,"Name":"缺氮","Point":"老叶发黄","path":"s.jpg","SolutionID":7031,"vadID":43},
        {"ID":732,"Name":"缺磷","Point":"叶色暗绿","vadID":43}]}})";
    // The list is "datas" itself, with no "ds" inside it, unlike the three replies before.
    const std::string difficult =
        R"({"datas":[{"ID":931,"Name":"裂果","abs":"水分不均","path":"d.jpg","PhotoCount":3}]})";
    // The record and its photos lie side by side as with diseases, but under other keys. The
    // second variety has no "Photos" at all, which must do no more than leave the picture unset.
    const std::string cropvar =
        R"({"datas":[{"VarInfo":{"varID":331,"Name":"普罗旺斯","varFeature":"粉果","ImageCount":2},
        "Photos":[{"ImaUrl":"v.jpg"}]},{"VarInfo":{"varID":332,"Name":"千禧"}}]})";
    // Tags 10 and 11 share one shape, and so do 13, 15 and 16. Each tag is still run on its own,
    // so a change to one of them shows.
    const struct {
        int tag;
        std::string reply;
        std::vector<PicRow> expected;
    } cases[] = {
        {10,
         disease,
         {{"玉米大斑病", "长梭形大斑", "upload/a.jpg", "4", "1101", "-", "-"},
          {"小斑病", "-", "-", "-", "1102", "-", "-"}}},
        {11,
         disease,
         {{"玉米大斑病", "长梭形大斑", "upload/a.jpg", "4", "1101", "-", "-"},
          {"小斑病", "-", "-", "-", "1102", "-", "-"}}},
        {12, weed, {{"马唐", "禾本科", "w.jpg", "2", "521", "-", "-"}}},
        {13,
         soil,
         {{"缺氮", "老叶发黄", "s.jpg", "-", "731", "43", "7031"},
          {"缺磷", "叶色暗绿", "-", "-", "732", "43", "-"}}},
        {14, fertiliz, {{"温室黄瓜", "少量多次", "f.jpg", "1", "61", "-", "-"}}},
        {15,
         soil,
         {{"缺氮", "老叶发黄", "s.jpg", "-", "731", "43", "7031"},
          {"缺磷", "叶色暗绿", "-", "-", "732", "43", "-"}}},
        {16,
         soil,
         {{"缺氮", "老叶发黄", "s.jpg", "-", "731", "43", "7031"},
          {"缺磷", "叶色暗绿", "-", "-", "732", "43", "-"}}},
        {17, difficult, {{"裂果", "水分不均", "d.jpg", "3", "931", "-", "-"}}},
        {18,
         cropvar,
         {{"普罗旺斯", "粉果", "v.jpg", "2", "331", "-", "-"}, {"千禧", "-", "-", "-", "332", "-", "-"}}},
    };
    for (const auto& c : cases) {
        const auto entries = loadPic("/ashx/p.ashx", "list", c.tag, c.reply);
        std::vector<PicRow> rows;
        for (const auto& e : entries) rows.push_back(rowOf(*e));
        // Compares whole lists, so a missing, extra or misplaced entry fails too.
        EXPECT_EQ(rows, c.expected) << "tag " << c.tag;
    }
}

TEST_F(MenuDetailLoadersTest, APictureReplyWithoutItsListGivesAnEmptyList) {
    // None of these is a refusal: the code is 200, as a number or as text, or is not there. The
    // delegate is still told, and `loadPic` checks that this happens once.
    const struct {
        int tag;
        std::string reply;
    } cases[] = {
        {10, R"({"code":200,"datas":{"Dis":{"ID":1,"Name":"x"}}})"},  // an object instead of an array
        {10, R"({"code":200,"datas":"none"})"},
        {12, R"({"code":200,"datas":[{"WeedName":"马唐"}]})"},  // no "ds"
        {17, R"({"code":"200"})"},
        {18, R"([1,2,3])"},
        {13, R"({"datas":{"ds":[1,"x",null]}})"},  // elements that are no objects make no entries
    };
    for (const auto& c : cases)
        EXPECT_TRUE(loadPic("/ashx/p.ashx", "list", c.tag, c.reply).empty()) << c.reply;
}

// A disease or a variety carries its name, description, count and id in a record of its own; an
// element whose record is no object has nothing to show or open and makes no entry (no blank row).
TEST_F(MenuDetailLoadersTest, AnElementWhoseRecordIsNoObjectMakesNoEntry) {
    // These are the tags whose elements wrap their data in a record; the key of the record and the
    // key of the photo differ by topic.
    const struct {
        int tag;
        const char* record;
        const char* photo;
    } topics[] = {{10, "Dis", "PhotoPath"}, {11, "Dis", "PhotoPath"}, {18, "VarInfo", "ImaUrl"}};
    for (const auto& t : topics) {
        const std::string r = t.record, p = t.photo;
        // One value of each JSON kind other than object. The array holds a proper-looking record,
        // to show that the loader does not look inside it.
        for (const std::string junk : {R"("x")", "5", "null", "[]", R"([{"ID":9,"Name":"假"}])", R"(true)"}) {
            // Four elements: a good one, one with the junk record but a photo, one with no record,
            // and a good one with a photo. The good records carry both "ID" and "varID", so one
            // template serves all three topics.
            const std::string reply = R"({"datas":[{")" + r +
                                      R"(":{"ID":1,"varID":1,"Name":"甲"},"Photos":[]},)"
                                      R"({")" +
                                      r + R"(":)" + junk + R"(,"Photos":[{")" + p +
                                      R"(":"upload/j.jpg"}]},)"
                                      R"({"Photos":[]},)"
                                      R"({")" +
                                      r + R"(":{"ID":2,"varID":2,"Name":"乙"},"Photos":[{")" + p +
                                      R"(":"upload/b.jpg"}]}]})";
            const auto entries = loadPic("/ashx/p.ashx", "list", t.tag, reply);
            std::vector<std::string> names;
            for (const auto& e : entries) names.push_back(e->name.value_or("-"));
            EXPECT_EQ(names, (std::vector<std::string>{"甲", "乙"})) << t.tag << " " << junk;
            ASSERT_EQ(entries.size(), 2u);
            // The photo of the skipped element must not slide onto the entry after it:
            // "upload/j.jpg" here would mean that photos and records had come apart.
            EXPECT_EQ(entries[1]->imageUrl, "upload/b.jpg") << t.tag;
            EXPECT_EQ(entries[1]->diseaseId, "2") << t.tag;
        }
    }
}

TEST_F(MenuDetailLoadersTest, EachTextTagReadsItsOwnListAndKeys) {
    // Diseases and pests: "Pid" wins over "ID".
    auto names = loadText(
        10, R"({"datas":[{"ID":10011,"Pid":1001,"Name":"烂穗病"},{"ID":1002,"Name":"小麦条锈病"}]})");
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 2u);
    EXPECT_EQ((*names)[0]->name, "烂穗病");
    EXPECT_EQ((*names)[0]->diseaseId, "1001");
    // With no "Pid" the entry falls back to "ID". In the first entry both are there, and 1001 is
    // taken over 10011.
    EXPECT_EQ((*names)[1]->diseaseId, "1002");

    // Five tags share one shape here. Tag 12 reads "ID" as its main id, while the picture loader
    // takes "SolutionID" for the same tag.
    for (int tag : {12, 13, 14, 15, 16}) {
        auto solutions = loadText(
            tag,
            R"({"datas":{"ds":[{"ID":731,"Name":"缺氮","SolutionID":7031,"vadID":43},{"ID":732,"Name":"缺磷"}]}})");
        ASSERT_TRUE(solutions) << tag;
        ASSERT_EQ(solutions->size(), 2u) << tag;
        EXPECT_EQ((*solutions)[0]->diseaseId, "731");
        EXPECT_EQ((*solutions)[0]->solutionID, "7031");
        EXPECT_EQ((*solutions)[0]->vadId, "43");
        // Keys that are absent leave the fields unset, not empty.
        EXPECT_FALSE((*solutions)[1]->solutionID);
        EXPECT_FALSE((*solutions)[1]->vadId);
    }

    // The id key is "VarID" here, with a capital letter, where the picture loader's reply has
    // "varID".
    auto grow = loadText(18, R"({"datas":[{"VarID":331,"Name":"普罗旺斯"}]})");
    ASSERT_TRUE(grow && grow->size() == 1);
    EXPECT_EQ((*grow)[0]->diseaseId, "331");
    EXPECT_EQ((*grow)[0]->name, "普罗旺斯");

    // This topic names its fields "title" and "photo". The photo's address is decoded, so "%2F"
    // becomes "/", while the keywords beside it are not.
    auto difficult = loadText(
        17,
        R"({"datas":[{"ID":931,"title":"番茄裂果","photo":"upload%2Fart%2Fa.png","keyWord":["%E8%A3%82%E6%9E%9C","水分"]}]})");
    ASSERT_TRUE(difficult && difficult->size() == 1);
    EXPECT_EQ((*difficult)[0]->name, "番茄裂果");
    EXPECT_EQ((*difficult)[0]->diseaseId, "931");
    EXPECT_EQ((*difficult)[0]->imageUrl, "upload/art/a.png");
    // Kept as they came; the tile decodes them.
    EXPECT_EQ((*difficult)[0]->keyWord, (std::vector<std::string>{"%E8%A3%82%E6%9E%9C", "水分"}));
}

TEST_F(MenuDetailLoadersTest, ATextReplyWithoutUsableEntriesGivesNone) {
    // All five are successes with nothing to list, and the delegate is told so with an unset
    // value. Even the text "null" counts as nothing.
    for (const std::string reply :
         {R"({"code":200,"datas":[]})", R"({"code":200,"datas":""})", R"({"code":200,"datas":{}})",
          R"({"code":200,"datas":"null"})", R"({"code":200})"}) {
        EXPECT_FALSE(loadText(10, reply)) << reply;
    }
    // A text long enough but no list: an empty list.
    auto odd = loadText(10, R"({"datas":"server busy"})");
    // Present but empty, which is not the same as unset: the four letters of "null" above give no
    // list, the eleven characters of "server busy" an empty one.
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->empty());
}

// A refusal comes with HTTP 200 and a code other than 200. It goes to the failure method of the
// delegate, even when the reply has an empty "datas" beside the code.
TEST_F(MenuDetailLoadersTest, ARefusalIsALoadThatFailedWithTheServersReasonNeverAnEmptyList) {
    // The code may be text or a number. The reason is read from "message" or from the key spelled
    // "messge", and is empty when neither is there.
    const struct {
        const char* reply;
        const char* reason;
    } cases[] = {
        {R"({"code":"500","message":"服务器繁忙","datas":[]})", "服务器繁忙"},
        {R"({"code":-1,"messge":"参数错误"})", "参数错误"},
        {R"({"code":"404"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server().setReply("/ashx/p.ashx", "list", c.reply);
        // Failures add up over the cases, so each turn expects just one more than before.
        const size_t failed = picDelegate_->failures.size();
        pic_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "list"}}, 10);
        settle();
        ASSERT_EQ(picDelegate_->failures.size(), failed + 1);
        EXPECT_TRUE(picDelegate_->failures.back().isRefusal());
        EXPECT_EQ(picDelegate_->failures.back().message, c.reason);
    }
    EXPECT_TRUE(picDelegate_->calls.empty()) << "no list came";
    // A network failure is no refusal.
    server().setReply("/ashx/p.ashx", "list", sampleserver::Reply{500, "down"});
    // An HTTP 500 is reported through the same method but is not marked as a refusal. The failures
    // recorded before it are all refusals, so the last one can pass only if a new one came.
    pic_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "list"}}, 10);
    settle();
    ASSERT_FALSE(picDelegate_->failures.empty());
    EXPECT_FALSE(picDelegate_->failures.back().isRefusal());
}

// Looks only at delivered lists. A failed picture load can still reach the failure method, as the
// test before shows.
TEST_F(MenuDetailLoadersTest, FailuresAndTagsWithoutATransformationTellNobody) {
    // The body would be a proper empty list, so it is the status 500 alone that keeps it from the
    // delegate.
    server().setReply("/ashx/p.ashx", "busy", sampleserver::Reply{500, R"({"datas":[]})"});
    server().setReply("/ashx/p.ashx", "html", "<html>error</html>");
    server().setReply("/ashx/p.ashx", "list", R"({"datas":[{"ID":1,"Name":"x"}]})");
    pic_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "busy"}}, 10);
    pic_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "html"}}, 17);
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "busy"}}, 10);
    settle();
    // The tags 10 to 18 are the ones the tests above use; 9 and 19 lie just outside. The reply is
    // a good list, so the silence is due to the tag.
    for (int tag : {9, 19, 0}) {
        pic_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "list"}}, tag);
        text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "list"}}, tag);
        settle();
    }
    // The switch belongs to the shared client, not to this test, so it is turned back once the
    // request has settled. Tag and reply are good here, which leaves being offline as the only
    // cause.
    HttpClient::shared().setOffline(true);
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/p.ashx"), {{"action", "list"}}, 10);
    settle();
    HttpClient::shared().setOffline(false);
    EXPECT_TRUE(picDelegate_->calls.empty());
    EXPECT_TRUE(textDelegate_->calls.empty());
}

TEST_F(MenuDetailLoadersTest, OnlyTheReplyOfTheLatestLoadReachesTheDelegate) {
    // Both loads use the same handler and action, and the "tab" parameter decides which reply is
    // theirs. The name that arrives thus shows which load it came from.
    server().setReplyWhen("/ashx/t.ashx", "list", "tab", "11",
                          sampleserver::Reply{200, R"({"datas":[{"ID":1,"Name":"学名"}]})"});
    server().setReplyWhen("/ashx/t.ashx", "list", "tab", "12",
                          sampleserver::Reply{200, R"({"datas":[{"ID":2,"Name":"别名"}]})"});
    server().holdReplies(true);
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}, {"tab", "11"}}, 10);
    // Waiting until the server holds the first request before sending the second fixes their
    // numbers: 0 is the older, 1 the newer.
    ASSERT_TRUE(server().waitForHeld(1));
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}, {"tab", "12"}}, 10);
    ASSERT_TRUE(server().waitForHeld(2));
    // Taken after the second load, and compared again once both replies are in: starting a load
    // may move the number, a reply must not.
    const unsigned latest = text_->generation();

    // The older reply first: dropped, the newer one still comes.
    server().release(0);
    server().release(1);
    settle();
    // Two replies were answered but one delivery was made, and it carries the name of the newer
    // load.
    ASSERT_EQ(textDelegate_->calls.size(), 1u);
    ASSERT_TRUE(textDelegate_->calls[0]);
    EXPECT_EQ((*textDelegate_->calls[0])[0]->name, "别名");
    EXPECT_EQ(text_->generation(), latest);

    // The newer reply first and the older one late: the late one changes nothing.
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}, {"tab", "11"}}, 10);
    // The count of held requests goes on from the first half, so these two are numbers 2 and 3.
    ASSERT_TRUE(server().waitForHeld(3));
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}, {"tab", "12"}}, 10);
    ASSERT_TRUE(server().waitForHeld(4));
    server().release(3);
    // `settle` would not do here, because the older request is still held; waiting for the second
    // delivery makes sure that the newer reply is fully handled first.
    waitUntil([&] { return textDelegate_->calls.size() == 2; });
    server().release(2);
    // Lets the late reply arrive before the count is checked. Without it the check could pass
    // simply because nothing had come yet.
    settle();
    EXPECT_EQ(textDelegate_->calls.size(), 2u);
    EXPECT_EQ((*textDelegate_->calls[1])[0]->name, "别名");
    server().holdReplies(false);
}

// Two loaders with one delegate (a screen's names and aliases): each reply comes, whatever the order,
// and names the loader that asked, so the delegate fills that loader's list.
TEST_F(MenuDetailLoadersTest, EachReplyNamesTheLoaderThatAsked) {
    // Shares the delegate but is a loader of its own, so its newer load must not make the reply
    // for `text_` count as replaced.
    auto aliases = std::make_shared<MenuDetailTextModel>();
    aliases->setDelegate(textDelegate_);
    server().setReply("/ashx/t.ashx", "list", R"({"datas":[{"ID":1,"Name":"学名"}]})");
    server().setReply("/ashx/t.ashx", "nick", R"({"datas":[{"ID":2,"Name":"别名"}]})");
    server().holdReplies(true);
    text_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}}, 10);
    ASSERT_TRUE(server().waitForHeld(1));
    aliases->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "nick"}}, 10);
    ASSERT_TRUE(server().waitForHeld(2));
    server().release(1);
    // Makes the aliases' delivery the first item before the other reply is let go, so the order
    // checked below is certain.
    waitUntil([&] { return textDelegate_->calls.size() == 1; });
    server().release(0);
    server().holdReplies(false);
    settle();
    ASSERT_EQ(textDelegate_->calls.size(), 2u);
    // The aliases were asked for second but answered first, so order of arrival alone would not
    // tell the delegate whose list it got.
    EXPECT_EQ(textDelegate_->loaders, (std::vector<const MenuDetailTextModel*>{aliases.get(), text_.get()}));
    EXPECT_EQ((*textDelegate_->calls[0])[0]->name, "别名");
    EXPECT_EQ((*textDelegate_->calls[1])[0]->name, "学名");
}

TEST_F(MenuDetailLoadersTest, ALoaderGoneBeforeItsReplyTellsNobody) {
    server().setReply("/ashx/t.ashx", "list", R"({"datas":[{"ID":1,"Name":"x"}]})");
    server().holdReplies(true);
    pic_->requestHttpDataWithUrl_params_btnTag(url("/ashx/t.ashx"), {{"action", "list"}}, 17);
    // The request has to have reached the server before the loader goes, so that a reply is truly
    // on its way to a loader that is no more.
    ASSERT_TRUE(server().waitForHeld(1));
    pic_.reset();
    server().holdReplies(false);
    settle();
    // Tag and reply would give a list if the loader were still there, so an empty record means
    // that the pending request neither kept it alive nor called its delegate.
    EXPECT_TRUE(picDelegate_->calls.empty());
}

}  // namespace
