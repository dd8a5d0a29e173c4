// The registration result list and a record's detail against the sample server: which request each
// kind sends, the rows, the empty and failed replies, and the three detail views.

#include <fstream>
#include <iterator>

#include "common/failure_hint.h"
#include "crops/fertiliz_result_detail_view.h"
#include "crops/pesticide_result_detail_view.h"
#include "crops/query_and_pesticide_scenes.h"
#include "crops/query_result_detail_vc.h"
#include "crops/query_result_vc.h"
#include "crops/seed_result_detail_view.h"
#include "crops_fixture.h"
#include "platform/ui/text/text_measurer.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Lists and details of the three kinds go to this one address, and the action tells them apart.
// The reply files follow the same shape: ashx/Cert.ashx/seed.json answers the action seed.
constexpr const char* kCert = "/ashx/Cert.ashx";

// Wraps the records as datas.ds and sets no code. Lists built with it still load, so a reply
// without a code counts as answered, just as one with code 200 does.
std::string listReply(const Json& records) {
    return writeJson(Json{{"datas", {{"ds", records}}}});
}

// IDs are written as numbers and start at 7001, registration numbers at PD20152001: for i = 2 the
// record holds ID 7002 and PD20152002. Tests rely on both to tell rows apart and to see the ID
// turned into text.
Json pesticideRecords(int count) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"ID", 7000 + i},
                        {"registerid", "PD2015" + std::to_string(2000 + i)},
                        {"productionname", "吡虫啉可湿性粉剂"},
                        {"content", "吡虫啉 10%"},
                        {"companyname", "山东禾丰农化有限公司"},
                        {"mainContent", "10%"}});
    return list;
}

// Tests open a controller, let the reply come in and then read its views. A test that runs several
// cases ends each with ui_.reset(), so that texts left on the previous screen cannot satisfy the
// checks of the next.
class QueryResultTest : public CropsScreenTest {
  protected:
    // Reads to the end of the file in one go. A file that cannot be opened gives an empty string,
    // not an error.
    std::string readDataFile(const std::string& relative) const {
        std::ifstream in(dataFolder() / relative);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The base class sets up first; the scenes are then registered before the test body creates a
    // controller.
    void SetUp() override {
        CropsScreenTest::SetUp();
        registerQueryAndPesticideScenes();
    }
    // Type and inputs are in place before launch, because the request is built from what the
    // controller holds when its screen comes up. The default for set is an empty function, which
    // tests false, so openList(type) alone skips that step.
    std::shared_ptr<QueryResultVC> openList(const std::string& type,
                                            const std::function<void(QueryResultVC&)>& set = {}) {
        list_ = ViewControllerBase::create<QueryResultVC>();
        list_->setType(type);
        if (set) set(*list_);
        launch(list_);
        return list_;
    }
    // The wait looks for the indicator's absence, so it belongs after openList, when the search
    // has begun. Running until idle then lets the changes the reply caused settle before anything
    // is read.
    void waitForReply() {
        // The waiting indicator goes once the reply (or the failure) has been handled.
        waitUntil([&] { return !ui().exists(Query::text("正在查询...")); });
        ui().runUntilIdle();
    }
    // The wait ends at the first subview of whatever type, so callers still ask detailView which
    // view was put up.
    std::shared_ptr<QueryResultDetailVC> openDetail(const std::string& id, const std::string& type) {
        auto detail = ViewControllerBase::create<QueryResultDetailVC>();
        detail->setRegisterId(id);
        detail->setType(type);
        launch(detail);
        waitUntil([&] { return !detail->view()->subviews().empty(); });
        ui().runUntilIdle();
        return detail;
    }
    // Looks through the direct subviews only and returns the first one of type V, or null. A null
    // result is used as well, to show that no record view was put up after a failure.
    template <class V>
    std::shared_ptr<V> detailView(QueryResultDetailVC& detail) {
        for (const auto& view : detail.view()->subviews())
            if (auto typed = std::dynamic_pointer_cast<V>(view)) return typed;
        return nullptr;
    }

    // Replaced by each openList, so it refers to the list opened last. Being a shared pointer, it
    // keeps that controller alive for the checks.
    std::shared_ptr<QueryResultVC> list_;
};

// One set of inputs goes to all the kinds, and each must pick its own and name them its own way:
// the text given to setContent leaves as content for pesticide but as productionname for fertiliz,
// and seed does not have it among its expected parameters.
TEST_F(QueryResultTest, EachKindSendsItsOwnRequestWithItsInputs) {
    struct Case {
        std::string type;
        std::string action;
        // Names and values the request must carry. They are looked up one at a time, so order does
        // not matter here and parameters not listed are not compared.
        std::vector<std::pair<std::string, std::string>> params;
    };
    // The last two cases fix the fallback: an empty type and Pesticide with a capital P both send
    // the action seed, so the type is matched by exact spelling. EntName is expected empty because
    // the inputs below include nothing for it.
    const Case cases[] = {
        {"pesticide",
         "pesticide",
         {{"pagSize", "50"},
          {"pagIndex", "1"},
          {"content", "吡虫啉"},
          {"companyname", "禾丰"},
          {"registerid", "PD2015"},
          {"crop", "小麦"},
          {"ControlObject", "蚜虫"}}},
        {"fertiliz",
         "fertiliz",
         {{"pagSize", "50"},
          {"pagIndex", "1"},
          {"flag", "1"},
          {"productionname", "吡虫啉"},
          {"companyname", "禾丰"},
          {"registerid", "PD2015"}}},
        {"seed",
         "seed",
         {{"crop", "玉米"}, {"BreedName", "郑单958"}, {"AuditNo", "国审玉"}, {"EntName", ""}}},
        {"", "seed", {{"crop", "玉米"}, {"EntName", ""}}},
        {"Pesticide", "seed", {{"crop", "玉米"}, {"EntName", ""}}},
    };
    for (const auto& c : cases) {
        server().clearReplies();
        openList(c.type, [](QueryResultVC& vc) {
            vc.setContent("吡虫啉");
            vc.setFlag("1");
            vc.setCompanyName("禾丰");
            vc.setRegisterId("PD2015");
            vc.setCropObj("小麦");
            vc.setControlObject("蚜虫");
            vc.setCropName("玉米");
            vc.setBreedName("郑单958");
            vc.setAuditNo("国审玉");
        });
        waitForReply();
        // Requests are picked by address and action; if a kind sent the wrong action this list
        // would be empty, and the ASSERT that follows stops before requests[0] is read.
        const auto requests = server().requestsTo(kCert, c.action);
        ASSERT_EQ(requests.size(), 1u) << "type \"" << c.type << "\"";
        for (const auto& [name, value] : c.params)
            EXPECT_EQ(requests[0].param(name), value) << c.type << " " << name;
        // Counts requests of whatever action, so a second page or a stray call under another name
        // would show up too.
        EXPECT_EQ(server().requests().size(), 1u) << "one request, no second page";
        ui_.reset();
        // The counts above are exact, so the log has to start empty for the next type.
        server().clearRequests();
    }
}

// Fifty records fill a page exactly, since pagSize is 50. That is the case where a list that loads
// further pages would ask for the next one.
TEST_F(QueryResultTest, FiftyRecordsAreNumberedAndNoFurtherPageIsAsked) {
    writeDataFile("ashx/Cert.ashx/pesticide.json", listReply(pesticideRecords(50)));
    // Holding the reply keeps the search pending, so the waiting indicator can be checked without
    // racing the answer. The hold must be in place before openList sends the request, and
    // waitForHeld confirms that it has arrived.
    server().holdReplies(true);
    openList("pesticide");
    ASSERT_TRUE(server().waitForHeld(1));
    EXPECT_TRUE(ui().exists(Query::text("正在查询...")));
    server().releaseAll();
    waitForReply();
    EXPECT_EQ(list_->title(), "查询结果");
    EXPECT_EQ(list_->recordCount(), 50u);
    auto table = list_->companyList();
    // The list fills the screen less 65 points of height: 667 - 65 = 602. At 90 points a row,
    // fewer than seven rows fit, which is why the cells below are reached by scrolling.
    EXPECT_EQ(table->frame(), Rect(0, 0, 375, 667 - 65));
    EXPECT_EQ(table->rowHeight(), 90);
    // Rows 8 and 9 lie on either side of the change from a padded number to a plain one (09, 10);
    // 0 and 49 are the two ends (01, 50).
    for (size_t row : {0u, 8u, 9u, 49u}) {
        auto cell = std::dynamic_pointer_cast<QueryResultCell>(ui().scrollToRow(table, {0, row}));
        ASSERT_TRUE(cell);
        char expected[24];
        std::snprintf(expected, sizeof expected, "%02zu", row + 1);
        EXPECT_EQ(cell->index()->text(), expected);
        EXPECT_EQ(cell->companyName()->text(), "山东禾丰农化有限公司");
        // Row 0 shows PD20152001 and row 49 PD20152050, so a reused cell that kept an earlier
        // record's text would fail here.
        EXPECT_EQ(cell->regsiterId()->text(), "登记证号:PD2015" + std::to_string(2001 + row));
        // The text is mainContent followed by productionname with nothing between them. The
        // record's content field, which also names the ingredient, is not part of it.
        EXPECT_EQ(cell->component()->text(), "10%吡虫啉可湿性粉剂");
    }
    // A second of UI time gives a delayed second request the chance to go out before the requests
    // are counted.
    ui().advance(1);
    EXPECT_EQ(server().requestsTo(kCert, "pesticide").size(), 1u);
    EXPECT_TRUE(list_->toastLable()->isHidden());
}

TEST_F(QueryResultTest, FertiliserAndSeedRowsShowTheirOwnFields) {
    // The record holds both register, a date, and registerid. The row has to show the latter after
    // its caption.
    writeDataFile("ashx/Cert.ashx/fertiliz.json",
                  listReply(Json::array({{{"ID", 81},
                                          {"register", "2014-06-12"},
                                          {"registerid", "农肥(2014)准字7821号"},
                                          {"companyname", "山东沃丰肥业有限公司"},
                                          {"productionname", "大量元素水溶肥料"}}})));
    openList("fertiliz");
    waitForReply();
    EXPECT_TRUE(ui().exists(Query::text("登记证号:农肥(2014)准字7821号")));
    EXPECT_TRUE(ui().exists(Query::text("大量元素水溶肥料")));
    ui_.reset();

    // EntName takes the place companyname has in the other two kinds, and AuditNo that of
    // registerid, with its own caption. BreedName is a JSON number on purpose.
    writeDataFile("ashx/Cert.ashx/seed.json", listReply(Json::array({{{"ID", 91},
                                                                      {"EntName", "河南省农业科学院"},
                                                                      {"AuditNo", "国审玉20000009"},
                                                                      {"BreedName", 958}}})));
    openList("seed");
    waitForReply();
    EXPECT_TRUE(ui().exists(Query::text("河南省农业科学院")));
    EXPECT_TRUE(ui().exists(Query::text("审定证号:国审玉20000009")));
    EXPECT_TRUE(ui().exists(Query::text("958")));  // BreedName written as text
}

TEST_F(QueryResultTest, AnEmptyListShowsTheNoticeForALittleWhile) {
    // Both forms are successful answers with an empty list, one without a code and one with code
    // 200, and must look the same to the user.
    for (const char* reply : {R"({"datas":{"ds":[]}})", R"({"code":"200","datas":{"ds":[]}})"}) {
        writeDataFile("ashx/Cert.ashx/seed.json", reply);
        openList("seed");
        waitForReply();
        auto notice = list_->toastLable();
        EXPECT_FALSE(notice->isHidden()) << reply;
        EXPECT_EQ(notice->text(), "暂 未 查 询 到 数 据");
        EXPECT_EQ(notice->frame(), Rect(0, 0, 375, 30));
        EXPECT_EQ(list_->companyList()->numberOfRowsInSection(0), 0u);
        // The notice is still up after 0.75 s and gone after 0.85 s, counted from the end of
        // waitForReply. A change to its duration has to stay between the two or move these
        // numbers.
        ui().advance(0.75);
        EXPECT_FALSE(notice->isHidden()) << reply;
        ui().advance(0.1);
        EXPECT_TRUE(notice->isHidden()) << reply;
        ui_.reset();
    }
}

TEST_F(QueryResultTest, AFailedRequestSaysTheNetworkFailed) {
    // An HTTP error, a body that is no JSON object (a Wi-Fi's sign-in page, a number no double
    // holds), and a "200" that carries no list: no list read, not an empty one ("nothing found" would
    // read as "not registered").
    const sampleserver::Reply replies[] = {
        {500, "{}"},
        {200, "<html><body>请先登录 Wi-Fi</body></html>", "text/html"},
        {200, R"({"datas":{"ds":[{"ID":1e999}]}})"},
        {200, R"({"code":"200"})"},
        {200, R"({"code":"200","datas":null})"},
        {200, R"({"code":"200","datas":{"ds":{"ID":1}}})"},
    };
    // The last three replies have HTTP status 200 and code 200, yet hold no list at three
    // different depths: datas is absent, datas is null, or ds is an object where an array is
    // needed.
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.body);
        server().setReply(kCert, "fertiliz", reply);
        openList("fertiliz");
        waitForReply();
        EXPECT_TRUE(ui().exists(Query::text("网络出现故障")));
        EXPECT_TRUE(list_->toastLable()->isHidden());
        EXPECT_EQ(list_->recordCount(), 0u);
        EXPECT_TRUE(ui().exists(Query::text("点击重试")));
        ui_.reset();
    }
}

TEST_F(QueryResultTest, ARefusedSearchIsSaidAsAFailureWithARetryNeverAsNothingFound) {
    // In an authenticity check "nothing found" reads as "not registered": only a search the server
    // answered may say it.
    const struct {
        const char* reply;
        // The text comes from message or, in the second case, from the key spelled messge; with
        // neither, a fixed text stands in.
        const char* said;
    } cases[] = {
        {R"({"code":"500","message":"查询服务维护中"})", "查询服务维护中"},
        {R"({"code":-1,"messge":"参数错误","datas":{"ds":[]}})", "参数错误"},
        {R"({"code":"404"})", "查询失败"},
    };
    // A refusal is decided by the code, given as text or as a number, before the list is looked
    // at: the second case carries an empty ds and still must not show the empty notice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server().setReply(kCert, "pesticide", c.reply);
        openList("pesticide");
        waitForReply();
        EXPECT_TRUE(list_->toastLable()->isHidden()) << "never 暂 未 查 询 到 数 据";
        auto hint = failureHintIn(*list_->view());
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text(), c.said);
        // The hint covers exactly the area of the table, so the failure stands where the rows
        // would be.
        EXPECT_EQ(hint->frame(), list_->companyList()->frame());
        // A tap asks again; the server now answers.
        server().setReply(kCert, "pesticide",
                          R"({"code":200,"datas":{"ds":[{"ID":71,"companyname":"某某农化"}]}})");
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        waitUntil([&] { return list_->recordCount() == 1; });
        ui().runUntilIdle();
        // The hint must leave once the retry succeeds, or it would lie over the new row. The two
        // requests counted next are the first search and the one the tap caused.
        EXPECT_FALSE(failureHintIn(*list_->view()));
        EXPECT_EQ(server().requestsTo(kCert, "pesticide").size(), 2u);
        server().clearRequests();
        ui_.reset();
    }
}

TEST_F(QueryResultTest, OnlyTheDetailControlOpensTheRecordWithItsIdAsText) {
    writeDataFile("ashx/Cert.ashx/pesticide.json", listReply(pesticideRecords(2)));
    writeDataFile("ashx/Cert.ashx/pesticideshow.json", R"({"datas":{"companyname":"山东禾丰农化有限公司"}})");
    openList("pesticide");
    waitForReply();
    // Taps the text of the second row, not its control. The navigation stack must still hold the
    // list alone.
    ui().tap(Query::text("登记证号:PD20152002"));
    EXPECT_EQ(nav()->viewControllers().size(), 1u) << "a tap on the row opens nothing";

    auto cell =
        std::dynamic_pointer_cast<QueryResultCell>(list_->companyList()->cellForRowAtIndexPath({0, 1}));
    ui().tap(cell->detailControl());
    auto detail = std::dynamic_pointer_cast<QueryResultDetailVC>(nav()->topViewController());
    ASSERT_TRUE(detail);
    // The record's ID is the number 7002; the detail receives it as text. The list's type
    // pesticide becomes pesticideshow, which serves both as the detail's type and as the action it
    // sends.
    EXPECT_EQ(detail->registerId(), "7002");
    EXPECT_EQ(detail->type(), "pesticideshow");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    waitUntil([&] { return server().requestsTo(kCert, "pesticideshow").size() == 1; });
    EXPECT_EQ(server().requestsTo(kCert, "pesticideshow")[0].param("ID"), "7002");
}

TEST_F(QueryResultTest, FertiliserAndSeedRecordsOpenTheirOwnDetails) {
    const struct {
        const char* type;
        const char* file;
        // The detail types do not follow one spelling, FertilizShow against seedshow, and they are
        // compared exactly.
        const char* detailType;
    } cases[] = {{"fertiliz", "ashx/Cert.ashx/fertiliz.json", "FertilizShow"},
                 {"seed", "ashx/Cert.ashx/seed.json", "seedshow"}};
    for (const auto& c : cases) {
        // The single record carries companyname and EntName together, so the same reply serves
        // both kinds. The row is then opened by calling the list's method with its index path,
        // without a tap.
        writeDataFile(
            c.file, listReply(Json::array({{{"ID", 55}, {"companyname", "某公司"}, {"EntName", "某单位"}}})));
        openList(c.type);
        waitForReply();
        list_->showDetailViewWithIndexPath({0, 0});
        auto detail = std::dynamic_pointer_cast<QueryResultDetailVC>(nav()->topViewController());
        ASSERT_TRUE(detail) << c.type;
        EXPECT_EQ(detail->registerId(), "55");
        EXPECT_EQ(detail->type(), c.detailType);
        ui_.reset();
    }
}

// --- the detail ---

TEST_F(QueryResultTest, ARowIsAsHighAsTheLargestOfItsThreeMeasuredTexts) {
    const std::string longText = "于盲蝽低龄若虫发生盛期均匀喷雾，每隔七天喷一次，连喷两到三次";
    // In record 1 only the crop name is long, in record 2 the dosage is twice as long as the
    // control object, and record 3 has no dosage. The heights below therefore show which texts are
    // measured and that the largest wins.
    const Json datas = {
        {"PestInfo",
         Json::array(
             {{{"Crop", "棉花"}, {"ControlObject", "盲蝽"}, {"Dosage", "7.5克/亩"}, {"Method", longText}},
              {{"Crop", longText}, {"ControlObject", "蚜虫"}, {"Dosage", "5克/亩"}, {"Method", "喷雾"}},
              {{"Crop", "小麦"},
               {"ControlObject", longText},
               {"Dosage", longText + longText},
               {"Method", "喷雾"}},
              {{"Crop", "水稻"}, {"ControlObject", longText}, {"Method", "喷雾"}}})}};
    // No screen is launched in this test, so the size is set by hand. It must come before the
    // conversion, because texts are measured against a quarter of the screen width: 375 / 4 =
    // 93.75.
    Screen::setSize({375, 667});
    auto converted = QueryPesticdeResultDetailModel::modelTransformationWithResponseObj(&datas);
    ASSERT_EQ(converted.DataArr.size(), 4u);
    const auto height = [](const std::string& text) {
        return QueryPesticdeResultDetailModel::getCellHeightWithContent(text);
    };
    const double oneLine = height("喷雾");
    EXPECT_NEAR(oneLine, TextMeasurer::shared().boundingSize("喷雾", Font::systemFont(14), 375.0 / 4).height,
                1e-9);
    // Makes sure the long text really wraps to more than two lines; otherwise the comparisons
    // below could pass with equal heights.
    EXPECT_GT(height(longText), 2 * oneLine);
    EXPECT_EQ(converted.DataArr[0]->cellHeight, height(longText));
    EXPECT_EQ(converted.DataArr[1]->cellHeight, oneLine) << "the crop name is not measured";
    EXPECT_EQ(converted.DataArr[2]->cellHeight, height(longText + longText));
    EXPECT_EQ(converted.DataArr[3]->cellHeight, height(longText)) << "a missing dosage measures 0";
    EXPECT_EQ(converted.DataArr[1]->cropName, longText);
    EXPECT_EQ(QueryPesticdeResultDetailModel::getCellHeightWithContent(std::nullopt), 0);
}

TEST_F(QueryResultTest, APesticideRecordShowsItsLinesUsesRemarkAndTabs) {
    // The suffix @ID=71 ties this reply to a request whose ID is 71, the one openDetail sends
    // below.
    writeDataFile("ashx/Cert.ashx/pesticideshow@ID=71.json", R"({"datas":{
        "ID":71,"registerid":"PD20152061","productionname":"吡虫啉可湿性粉剂","Toxicity":"低毒","mainContent":"10%",
        "content":"吡虫啉 10%","StartDate":"2015-09-23T00:00:00","EndDate":"2020-09-23","DosageForm":"可湿性粉剂",
        "zhu2":"","companyname":"山东禾丰农化有限公司","FirstAid":"误服立即就医。","Performance":"内吸性杀虫剂。",
        "Note":"对蜜蜂有毒，花期禁用。\n不可与碱性农药混用。\n安全间隔期20天。\n每季最多使用2次。",
        "PestInfo":[{"Crop":"小麦","ControlObject":"蚜虫","Dosage":"15-20克/亩","Method":"喷雾"},
                    {"Crop":"水稻","ControlObject":"稻飞虱","Dosage":"20-30克/亩","Method":"喷雾"}]}})");
    auto detail = openDetail("71", "pesticideshow");
    EXPECT_EQ(detail->title(), "详情");
    auto view = detailView<PesticideResultDetailView>(*detail);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleView()->titleName(), "山东禾丰农化有限公司");
    EXPECT_EQ(view->registerid()->text(), "登记证号: PD20152061");
    // Here the two parts are joined with a space, unlike in the list's row.
    EXPECT_EQ(view->mainContent()->text(), "10% 吡虫啉可湿性粉剂");
    EXPECT_EQ(view->date()->text(), "有效期: 2015-09-23至2020-09-23") << "a date without T shows whole";
    EXPECT_EQ(view->zhu()->text(), "注 ") << "an empty remark keeps its red 注 and space";
    EXPECT_TRUE(ui().exists(Query::text("稻飞虱")));
    // The expected height is the sum of both measured rows plus 30. Checking the model first
    // avoids indexing an empty dataSouce when no record was read. The table adds 48 for its
    // header, which is all that remains when a pesticide has no uses.
    const double rows =
        detail->pesticModel() ? view->dataSouce()[0]->cellHeight + view->dataSouce()[1]->cellHeight + 30 : 0;
    EXPECT_EQ(view->cellHeight(), rows);
    EXPECT_EQ(view->tableView()->frame().height(), rows + 48);
    EXPECT_EQ(view->tableView()->frame().minY(), view->date()->frame().maxY());
    EXPECT_EQ(view->spaceLine()->frame().minY(), view->tableView()->frame().maxY());

    // The tabs: performance, precautions, first aid; the content follows the text's height.
    EXPECT_EQ(view->bottomLable()->text(), "内吸性杀虫剂。");
    // Kept as a reference: the four-line precautions must make the content taller, and the
    // one-line first aid text must bring it back to this height.
    const double shortContent = view->contentSize().height;
    EXPECT_NEAR(shortContent, view->bottomLable()->frame().maxY() + 10, 1e-9);
    ui().tap(Query::text("注意事项"));
    EXPECT_EQ(view->bottomLable()->text(),
              "对蜜蜂有毒，花期禁用。\n不可与碱性农药混用。\n安全间隔期20天。\n每季最多使用2次。");
    EXPECT_GT(view->contentSize().height, shortContent);
    ui().tap(Query::text("中毒急救"));
    EXPECT_EQ(view->bottomLable()->text(), "误服立即就医。");
    EXPECT_NEAR(view->contentSize().height, shortContent, 1e-9);
}

TEST_F(QueryResultTest, APesticideWithoutUsesShowsOnlyTheTableHeader) {
    // PestInfo is missing altogether here. The table then keeps its 48 points of header, without
    // the 30 that rows bring, and the lines below it move up against it.
    writeDataFile("ashx/Cert.ashx/pesticideshow.json",
                  R"({"datas":{"companyname":"某公司","zhu2":"仅限登记作物使用。"}})");
    auto detail = openDetail("9", "pesticideshow");
    auto view = detailView<PesticideResultDetailView>(*detail);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->dataSouce().empty());
    EXPECT_EQ(view->tableView()->frame().height(), 48);
    EXPECT_EQ(view->spaceLine()->frame().minY(), view->tableView()->frame().maxY());
    EXPECT_NEAR(view->zhu()->frame().minY(), view->spaceLine()->frame().maxY() + 10, 1e-9);
    EXPECT_EQ(view->zhu()->text(), "注 仅限登记作物使用。");
}

TEST_F(QueryResultTest, AFertiliserShowsFiveLinesAndAMicrobialProductSix) {
    const char* record =
        R"({"datas":{"ID":81,"registerid":"农肥(2014)准字7821号","companyname":"山东沃丰肥业有限公司",
        "productionname":"大量元素水溶肥料","productionshape":"固体","technologystandard":"N+P2O5+K2O≥50%",
        "cropfit":"番茄、黄瓜","StrainName":"枯草芽孢杆菌","flag":%s}})";
    // The flag counts the same as text or as a number, which the two forms of 2 check. The record
    // names a strain in each case, so the sixth line depends on the flag and not on whether the
    // field is there.
    for (const auto& [flag, lines] :
         std::vector<std::pair<std::string, size_t>>{{"\"2\"", 5}, {"2", 5}, {"\"1\"", 6}}) {
        char body[1024];
        std::snprintf(body, sizeof body, record, flag.c_str());
        writeDataFile("ashx/Cert.ashx/FertilizShow.json", body);
        auto detail = openDetail("81", "FertilizShow");
        auto view = detailView<FertilizResultDetailView>(*detail);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->frame(), Rect(0, 0, 375, 667));
        EXPECT_EQ(view->titleView()->titleName(), "山东沃丰肥业有限公司");
        // A label counts only if it has text and some height, so a line folded to an empty frame
        // is not taken as shown even if its text was set.
        size_t shown = 0;
        for (const auto& label : {view->registerNO(), view->productionname(), view->productionshape(),
                                  view->strainName(), view->technologystandard(), view->cropfit()})
            if (!label->text().empty() && label->frame().height() > 0) ++shown;
        EXPECT_EQ(shown, lines) << flag;
        // With five lines the strain label has an empty frame and the next line closes the gap,
        // sitting 10 points under the product shape.
        if (lines == 5) {
            EXPECT_EQ(view->strainName()->frame(), Rect()) << flag;
            EXPECT_NEAR(view->technologystandard()->frame().minY(),
                        view->productionshape()->frame().maxY() + 10, 1e-9);
        } else {
            EXPECT_EQ(view->strainName()->text(), "有效菌种名称: 枯草芽孢杆菌");
        }
        EXPECT_EQ(view->cropfit()->text(), "适应作物/区域: 番茄、黄瓜");
        ui_.reset();
    }
}

TEST_F(QueryResultTest, TheSeedViewIsTitledAsAnApprovalWhateverTheRecordHolds) {
    // The record also holds a companyname, which titles the other two detail views; the seed view
    // must ignore it and keep its fixed title. The reply is then copied under another action's
    // name, because the type is sent as the action.
    writeDataFile("ashx/Cert.ashx/seedshow.json",
                  R"({"datas":{"ID":91,"CropName":"玉米","BreedName":"郑单958",
        "AuditNo":"国审玉20000009","EntName":"河南省农业科学院","companyname":"别的名称",
        "IsTrans":"否，经农业部转基因检测中心检测不含任何已知转基因成分，可在全国适宜地区推广种植",
        "FitArea":"黄淮海夏玉米区。","YieldFeatures":"平均亩产577.3千克。","Features":"株型紧凑，耐密植。"}})");
    // Any type but the pesticide and fertiliser ones shows the seed view (it is also the action sent).
    writeDataFile("ashx/Cert.ashx/whatever.json", readDataFile("ashx/Cert.ashx/seedshow.json"));
    auto detail = openDetail("91", "whatever");
    auto view = detailView<SeedResultDetailView>(*detail);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleView()->titleName(), "审定详情");
    EXPECT_EQ(view->cropName()->text(), "作物种类: 玉米");
    EXPECT_EQ(view->entName()->text(), "申请单位: 河南省农业科学院");
    EXPECT_EQ(view->IsTrans()->frame().height(), 20) << "one line, however long";
    EXPECT_EQ(view->IsTrans()->numberOfLines(), 1);
    // The first tab is open from the start and shows FitArea; the taps below switch to
    // YieldFeatures and Features.
    EXPECT_EQ(view->bottomLable()->text(), "黄淮海夏玉米区。");
    ui().tap(Query::text("产量表现"));
    EXPECT_EQ(view->bottomLable()->text(), "平均亩产577.3千克。");
    ui().tap(Query::text("特征特性"));
    EXPECT_EQ(view->bottomLable()->text(), "株型紧凑，耐密植。");
}

TEST_F(QueryResultTest, AFailedOrRefusedDetailRequestSaysSoInPlaceOfABlankRecordAndATapAsksAgain) {
    const struct {
        sampleserver::Reply reply;
        // A refusal shows the server's text or a fixed one, while an HTTP error or a 200 without a
        // record shows the network text. The detail's fixed texts differ from those of the list.
        const char* said;
    } cases[] = {
        {{500, "{}"}, "网络失去连接"},
        {{200, R"({"code":"500","messge":"记录不存在"})"}, "记录不存在"},
        {{200, R"({"code":"-1"})"}, "加载失败"},
        {{200, R"({"code":200})"}, "网络失去连接"},
        {{200, R"({"code":"200","datas":null})"}, "网络失去连接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        server().setReply(kCert, "seedshow", c.reply);
        auto detail = ViewControllerBase::create<QueryResultDetailVC>();
        detail->setRegisterId("91");
        detail->setType("seedshow");
        launch(detail);
        // Waits for the hint itself and not, as openDetail does, for the first subview, because
        // the hint is what the checks below read.
        waitUntil([&] { return failureHintIn(*detail->view()) != nullptr; });
        ui().runUntilIdle();
        EXPECT_EQ(failureHintIn(*detail->view())->text(), c.said);
        EXPECT_FALSE(detailView<SeedResultDetailView>(*detail)) << "no blank record";
        EXPECT_EQ(detail->title(), "详情");

        server().setReply(kCert, "seedshow", R"({"code":200,"datas":{"BreedName":"郑单958"}})");
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        // The retry has worked when the record view is up. The hint must then be gone, and two
        // requests must have been sent: the first load and the tap's.
        waitUntil([&] { return detailView<SeedResultDetailView>(*detail) != nullptr; });
        EXPECT_FALSE(failureHintIn(*detail->view()));
        EXPECT_EQ(server().requestsTo(kCert, "seedshow").size(), 2u);
        server().clearRequests();
        ui().advance(1);
        ui_.reset();
    }
}

}  // namespace
