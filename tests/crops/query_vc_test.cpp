// The registration check form through the UI driver: kinds and modes, suggestions, the prefix group,
// the refused query and the result page's address.

#include "crops/query_vc.h"

#include "common/jump_view_controller.h"
#include "crops_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Tests drive one form through taps and typing, then read its frames or the address of the page it
// opened. Expected positions are written in terms of B(), so they follow the height of the screen
// that open() launched.
class QueryVCTest : public CropsScreenTest {
  protected:
    std::shared_ptr<QueryVC> open(Size screen = {375, 667}) {
        vc_ = ViewControllerBase::create<QueryVC>();
        launch(vc_, screen);
        return vc_;
    }
    void chooseKind(const std::string& kind) { ui().tap(Query::text(kind)); }
    void chooseMode(const std::string& mode) { ui().tap(Query::text(mode)); }
    // Typing adds to what the field already holds and does not replace it: 2010 followed by 0187
    // gives 20100187. Choosing another kind or mode empties the field first.
    void typeQuery(const std::string& text) { ui().type(vc_->queryTextField(), text); }
    void pressQuery() { ui().tap(vc_->queryBtn()); }
    // The bottom edge of the header, from which the form's positions are counted: 2 * 667 / 5 - 65
    // = 201.8 on the default screen, 162.2 at a height of 568. It reads the current screen, so
    // call it after open().
    double B() const { return 2 * Screen::height() / 5 - 65; }

    // The address of the result page the query opened, or "" when none opened.
    std::string openedAddress() {
        // The cast gives null while the form itself is still on top, which is how a refused query
        // ends up as an empty string.
        auto page = std::dynamic_pointer_cast<JumpViewController>(nav()->topViewController());
        return page ? page->htmlAddress() : std::string();
    }
    // Reads the titles from the control itself. They can then be compared with titleArr, which the
    // controller keeps separately.
    std::vector<std::string> segmentTitles() {
        std::vector<std::string> titles;
        for (long i = 0; i < vc_->segmentControl()->numberOfSegments(); ++i)
            titles.push_back(vc_->segmentControl()->titleForSegmentAtIndex(i));
        return titles;
    }

    std::shared_ptr<QueryVC> vc_;
};

TEST_F(QueryVCTest, StartsOnPesticidesByIngredientWithTheFootnote) {
    open();
    EXPECT_EQ(vc_->title(), "真假查询");
    EXPECT_TRUE(vc_->isHighLightOnTag1());
    EXPECT_FALSE(vc_->isHighLightOnTag2() || vc_->isHighLightOnTag3() || vc_->isHighLightOnTag4());
    EXPECT_EQ(segmentTitles(), (std::vector<std::string>{"按成分", "按企业", "按登记", "按作物"}));
    EXPECT_EQ(vc_->segmentControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(vc_->queryTextField()->placeholder(), "请输入有效成分关键字");
    // The prefix is already set before the registration mode has been chosen, so a number typed
    // there is sent with PD unless another item is tapped.
    EXPECT_EQ(vc_->registerId(), "PD");
    EXPECT_TRUE(ui().exists(Query::text("本数据来自国家农业部，每月30日数据更新。")));
    // The field leaves 20 points on either side (375 - 40 = 335) and ends at B() + 120. The
    // container follows 20 points lower, a distance that also holds under the suggestion list.
    EXPECT_EQ(vc_->queryTextField()->frame(), Rect(20, B() + 80, 335, 40));
    EXPECT_NEAR(vc_->container()->frame().minY(), B() + 140, 1e-9);
}

TEST_F(QueryVCTest, KindCirclesStandAcrossA320PointScreen) {
    open({320, 568});
    // Circles of 64 points stand 15 apart, so each starts 79 after the one before: 15, 94, 173,
    // 252. The last one ends at 316 and still fits into 320.
    const double xs[] = {15, 94, 173, 252};
    for (int i = 0; i < 4; ++i) {
        // The kinds have consecutive tags counted from kPesticideTag, so their order on screen has
        // to match the order of the tags. The tag belongs to the button; the circle is its
        // superview.
        auto button = vc_->scrollView()->viewWithTag(QueryVC::kPesticideTag + i);
        ASSERT_TRUE(button);
        auto circle = button->superview();
        EXPECT_EQ(circle->frame(), Rect(xs[i], B() / 2 - 40, 64, 64)) << i;
        EXPECT_EQ(button->frame(), Rect(5, 5, 54, 54)) << i;
    }
    // The arrow sits under the first circle, its bottom on the header's bottom edge.
    EXPECT_EQ(vc_->aimImage()->frame(), Rect(15 + 32 - 10, B() - 12, 20, 12));
}

TEST_F(QueryVCTest, SwitchingKindRemovesOrAddsTheFourthSegment) {
    open();
    struct Case {
        const char* kind;
        std::vector<std::string> titles;
        const char* placeholder;
    };
    // The order matters: from pesticides to fertilisers the fourth segment goes, to seeds the
    // count stays at three, back to pesticides it returns, and for microbial products it goes
    // again.
    const Case cases[] = {
        {"肥料", {"按通用名", "按企业名", "按登记证"}, "请输入产品通用名称"},
        {"种子", {"按作物种类", "按品种名称", "按审定编号"}, "请输入作物种类"},
        {"农药", {"按成分", "按企业", "按登记", "按作物"}, "请输入有效成分关键字"},
        {"微生物", {"按通用名", "按企业名", "按登记证"}, "请输入产品通用名称"},
    };
    for (const auto& c : cases) {
        chooseKind(c.kind);
        EXPECT_EQ(segmentTitles(), c.titles) << c.kind;
        // The control and the stored titles have to change together; checking both catches a
        // segment that was removed from one alone.
        EXPECT_EQ(vc_->titleArr(), c.titles) << c.kind;
        EXPECT_EQ(vc_->queryTextField()->placeholder(), c.placeholder) << c.kind;
        EXPECT_EQ(vc_->segmentControl()->selectedSegmentIndex(), 0) << c.kind;
    }
    // Exactly one flag, the last kind's; its button green, the others white, the arrow under it.
    EXPECT_TRUE(vc_->isHighLightOnTag4());
    EXPECT_FALSE(vc_->isHighLightOnTag1() || vc_->isHighLightOnTag2() || vc_->isHighLightOnTag3());
    auto microbe = std::dynamic_pointer_cast<Button>(vc_->scrollView()->viewWithTag(QueryVC::kMicrobeTag));
    auto pesticide =
        std::dynamic_pointer_cast<Button>(vc_->scrollView()->viewWithTag(QueryVC::kPesticideTag));
    EXPECT_EQ(microbe->backgroundColor(), Color::rgb255(0x46, 0xbc, 0x62));
    EXPECT_EQ(microbe->currentTitleColor(), Color::white());
    EXPECT_EQ(pesticide->backgroundColor(), Color::white());
    EXPECT_EQ(vc_->aimImage()->centerX(), microbe->superview()->centerX());
}

TEST_F(QueryVCTest, FertiliserSuggestionsFilterTheListAndPushTheContainerDown) {
    open();
    chooseKind("肥料");
    typeQuery("水溶");
    // Matches are entries that contain the typed text anywhere, kept in the order of the full
    // list.
    const std::vector<std::string> expected = {"微量元素水溶肥料", "含氨基酸水溶肥料", "含腐植酸水溶肥料",
                                               "大量元素水溶肥料", "中量元素水溶肥料", "有机水溶肥料"};
    EXPECT_EQ(vc_->resultArr(), expected);
    auto list = vc_->popTableView();
    EXPECT_FALSE(list->isHidden());
    // The list starts right under the field and is as high as its rows: 6 matches of 40 points
    // make 240. The unfiltered list of 22 gives 880 in the same way.
    EXPECT_EQ(list->frame(), Rect(20, vc_->queryTextField()->frame().maxY(), 335, 240));
    EXPECT_NEAR(vc_->container()->frame().minY(), list->frame().maxY() + 20, 1e-9);
    EXPECT_EQ(ui().findAll(Query::textContaining("水溶").within(list)).size(), 6u);
    // Only the first of these two rows has a background colour; the second has none at all, not
    // white.
    EXPECT_EQ(list->cellForRowAtIndexPath({0, 0})->backgroundColor(), Color::rgb255(0x46, 0xbc, 0x62));
    EXPECT_FALSE(list->cellForRowAtIndexPath({0, 1})->backgroundColor());

    // Clearing the field shows the whole list again.
    vc_->queryTextField()->clear();
    EXPECT_EQ(vc_->resultArr().size(), 22u);
    EXPECT_EQ(list->height(), 880);

    // A text no entry holds: an empty list, the container right under the field.
    typeQuery("钾肥x");
    EXPECT_TRUE(vc_->resultArr().empty());
    EXPECT_EQ(list->height(), 0);
    // The list has height 0 here, so the rule of 20 points below the list puts the container where
    // it stands when nothing is suggested.
    EXPECT_NEAR(vc_->container()->frame().minY(), vc_->queryTextField()->frame().maxY() + 20, 1e-9);
}

TEST_F(QueryVCTest, OnlyTheFertiliserAndMicrobialIngredientModesSuggest) {
    open();
    typeQuery("水溶");  // pesticides
    EXPECT_TRUE(vc_->resultArr().empty());
    chooseKind("微生物");
    typeQuery("菌剂");
    EXPECT_EQ(vc_->resultArr(), (std::vector<std::string>{"微生物菌剂", "根瘤菌菌剂", "光合细菌菌剂",
                                                          "内生菌根菌剂", "生物修复菌剂"}));
    // The list belongs to the ingredient mode. The text typed next occurs in several suggestions,
    // so it would bring the list back if the mode were not taken into account.
    chooseMode("按企业名");
    EXPECT_TRUE(vc_->popTableView()->isHidden());
    typeQuery("菌");
    EXPECT_TRUE(vc_->popTableView()->isHidden());
}

TEST_F(QueryVCTest, TappingASuggestionFillsTheFieldAndPutsTheFormBack) {
    open();
    chooseKind("肥料");
    typeQuery("缓释");
    // Limiting the search to the list makes sure that the row is tapped and not some other view
    // with the same text.
    ui().tap(Query::text("缓释肥料").within(vc_->popTableView()));
    EXPECT_EQ(vc_->queryTextField()->text(), "缓释肥料");
    EXPECT_TRUE(vc_->popTableView()->isHidden());
    // Choosing a row also ends editing and resets the layout: scrolling is off, the content height
    // is the view's less 100, and the container is back under the field.
    EXPECT_FALSE(vc_->queryTextField()->isFirstResponder());
    EXPECT_FALSE(vc_->scrollView()->isScrollEnabled());
    EXPECT_NEAR(vc_->container()->frame().minY(), vc_->queryTextField()->frame().maxY() + 20, 1e-9);
    EXPECT_EQ(vc_->scrollView()->contentSize().height, vc_->view()->height() - 100);
}

TEST_F(QueryVCTest, ChoosingAKindOrAModeHidesTheSuggestionsAndEmptiesTheField) {
    open();
    chooseKind("肥料");
    typeQuery("水溶");
    chooseMode("按企业名");
    EXPECT_TRUE(vc_->popTableView()->isHidden());
    EXPECT_EQ(vc_->queryTextField()->text(), "");
    EXPECT_EQ(vc_->queryTextField()->placeholder(), "请输入企业名称");

    // Goes back to a mode that suggests, so that the kind change below again starts with an open
    // list and a filled field.
    chooseMode("按通用名");
    typeQuery("水溶");
    chooseKind("种子");
    EXPECT_TRUE(vc_->popTableView()->isHidden());
    EXPECT_EQ(vc_->queryTextField()->text(), "");
    EXPECT_NEAR(vc_->container()->frame().minY(), vc_->queryTextField()->frame().maxY() + 20, 1e-9);
}

TEST_F(QueryVCTest, ThePrefixChosenIsSentInFrontOfTheTypedNumber) {
    open();
    chooseMode("按登记");
    // The prefix group takes 40 points between header and field: the field moves from B() + 80 to
    // B() + 120, and the container from B() + 140 to B() + 180.
    EXPECT_FALSE(vc_->radioView()->isHidden());
    EXPECT_NEAR(vc_->queryTextField()->frame().minY(), B() + 120, 1e-9);
    EXPECT_NEAR(vc_->container()->frame().minY(), B() + 180, 1e-9);
    EXPECT_EQ(vc_->queryTextField()->placeholder(), "如：PD20152061 输入20152061");

    ui().tap(Query::text("LS"));
    // A tap on a prefix changes both the stored value and the example in the placeholder. The user
    // types the digits alone, and the address carries LS20130445.
    EXPECT_EQ(vc_->registerId(), "LS");
    EXPECT_EQ(vc_->queryTextField()->placeholder(), "如：LS20130445 输入20130445");
    typeQuery("20130445");
    pressQuery();
    EXPECT_EQ(paramOf(openedAddress(), "registerid"), "LS20130445");
    EXPECT_EQ(paramOf(openedAddress(), "type"), "ny");
}

TEST_F(QueryVCTest, ThePrefixSurvivesAKindChangeWhileThePlaceholderShowsThePDExample) {
    open();
    chooseMode("按登记");
    ui().tap(Query::text("WP"));
    chooseKind("肥料");
    EXPECT_TRUE(vc_->radioView()->isHidden());
    chooseKind("农药");
    chooseMode("按登记");
    // The group keeps WP through the change of kind although the placeholder is back to the PD
    // example. What is sent follows the group: the query below goes out as WP20100187.
    EXPECT_EQ(vc_->group()->selectedButton()->title(), "WP");
    EXPECT_EQ(vc_->queryTextField()->placeholder(), "如：PD20152061 输入20152061");
    // Tapping the item already chosen changes nothing.
    typeQuery("2010");
    ui().tap(Query::text("WP"));
    EXPECT_EQ(vc_->queryTextField()->text(), "2010");
    typeQuery("0187");
    pressQuery();
    EXPECT_EQ(paramOf(openedAddress(), "registerid"), "WP20100187");
}

TEST_F(QueryVCTest, RegistrationNumbersGoAsTypedWithoutTheSpacesAroundThem) {
    open();
    chooseMode("按登记");
    // The outer spaces are removed before the prefix is put in front, while the inner one stays,
    // which gives PD2015 2061. Trimming after joining would leave the two leading spaces behind
    // PD.
    typeQuery("  2015 2061 ");
    pressQuery();
    EXPECT_EQ(paramOf(openedAddress(), "registerid"), "PD2015 2061");
}

TEST_F(QueryVCTest, ByCropOneOfTheTwoFieldsIsEnough) {
    open();
    chooseMode("按作物");
    EXPECT_TRUE(vc_->queryTextField()->isHidden());
    EXPECT_FALSE(vc_->cropTextField()->isHidden());
    EXPECT_FALSE(vc_->objTextField()->isHidden());
    // The two fields share the width of the single one with 20 points between them: (335 - 20) / 2
    // = 157.5, and the second starts at 20 + 157.5 + 20 = 197.5.
    EXPECT_EQ(vc_->cropTextField()->frame(), Rect(20, B() + 80, 157.5, 40));
    EXPECT_EQ(vc_->objTextField()->frame(), Rect(197.5, B() + 80, 157.5, 40));
    ui().type(vc_->cropTextField(), "小麦");
    pressQuery();
    const std::string address = openedAddress();
    EXPECT_EQ(paramOf(address, "crop"), "小麦");
    // The field left empty is sent as an empty value and does not stop the query.
    EXPECT_EQ(paramOf(address, "ControlObject"), "");
}

TEST_F(QueryVCTest, AnEmptyQueryShowsTheNoticeForOneSecondAndShakesTheButton) {
    open();
    // Taken before the press, so that the check after the shake can show that the button ends
    // where it began.
    const Rect buttonFrame = vc_->queryBtn()->frame();
    pressQuery();
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    auto notice = vc_->toastLable();
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), "请输入查询条件");
    // Read directly after the press, while the shake is still the latest animation in the log.
    const auto shake = AnimationLog::last();
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->kind, AnimationKind::Spring);
    EXPECT_EQ(shake->duration, 0.4);
    EXPECT_EQ(shake->damping, 0.2);
    EXPECT_EQ(shake->velocity, 0);
    EXPECT_EQ(vc_->queryBtn()->frame(), buttonFrame);
    // The notice is still up after 0.95 s and gone after 1.05 s, which brackets its one second.
    ui().advance(0.95);
    EXPECT_FALSE(notice->isHidden());
    ui().advance(0.1);
    EXPECT_TRUE(notice->isHidden());

    // By crop with both fields empty is refused the same way; spaces count as filled.
    chooseMode("按作物");
    pressQuery();
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    ui().type(vc_->objTextField(), " ");
    pressQuery();
    EXPECT_EQ(nav()->viewControllers().size(), 2u);
}

TEST_F(QueryVCTest, EveryModeOpensItsPageWithTheValueEscaped) {
    // The characters are chosen to break an address that is not escaped: & and = would split the
    // parameter, # would cut off the rest, + can be read as a space, and the last character needs
    // several bytes.
    const std::string value = "A&B=C+D#E 水";
    struct Case {
        const char* kind;
        const char* mode;
        std::vector<std::string> names;  // the page's parameters in order
        const char* filled;              // the one that carries the value
        std::string sent;
    };
    const Case cases[] = {
        {"农药",
         "按成分",
         {"type", "content", "companyname", "registerid", "crop", "ControlObject"},
         "content",
         value},
        {"农药",
         "按企业",
         {"type", "content", "companyname", "registerid", "crop", "ControlObject"},
         "companyname",
         value},
        {"农药",
         "按登记",
         {"type", "content", "companyname", "registerid", "crop", "ControlObject"},
         "registerid",
         "PD" + value},
        {"肥料", "按通用名", {"type", "flag", "content", "companyname", "registerid"}, "content", value},
        {"肥料", "按企业名", {"type", "flag", "content", "companyname", "registerid"}, "companyname", value},
        {"肥料", "按登记证", {"type", "flag", "content", "companyname", "registerid"}, "registerid", value},
        {"种子", "按作物种类", {"type", "CropName", "BreedName", "AuditNo"}, "CropName", value},
        {"种子", "按品种名称", {"type", "CropName", "BreedName", "AuditNo"}, "BreedName", value},
        {"种子", "按审定编号", {"type", "CropName", "BreedName", "AuditNo"}, "AuditNo", value},
        {"微生物", "按通用名", {"type", "flag", "content", "companyname", "registerid"}, "content", value},
        {"微生物",
         "按企业名",
         {"type", "flag", "content", "companyname", "registerid"},
         "companyname",
         value},
        {"微生物", "按登记证", {"type", "flag", "content", "companyname", "registerid"}, "registerid", value},
    };
    // Only fertilisers and microbial products send a flag, which tells them apart along with the
    // type. The other two have an empty entry here that is not compared, because their pages have
    // no flag parameter.
    const std::map<std::string, std::pair<std::string, std::string>> typeAndFlag = {
        {"农药", {"ny", ""}}, {"肥料", {"fl", "2"}}, {"种子", {"zz", ""}}, {"微生物", {"wsw", "1"}}};
    // The form is opened once and used for all the cases, so they also check that nothing from an
    // earlier query leaks into the next address.
    open();
    for (const auto& c : cases) {
        // The kind comes first, because it sets the segment titles and goes back to the first
        // mode; a mode title such as the audit number exists only under its own kind.
        chooseKind(c.kind);
        chooseMode(c.mode);
        typeQuery(value);
        pressQuery();
        const std::string address = openedAddress();
        ASSERT_FALSE(address.empty()) << c.kind << c.mode;
        // A result of 0 from rfind with start 0 means that the address begins with this text.
        EXPECT_EQ(address.rfind(baseUrl() + "/v1/pages/index/get-truth-list.html?", 0), 0u) << address;
        // The raw address is searched for the escaped form: the space becomes %20 and the last
        // character its three UTF-8 bytes. As a substring it also matches the case where PD stands
        // in front.
        EXPECT_NE(address.find("A%26B%3DC%2BD%23E%20%E6%B0%B4"), std::string::npos) << address;
        std::vector<std::string> names;
        // The filled parameter is tested first and the others must be empty apart from type and
        // flag, so a value sent under two names fails. Collecting the names also checks their
        // order.
        for (const auto& [name, sent] : queryOf(address)) {
            names.push_back(name);
            if (name == c.filled)
                EXPECT_EQ(sent, c.sent) << c.kind << c.mode;
            else if (name == "type")
                EXPECT_EQ(sent, typeAndFlag.at(c.kind).first);
            else if (name == "flag")
                EXPECT_EQ(sent, typeAndFlag.at(c.kind).second);
            else
                EXPECT_EQ(sent, "") << c.kind << c.mode << " " << name;
        }
        EXPECT_EQ(names, c.names) << c.kind << c.mode;
        // Returns to the form, since the next case taps it again.
        nav()->popViewControllerAnimated(false);
        ui().runUntilIdle();
        // Going back shows the form as it was left.
        EXPECT_EQ(vc_->queryTextField()->text(), value);
    }
}

TEST_F(QueryVCTest, EditingSlidesTheFormUpAndEndingPutsItBack) {
    open();
    ui().tap(vc_->queryTextField());
    // The whole scroll view moves up by 161 points and keeps its size; ending the edit has to
    // bring it back to exactly 0.
    EXPECT_EQ(vc_->scrollView()->frame(), Rect(0, -161, 375, 667));
    EXPECT_EQ(AnimationLog::last()->duration, 0.3);
    vc_->keyboardHide();
    ui().runUntilIdle();
    EXPECT_EQ(vc_->scrollView()->frame(), Rect(0, 0, 375, 667));
    // The return key hides the keyboard too.
    ui().tap(vc_->queryTextField());
    // The field is still empty, so it can be found by its placeholder.
    ui().pressReturn(Query::text("请输入有效成分关键字"));
    EXPECT_FALSE(vc_->queryTextField()->isFirstResponder());
}

}  // namespace
