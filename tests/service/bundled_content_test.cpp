// The app's bundled sample replies for articles, circles, queries and messages: each route reads
// back through its operation into rows or payloads, and the pictures they name are served.

#include <gtest/gtest.h>

#include <set>

#include "platform/image/image.h"
#include "platform/net/http_client.h"
#include "service/data_service.h"
#include "service/second_path_models.h"
#include "service/stored_text.h"
#include "tests/service/content_fixture.h"

namespace {

// Runs the operations against the bundled sample replies under the sample login key. The checks
// look at kinds, counts and a few known names, so changing the sample data can break them without
// any change in the code.
class BundledContentTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        useBundledData();
        signIn("sample-login-key-10001");
    }

    // Every picture address of the stored rows must load from the sample server as an image.
    void expectPicturesLoad(const std::set<std::string>& addresses) {
        for (const auto& address : addresses) {
            // Both callbacks write to these locals by reference, so the wait below must finish
            // before they go out of scope. The failure callback also sets done: a missing picture
            // ends the wait with a null image, and the check then names its address.
            bool done = false;
            platform::ImagePtr image;
            platform::HttpClient::shared().get(
                address, {},
                [&](const platform::HttpResponse& response) {
                    image = platform::Image::decode(response.body);
                    done = true;
                },
                [&](const platform::Error&) { done = true; });
            waitUntil([&] { return done; });
            EXPECT_TRUE(image) << address;
        }
    }
};

}  // namespace

// Fills the store through the list operations, then checks that the rows have the expected kinds
// and collects the picture addresses to load them together at the end.
TEST_F(BundledContentTest, ArticleFeedCirclesAndMessagesFillTheStore) {
    BlockLog feed, page2, expert, circles, chats, likes, follows, notices, invites;
    manager().requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
        1, std::string(), nullptr, feed.flag());
    // The first page and then the expert request are each completed before the next request
    // starts. The second page and the lists after it run side by side.
    waitFor(feed);
    manager().requestArticleExpertBlockHandleIsSuccess(expert.flag());
    waitFor(expert);
    manager().requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
        2, std::string(), nullptr, page2.flag());
    manager().requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(nullptr, circles.flag());
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", chats.flag());
    manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", likes.flag());
    manager().requestConcernMessagePageIndex_BlockHandleIsSuccess("1", follows.flag());
    manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", notices.flag());
    for (BlockLog* log : {&page2, &circles, &chats, &likes, &follows, &notices}) waitFor(*log);
    manager().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", invites.flag());
    waitFor(invites);
    // Comparing the whole vector shows that an operation answered exactly once and with success; a
    // second answer would fail here too.
    for (BlockLog* log : {&feed, &page2, &expert, &circles, &chats, &likes, &follows, &notices, &invites})
        EXPECT_EQ(log->flags, std::vector<bool>{true});

    auto articles = storedRows<ArticleModel>();
    std::set<std::string> kinds, pictures;
    for (const auto& row : articles) {
        // A row without a type is entered as "?", which is not in the expected set, so it fails
        // the comparison instead of being passed over.
        kinds.insert(row->type().value_or("?"));
        // One photoStr can hold several addresses, so it is split before use. Rows of type VKAD
        // and VKAD2 add neither photos nor icons to the list of pictures to load.
        for (const auto& address : pictureAddresses(row->photoStr().value_or("")))
            if (row->type() != "VKAD" && row->type() != "VKAD2") pictures.insert(address);
        if (row->type() != "VKAD" && row->type() != "VKAD2") pictures.insert(*row->icon());
    }
    // Set equality works both ways: a listed kind that is missing from the samples fails, and so
    // does a kind that is not listed.
    EXPECT_EQ(kinds, (std::set<std::string>{"arttext", "artimage", "artimage2", "artimage3", "artexpert",
                                            "VKAD", "VKAD2"}));
    EXPECT_GE(articles.size(), 9u);

    auto crops = storedRows<CropModel>();
    // Has to stop the test here, because the loop over an empty list would check nothing and still
    // pass.
    ASSERT_FALSE(crops.empty());
    for (const auto& crop : crops) pictures.insert(*crop->imageUrlStr());
    EXPECT_FALSE(storedRows<NoteMessageModel>(platform::Predicate::where("messageType", "chat")).empty());
    EXPECT_FALSE(storedRows<NoteMessageModel>(platform::Predicate::where("messageType", "zan")).empty());
    EXPECT_FALSE(storedRows<NoteMessageModel>(platform::Predicate::where("messageType", "concern")).empty());
    auto noticeRows = storedRows<NotifyMessageModel>();
    EXPECT_GE(noticeRows.size(), 4u);
    for (const auto& row : noticeRows) {
        // A notice may come without a picture, which shows as empty text and is skipped. The head
        // image has no such exception, so it has to be present and loadable.
        if (!row->image()->empty()) pictures.insert(*row->image());
        pictures.insert(*row->headImage());
    }
    expectPicturesLoad(pictures);
}

// Starts the detail and query operations together and waits for them afterwards. Each one has its
// own log, so the order in which the replies arrive does not matter.
TEST_F(BundledContentTest, DetailQueriesAndTheSecondPathAnswerWithContent) {
    BlockLog info, comments, sponsored, remarks, title, classes, cropsOfClass, pesticides, entry, seeds,
        fertilisers;
    manager().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
        std::string("1207"), info.payload(), info.flag());
    manager().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        std::string("0"), std::string("1208"), comments.payload(), comments.flag());
    manager().requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
        std::string("601"), sponsored.payload(), sponsored.failure());
    manager()
        .requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("601"), std::string("0"), remarks.payload(), remarks.failure());
    manager().requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        std::string("4"), title.payload(), title.flag());
    manager().requestGroupTitleWithKey_BlockHandelSuccess(manager().uid(), classes.payload());
    manager().requestGroupListWithCropId_BlockHandelSuccess(std::string("2"), cropsOfClass.payload());
    manager()
        .requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("杀虫剂"), std::string("新烟碱类"), pesticides.payload(), pesticides.failed());
    manager().requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
        std::string("301"), entry.payload(), entry.failed());
    manager()
        .requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("玉米"), std::string("郑单958"), std::string(""), std::string(""), seeds.payload(),
            seeds.failed());
    manager()
        .requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("复合肥"), std::string("1"), std::string(""), std::string(""), fertilisers.payload(),
            fertilisers.failed());
    // These three write both a payload and a flag to the same log, so two calls are awaited. The
    // others get one call, either the payload or the failure, and waiting for two would never end
    // well.
    for (BlockLog* log : {&info, &comments, &title}) waitFor(*log, 2);
    for (BlockLog* log :
         {&sponsored, &remarks, &classes, &cropsOfClass, &pesticides, &entry, &seeds, &fertilisers})
        waitFor(*log);

    EXPECT_EQ((*info.payloads[0])["title"], "黄瓜霜霉病 叶背灰黑霉层怎么治");
    for (BlockLog* log : {&comments, &remarks, &classes, &cropsOfClass, &pesticides, &seeds, &fertilisers}) {
        // A log whose first call was a failure has no payload at this place. The assertion stops
        // before the pointer is used and prints which call came instead.
        ASSERT_TRUE(log->payloads.at(0)) << log->calls.at(0);
        EXPECT_TRUE(log->payloads[0]->is_array());
        EXPECT_FALSE(log->payloads[0]->empty());
    }
    EXPECT_EQ((*title.payloads[0])["Name"], "黄瓜");
    EXPECT_EQ((*entry.payloads[0])["Name"], "吡虫啉");
    EXPECT_TRUE((*sponsored.payloads[0]).contains("contents"));

    // The next two requests go through DataService directly and not through a manager operation.
    // The model class is named for the request and again for modelsAs, and the two have to match.
    std::vector<std::shared_ptr<MainCropList>> followed;
    DataService::getWithUrl_param_modelClass_responseBlock<MainCropList>(
        ReplyOwner::signIn, url("/api/pub/user/userfav.ashx"),
        {{"action", "ufavcrop"}, {"key", *manager().uid()}},
        [&](const auto& result, const auto&) { followed = DataService::modelsAs<MainCropList>(result); });
    std::vector<std::shared_ptr<CropDetailModel>> cropPage;
    DataService::getWithUrl_param_modelClass_responseBlock<CropDetailModel>(
        ReplyOwner::signIn, url("/ASHX/ad/ad_Material.ashx"), {{"action", "listappios"}, {"CropID", "3"}},
        [&](const auto& result, const auto&) { cropPage = DataService::modelsAs<CropDetailModel>(result); });
    // Both lists are filled by reference from the replies, so nothing may read them, and the test
    // may not end, before this wait is over.
    waitUntil([&] { return !followed.empty() && !cropPage.empty(); });
    EXPECT_EQ(followed[0]->name, "小麦");
    EXPECT_EQ(cropPage[1]->picCount, "0");
}
