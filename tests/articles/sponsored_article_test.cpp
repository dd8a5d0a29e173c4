// The sponsored article screen against the sample server: opened by class name as the earning list
// opens it, its header (title, title header, cover, body, sponsor block), the failure path, the read
// counted on each appearance, share, the sponsor link, the sponsor row and the removal of the
// sponsor block.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "articles/article_body_parts.h"
#include "articles/article_title_view.h"
#include "articles/main_article_detail_vc.h"
#include "common/ad_browser.h"
#include "common/article_list_ad_big_image_cell.h"
#include "common/notification_names.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/class_registry.h"
#include "platform/wechat/chat_app.h"
#include "service/main_thread_entry.h"
#include "service/wns_utils.h"
#include "tests/articles/article_info_fixture.h"
#include "tests/support/main_thread_probe.h"

namespace {

using platform::Json;
using platform::testing::Query;

// The screen's two calls share this route: the requests are told apart by the operation name,
// "show" for the article and "readtimes" for the read count.
constexpr const char* kMaterialRoute = "/ashx/ad/ad_Material.ashx";

// Each call of openSponsored() builds a new root, navigation controller and window, so a test that
// opens the screen twice must read nav_ afresh: after the second call it no longer holds the first
// screen. Replies are set on the server before the call, because the article is requested as the
// screen opens.
class SponsoredArticleTest : public ArticleInfoTest {
  protected:
    // Opens the screen by class name with the earning list's properties.
    std::shared_ptr<MainArticleDetailVC> openSponsored(double width = 375, double height = 667,
                                                       bool settleReplies = true,
                                                       Json properties = Json::object()) {
        // The defaults stand in only for a wholly empty object and are not merged. A test that
        // passes its own properties must name everything it relies on; the share tests, for
        // example, leave out the date and the read count.
        if (properties.empty())
            properties = {{"articleId", "601"},
                          {"articleTitle", "番茄晚疫病的识别与防治"},
                          {"createDate", "2016-05-03T08:09:10.123"},
                          {"readCount", "1520"}};
        root_ = platform::ViewControllerBase::create<platform::ViewControllerBase>();
        nav_ = platform::ViewControllerBase::create<platform::NavigationController>(root_);
        launch(nav_, {width, height});
        auto screen = std::dynamic_pointer_cast<MainArticleDetailVC>(
            platform::ClassRegistry::instantiate("MainArticleDetailVC", properties));
        // EXPECT and a null return are used here because the ASSERT macros need a function that
        // returns void. Callers therefore assert the returned pointer before they use it.
        EXPECT_TRUE(screen) << "MainArticleDetailVC is not registered";
        if (!screen) return nullptr;
        nav_->pushViewController(screen, false);
        ui().runUntilIdle();
        // With settleReplies false the screen is returned after its first layout but without
        // waiting for the server, which lets a test look at the state before the reply.
        if (settleReplies) settle();
        return screen;
    }
};

TEST_F(SponsoredArticleTest, TheHeaderIsBuiltFromTheReplyWithTouchesOffUntilThen) {
    // The reply has to be held before the screen is opened. Otherwise it could arrive during the
    // opening, and the checks for a missing header and disabled touches would look at a finished
    // screen.
    server().holdReplies(true);
    auto screen = openSponsored(375, 667, false);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem()->title(), "文章详情");
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->headView());
    EXPECT_FALSE(screen->isLoaded());
    server().holdReplies(false);
    settle();
    ASSERT_TRUE(screen->headView());
    EXPECT_TRUE(screen->isLoaded());
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_EQ(screen->remarkList()->tableHeaderView(), screen->headView());
    // One "show" request for the whole opening also proves that holding the reply did not make the
    // screen ask again.
    const auto show = server().requestsTo(kMaterialRoute, "show");
    ASSERT_EQ(show.size(), 1u);
    EXPECT_EQ(show[0].param("ID"), "601");

    // Title, then the title header 15 below it: the earning list hands no source over.
    EXPECT_EQ(screen->titleLabel()->text(), "番茄晚疫病的识别与防治");
    EXPECT_EQ(screen->titleLabel()->frame().minX(), 18);
    EXPECT_EQ(screen->titleLabel()->frame().minY(), 25);
    const auto& header = screen->articleTitleView();
    // The title header keeps 13 points free on both sides: 375 - 2 * 13 = 349. Its top follows the
    // title's bottom edge, so a title of more lines moves everything below it down.
    EXPECT_EQ(header->frame(), platform::Rect(13, screen->titleLabel()->frame().maxY() + 15, 349, 20));
    // No source was among the properties, so the header falls back to this fixed name.
    // ArticleTitleViewTest below covers the other combinations of source and author.
    EXPECT_EQ(header->from()->text(), "岚禾网络");
    EXPECT_EQ(header->creatDate()->text(), "2016-05-03  08:09");
    EXPECT_EQ(header->remarkLable()->text(), "阅读 1520");
    // The first cover only, 3:4 of the width less 30.
    EXPECT_TRUE(screen->coverImage().ends_with("/static/upload/art/blight-leaf.jpg")) << screen->coverImage();
    // The frame is 349 wide, but the height is taken from 375 - 30 = 345, which gives 258.75. The
    // two widths differ, so the height cannot be derived from the frame.
    EXPECT_EQ(screen->cover()->frame(), platform::Rect(13, header->frame().maxY() + 15, 349, 345.0 * 3 / 4));
    // The body, coloured 444444, with the sample's paragraphs.
    const auto& body = screen->ArticleLable();
    EXPECT_EQ(body->frame().minY(), screen->cover()->frame().maxY() + 15);
    EXPECT_NE(body->text().find("晚疫病是番茄上危害最大的病害之一"), std::string::npos);
    EXPECT_EQ(body->textColor(), WnsUtils::colorWithHexString("444444"));
    // The sponsor block: 10 below the body, 276 high on a 667-point screen.
    ASSERT_TRUE(screen->adView());
    // The gap of 10 shifts the block but is not added to the header's height. With a body ending
    // at 1000, the block runs from 1010 to 1286 and the header ends at 1276. The removal tests
    // rely on this, as they expect the height to drop by exactly 276.
    EXPECT_EQ(screen->adView()->frame(), platform::Rect(0, body->frame().maxY() + 10, 375, 276));
    EXPECT_EQ(screen->headView()->frame(), platform::Rect(0, 0, 375, body->frame().maxY() + 276));
    // Scrolled to it, the block shows its caption.
    screen->remarkList()->setContentOffset(platform::Point(0, screen->adView()->frame().minY()));
    ui().runUntilIdle();
    EXPECT_TRUE(ui().exists(Query::text("赞助商提供")));
}

TEST_F(SponsoredArticleTest, OnlyAnObjectUnderCode200IsTheArticle) {
    // Four ways to fail: a code other than 200 with an otherwise usable article, a list where the
    // object belongs, no "datas" at all, and an HTTP error with an empty body. The first two carry
    // contents, so a screen that looked only at the body text would wrongly show them.
    const std::vector<sampleserver::Reply> failures = {
        {200, R"({"code":"-1","datas":{"cover":"","contents":"玉米螟","ad":null}})"},
        {200, R"({"code":200,"datas":[{"contents":"玉米螟"}]})"},
        {200, R"({"code":200})"},
        {502, ""},
    };
    for (const auto& reply : failures) {
        server().setReply(kMaterialRoute, "show", reply);
        auto screen = openSponsored();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(ui().exists(Query::text("网络出现故障"))) << reply.body;
        // Touches are switched off while the article loads, so the failure path has to switch them
        // on again; without that the user would be left with a dead screen.
        EXPECT_TRUE(screen->view()->isUserInteractionEnabled()) << reply.body;
        EXPECT_FALSE(screen->headView()) << reply.body;
        EXPECT_FALSE(screen->isLoaded()) << reply.body;
        EXPECT_FALSE(screen->remarkList()->tableHeaderView()) << reply.body;
        // Two seconds of UI time pass between the cases. This gives the failure message time to
        // go, so that the next case does not find the text left by the one before.
        ui().advance(2);
    }
}

// A 500 kB body of short lines: the header holds the body's first part and "继续阅读"; a tap adds the
// next part and the header grows by it.
TEST_F(SponsoredArticleTest, ALongBodyShowsItsFirstPartAndTheNextOnATap) {
    // Each line is 13 bytes, so the loop stops after 38,462 lines at 500,006 bytes.
    std::string contents;
    while (contents.size() < 500 * 1000) contents += "<div>x</div>\n";
    // The cover is empty and the advertisement is an empty object, so neither a picture nor a
    // sponsor block adds to the heights checked below.
    server().setReply(
        kMaterialRoute, "show",
        Json{{"code", 200}, {"datas", {{"cover", ""}, {"contents", contents}, {"ad", Json::object()}}}}
            .dump());
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->headView());
    const auto& parts = screen->bodyParts();
    // Parts are made on demand: right after the opening one part exists and is shown, while
    // hasMoreParts() already reports that text is left.
    EXPECT_EQ(parts->madeParts(), 1u) << "only the part shown is made";
    EXPECT_TRUE(parts->hasMoreParts());
    EXPECT_EQ(parts->shownParts(), 1u);
    ASSERT_TRUE(parts->moreButton());
    EXPECT_FALSE(parts->moreButton()->isHidden());
    EXPECT_EQ(parts->moreButton()->frame().minY(), screen->ArticleLable()->frame().maxY());
    // The height is kept from before the tap, because the later check compares the growth and not
    // an absolute height.
    const double header = screen->headView()->frame().height();
    EXPECT_EQ(header, parts->moreButton()->frame().maxY() + 10);

    // The event is sent to the button directly, so the button does not have to be scrolled into
    // the window first.
    parts->moreButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
    ui().runUntilIdle();
    ASSERT_EQ(parts->shownParts(), 2u);
    const auto& second = parts->labels()[1];
    EXPECT_EQ(second->superview(), screen->headView());
    // The new part takes the place the button had, and the button moves below it. If the first
    // part ends at 1000 and the second is 800 high, the button goes from 1000 to 1800.
    EXPECT_EQ(second->frame().minY(), screen->ArticleLable()->frame().maxY());
    EXPECT_EQ(parts->moreButton()->frame().minY(), second->frame().maxY());
    // The growth equals the height of the second part alone: the button and the margin of 10 were
    // already counted in the earlier height.
    EXPECT_EQ(screen->headView()->frame().height(), header + second->frame().height());
    EXPECT_EQ(screen->remarkList()->tableHeaderView(), screen->headView());
}

TEST_F(SponsoredArticleTest, ALeadingCommaGivesNoCoverAndNoSponsorGivesAShortHeader) {
    server().setReply(
        kMaterialRoute, "show",
        R"({"code":200,"datas":{"cover":",http://127.0.0.1:1/a.jpg","contents":"<p>一段</p>","ad":{}}})");
    auto screen = openSponsored(320, 667);
    ASSERT_TRUE(screen && screen->headView());
    // The cover field is a comma-separated list of which only the first entry counts. Here the
    // text before the comma is empty, so the result is no cover; the address after it is not used
    // instead.
    EXPECT_EQ(screen->coverImage(), "");
    EXPECT_EQ(screen->cover()->frame().height(), 0);
    // The missing cover keeps its place with height 0, so both gaps remain: 15 above it and 15
    // below it make 30.
    EXPECT_EQ(screen->ArticleLable()->frame().minY(), screen->articleTitleView()->frame().maxY() + 30);
    EXPECT_FALSE(screen->adView());
    // Without a sponsor the header ends 10 below the body, instead of the 276 that a sponsor block
    // adds.
    EXPECT_EQ(screen->headView()->frame().height(), screen->ArticleLable()->frame().maxY() + 10);
}

TEST_F(SponsoredArticleTest, EveryAppearanceCountsARead) {
    auto screen = openSponsored();
    ASSERT_TRUE(screen);
    // The opening itself is the first appearance, so one read is counted before any navigation.
    EXPECT_EQ(server().requestsTo(kMaterialRoute, "readtimes").size(), 1u);
    // A plain controller covers the screen, and popping it makes the same screen appear again. No
    // second article screen is created, so the second read can come only from the reappearance.
    nav_->pushViewController(platform::ViewControllerBase::create<platform::ViewControllerBase>(), false);
    ui().runUntilIdle();
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();
    settle();
    const auto reads = server().requestsTo(kMaterialRoute, "readtimes");
    ASSERT_EQ(reads.size(), 2u);
    // The article's id travels under "CommentID" in this request, while "show" sends it as "ID".
    EXPECT_EQ(reads[1].param("CommentID"), "601");
    EXPECT_EQ(server().requestsTo(kMaterialRoute, "show").size(), 1u) << "the article loads once";
}

TEST_F(SponsoredArticleTest, ShareSendsTheSharePageOfTheArticle) {
    // ChatApp keeps its registration and sent requests in static state, so it is reset first;
    // requests left by another test would otherwise satisfy the wait below.
    platform::ChatApp::reset();
    platform::ChatApp::registerApp("wx-test", "耘知堂");
    signIn("30112");
    auto screen = openSponsored(375, 667, true,
                                {{"articleId", "601"},
                                 {"articleTitle", "番茄晚疫病的识别与防治"},
                                 {"shareContent", "连阴天后三天内用药"}});
    ASSERT_TRUE(screen);
    ui().tap(Query::text("分享"));
    // The first tap opens the share panel and the second picks a target in it, so the panel must
    // exist before the second tap.
    ASSERT_TRUE(screen->share());
    ui().tap(Query::text("朋友圈"));
    // Sending may finish after the tap returns. The wait also has to come before back(), which
    // must not be called on an empty list.
    waitUntil([] { return !platform::ChatApp::sentRequests().empty(); });
    const auto* sent =
        std::get_if<platform::ChatSendMessageRequest>(&platform::ChatApp::sentRequests().back());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->message.title, "番茄晚疫病的识别与防治");
    EXPECT_EQ(sent->message.description, "连阴天后三天内用药");
    EXPECT_EQ(sent->message.webpageUrl, platform::Settings::shared().sharePageHost() +
                                            "/v1/pages/share/article-info.html?artid=601&passUser=30112");
    // Both values are percent-encoded. Left raw, "6&x=1" would end artid at 6 and add a parameter
    // x; encoded it stays one value, 6%26x%3D1. A space becomes %20, not a plus sign.
    EXPECT_EQ(MainArticleDetailVC::sharePageAddress("6&x=1", "u 1"),
              platform::Settings::shared().sharePageHost() +
                  "/v1/pages/share/article-info.html?artid=6%26x%3D1&passUser=u%201");
}

// The share names its sharer, so that reads through it earn for that account: the signed-in
// account whichever run signed it in (a launch keeps the key and the user id in the defaults, not in
// the service's own slot), and nobody when signed out, even with a user id left in the defaults.
TEST_F(SponsoredArticleTest, AShareNamesTheSignedInAccountWhicheverRunSignedItIn) {
    platform::ChatApp::reset();
    platform::ChatApp::registerApp("wx-test", "耘知堂");
    const struct {
        const char* what;
        // Three separate places: key goes to setUid, runUID to setUID, and storedUID to the
        // defaults under "UID". The two setters differ only in the case of their last letters, so
        // they are easily swapped.
        std::optional<std::string> key, runUID, storedUID;
        const char* passUser;
    } cases[] = {
        {"signed in in this run", "key-7", "30112", "30112", "30112"},
        {"signed in on an earlier launch", "key-7", std::nullopt, "30112", "30112"},
        {"signed out", std::nullopt, std::nullopt, "30112", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three places are set in every pass, including the empty ones, because values from
        // the previous case would otherwise carry over and decide the result.
        manager().setUid(c.key);
        manager().setUID(c.runUID);
        platform::UserDefaults::standard().setObject_forKey(c.storedUID, "UID");
        auto screen = openSponsored(375, 667, true, {{"articleId", "601"}, {"articleTitle", "番茄晚疫病"}});
        ASSERT_TRUE(screen);
        // Requests add up over the cases, as ChatApp is reset only before the loop. Waiting for
        // more than this count makes sure that back() is this case's request and not the previous
        // one.
        const size_t before = platform::ChatApp::sentRequests().size();
        ui().tap(Query::text("分享"));
        ASSERT_TRUE(screen->share());
        ui().tap(Query::text("朋友圈"));
        waitUntil([&] { return platform::ChatApp::sentRequests().size() > before; });
        const auto* sent =
            std::get_if<platform::ChatSendMessageRequest>(&platform::ChatApp::sentRequests().back());
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->message.webpageUrl,
                  platform::Settings::shared().sharePageHost() +
                      "/v1/pages/share/article-info.html?artid=601&passUser=" + c.passUser);
        ui().advance(2);
    }
}

TEST_F(SponsoredArticleTest, OnlyAnAbsoluteWebLinkOpensTheSponsorPage) {
    const std::vector<std::pair<std::string, bool>> links = {
        {"http://127.0.0.1:8080/pages/ad/89.html", true},
        {"HTTPS://example.com/ad", true},
        {"/pages/ad/detail.html?id=89", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/a", false},
        {"", false},
        {"http", false},
    };
    for (const auto& [link, opens] : links) EXPECT_EQ(MainArticleDetailVC::opensLink(link), opens) << link;

    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->adView());
    // The block lies below the article, so the list is scrolled to it before the tap.
    screen->remarkList()->setContentOffset(platform::Point(0, screen->adView()->frame().minY()));
    ui().runUntilIdle();
    ui().tap(screen->adView()->subviews().back());
    ui().runUntilIdle();
    auto browser = std::dynamic_pointer_cast<AdBrowser>(nav_->topViewController());
    ASSERT_TRUE(browser) << "the sample sponsor's link opens its page";
    // Only the end of the address is compared, which keeps the test independent of the host and
    // port the sample server runs on.
    EXPECT_TRUE(browser->htmlString().ends_with("/pages/ad/89.html"));
    nav_->popViewControllerAnimated(false);
    ui().runUntilIdle();

    server().setReply(
        kMaterialRoute, "show",
        R"({"code":200,"datas":{"cover":"","contents":"一段","ad":{"ID":1,"ProductName":"药","link":"/pages/ad/89.html"}}})");
    // This opening replaces nav_, so the last check looks at the new controller. The sponsor block
    // is still shown for a relative link; just the step to its page is left out, and the article
    // stays on top.
    auto relative = openSponsored();
    ASSERT_TRUE(relative && relative->adView());
    relative->intoAdView();
    ui().runUntilIdle();
    EXPECT_EQ(nav_->topViewController(), relative);
}

TEST_F(SponsoredArticleTest, TheSponsorBlockGoesOnlyForItsOwnRemoval) {
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->adView());
    const double full = screen->headView()->frame().height();
    // A table in "baseClass" marks the removal as that table's own row. The screen must ignore it,
    // or deleting an advertisement in some list would take this block away too.
    auto list = platform::View::create<platform::TableView>(platform::Rect(0, 0, 10, 10));
    platform::NotificationCenter::defaultCenter().post(notification::kDeleCurrentRow, {{"baseClass", list}});
    // The same wait follows both posts: the first gives a wrong removal time to show, the second
    // gives the right one time to finish.
    ui().advance(0.3);
    EXPECT_TRUE(screen->adView());
    platform::NotificationCenter::defaultCenter().post(notification::kDeleCurrentRow);
    ui().advance(0.3);
    EXPECT_FALSE(screen->adView());
    // The header shrinks by the 276 it had gained for the block, which leaves it ending exactly at
    // the body's bottom edge.
    EXPECT_EQ(screen->headView()->frame().height(), full - 276);
    EXPECT_FALSE(ui().exists(Query::text("赞助商提供")));
}

TEST_F(SponsoredArticleTest, TheSponsorBlockShowsTheLargeRowAsAPlainPicture) {
    auto screen = openSponsored(320, 667);
    ASSERT_TRUE(screen && screen->adView());
    // The last subview of the block is the container for the sponsor row; the tap and the panel
    // tests reach the row in the same way.
    const auto container = screen->adView()->subviews().back();
    EXPECT_EQ(container->frame(), platform::Rect(0, 50, 320, 235));
    ASSERT_EQ(container->subviews().size(), 1u);
    auto row = std::dynamic_pointer_cast<ArticleListAdBigImageCell>(container->subviews().front());
    ASSERT_TRUE(row) << "the container holds the large sponsor row";
    EXPECT_EQ(row->frame(), container->bounds());
    EXPECT_EQ(row->adData(), screen->adData());
    EXPECT_EQ(row->titleLabel()->text(), "52.5%噁酮·霜脲氰 晚疫病一喷两治");
    EXPECT_TRUE(row->adImageView()->imageURL().ends_with("/static/upload/ad/tomato-blight-1.jpg"));
    // openSponsored() has already waited for the replies, so the picture must be there by now and
    // not just its address.
    EXPECT_TRUE(row->adImageView()->image()) << "the sponsor's picture arrived from the sample server";
    // Only the title and the picture: no badge, no more button, no panel.
    EXPECT_TRUE(row->adLabel()->isHidden());
    EXPECT_TRUE(row->adButton()->isHidden());
    EXPECT_TRUE(row->adView()->isHidden());
    // At 320 x 667 the picture starts 41 below the row's top and is 300 x 165.
    EXPECT_EQ(row->adImageView()->frame(), platform::Rect(10, 41, 300, 165));
    // The list's remarks start at the header's end as it stands after the body's picture came.
    EXPECT_EQ(screen->remarkList()->rectForHeaderInSection(0).minY(), screen->headView()->frame().height());
    screen->remarkList()->setContentOffset(platform::Point(0, screen->adView()->frame().minY()));
    ui().runUntilIdle();
    auto title = ui().find(Query::text("52.5%噁酮·霜脲氰 晚疫病一喷两治"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(ui().isVisible(*title));
    // The badge text must not be found even with the block scrolled into view, which backs up the
    // isHidden() check on the label.
    EXPECT_FALSE(ui().exists(Query::text("广告")));
}

TEST_F(SponsoredArticleTest, TheHeaderRowsPanelRemovesTheBlockAndTheAdvertisement) {
    manager().setUid(std::string("key-7"));
    auto screen = openSponsored();
    ASSERT_TRUE(screen && screen->adView());
    const double full = screen->headView()->frame().height();
    auto row = std::dynamic_pointer_cast<ArticleListAdBigImageCell>(
        screen->adView()->subviews().back()->subviews().front());
    ASSERT_TRUE(row);
    // The header's row hides its more button; its panel, asked directly, names a holder that is no
    // table, so the screen takes its own block away.
    row->adView()->deleteAd();
    ui().advance(0.3);
    EXPECT_FALSE(screen->adView());
    EXPECT_EQ(screen->headView()->frame().height(), full - 276);
    // The block disappears on the screen first; the request to the server is waited for separately
    // before it is counted.
    settle();
    const auto removes = server().requestsTo(kAdRoute, "remove");
    ASSERT_EQ(removes.size(), 1u);
    // The id sent is the advertisement's, 89, and not the article's, 601.
    EXPECT_EQ(removes[0].param("ID"), "89");
}

TEST_F(SponsoredArticleTest, TheArticleIsRequestedFromAWorkerAndTheHeaderBuiltOnTheMainThread) {
    // The observer is called from worker threads while the test reads the list on its own thread,
    // so both sides take this mutex.
    std::mutex mutex;
    std::vector<std::string> workerEntries;
    service::setWorkerEntryObserver([&](const char* operation) {
        std::lock_guard lock(mutex);
        workerEntries.emplace_back(operation);
    });
    std::shared_ptr<MainArticleDetailVC> screen;
    // Debug builds report any view work off the main thread; release builds have no such check.
    const auto violations = testsupport::mainThreadViolationsOf([&] { screen = openSponsored(); }, false);
    // The observer holds references to the local mutex and list, so it is taken off before they go
    // out of scope. It comes ahead of the assertions because a failing ASSERT leaves the function
    // at once.
    service::setWorkerEntryObserver({});
    ASSERT_TRUE(screen && screen->headView());
    // front() is evaluated only when the check fails, that is when the list has an entry;
    // googletest skips the streamed message on success.
    EXPECT_TRUE(violations.empty()) << violations.front();
    std::lock_guard lock(mutex);
    EXPECT_EQ(
        std::count(workerEntries.begin(), workerEntries.end(),
                   "requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure"),
        1)
        << "the article request leaves from a worker";
    // The read count is asked on the main thread.
    EXPECT_EQ(std::count_if(workerEntries.begin(), workerEntries.end(),
                            [](const std::string& op) { return op.find("ReadTimes") != std::string::npos; }),
              0);
    EXPECT_EQ(server().requestsTo(kMaterialRoute, "show").size(), 1u);
}

TEST(ArticleTitleViewTest, SourceAuthorDateAndReadCount) {
    struct Case {
        // Missing and empty values are kept apart, because both occur in the cases: a source that
        // is absent or "" gives the default name, and an author that is absent or "" adds nothing,
        // not even the space.
        std::optional<std::string> from, author, date;
        std::string shownFrom, shownDate;
    };
    // A date that reaches the minutes is cut to them, with two spaces between day and time,
    // whether a "T" or a space stood there. Shorter ones stay as they are: "2016-05-03T08" has no
    // minutes and keeps its "T".
    const std::vector<Case> cases = {
        {"耘知堂", "王工", "2016-05-03T08:09:10.123", "耘知堂 王工", "2016-05-03  08:09"},
        {"", "X", "2016-05-03T08:09:10", "岚禾网络 X", "2016-05-03  08:09"},
        {std::nullopt, "X", std::nullopt, "岚禾网络 X", ""},
        {std::nullopt, std::nullopt, "2016-05-03", "岚禾网络", "2016-05-03"},
        {"耘知堂", "", "2016-05-03 08:09:10", "耘知堂", "2016-05-03  08:09"},
        {"耘知堂", "", "2016-05-03T08", "耘知堂", "2016-05-03T08"},
    };
    for (const auto& c : cases) {
        auto view = ArticleTitleView::initWithFrame(platform::Rect(13, 50, 349, 20));
        view->setPropertiesWithArticleTitle_withCreatDate_withRemarkCount_withFrom_withAuthor(
            std::string("不显示的标题"), c.date, std::string("7"), c.from, c.author);
        EXPECT_EQ(view->from()->text(), c.shownFrom);
        EXPECT_EQ(view->creatDate()->text(), c.shownDate);
        EXPECT_EQ(view->remarkLable()->text(), "阅读 7");
    }
}

TEST(MainArticleDetailHtmlTest, TheBodyVariantKeepsTabsAndNamesAndLimitsFullWidthPictures) {
    // The limit is 375 - 30 = 345. It replaces the picture's own 100% and is also added as a
    // second style attribute. The "a.jpg" in the running text stays untouched, since only img tags
    // are changed.
    EXPECT_EQ(
        MainArticleDetailVC::htmlForImport(
            "\t<p>a.jpg</p><p><img src=\"b.jpg\" style=\"max-width: 100%\"></p>", 375),
        "<font style='font-size: 16.000000px';>\t<br/><br/>a.jpg<br/><br/>"
        "<img src=\"b.jpg\" style=\"max-width: 345px\"style=\"max-width: 345px; height: auto !important;\"/>"
        "<br/></font>");
    // On the narrow screen the margin is 24 instead of 30, so 320 gives 296, and the font drops
    // from 16 to 15.
    EXPECT_EQ(
        MainArticleDetailVC::htmlForImport("<img src=\"c.png\"/>", 320),
        "<font style='font-size: 15.000000px';><img src=\"c.png\"style=\"max-width: 296px; height: auto "
        "!important;\"/></font>");
    // An empty body still gets the font wrapper, so the result is never an empty string; the
    // widest case uses size 17.
    EXPECT_EQ(MainArticleDetailVC::htmlForImport("", 428), "<font style='font-size: 17.000000px';></font>");
}

}  // namespace
