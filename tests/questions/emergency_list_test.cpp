// The ask-expert tab's lists from the store: order, the expert trim, the section header and the
// routing of a tapped row.

#include <gtest/gtest.h>

#include "articles/vk_article_list_cell.h"
#include "common/ad_browser.h"
#include "common/notification_names.h"
#include "platform/ui/tab_bar.h"
#include "questions/ask_view_cell.h"
#include "service/item_acts.h"
#include "service/question_post_marks.h"
#include "service/store_reads.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;

namespace {

// Both helpers act on the tab on screen, so showTab() comes first.
class EmergencyListTest : public EmergencyTest {
  protected:
    void tapRow(size_t row) { ui().selectRow(tab_->tableView(), IndexPath(0, row)); }
    // Switches the tab to its articles as the section header's tab does.
    void switchToArticles() {
        // A notification takes the place of a tap on the header. The idle run lets the list
        // rebuild, so rows can be tapped straight after this returns.
        NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "article"}});
        ui().runUntilIdle();
    }
};

TEST_F(EmergencyListTest, PinnedQuestionsComeFirstThenTheNewestTime) {
    insertQuestion("old", "2026-03-01T08:00:00");
    insertQuestion("pinned-old", "2025-01-01T08:00:00", "1");
    insertQuestion("new", "2026-03-02T08:00:00");
    insertQuestion("pinned-new", "2025-06-01T08:00:00", "1");
    // An empty pinned value counts as not pinned. The February time then places the row behind the
    // two from March.
    insertQuestion("unpinned-absent", "2026-02-01T08:00:00", "");
    save();
    showTab();
    // Pinning outranks time: both pinned rows date from 2025 yet come before every row from 2026,
    // and within each group the later time is first.
    EXPECT_EQ(shownQuestionIDs(),
              (std::vector<std::string>{"pinned-new", "pinned-old", "new", "old", "unpinned-absent"}));
    EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), 5u);
    EXPECT_EQ(tab_->titleLabel()->text(), "问专家");
}

TEST_F(EmergencyListTest, AnEmptyStoreStillShowsTheListTabs) {
    showTab();
    EXPECT_EQ(tab_->tableView()->numberOfSections(), 1u);
    // The section exists even with no rows; its header holds the tabs that switch between
    // questions and articles, which would otherwise disappear along with the list.
    EXPECT_EQ(tab_->tableView()->numberOfRowsInSection(0), 0u);
    auto header = std::dynamic_pointer_cast<AskViewCell>(tab_->tableView()->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->height(), 61);
    EXPECT_TRUE(ui().exists(platform::testing::Query::textContaining("最新问题")));
    EXPECT_TRUE(ui().exists(platform::testing::Query::textContaining("技术文章")));
}

TEST_F(EmergencyListTest, ARebuildKeepsOnlyTheNewestExpertRow) {
    insertQuestion("q", "2026-03-01T08:00:00");
    insertQuestion("expert-1", "2026-03-01T09:00:00", "0", "expert");
    // The newest expert is inserted between the other two, so keeping the first or the last one
    // inserted would fail here.
    insertQuestion("expert-3", "2026-03-03T09:00:00", "0", "expert");
    insertQuestion("expert-2", "2026-03-02T09:00:00", "0", "expert");
    save();
    showTab();
    // Only expert rows are trimmed; the ordinary question stays, and comes second because its time
    // is earlier.
    EXPECT_EQ(shownQuestionIDs(), (std::vector<std::string>{"expert-3", "q"}));
    // The deletions are written by the next save.
    save();
    // Asks the store for expert rows directly, since the tab's own list could hide rows that were
    // never deleted.
    auto experts = context_->executeFetchRequest(StoreReads::expertRows());
    ASSERT_TRUE(experts);
    ASSERT_EQ(experts->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<ListModel>(experts->front())->questionID(), "expert-3");
}

TEST_F(EmergencyListTest, TappingAQuestionHandsItOverAndOpensItsAnswersWithoutTheTabBar) {
    auto row = insertQuestion("1101", "2026-03-01T08:00:00");
    // Replaces the fixture's default crop "4", so the "7" checked below must come from the tapped
    // row.
    row->setCropID(std::string("7"));
    save();
    showTab();
    size_t closed = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::kHiddinMoreView,
                                                                 [&](const Notification&) { ++closed; });
    tapRow(0);
    EXPECT_EQ(manager().model(), row);
    EXPECT_EQ(manager().cropID(), "7");
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(top()->storyboardIdentifier(), "answers");
    EXPECT_TRUE(tabs_->tabBar()->isHidden());
    // At least one post is required, not exactly one, since closing the menu more than once does
    // no harm.
    EXPECT_GE(closed, 1u);
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    // Hiding the tab bar belongs to the opened screen, so popping that screen has to bring the bar
    // back.
    EXPECT_FALSE(tabs_->tabBar()->isHidden());
}

TEST_F(EmergencyListTest, RowsThatCannotOpenSayWhy) {
    struct Case {
        const char* mark;
        const char* toast;
    };
    // The two marks stand for a question still being sent and one that failed; each blocks the row
    // with a toast of its own.
    for (const Case& c : {Case{kQuestionSendingMark, "问题正在发送，请稍候"},
                          Case{kQuestionSendFailedMark, "问题发送失败，请重新提问"}}) {
        SCOPED_TRACE(c.mark);
        auto row = insertQuestion(std::string("own-") + c.mark, "2026-03-01T08:00:00", "1");
        row->setOtherKey1(std::string(c.mark));
        save();
        showTab();
        tapRow(0);
        EXPECT_TRUE(showsText(c.toast));
        EXPECT_EQ(nav_->viewControllers().size(), 1u);
        // A blocked row must not be handed over either, or a later screen could pick up a question
        // that never opened.
        EXPECT_FALSE(manager().model());
        // Removing the row keeps the next case's row at index 0, where the tap lands; each pass
        // also builds a new tab.
        context_->deleteObject(row);
        save();
    }
}

TEST_F(EmergencyListTest, TheExpertRowOpensNothing) {
    // The kind "expert" is what makes the row inert; its ID is just a label.
    insertQuestion("expert", "2026-03-01T08:00:00", "0", "expert");
    save();
    showTab();
    tapRow(0);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(EmergencyListTest, AnAdvertisementOpensOnlyAnAbsoluteWebAddress) {
    struct Case {
        std::string link;
        bool opens;
    };
    // A link needs more than ten characters and an http or https scheme. The javascript, file and
    // ftp links are all longer than ten, so it is their scheme that stops them, not their length.
    const Case cases[] = {
        {"http://a.cn", true},  // 11 characters
        {"http://a.c", false},  // 10
        {"https://example.com/ad?id=3", true},
        {"javascript:alert(1)//xx", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"", false},
    };
    auto ad = insertQuestion("ad", "2026-03-01T08:00:00", "0", "VKAD");
    ad->setText1(std::string("高效杀菌剂"));
    ad->setName1(std::string("防治霜霉病"));
    save();
    showTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The link is changed on the live row without a save, so the tap must read the address at
        // that moment; one tab serves all the cases.
        ad->setAdress1(c.link);
        tapRow(0);
        EXPECT_EQ(nav_->viewControllers().size(), c.opens ? 2u : 1u);
        if (c.opens) {
            auto browser = std::dynamic_pointer_cast<AdBrowser>(top());
            ASSERT_TRUE(browser);
            EXPECT_EQ(browser->htmlString(), c.link);
            // The browser gets the row's text as the product name and the row's name as the
            // summary.
            EXPECT_EQ(browser->dataObj()->value("ProductName", ""), "高效杀菌剂");
            EXPECT_EQ(browser->dataObj()->value("abs", ""), "防治霜霉病");
            // Returning to the list puts the stack back to one screen, which the next case's count
            // starts from.
            nav_->popViewControllerAnimated(false);
            ui().runUntilIdle();
        }
    }
}

TEST_F(EmergencyListTest, OpeningAnArticleRaisesItsReadCount) {
    struct Case {
        std::optional<std::string> count;
        const char* raised;
    };
    // The count the row shows, whatever way the server wrote it, is raised by one: never read again
    // as its first digits, never past the top of the range.
    for (const Case& c : {Case{"7", "8"}, Case{"abc", "1"}, Case{std::nullopt, "1"}, Case{"1e3", "1001"},
                          Case{"18446744073709551615", "18446744073709551615"},
                          Case{"99999999999999999999", "18446744073709551615"}}) {
        SCOPED_TRACE(c.raised);
        auto article = insertArticle("art-1", "2026-03-01T08:00:00");
        article->setReadCount(c.count);
        save();
        showTab();
        // Each pass shows a new tab, which starts on its questions, so the switch is repeated
        // every time.
        switchToArticles();
        ASSERT_FALSE(tab_->questionORarticle());
        tapRow(0);
        EXPECT_EQ(article->readCount(), c.raised);
        // The test does not save after the tap, so a context without changes proves that opening
        // the article wrote the count.
        EXPECT_FALSE(context_->hasChanges()) << "the new count is saved";
        EXPECT_EQ(manager().articleModel(), article);
        EXPECT_EQ(manager().articleID(), "art-1");
        EXPECT_EQ(top()->storyboardIdentifier(), "articleInfo");
        context_->deleteObject(article);
        save();
    }
}

TEST_F(EmergencyListTest, AnArticleStillUploadingDoesNotOpen) {
    auto article = insertArticle("mine", "2026-03-01T08:00:00");
    // The value "1" here is what marks the article as still uploading.
    article->setFrompersonID(std::string("1"));
    save();
    showTab();
    switchToArticles();
    tapRow(0);
    EXPECT_TRUE(showsText("文章正在上传，请稍候！"));
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(EmergencyListTest, ArticleCellsCarryTheirRowPlus200AndOpenTheirRowByIt) {
    insertArticle("a", "2026-03-03T08:00:00");
    insertArticle("b", "2026-03-02T08:00:00");
    save();
    showTab();
    switchToArticles();
    auto cell = ui().scrollToRow(tab_->tableView(), IndexPath(0, 1));
    ASSERT_TRUE(cell);
    // Row 1 carries tag 201. Taking 200 off again gives the row that didSelectedRowWith() expects,
    // so the offset must be the same where it is added and where it is removed.
    EXPECT_EQ(cell->tag(), 201);
    tab_->didSelectedRowWith(cell->tag() - 200);
    EXPECT_EQ(manager().articleID(), "b");
}

TEST_F(EmergencyListTest, AQuestionCellsAnswerButtonOpensItsRowOnlyWhileTheTabIsOnTop) {
    insertQuestion("q0", "2026-03-02T08:00:00");
    insertQuestion("q1", "2026-03-01T08:00:00");
    save();
    showTab();
    // The key is the row number as text: "1" opens the second row, q1, which has the older time.
    NotificationCenter::defaultCenter().post(notification::kJumpToQuetionInfo, {{"key", "1"}});
    ui().runUntilIdle();
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(manager().model()->questionID(), "q1");
    // Row 0 is q0, so if this post were acted on, both the stack and the handed-over question
    // would change.
    NotificationCenter::defaultCenter().post(notification::kJumpToQuetionInfo, {{"key", "0"}});
    ui().runUntilIdle();
    EXPECT_EQ(nav_->viewControllers().size(), 2u) << "a screen over the tab: nothing opens";
    EXPECT_EQ(manager().model()->questionID(), "q1");
}

// An act or a delete the server confirmed shows at once on the list on screen, wherever it was sent
// and however late it was answered: the list reads its rows again, so its next tap does what it shows.
TEST_F(EmergencyListTest, AConfirmedActOrDeleteShowsAtOnceOnTheListOnScreen) {
    auto a = insertArticle("a", "2026-03-03T08:00:00");
    // Starts out not liked, so the title has room to change from 赞 to 已赞.
    a->setIsZanCai(std::string("0"));
    insertArticle("b", "2026-03-02T08:00:00");
    insertQuestion("q0", "2026-03-02T08:00:00");
    insertQuestion("q1", "2026-03-01T08:00:00");
    save();
    showTab();
    switchToArticles();
    // Finds the cell again on every call, because a rebuilt list may show another cell object. A
    // missing cell or button yields "(none)", which gives a readable failure instead of a null
    // access.
    const auto likeTitle = [&] {
        auto cell = std::dynamic_pointer_cast<VKArticleListCell>(
            ui().scrollToRow(tab_->tableView(), IndexPath(0, 0)));
        auto like =
            cell ? std::dynamic_pointer_cast<Button>(cell->moreButtonsView()->viewWithTag(103)) : nullptr;
        return like ? like->titleForState(ControlStateNormal) : std::string("(none)");
    };
    ASSERT_EQ(likeTitle(), "赞");
    // Reports the confirmation straight to the manager, with no tap or request from this list,
    // just as for an act sent from another screen.
    manager().actConfirmed(ItemAct::articleLike("a", true));
    ui().runUntilIdle();
    EXPECT_EQ(likeTitle(), "已赞");
    manager().actConfirmed(ItemAct::articleDelete("a"));
    ui().runUntilIdle();
    ASSERT_EQ(tab_->tableView()->numberOfRowsInSection(0), 1u);
    auto left =
        std::dynamic_pointer_cast<VKArticleListCell>(ui().scrollToRow(tab_->tableView(), IndexPath(0, 0)));
    ASSERT_TRUE(left && left->model());
    // Checks the row behind the cell as well as the count, since a list that dropped the wrong
    // article would also have one row left.
    EXPECT_EQ(left->model()->articleID(), "b");

    // Goes back to the questions before the delete, because the list on screen is the one that has
    // to change.
    NotificationCenter::defaultCenter().post(notification::kAskView, {{"key", "question"}});
    ui().runUntilIdle();
    manager().actConfirmed(ItemAct::questionDelete("q0"));
    ui().runUntilIdle();
    EXPECT_EQ(shownQuestionIDs(), std::vector<std::string>{"q1"});
}

}  // namespace
