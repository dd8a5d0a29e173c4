// The user's two paths through the ask-expert tab on the sample server's data, through the UI test
// driver: browse (pull, load the next page, open a question, come back) and ask (write a question
// with two library photos, send it, see the row go from pending to posted).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/account_and_picker_scenes.h"
#include "app/ll_local_image_view_controller.h"
#include "platform/image/image.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/storyboard.h"
#include "questions/vk_ask_quetion_view_controller.h"
#include "service/question_post_marks.h"
#include "service/some_essential_words.h"
#include "tests/questions/emergency_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

class AskExpertJourneyTest : public EmergencyTest {
  protected:
    void SetUp() override {
        EmergencyTest::SetUp();
        useBundledData();
        setReachable(true);
        registerAccountAndPickerScenes();
    }
    size_t rows() { return tab_->tableView()->numberOfRowsInSection(0); }
};

TEST_F(AskExpertJourneyTest, BrowseThePullTheNextPageAndAQuestion) {
    showTab();
    EXPECT_TRUE(showsText("问专家"));
    waitUntil([&] { return rows() == 9u && tab_->allCropArr().size() == 4u; });
    EXPECT_TRUE(showsText("番茄"));

    // Pull down past the header and let go.
    ui().swipe(tab_->tableView(), platform::testing::SwipeDirection::Down, 300);
    waitUntil([&] { return !refreshHeader(*tab_->tableView())->isRefreshing(); });
    EXPECT_GE(server().requestsTo("/ashx/bbs_Card.ashx", "listios").size(), 2u);

    // Pulled up past the end of the list, the footer loads the next 20.
    ui().scrollToRow(tab_->tableView(), IndexPath(0, rows() - 1));
    ui().swipe(tab_->tableView(), platform::testing::SwipeDirection::Up, 300);
    waitUntil([&] { return rows() == 11u; });
    EXPECT_EQ(tab_->page(), 2);

    ui().selectRow(tab_->tableView(), IndexPath(0, 0));
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(top()->storyboardIdentifier(), "answers");
    nav_->popViewControllerAnimated(true);
    ui().advance(1);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    EXPECT_EQ(rows(), 11u);
}

TEST_F(AskExpertJourneyTest, AskAQuestionWithTwoLibraryPhotos) {
    std::filesystem::create_directories(library_ / "Farm");
    for (int i = 0; i < 3; ++i)
        std::ofstream(library_ / "Farm" / ("leaf" + std::to_string(i) + ".png"), std::ios::binary)
            << Image::filled(30, 20, Rgba{static_cast<uint8_t>(40 * i), 160, 60, 255})->encodePNG();
    manager().setUid(std::string("key-1"));
    manager().setCropID(std::string("4"));
    showTab();
    waitUntil([&] { return rows() == 9u; });

    auto compose = std::dynamic_pointer_cast<VKAskQuetionViewController>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("askQ"));
    nav_->pushViewController(compose, false);
    ui().runUntilIdle();
    ui().tap(compose->pickiImageBTN());
    ui().pressAlertAction("相册");
    auto picker = std::dynamic_pointer_cast<LLLocalImageViewController>(top());
    ASSERT_TRUE(picker) << "the library picker is registered by the app frame";
    waitUntil([&] { return picker->photoImages().size() == 3u; });
    ui().runUntilIdle();
    ui().selectItem(picker->mCollectionView(), IndexPath(0, 0));
    ui().selectItem(picker->mCollectionView(), IndexPath(0, 1));
    ui().tap(Query::text("完成"));
    waitUntil([&] { return top() == compose; });
    ui().runUntilIdle();
    EXPECT_EQ(SomeEssentialWords::shareWords()->imagesArr().size(), 2u);
    EXPECT_TRUE(compose->backImagesView()->viewWithTag(VKAskQuetionViewController::kCameraTileTag));

    server().holdReplies(true);
    ui().type(compose->textView(), "黄瓜叶片发黄卷曲");
    ui().tap(compose->askQ());
    ui().advance(1);
    ASSERT_EQ(nav_->viewControllers().size(), 1u);
    // Back on the tab: the pending row shows first while the pictures go up.
    auto first = [&] {
        return objectsAs<ListModel>(tab_->fetchedResultsController()->fetchedObjects()).front();
    };
    EXPECT_EQ(first()->text1(), "黄瓜叶片发黄卷曲");
    EXPECT_EQ(first()->otherKey1(), kQuestionSendingMark);
    EXPECT_EQ(first()->type1(), "image2");
    server().holdReplies(false);
    waitUntil([&] { return !first()->otherKey1(); });
    EXPECT_EQ(first()->questionID(), "1102");
    EXPECT_EQ(server().requestsTo("/api/test/Upload.ashx", "app1").size(), 2u);
    EXPECT_TRUE(SomeEssentialWords::shareWords()->imagesArr().empty());
}

}  // namespace
