// Picture uploads: a list of pictures and paths put back in list order whatever the order of the
// replies, the first failure reported once, and the head picture from its temporary file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/app_folders.h"
#include "platform/image/image.h"
#include "tests/service/operations_fixture.h"

namespace {

// Shared by the tests of picture lists. The head picture tests pass their own address to the
// manager instead.
constexpr const char* kUpload = "/api/test/Upload.ashx";

// Keeps every call of the two blocks rather than the last one, so a test can check how often each
// block ran as well as what it got. After a failure `flags` is {false} and `paths` stays empty.
struct UploadResult {
    std::vector<std::string> paths;
    std::vector<bool> flags;
};

class UploadsTest : public OperationsTest {
  protected:
    // The shade goes into the red channel, so a decoded upload can be matched to the picture it
    // came from: picture(30) reads back as {30, 160, 60, 255}.
    static platform::ImagePtr picture(uint8_t shade) {
        return platform::Image::filled(3, 2, {shade, 160, 60, 255});
    }

    // Both blocks hold `result` by reference and may run after this returns, so the result must
    // outlive the upload. Tests that send pictures therefore wait for a flag before they read it.
    void upload(const PictureList& list, UploadResult& result) {
        manager().requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
            list,
            [&](const std::string& joined) {
                // This order is what lets the tests wait for the flag alone: once it is there, the
                // paths of a successful list have already been stored.
                EXPECT_TRUE(result.flags.empty()) << "the paths come before the flag";
                result.paths.push_back(joined);
            },
            [&](bool ok) { result.flags.push_back(ok); });
    }
};

}  // namespace

// The results are checked straight after the call, with no wait in between, so a list without
// pictures must run both blocks before the call returns.
TEST_F(UploadsTest, PathsAloneFinishBeforeTheCallReturns) {
    UploadResult texts;
    upload({std::string("bbs/2016/a.png"), std::string("bbs/2016/b.png")}, texts);
    EXPECT_EQ(texts.paths, std::vector<std::string>{"bbs/2016/a.png,bbs/2016/b.png"});
    EXPECT_EQ(texts.flags, std::vector<bool>{true});

    // An empty list is a success too, and the paths block still runs once with an empty text
    // instead of being skipped.
    UploadResult empty;
    upload({}, empty);
    EXPECT_EQ(empty.paths, std::vector<std::string>{""});
    EXPECT_EQ(empty.flags, std::vector<bool>{true});
    settle();  // done before looking for what must not have happened
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(UploadsTest, APictureGoesUpAsOnePngFilePart) {
    // The code is a number here and a text in the tests below; both forms have to pass as success.
    server().setReply(kUpload, "app1", R"({"code":200,"datas":"bbs/20160512/leaf.png"})");
    UploadResult result;
    upload({picture(30)}, result);
    waitUntil([&] { return !result.flags.empty(); });
    EXPECT_EQ(result.paths, std::vector<std::string>{"bbs/20160512/leaf.png"});
    EXPECT_EQ(result.flags, std::vector<bool>{true});

    // Looked at only after the flag has come, when the request is sure to have been recorded.
    auto sent = server().requestsTo(kUpload, "app1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/api/test/Upload.ashx");
    EXPECT_TRUE(sent[0].form.empty());
    ASSERT_EQ(sent[0].files.size(), 1u);
    const auto& part = sent[0].files[0];
    EXPECT_EQ(part.name, "File");
    // The number in the name is the place in the list, counted from 0.
    EXPECT_EQ(part.fileName, "test0.png");
    EXPECT_EQ(part.contentType, "image/png");
    // Decoding the part shows that its bytes are a real PNG with the colour kept, which the name
    // and content type alone would not prove.
    auto decoded = platform::Image::decodePNG(part.bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelAt(1, 1), (platform::Rgba{30, 160, 60, 255}));
}

TEST_F(UploadsTest, RepliesInAnyOrderGiveThePathsInListOrder) {
    // The replies come back in the order of pictures 4, 1, 3 (the second entry is a path).
    for (const char* name : {"test0.png", "test2.png", "test3.png"})
        server().setReplyWhen(kUpload, "app1", "File", name,
                              {200, std::string(R"({"code":"200","datas":"p/)") + name + "\"}"});
    // Holding starts before the upload, so no reply can slip out before the order of release is
    // chosen.
    server().holdReplies(true);
    UploadResult result;
    // The path takes place 1 in the list, so the pictures at places 0, 2 and 3 go up as test0.png,
    // test2.png and test3.png, and no test1.png exists.
    upload({picture(1), std::string("old/kept.png"), picture(2), picture(3)}, result);
    // The last picture is answered first. Joining the paths as they arrive would put p/test3.png
    // at the front, so the expected text holds only if each path is kept at its list place.
    releaseUploadsInOrder({"test3.png", "test0.png", "test2.png"});
    waitUntil([&] { return !result.flags.empty(); });
    server().holdReplies(false);
    EXPECT_EQ(result.paths, std::vector<std::string>{"p/test0.png,old/kept.png,p/test2.png,p/test3.png"});
    EXPECT_EQ(result.flags, std::vector<bool>{true});
    auto sent = server().requestsTo(kUpload, "app1");
    // Four entries make three requests, because the ready path is joined in without being sent.
    ASSERT_EQ(sent.size(), 3u);
}

// Three of the four pictures fail, each in its own way, so a report made per picture would give up
// to three flags instead of one.
TEST_F(UploadsTest, TheFirstFailureReportsNoOnceAndNothingFollows) {
    // Only test1.png gets this general reply, since the other three names have replies of their
    // own below.
    server().setReply(kUpload, "app1", R"({"code":"200","datas":"p/ok.png"})");
    // The HTTP status is 200 and the failure is only in the code inside the body, so both have to
    // be looked at.
    server().setReplyWhen(kUpload, "app1", "File", "test0.png",
                          {200, R"({"code":"500","messge":"文件太大"})"});
    server().setReplyWhen(kUpload, "app1", "File", "test2.png", {500, "busy", "text/plain"});
    // A passing code with a null path counts as a failure, as there is nothing to put in the
    // joined text.
    server().setReplyWhen(kUpload, "app1", "File", "test3.png", {200, R"({"code":"200","datas":null})"});
    UploadResult result;
    upload({picture(1), picture(2), picture(3), picture(4)}, result);
    waitUntil([&] { return !result.flags.empty(); });
    // The first failure stops the pictures still going up, which may or may not have reached the
    // server: what follows is waited for by every request's end, not by a count of them.
    settle(1);
    // Checked after settling, so a second report from a later failure would have had its chance to
    // show.
    EXPECT_EQ(result.flags, std::vector<bool>{false});
    EXPECT_TRUE(result.paths.empty());
}

// Once a picture of a list fails, the post fails whatever the others answer: the pictures still going
// up are stopped, so that they do not hold a slow link against the user's next try.
TEST_F(UploadsTest, AFailedPictureStopsTheOthersStillGoingUp) {
    server().setReply(kUpload, "app1", R"({"code":"200","datas":"p/ok.png"})");
    server().setReplyWhen(kUpload, "app1", "File", "test1.png", {200, R"({"code":"500"})"});
    // The index returned is where this test's held replies begin, so the wait below counts its
    // three uploads from there.
    const size_t first = holdFromHere();
    UploadResult result;
    upload({picture(1), picture(2), picture(3)}, result);
    // All three uploads must be waiting at the server before one is refused. Otherwise a picture
    // that had not started yet could not show that a running one is stopped.
    ASSERT_TRUE(server().waitForHeld(first + 3));
    // The uploads may arrive in any order, so the one to refuse is found by its file name and not
    // by its position.
    std::optional<size_t> refused;
    for (const auto& request : server().requests())
        for (const auto& part : request.files)
            if (part.fileName == "test1.png") refused = request.heldIndex;
    ASSERT_TRUE(refused);
    // Just this reply goes out. The server keeps holding the other two, so its waiting count can
    // reach 0 only when the client drops them.
    server().release(*refused);
    waitUntil([&] { return !result.flags.empty(); });
    EXPECT_EQ(result.flags, std::vector<bool>{false});
    // The other two are let go by the client, not left to run on.
    EXPECT_TRUE(runUntil([&] { return server().waitingCount() == 0; }));
    EXPECT_TRUE(runUntil([&] { return manager().requestsInFlight() == 0; })) << "each request ended";
    server().holdReplies(false);
    // Stopped requests may still end with an error of their own. After this settling, the single
    // false flag shows that such an end is not reported again.
    settle();
    EXPECT_EQ(result.flags, std::vector<bool>{false});
    EXPECT_TRUE(result.paths.empty());
}

// Here the path member is absent, where an earlier test sends it as null. The code alone does not
// make an upload successful.
TEST_F(UploadsTest, APassedReplyWithoutAPathIsAFailure) {
    server().setReply(kUpload, "app1", R"({"code":"200"})");
    UploadResult result;
    upload({picture(1)}, result);
    waitUntil([&] { return !result.flags.empty(); });
    EXPECT_EQ(result.flags, std::vector<bool>{false});
    EXPECT_TRUE(result.paths.empty());
}

// Three cases in turn: an accepted upload, a refused one with no failure block, and a missing
// file.
TEST_F(UploadsTest, HeadPictureGoesFromItsTemporaryFileWithTheKey) {
    // Kept to compare with the uploaded part, which must be the file's own bytes and not the
    // picture encoded again.
    const std::string bytes = platform::Image::filled(4, 4, {200, 10, 10, 255})->encodePNG();
    {
        // The inner scope closes the stream, so the whole picture is written out before the upload
        // reads it. Binary mode keeps the PNG bytes unchanged on platforms that translate line
        // ends.
        std::ofstream out(platform::AppFolders::documents() / "yztTempImage.png", std::ios::binary);
        out << bytes;
    }
    signIn();
    const char* reply = R"({"code":200,"datas":"head/10001.png","messge":"上传成功"})";
    server().setReply("/api/pub/user/userinfo.ashx", "headpic", reply);
    std::vector<platform::Json> got;
    manager().uploadUserImageWithUrl_BlockHandelSuccess("/api/pub/user/userinfo.ashx?action=headpic",
                                                        [&](const platform::Json& r) { got.push_back(r); });
    waitUntil([&] { return !got.empty(); });
    ASSERT_EQ(got.size(), 1u);
    // The block gets the whole reply, code and message included, and not just the path.
    EXPECT_EQ(got[0], platform::Json::parse(reply));

    auto sent = server().requestsTo("/api/pub/user/userinfo.ashx", "headpic");
    ASSERT_EQ(sent.size(), 1u);
    // The key is the only form field; the action stays in the address.
    EXPECT_EQ(sent[0].form, (platform::Parameters{{"key", "key-7"}}));
    ASSERT_EQ(sent[0].files.size(), 1u);
    EXPECT_EQ(sent[0].files[0].name, "imgFile");
    EXPECT_EQ(sent[0].files[0].fileName, "yztTempImage.png");
    EXPECT_EQ(sent[0].files[0].contentType, "image/png");
    EXPECT_EQ(sent[0].files[0].bytes, bytes);

    server().setReply("/api/pub/upload.ashx", "user", R"({"code":"-1"})");
    manager().uploadUserImageWithUrl_BlockHandelSuccess("/api/pub/upload.ashx?action=user",
                                                        [&](const platform::Json& r) { got.push_back(r); });
    // A refusal calls nothing here, so there is no event to wait for and the test settles before
    // it checks that `got` has not grown.
    settle(2);
    EXPECT_EQ(got.size(), 1u);

    std::filesystem::remove(platform::AppFolders::documents() / "yztTempImage.png");
    manager().uploadUserImageWithUrl_BlockHandelSuccess("/api/pub/upload.ashx?action=user",
                                                        [&](const platform::Json& r) { got.push_back(r); });
    settle(2);  // nothing new was sent
    // The one request is the refused upload from before; the call without a file added none.
    EXPECT_EQ(server().requestsTo("/api/pub/upload.ashx", "user").size(), 1u);
}

TEST_F(UploadsTest, HeadPictureFailureIsToldWhenAskedFor) {
    {
        std::ofstream out(platform::AppFolders::documents() / "yztTempImage.png", std::ios::binary);
        out << platform::Image::filled(4, 4, {200, 10, 10, 255})->encodePNG();
    }
    signIn();
    int replies = 0, failures = 0;
    // Inside this test the name hides the fixture's `upload`. The third argument is the failure
    // block that the test above leaves out.
    auto upload = [&] {
        manager().uploadUserImageWithUrl_BlockHandelSuccess(
            "/api/pub/user/userinfo.ashx?action=headpic", [&](const platform::Json&) { ++replies; },
            [&] { ++failures; });
    };
    // Refused, not JSON, and an HTTP failure: each tells the failure once.
    server().setReply("/api/pub/user/userinfo.ashx", "headpic", R"({"code":"-1"})");
    upload();
    // Each failure is awaited before the next reply is set, so that a request cannot be answered
    // with the reply meant for the one after it.
    waitUntil([&] { return failures == 1; });
    server().setReply("/api/pub/user/userinfo.ashx", "headpic", "<html>busy</html>");
    upload();
    waitUntil([&] { return failures == 2; });
    // The body says success but the HTTP status does not, and the status decides.
    server().setReply("/api/pub/user/userinfo.ashx", "headpic",
                      sampleserver::Reply{500, R"({"code":"200"})"});
    upload();
    waitUntil([&] { return failures == 3; });
    // No file: nothing to send, the failure at once.
    std::filesystem::remove(platform::AppFolders::documents() / "yztTempImage.png");
    upload();
    EXPECT_EQ(failures, 4);
    // Gives a late second report of any of the four failures time to show before the counts are
    // checked again.
    settle(3);
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(server().requestsTo("/api/pub/user/userinfo.ashx", "headpic").size(), 3u);
}
