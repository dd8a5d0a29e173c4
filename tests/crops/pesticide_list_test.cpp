// The native pesticide list and a pesticide's detail against the sample server.

#include "common/failure_hint.h"
#include "crops/pesticide_list_detail_vc.h"
#include "crops/pesticide_list_vc.h"
#include "crops_fixture.h"
#include "platform/foundation/text.h"
#include "platform/ui/testing/text_measure_record.h"
#include "platform/ui/text/text_measurer.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Opens the pesticide list and detail screens against a sample server and checks the requests they
// send, the text they show and how it is laid out. A test plants its reply first, as a data file
// or on the server, because launching a screen sends its request. It then waits for a sign that
// the reply was handled, such as the list's data, the detail's view or a failure hint, before it
// reads frames or taps. Recorded requests add up over a whole test, even when the UI is torn down
// between screens.
constexpr const char* kPest = "/ashx/bk/bk_Pest.ashx";
const Color kPesticideGreen = Color::rgb255(0x46, 0xbc, 0x62);

class PesticideListTest : public CropsScreenTest {
  protected:
    // Both values are set before the launch because the list request carries them, as type and
    // type1. It returns without waiting for the reply, so the caller waits for the outcome it
    // expects: data, or a failure hint.
    std::shared_ptr<PesticideListVC> openList(const std::string& category, const std::string& type) {
        list_ = ViewControllerBase::create<PesticideListVC>();
        list_->setClassifyName(category);
        list_->setPesticideName(type);
        launch(list_);
        return list_;
    }
    // Returns once the request has been recorded, which is before the reply is necessarily
    // handled. The wait is for exactly one "show" request, so this works for the first detail of a
    // test; a later one would find the count already past 1.
    std::shared_ptr<PesticideListDetailVC> openDetail(const std::string& name, const std::string& id) {
        auto detail = ViewControllerBase::create<PesticideListDetailVC>();
        detail->setPesticideName(name);
        detail->setPesticideId(id);
        launch(detail);
        waitUntil([&] { return server().requestsTo(kPest, "show").size() == 1; });
        return detail;
    }
    // The detail view stays null until an entry has been read, so this suits replies that succeed.
    // Running until idle afterwards lets the layout settle before frames are compared.
    void waitForDetail(PesticideListDetailVC& detail) {
        waitUntil([&] { return detail.detailView() != nullptr; });
        ui().runUntilIdle();
    }

    // Replaced by each openList, so after a second call the checks read the newer screen.
    std::shared_ptr<PesticideListVC> list_;
};

TEST_F(PesticideListTest, AsksForTheTypeAndTilesAreAsWideAsTheirNames) {
    // The ids come in both JSON forms, two as numbers and the last as a string, and one list has
    // to accept the mix. The string one is tapped further down.
    writeDataFile("ashx/bk/bk_Pest.ashx/list.json", R"({"datas":{"ds":[
        {"ID":301,"Name":"吡虫啉","RowNumber":1,"RecordCount":3},
        {"ID":302,"Name":"高效氯氟氰菊酯","RowNumber":2,"RecordCount":3},
        {"ID":"303","Name":"乐果","RowNumber":3,"RecordCount":3}]}})");
    openList("杀虫剂", "A&B 新烟碱类");
    waitUntil([&] { return list_->dataSouce().has_value(); });
    ui().runUntilIdle();
    EXPECT_EQ(list_->title(), "A&B 新烟碱类");

    const auto requests = server().requestsTo(kPest, "list");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].param("type"), "杀虫剂");
    EXPECT_EQ(requests[0].param("type1"), "A&B 新烟碱类");
    EXPECT_EQ(requests[0].param("pagSize"), "10000");
    // The values travel in the URL although the request is a POST. "&" must become %26 and the
    // space %20: a bare "&" would end type1 at "A" and start another parameter.
    EXPECT_NE(requests[0].target.find("type1=A%26B%20%E6%96%B0"), std::string::npos) << requests[0].target;

    auto grid = list_->pesticideCollectionView();
    EXPECT_EQ(grid->frame(), Rect(0, 0, 375, 667 - 64));
    // Tiles start 10 from the left and stand 10 apart, each 20 wider than its name. With
    // characters 16 wide, the 12 characters make 192, plus 60 of padding, 20 of gaps and the first
    // 10: 282, which fits in 375, so the three share the row at y 5.
    double x = 10;
    const char* names[] = {"吡虫啉", "高效氯氟氰菊酯", "乐果"};
    for (size_t i = 0; i < 3; ++i) {
        auto tile = grid->layoutAttributesForItemAtIndexPath({0, i});
        ASSERT_TRUE(tile);
        // The expected width is measured with the label's own font instead of being written as a
        // number, so the check holds whatever glyph widths the machine's font has.
        const double width = TextMeasurer::shared().singleLineSize(names[i], Font::systemFont(16)).width + 20;
        EXPECT_NEAR(tile->frame.size.width, width, 1e-9) << names[i];
        EXPECT_EQ(tile->frame.size.height, 40);
        EXPECT_NEAR(tile->frame.minX(), x, 1e-9) << "packed from the left";
        EXPECT_EQ(tile->frame.minY(), 5);
        x += width + 10;
        EXPECT_TRUE(ui().exists(Query::text(names[i]))) << names[i];
    }
    EXPECT_EQ(ui().find<Label>(Query::text("乐果"))->font().pointSize(), 16);

    // A tile opens the pesticide's detail with its name and its id as text.
    ui().tap(Query::text("乐果"));
    auto detail = std::dynamic_pointer_cast<PesticideListDetailVC>(nav()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->pesticideName(), "乐果");
    EXPECT_EQ(detail->pesticideId(), "303");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(PesticideListTest, AnEmptyOrFailedListShowsAnEmptyGrid) {
    writeDataFile("ashx/bk/bk_Pest.ashx/list.json", R"({"datas":{"ds":[]}})");
    openList("杀菌剂", "三唑类");
    // An empty list still gives the optional a value. That is what tells it from the failed load
    // below, where the grid is just as empty but the optional stays unset.
    waitUntil([&] { return list_->dataSouce().has_value(); });
    EXPECT_EQ(list_->pesticideCollectionView()->numberOfItemsInSection(0), 0u);
    ui_.reset();

    server().setReply(kPest, "list", sampleserver::Reply{500, "{}"});
    openList("杀菌剂", "三唑类");
    // A failed load leaves no list state to wait for. The test waits for the second request of the
    // test, then lets half a second pass so the error reply can arrive before it checks that
    // nothing changed.
    waitUntil([&] { return server().requestsTo(kPest, "list").size() == 2; });
    ui().advance(0.5);
    EXPECT_FALSE(list_->dataSouce().has_value());
    EXPECT_EQ(list_->pesticideCollectionView()->numberOfItemsInSection(0), 0u);
}

TEST_F(PesticideListTest, TheDetailShowsGreenCaptionsAndSwitchesTabs) {
    // The note has five lines and the feature text one, so switching between their tabs has to
    // change the content height.
    writeDataFile("ashx/bk/bk_Pest.ashx/show.json", R"({"datas":{"Name":"吡虫啉","OtherName":"咪蚜胺",
        "ChmName":"1-(6-氯-3-吡啶基甲基)-N-硝基亚咪唑烷-2-基胺","PhyChemProperty":"无色晶体。","poisonRate":"中等毒",
        "UseFeature":"内吸性杀虫剂。","AppTec":"防治小麦蚜虫：每亩用10%可湿性粉剂20克兑水喷雾。",
        "Note":"对蜜蜂高毒，花期禁用。\n不宜在强阳光下喷雾。\n不可与碱性农药混用。\n安全间隔期20天。\n每季最多用两次。"}})");
    auto detail = openDetail("吡虫啉", "301");
    EXPECT_EQ(server().requestsTo(kPest, "show")[0].param("ID"), "301");
    EXPECT_EQ(server().requestsTo(kPest, "show")[0].method, "POST");
    waitForDetail(*detail);
    EXPECT_EQ(detail->title(), "吡虫啉");
    auto view = detail->detailView();
    EXPECT_EQ(view->titleView()->titleName(), "吡虫啉");
    EXPECT_EQ(view->otherName()->text(), "其他名称:咪蚜胺");
    EXPECT_EQ(view->poisonRate()->text(), "毒性:中等毒");

    // The caption's characters are green, the content keeps the label's colour.
    const auto& other = *view->otherName()->attributedText();
    // "其他名称:" is five characters with its colon, so indexes 0 to 4 are caption and 5 is the first
    // of the content. "毒性:" is three, which puts its boundary between indexes 2 and 3.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(other.attributesAt(i).foregroundColor, kPesticideGreen) << i;
    EXPECT_NE(other.attributesAt(5).foregroundColor, kPesticideGreen);
    const auto& poison = *view->poisonRate()->attributedText();
    EXPECT_EQ(poison.attributesAt(2).foregroundColor, kPesticideGreen);
    EXPECT_NE(poison.attributesAt(3).foregroundColor, kPesticideGreen);

    // Layout: the title block, the facts 5 apart, the band, the tabs and the text.
    EXPECT_EQ(view->titleView()->frame(), Rect(0, 0, 375, 40));
    // The title block ends at 40 and the first fact starts 15 below it.
    EXPECT_NEAR(view->otherName()->frame().minY(), 55, 1e-9);
    EXPECT_NEAR(view->chmName()->frame().minY(), view->otherName()->frame().maxY() + 5, 1e-9);
    EXPECT_NEAR(view->spaceView()->frame().minY(), view->poisonRate()->frame().maxY() + 10, 1e-9);
    EXPECT_NEAR(view->segmentControl()->frame().minY(), view->spaceView()->frame().maxY() + 10, 1e-9);
    EXPECT_EQ(view->bottomLable()->text(), "内吸性杀虫剂。");
    // Kept as the height of the first tab. Coming back to that tab must give the same number
    // again, which shows that the content size shrinks as well as grows.
    const double shortContent = view->contentSize().height;
    EXPECT_NEAR(shortContent, view->bottomLable()->frame().maxY() + 10, 1e-9);

    ui().tap(Query::text("注意事项"));
    // rfind with position 0 looks at the start alone, so this is a "starts with" check.
    EXPECT_EQ(view->bottomLable()->text().rfind("对蜜蜂高毒，花期禁用。\n", 0), 0u);
    EXPECT_GT(view->contentSize().height, shortContent);
    ui().tap(Query::text("作用特点"));
    EXPECT_EQ(view->bottomLable()->text(), "内吸性杀虫剂。");
    EXPECT_NEAR(view->contentSize().height, shortContent, 1e-9);
    ui().tap(Query::text("应用技术"));
    EXPECT_EQ(view->bottomLable()->text(), "防治小麦蚜虫：每亩用10%可湿性粉剂20克兑水喷雾。");

    // Built once: a second entry for the same screen changes nothing.
    detail->setupSubView(std::make_shared<PesticideListDetailModel>());
    EXPECT_EQ(detail->detailView(), view);
    EXPECT_EQ(view->titleView()->titleName(), "吡虫啉");
}

// An entry whose other names run to 15 MB opens as a short one does: the label lays out what the
// screen shows of it (its start, ending in "…", about a screen high), the facts under it and the tabs
// follow on the page, and nothing on the screen measures the rest. Before, the label laid out and
// sized the whole text (13 s).
TEST_F(PesticideListTest, AnEntryWithAHugeFieldOpensShowingItsStartAtTheCostOfAScreen) {
    std::string other;
    for (int i = 0; i < 1000000; ++i) other += "阿克泰，";  // 4,000,000 units, 12 MB
    other += "末尾";
    writeDataFile("ashx/bk/bk_Pest.ashx/show.json",
                  R"({"datas":{"Name":"噻虫嗪","OtherName":")" + other + R"(","ChmName":"噻虫嗪原药",
        "PhyChemProperty":"白色结晶粉末。","poisonRate":"低毒","UseFeature":"第二代烟碱类杀虫剂。",
        "AppTec":"防治水稻稻飞虱。","Note":"对蜜蜂有毒。"}})");
    // Created before the screen opens, so that the measuring done while the detail is built and
    // first laid out is on record.
    platform::testing::TextMeasureRecord record;
    auto detail = openDetail("噻虫嗪", "302");
    waitForDetail(*detail);
    auto view = detail->detailView();
    ASSERT_TRUE(view);
    // The bound is 1.5% of the field, far below what a single measurement of the whole text would
    // record.
    EXPECT_LT(record.longest(), 60000u) << "what a screen shows, not the field's 4,000,000 units";
    const auto otherLabel = view->otherName();
    EXPECT_TRUE(hasPrefix(otherLabel->text(), "其他名称:阿克泰，阿克泰，"));
    // On a screen 667 high, these two bounds accept a label from 333.5 to 1334 high: long enough
    // to fill a good part of the screen, yet not the height of the full text.
    EXPECT_LE(otherLabel->frame().height(), 2 * Screen::height()) << "about a screen high";
    EXPECT_GE(otherLabel->frame().height(), Screen::height() / 2);
    EXPECT_TRUE(otherLabel->textLayout().truncated) << "its last line ends in \"…\"";
    EXPECT_NEAR(view->chmName()->frame().minY(), otherLabel->frame().maxY() + 5, 1e-9);
    EXPECT_EQ(view->chmName()->text(), "化学名称:噻虫嗪原药");
    ui().runUntilIdle();
    // The tabs still switch under it.
    record.reset();
    // The long label pushes the tabs far down the page. Scrolling to 100 above them brings them
    // into view for the tap.
    view->setContentOffset(Point(0, view->segmentControl()->frame().minY() - 100));
    ui().tap(Query::text("应用技术"));
    EXPECT_EQ(view->bottomLable()->text(), "防治水稻稻飞虱。");
    EXPECT_LT(record.longest(), 60000u);
}

TEST_F(PesticideListTest, AFailedDetailLeavesOnlyTheTitle) {
    server().setReply(kPest, "show", sampleserver::Reply{500, "{}"});
    auto detail = openDetail("噻虫嗪", "302");
    // openDetail has already seen the request, so this only gives the error reply time to come in.
    // The title survives because it is the name set before the launch, not one read from the
    // reply.
    ui().advance(0.5);
    EXPECT_FALSE(detail->detailView());
    EXPECT_EQ(detail->title(), "噻虫嗪");
}

// The list and the entry answer by the refusal rule: a refusal says the server's reason (the screen's
// words without one), no reply says so, and neither is an empty grid or a blank record ("毒性:" with
// nothing after it). A tap on "点击重试" asks again.
TEST_F(PesticideListTest, ARefusedOrFailedListOrEntrySaysWhyAndATapAsksAgain) {
    std::vector<Refusal> failures(std::begin(kRefusals), std::end(kRefusals));
    for (const Refusal& failure : failures) {
        SCOPED_TRACE(failure.reply);
        // The refusal has status 200, so it has to be recognised from the body. It answers one
        // request and goes before the data file, which from the second round on already holds a
        // good list; the retry then gets the file.
        server().setNextReply(kPest, "list", sampleserver::Reply{200, failure.reply});
        openList("杀菌剂", "三唑类");
        waitUntil([&] { return failureHintIn(*list_->view()) != nullptr; });
        EXPECT_EQ(failureHintIn(*list_->view())->text(), failure.said);
        writeDataFile("ashx/bk/bk_Pest.ashx/list.json", R"({"datas":{"ds":[{"ID":301,"Name":"戊唑醇"}]}})");
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        waitUntil([&] { return list_->dataSouce() && list_->dataSouce()->size() == 1; });
        ui().runUntilIdle();
        EXPECT_FALSE(failureHintIn(*list_->view()));
        EXPECT_TRUE(ui().exists(Query::text("戊唑醇")));
        ui_.reset();

        server().setNextReply(kPest, "show", sampleserver::Reply{200, failure.reply});
        // Built by hand because openDetail waits for a total of one "show" request. Each round
        // makes two, the refused one and the retry, so the second round's first request is already
        // the third.
        auto detail = ViewControllerBase::create<PesticideListDetailVC>();
        detail->setPesticideName("戊唑醇");
        detail->setPesticideId("301");
        launch(detail);
        waitUntil([&] { return failureHintIn(*detail->view()) != nullptr; });
        EXPECT_EQ(failureHintIn(*detail->view())->text(), failure.said);
        EXPECT_FALSE(detail->detailView()) << "no blank record";
        // The retry's entry has a name and no other field, and that is enough for the detail view
        // to be built.
        server().setNextReply(kPest, "show", sampleserver::Reply{200, R"({"datas":{"Name":"戊唑醇"}})"});
        ui().advance(1);
        ui().tap(Query::text("点击重试"));
        waitForDetail(*detail);
        EXPECT_FALSE(failureHintIn(*detail->view()));
        ui_.reset();
    }
}

}  // namespace
