// The background article post: the pending row, the uploads, the form with its cover and picture
// lists, and the row once the server took the article; over real HTTP with a real store file.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/console.h"
#include "platform/image/image.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

// Both paths are matched together with an action name: "app1" goes with the upload path and
// "addios" with the news path. A canned reply or a request lookup needs the same pair, or it
// refers to a different route.
const char* kPostUpload = "/api/test/Upload.ashx";
const char* kPostNews = "/ashx/news/sys_FriendNews.ashx";

// The size is part of what the tests rely on: the re-edit test reads a width of 4 back from a kept
// picture. The shade makes one picture differ from another.
platform::ImagePtr picture(uint8_t shade) {
    return platform::Image::filled(4, 3, {shade, 120, 60, 255});
}

// Signs in a writer with a known profile and arms both routes with accepting replies, so a test
// that sets nothing else sees a successful post. A failure test replaces just the reply it is
// about. The usual order in a test is writeDraft, then a hand-over through one of the insert
// calls, then post.
class ArticlePostTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        signIn("key-6");
        auto user = manager().user();
        // The name and the user ID set here come back in the pending row, where the first test
        // expects 老刘 and 4321.
        user->setName(std::string("老刘"));
        user->setIcon(staticAddress() + "upload/head/liu.png");
        user->setIdentities(std::string("1"));
        user->setAdress(std::string("山东 寿光市"));
        user->setUserID(std::string("4321"));
        // Success is spelled as the string "200" in this reply and as the number 200 in the next,
        // so both forms have to be accepted. The numeric 9001 likewise has to end up as the text
        // "9001" in the row's articleID.
        server().setReply(kPostUpload, "app1", R"({"code":"200","datas":"upload/art/body.png"})");
        server().setReply(kPostNews, "addios", R"({"code":200,"datas":9001})");
    }

    // The draft belongs to the manager and is shared by successive posts. Writing through this
    // reference changes what the next hand-over picks up.
    SomeEssentialWords& words() { return *manager().words(); }

    // One cover already uploaded and two body pictures, as the editor hands them over.
    void writeDraft() {
        // The spaces in the title and the line break and spaces in the text are deliberate. The
        // form keeps the title as it is but sends a summary with the white space taken out, and
        // neither could be told apart with plain words.
        words().setArticleTitle(std::string("寿光 番茄 晚疫病"));
        words().setArticleText(std::string("连阴天后\n叶片出现 水浸状病斑"));
        // Same text with a numbered marker where each body picture belongs. The numbers follow the
        // order of the picture list below, so 【图片2】 goes with the second entry.
        words().setArticlePleaceHolderText(std::string("连阴天后【图片1】\n叶片出现 水浸状病斑【图片2】"));
        // One path for the one picked cover means no cover is left to upload, so a post of this
        // draft sends just the two body pictures.
        words().setArticleUpLoadImageArr({std::string("upload/art/cover1.jpg")});
        words().setArticleCoverImageArr(ImageList{picture(1)});
        words().setArticleTextImageArr(PictureList{picture(2), picture(3)});
        // A successful post clears this flag, while a failed one leaves it set. That is how the
        // tests tell a finished draft from one that still waits.
        words().setIsSendArticleInfo(true);
    }

    // Passes null for the two stage blocks, so only the final answer reaches the log. It starts
    // the post and returns; the caller has to wait for the result, and without an earlier
    // hand-over that result is false.
    void post(BlockLog& result) {
        manager()
            .postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
                nullptr, nullptr, result.flag());
    }

    // No predicate is given, so pending and finished rows are both counted. A size of one after a
    // post therefore also shows that the pending row was changed in place and no second row was
    // added beside it.
    std::vector<std::shared_ptr<ArticleModel>> articles() {
        return storedRows<ArticleModel>({}, {{"articleID", true}});
    }
};

}  // namespace

// Follows a new article through its two separate steps. The insert call stores the pending row and
// answers before it returns; the post call then does the network work and answers later from the
// loop.
TEST_F(ArticlePostTest, NewArticleUploadsItsPicturesAndPostsTheCoverAndPictureLists) {
    writeDraft();
    BlockLog inserted;
    manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
    ASSERT_EQ(inserted.flags, std::vector<bool>{true}) << "saved before returning";

    auto pending = articles();
    ASSERT_EQ(pending.size(), 1u);
    // A frompersonID of "1" marks a row that is still being sent. A new article has the id "0"
    // until the server's answer supplies the real one.
    EXPECT_EQ(pending[0]->frompersonID(), "1");
    EXPECT_EQ(pending[0]->articleID(), "0");
    // The type follows the number of picked cover images: one gives "artimage", and the two of the
    // re-edit test give "artimage2".
    EXPECT_EQ(pending[0]->type(), "artimage");
    EXPECT_EQ(pending[0]->name(), "老刘");
    EXPECT_EQ(pending[0]->personID(), "4321");
    EXPECT_EQ(pending[0]->isConcemed(), "-1");
    EXPECT_EQ(pending[0]->likeNames(), "");
    EXPECT_EQ(pending[0]->readCount(), "0");
    EXPECT_EQ(pending[0]->textTitle(), "寿光 番茄 晚疫病");
    ASSERT_TRUE(pending[0]->timeText());
    // Nineteen characters with a T at index 10 is the shape of 2016-01-01T00:00:00: ten for the
    // date, the T, and eight for the time. The value itself depends on the clock, so only its
    // shape is checked.
    EXPECT_EQ(pending[0]->timeText()->size(), 19u);
    EXPECT_EQ(pending[0]->timeText()->at(10), 'T');

    std::vector<std::string> stages;
    BlockLog result;
    manager()
        .postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
            [&](bool ok) { stages.push_back(ok ? "covers" : "covers:NO"); },
            [&](bool ok) { stages.push_back(ok ? "pictures" : "pictures:NO"); }, result.flag());
    EXPECT_FALSE(result.any()) << "the post returns at once";
    waitFor(result);
    EXPECT_EQ(result.flags, std::vector<bool>{true});
    // The vector holds the stage answers in the order they came, so this checks the sequence as
    // well as the outcome: covers first, then pictures, each reported once.
    EXPECT_EQ(stages, (std::vector<std::string>{"covers", "pictures"}));

    auto uploads = server().requestsTo(kPostUpload, "app1");
    ASSERT_EQ(uploads.size(), 2u) << "the cover was uploaded when chosen";
    std::vector<std::string> names;
    for (const auto& upload : uploads) {
        ASSERT_NE(upload.file("File"), nullptr);
        EXPECT_EQ(upload.file("File")->contentType, "image/png");
        names.push_back(upload.file("File")->fileName);
    }
    // The two uploads may reach the server in either order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"test1.png", "test2.png"}));

    auto posts = server().requestsTo(kPostNews, "addios");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].param("key"), "key-6");
    // The lists travel as JSON text inside form fields. Parsing them first makes the comparison
    // one of values, so key order and spacing do not matter.
    const Json cover = Json::parse(*posts[0].param("cover"));
    EXPECT_EQ(cover, Json::parse(R"([{"PhotoPath":"upload/art/cover1.jpg","flag":""}])"));
    const Json photo = Json::parse(*posts[0].param("photo"));
    // Both entries have the same path because the canned reply answers each upload alike. What
    // ties an entry to its place in the text is the flag, which repeats the marker and counts from
    // 1.
    EXPECT_EQ(photo, Json::parse(R"([{"PhotoPath":"upload/art/body.png","flag":"【图片1】"},
                                     {"PhotoPath":"upload/art/body.png","flag":"【图片2】"}])"));
    const Json data = Json::parse(*posts[0].param("data"));
    // A new article goes out with ID "0". The summary in abs comes from the plain text without its
    // line break and space, while contentsEdit carries the marked text unchanged.
    EXPECT_EQ(data, (Json{{"ID", "0"},
                          {"type", "1"},
                          {"title", "寿光 番茄 晚疫病"},
                          {"abs", "连阴天后叶片出现水浸状病斑"},
                          {"contentsEdit", "连阴天后【图片1】\n叶片出现 水浸状病斑【图片2】"}}));
    // The raw field is searched here because parsing would hide the layout. JSON escapes a line
    // break inside a string, so the one in contentsEdit cannot satisfy this check; a real newline
    // has to come from indentation.
    EXPECT_NE(posts[0].param("data")->find('\n'), std::string::npos) << "written pretty-printed";

    auto rows = articles();
    ASSERT_EQ(rows.size(), 1u);
    // Finishing removes the pending mark altogether, so the field is empty and not merely set to
    // another value.
    EXPECT_FALSE(rows[0]->frompersonID());
    EXPECT_EQ(rows[0]->articleID(), "9001");
    // The stored picture text is the server address, the uploaded path and a closing "*". It is
    // built from the path and not from the picked image.
    EXPECT_EQ(rows[0]->photoStr(), staticAddress() + "upload/art/cover1.jpg*");
    EXPECT_FALSE(words().isSendArticleInfo());
}

// A re-edit reuses the stored row: the hand-over marks it pending under its own id, and the
// accepted post clears the mark, leaving one row with id 812 throughout.
TEST_F(ArticlePostTest, ReEditPostsTheEditedIdAndFinishesThatRow) {
    insertRow<ArticleModel>({{"articleID", "812"}, {"type", "arttext"}, {"timeText", "2016-01-01T00:00:00"}});
    writeDraft();
    // Two picked covers against the single uploaded path from writeDraft. The row is expected to
    // become "artimage2", which shows that the type is counted from the images and not from the
    // paths.
    words().setArticleCoverImageArr(ImageList{picture(1), picture(4)});
    manager().editManager()->setIsReEditArticle(true);
    manager().editManager()->setArticleID(std::string("812"));

    BlockLog marked;
    manager().insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("812"), marked.flag());
    ASSERT_EQ(marked.flags, std::vector<bool>{true});
    auto pending = articles();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]->frompersonID(), "1");
    EXPECT_EQ(pending[0]->type(), "artimage2");
    // The row takes the plain text; the version with picture markers is meant for the form.
    EXPECT_EQ(pending[0]->textArticle(), "连阴天后\n叶片出现 水浸状病斑");

    // Here the id comes back as a string, where the fixture's reply has a number. Both have to be
    // understood.
    server().setReply(kPostNews, "addios", R"({"code":"200","datas":"812"})");
    BlockLog result;
    post(result);
    waitFor(result);
    EXPECT_EQ(result.flags, std::vector<bool>{true});
    auto posts = server().requestsTo(kPostNews, "addios");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(Json::parse(*posts[0].param("data"))["ID"], "812");
    // Success also ends the re-edit state. Were it left on, the editor would still count as
    // editing article 812.
    EXPECT_FALSE(manager().editManager()->isReEditArticle());

    auto rows = articles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->frompersonID());
    EXPECT_EQ(rows[0]->articleID(), "812");
}

// A refused picture ends the whole post before the form. The draft, its flag and the pending row
// all have to survive, since they are what a second try would start from.
TEST_F(ArticlePostTest, FailedUploadsReportNoOnceAndKeepTheDraftAndTheRow) {
    writeDraft();
    BlockLog inserted;
    manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
    // Set after the hand-over, which needs no upload reply. The refusal is an ordinary HTTP answer
    // whose code is not 200, so the failure has to be read from the body.
    server().setReply(kPostUpload, "app1", R"({"code":"-1","messge":"上传失败"})");

    BlockLog result;
    post(result);
    waitFor(result);
    // The first refusal stops the other picture, which may or may not have reached the server.
    settle(1);
    EXPECT_EQ(result.flags, std::vector<bool>{false}) << "two pictures refused or stopped, one report";
    // A form sent now would name pictures the server never accepted, so no request may reach the
    // news route.
    EXPECT_TRUE(server().requestsTo(kPostNews, "addios").empty());
    EXPECT_TRUE(words().isSendArticleInfo());
    EXPECT_EQ(words().articleTitle(), "寿光 番茄 晚疫病");
    ASSERT_TRUE(words().articleTextImageArr());
    EXPECT_EQ(words().articleTextImageArr()->size(), 2u);
    auto rows = articles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->frompersonID(), "1");
}

// Covers two ways the form can fail: a normal HTTP answer carrying a refusal code, and an HTTP 500
// with an empty body that offers nothing to parse. Both have to end in a single false.
TEST_F(ArticlePostTest, RefusedOrFailedFormReportsNoAndLeavesTheFlags) {
    for (const sampleserver::Reply& reply :
         {sampleserver::Reply{200, R"({"code":"-100"})"}, sampleserver::Reply{500, ""}}) {
        writeDraft();
        manager().editManager()->setIsReEditArticle(true);
        manager().editManager()->setArticleID(std::string("5"));
        server().setReply(kPostNews, "addios", reply);
        // No row with id 5 is stored, so this call serves to hand the words over for the post.
        // Without it the post would answer false for lack of a hand-over, and the replies would
        // never be tried.
        manager().insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("5"), {});
        BlockLog result;
        post(result);
        waitFor(result);
        EXPECT_EQ(result.flags, std::vector<bool>{false}) << reply.body;
        EXPECT_TRUE(words().isSendArticleInfo());
        EXPECT_TRUE(manager().editManager()->isReEditArticle());
    }
}

TEST_F(ArticlePostTest, AReEditThatFailsIsKeptWithItsArticleIdCoversAndPictures) {
    struct Case {
        const char* name;
        // An empty upload means that pictures are accepted; an empty form means that no form reply
        // is set, because that case is meant to stop at the upload.
        std::optional<sampleserver::Reply> upload;
        std::optional<sampleserver::Reply> form;
    };
    const Case cases[] = {
        {"form refused", std::nullopt, sampleserver::Reply{200, R"({"code":"-100","message":"含有敏感词"})"}},
        {"form unreachable", std::nullopt, sampleserver::Reply{503, "down", "text/plain"}},
        {"upload unreachable", sampleserver::Reply{503, "down", "text/plain"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Drops the replies of the previous case and those of the fixture, so a case runs with its
        // own replies and nothing left over.
        server().clearReplies();
        server().setReply(kPostUpload, "app1",
                          c.upload.value_or(sampleserver::Reply{200, R"({"code":"200","datas":"a/b.png"})"}));
        if (c.form) server().setReply(kPostNews, "addios", *c.form);
        // Stored afresh on each pass, because the clean-up at the end of the loop removes it
        // together with the other article rows.
        insertRow<ArticleModel>(
            {{"articleID", "812"}, {"type", "arttext"}, {"timeText", "2016-01-01T00:00:00"}});
        writeDraft();
        // The body keeps one stored picture of the article and one chosen in the editor.
        words().setArticleTextImageArr(PictureList{std::string("upload/art/old.jpg"), picture(3)});
        manager().editManager()->setIsReEditArticle(true);
        manager().editManager()->setArticleID(std::string("812"));
        BlockLog marked;
        manager().insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("812"), marked.flag());
        ASSERT_EQ(marked.flags, std::vector<bool>{true}) << c.name;

        BlockLog result;
        post(result);
        waitFor(result);
        settleRequests();
        EXPECT_EQ(result.flags, std::vector<bool>{false}) << c.name;
        // The edits wait for their writer, for that article only: the editor of a new article does
        // not offer them.
        auto kept = manager().keptReEditDraft(std::string("812"));
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->draft.articleID, "812") << c.name;
        EXPECT_EQ(kept->draft.title, "寿光 番茄 晚疫病") << c.name;
        EXPECT_EQ(kept->draft.text, "连阴天后\n叶片出现 水浸状病斑") << c.name;
        EXPECT_EQ(kept->draft.placeHolderText, "连阴天后【图片1】\n叶片出现 水浸状病斑【图片2】") << c.name;
        // The kept cover is the uploaded path, not the picked image, so a later try has no need to
        // upload it again.
        ASSERT_EQ(kept->draft.covers.size(), 1u) << c.name;
        EXPECT_EQ(kept->draft.covers[0].path, "upload/art/cover1.jpg") << c.name;
        ASSERT_EQ(kept->draft.bodyPictures.size(), 2u) << c.name;
        // A body picture is either a stored path or an image. std::get throws if the other kind is
        // held, so these two lines also check that the path stayed a path and the picked picture
        // stayed an image.
        EXPECT_EQ(std::get<std::string>(kept->draft.bodyPictures[0]), "upload/art/old.jpg") << c.name;
        EXPECT_EQ(std::get<platform::ImagePtr>(kept->draft.bodyPictures[1])->width(), 4) << c.name;
        EXPECT_FALSE(manager().keptArticleDraft()) << c.name;
        EXPECT_FALSE(manager().keptReEditDraft(std::string("813"))) << c.name;
        // Without this the next case would find the draft of this one and could pass on old data.
        manager().discardKeptDraft(kept->id);
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, {});
    }
}

// The reply arrives after the writer has signed out and another re-edit has begun. The outcome
// must depend on the server's answer alone, and it must not touch the state that now belongs to
// someone else.
TEST_F(ArticlePostTest, AnArticleTheServerTookAfterItsLoginEndedIsSentAndItsDraftGoes) {
    for (const bool taken : {true, false}) {
        server().setReply(kPostNews, "addios", taken ? R"({"code":200,"datas":9101})" : R"({"code":"-100"})");
        writeDraft();
        // With no body pictures and the cover already uploaded, the form is the one request of
        // this post, so the first held request is the form.
        words().setArticleTextImageArr(PictureList{});
        BlockLog inserted;
        manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
        ASSERT_EQ(inserted.flags, std::vector<bool>{true});
        // Returns the index that the next held request will get. If it is 2, the form becomes
        // request 2, waitForHeld(3) waits until it is there, and release(2) answers it.
        const size_t held = holdFromHere();
        BlockLog result;
        post(result);
        // The post is queued on the loop, so the loop has to run before there is a request for the
        // server to hold.
        loop().runUntilIdle();
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // The writer signs out, and someone else starts re-editing an article of theirs.
        manager().setUid(std::nullopt);
        manager().editManager()->setIsReEditArticle(true);
        manager().editManager()->setArticleID(std::string("77"));
        server().release(held);
        waitFor(result);
        server().holdReplies(false);

        EXPECT_EQ(result.flags, std::vector<bool>{taken});
        // Looked up by title because the id differs by outcome: 9101 when taken, still "0" when
        // refused.
        auto stored = storedRows<ArticleModel>(platform::Predicate::where("textTitle", "寿光 番茄 晚疫病"));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->articleID(), taken ? "9101" : "0");
        EXPECT_EQ(stored[0]->frompersonID().has_value(), !taken);
        EXPECT_TRUE(manager().editManager()->isReEditArticle()) << "the other user's re-edit is left alone";
        // The writer signs in again before the draft is asked for, so the check is made as the
        // person the draft would be offered to.
        signIn("key-6");
        auto kept = manager().keptArticleDraft();
        EXPECT_EQ(kept.has_value(), !taken) << "taken: nothing offered again";
        if (kept) manager().discardKeptDraft(kept->id);
        // The flag was left on deliberately to stand for the other user's work, so it has to be
        // reset before the next pass.
        manager().editManager()->setIsReEditArticle(false);
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, {});
    }
}

TEST_F(ArticlePostTest, AnArticleTakenAfterItsWritersSignInEndedIsNoRowOfTheNextViewersOwn) {
    // A's article is out when A's sign-in ends; the server takes it. Its row carried A's own-item
    // marks (which give 删除 and 编辑): neither the next account nor a signed-out viewer gets a row
    // of it marked so, nor A's unsent words while it was out.
    for (const std::optional<std::string>& next :
         {std::optional<std::string>("20002"), std::optional<std::string>()}) {
        SCOPED_TRACE(next ? "another account" : "signed out");
        keepSignIn("key-6", "4321");
        writeDraft();
        words().setArticleTextImageArr(PictureList{});
        BlockLog inserted;
        manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
        ASSERT_EQ(inserted.flags, std::vector<bool>{true});
        const size_t held = holdFromHere();
        BlockLog result;
        post(result);
        loop().runUntilIdle();
        ASSERT_TRUE(server().waitForHeld(held + 1));  // the form
        // Either another key with another account, or neither of them, which is the signed-out
        // case. The form is still held at this moment.
        keepSignIn(next ? std::optional<std::string>("key-b") : std::nullopt, next);
        EXPECT_TRUE(
            storedRows<ArticleModel>(platform::Predicate::where("textTitle", "寿光 番茄 晚疫病")).empty())
            << "A's article being sent, in the file for the next viewer";
        server().release(held);
        waitFor(result);
        server().holdReplies(false);

        // The answer is true although the sign-in is gone: the report follows what the server did,
        // not who is looking now.
        EXPECT_EQ(result.flags, std::vector<bool>{true}) << "taken: sent";
        // The rows are read from the context here and through storedRows after the loop. Neither
        // view may hold a row with the "-1" mark.
        auto shown = context().executeFetchRequest(platform::FetchRequest(ArticleModel::kEntityName));
        ASSERT_TRUE(shown);
        for (const auto& row : platform::objectsAs<ArticleModel>(*shown)) {
            EXPECT_NE(row->isConcemed(), "-1") << "a row that offers the next viewer 删除 and 编辑";
            EXPECT_NE(row->frompersonID(), "1");
        }
        EXPECT_TRUE(storedRows<ArticleModel>(platform::Predicate::where("isConcemed", "-1")).empty());
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, {});
    }
}

// The editor's re-edit state and the hand-over can disagree. What counts for the post is which
// insert call handed the words over, so a new article keeps ID "0" even while 1301 is open for
// editing.
TEST_F(ArticlePostTest, ANewArticleGoesOutAndIsKeptWithoutTheIdOfAnArticleBeingReEdited) {
    for (const bool refused : {false, true}) {
        server().setReply(
            kPostNews, "addios",
            refused ? R"({"code":"500","message":"服务器繁忙"})" : R"({"code":200,"datas":9001})");
        // Someone has article 1301 open for editing while a new article is handed over.
        manager().editManager()->setIsReEditArticle(true);
        manager().editManager()->setArticleID(std::string("1301"));
        // The title differs from the draft's, so a post that wrote into this row by mistake would
        // show.
        insertRow<ArticleModel>({{"articleID", "1301"}, {"textTitle", "我的葡萄园管理笔记"}});
        writeDraft();
        BlockLog inserted;
        manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
        ASSERT_EQ(inserted.flags, std::vector<bool>{true});
        BlockLog result;
        post(result);
        waitFor(result);
        EXPECT_EQ(result.flags, std::vector<bool>{!refused});
        auto forms = server().requestsTo(kPostNews, "addios");
        ASSERT_FALSE(forms.empty());
        // Requests pile up over the two passes, so the last form is the one of this pass.
        EXPECT_EQ(Json::parse(*forms.back().param("data"))["ID"], "0") << "refused: " << refused;
        auto article = storedRows<ArticleModel>(platform::Predicate::where("articleID", "1301"));
        ASSERT_EQ(article.size(), 1u);
        EXPECT_EQ(article[0]->textTitle(), "我的葡萄园管理笔记") << "article 1301 is left alone";
        EXPECT_FALSE(article[0]->frompersonID());
        // Refused, it is kept as a new article, not as edits of article 1301.
        auto kept = manager().keptArticleDraft();
        EXPECT_EQ(kept.has_value(), refused);
        if (kept) {
            // A kept draft without an article id is a new article; with an id it would be offered
            // as edits of that article.
            EXPECT_FALSE(kept->draft.articleID);
            manager().discardKeptDraft(kept->id);
        }
        EXPECT_FALSE(manager().keptReEditDraft(std::string("1301")));
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, {});
    }
}

// Stops between the hand-over and the post. keepPostsNeverStarted has to turn what was handed over
// back into a draft the writer can reach, and to take away the pending mark that nothing would
// otherwise clear.
TEST_F(ArticlePostTest, AnArticleHandedOverButNeverStartedIsKeptAndItsRowStopsPending) {
    struct Case {
        const char* name;
        bool reEdit;
    };
    for (const Case& c : {Case{"new article", false}, Case{"re-edit", true}}) {
        // Stored in both cases: it is the row being edited in one, and a bystander in the other.
        insertRow<ArticleModel>({{"articleID", "1301"}, {"textTitle", "我的葡萄园管理笔记"}});
        writeDraft();
        BlockLog inserted;
        if (c.reEdit)
            manager().insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("1301"),
                                                                             inserted.flag());
        else
            manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
        ASSERT_EQ(inserted.flags, std::vector<bool>{true}) << c.name;
        ASSERT_EQ(storedRows<ArticleModel>(platform::Predicate::where("frompersonID", "1")).size(), 1u);
        // Its draft is out of reach while it is handed over.
        EXPECT_FALSE(c.reEdit ? manager().keptReEditDraft(std::string("1301"))
                              : manager().keptArticleDraft());

        const auto kept = manager().keepPostsNeverStarted();
        EXPECT_EQ(kept.articles, 1u) << c.name;
        EXPECT_EQ(kept.questions, 0u) << c.name;
        EXPECT_TRUE(storedRows<ArticleModel>(platform::Predicate::where("frompersonID", "1")).empty())
            << c.name << ": no row says it is uploading";
        EXPECT_EQ(storedRows<ArticleModel>(platform::Predicate::where("articleID", "1301")).size(), 1u)
            << c.name << ": the re-edited article's row stays as the article";
        auto draft = c.reEdit ? manager().keptReEditDraft(std::string("1301")) : manager().keptArticleDraft();
        ASSERT_TRUE(draft) << c.name;
        EXPECT_EQ(draft->draft.title, "寿光 番茄 晚疫病") << c.name;
        EXPECT_EQ(draft->draft.articleID.has_value(), c.reEdit) << c.name;
        // The first call used up the hand-over, so a second call finds nothing and cannot keep the
        // same article twice.
        EXPECT_EQ(manager().keepPostsNeverStarted().articles, 0u) << c.name << ": kept once";
        manager().discardKeptDraft(draft->id);
        manager().deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, {});
    }
}

// Two rows are pending, with ids "950" and "0". Choosing by the pending mark and the largest id
// would give 950 the server's id 9001, so the post has to remember which row it handed over.
TEST_F(ArticlePostTest, ThePostFinishesTheRowItHandedOverNotTheNewestPendingOne) {
    // Another article still marked as being sent, with a larger id than a new article's "0".
    insertRow<ArticleModel>(
        {{"articleID", "950"}, {"frompersonID", "1"}, {"timeText", "2016-01-01T00:00:00"}});
    writeDraft();
    BlockLog inserted;
    manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
    BlockLog result;
    post(result);
    waitFor(result);
    EXPECT_EQ(result.flags, std::vector<bool>{true});

    auto stillPending = storedRows<ArticleModel>(platform::Predicate::where("frompersonID", "1"));
    ASSERT_EQ(stillPending.size(), 1u);
    EXPECT_EQ(stillPending[0]->articleID(), "950");
    EXPECT_EQ(storedRows<ArticleModel>(platform::Predicate::where("articleID", "9001")).size(), 1u);
}

// The cover list is fixed at the hand-over. Reading the shared draft when the request is built
// would let late.jpg into the form and give two covers instead of one.
TEST_F(ArticlePostTest, TheCoversAreThoseHandedOver) {
    writeDraft();
    manager().insertOneArticleModelBlockHandelSuccess({});
    BlockLog result;
    post(result);
    // The editor adds a cover before the queued work runs: it belongs to the next post.
    words().setArticleUpLoadImageArr(
        {std::string("upload/art/cover1.jpg"), std::string("upload/art/late.jpg")});
    waitFor(result);
    EXPECT_EQ(result.flags, std::vector<bool>{true});
    auto posts = server().requestsTo(kPostNews, "addios");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(Json::parse(*posts[0].param("cover")).size(), 1u);
    EXPECT_EQ(Json::parse(*posts[0].param("photo")).size(), 2u);
    // Same form as the row's stored picture text: server address, path, then "*". The late cover
    // must not appear here either.
    EXPECT_EQ(manager().articleCoverImageUploadStr(), staticAddress() + "upload/art/cover1.jpg*");
}

TEST_F(ArticlePostTest, WithNothingHandedOverOrItsPostAlreadyTakenNothingIsSent) {
    // The editor's words and flag stand, but no "发布" handed them over (or its post took them): a
    // post of them would send an article twice, or another writer's.
    writeDraft();
    BlockLog nothing;
    post(nothing);
    waitFor(nothing);
    EXPECT_EQ(nothing.flags, std::vector<bool>{false});
    // One hand-over serves one post. Both posts below are started before the loop is run by a
    // wait, so the second must find the hand-over taken even though the first has not been
    // answered.
    manager().insertOneArticleModelBlockHandelSuccess({});
    BlockLog first;
    post(first);
    BlockLog again;
    post(again);
    waitFor(first);
    waitFor(again);
    EXPECT_EQ(first.flags, std::vector<bool>{true});
    EXPECT_EQ(again.flags, std::vector<bool>{false});
    settle();  // every request the steps started is in before counting
    EXPECT_EQ(server().requestsTo(kPostNews, "addios").size(), 1u);
    EXPECT_EQ(server().requestsTo(kPostUpload, "app1").size(), 2u) << "the two body pictures, once";
}

// This test leaves out the usual clean-up of article rows, because the finished row of the first
// pass is the stored row that the second pass needs.
TEST_F(ArticlePostTest, AnArticleTakenAfterItsRowWentShowsForItsSignedInWriter) {
    // The app left the foreground while the article was handed over: its pending row went. The
    // server takes the article: its signed-in writer sees it in the list, finished with the server's
    // id, once. The second time a row of that article is stored already (as a page would bring it)
    // and is not written again.
    for (const bool alreadyStored : {false, true}) {
        SCOPED_TRACE(alreadyStored ? "a row of it stored" : "no row of it");
        writeDraft();
        words().setArticleUpLoadImageArr(
            {std::string("a/1.jpg"), std::string("a/2.jpg"), std::string("a/3.jpg")});
        words().setArticleTextImageArr(PictureList{});
        BlockLog inserted;
        manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
        BlockLog deleted;
        // Removes the pending row but not the hand-over, so the post still has its words. In the
        // second pass the finished row 9001 stays, which is why one row is then expected.
        manager().deleArticleModelsWithUploadWords_BlockHandleIsSuccess(std::nullopt, deleted.flag());
        ASSERT_EQ(deleted.flags, std::vector<bool>{true});
        EXPECT_EQ(articles().size(), alreadyStored ? 1u : 0u) << "the pending row went";

        BlockLog result;
        post(result);
        waitFor(result);
        EXPECT_EQ(result.flags, std::vector<bool>{true});
        const auto rows = articles();
        ASSERT_EQ(rows.size(), 1u) << "the article once";
        EXPECT_EQ(rows[0]->articleID(), "9001");
        EXPECT_EQ(rows[0]->textTitle(), "寿光 番茄 晚疫病");
        EXPECT_NE(rows[0]->frompersonID(), "1") << "finished, not sending";
        settle();  // done before looking for what must not have happened
        EXPECT_TRUE(server().requestsTo(kPostUpload, "app1").empty()) << "three paths, nothing to upload";
        auto posts = server().requestsTo(kPostNews, "addios");
        ASSERT_FALSE(posts.empty());
        // A post without body pictures still sends the photo field, as an empty list.
        EXPECT_EQ(Json::parse(*posts.back().param("photo")), Json::array());
        // The rows are carried over to the second pass but the requests are not, so the counts
        // start again at zero.
        server().clearRequests();
    }
}

// The hand-over is answered with a single yes even when no row matches the id, and no row is made
// up for it. Comparing the whole vector would also catch a second answer.
TEST_F(ArticlePostTest, ReEditOfAnArticleNoLongerStoredStillAnswersYesOnce) {
    writeDraft();
    BlockLog marked;
    manager().insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("404"), marked.flag());
    EXPECT_EQ(marked.flags, std::vector<bool>{true});
    EXPECT_TRUE(articles().empty());
}

TEST_F(ArticlePostTest, AFinishedRowIsToldOnTheConsoleNotStraightOnStandardError) {
    // Finishing needs a pending row to put the id into. The row is stored directly here, since no
    // draft or post is involved.
    insertRow<ArticleModel>({{"articleID", "0"}, {"frompersonID", "1"}, {"type", "arttext"}});
    std::vector<std::string> lines;
    auto previous = platform::setConsoleSink([&](const std::string& line) { lines.push_back(line); });
    BlockLog result;
    manager().changeArticleForTureWithArticleID_BlockHandelSuccess(std::string("9001"), result.flag());
    // The sink captures a local vector by reference, so the previous one is put back as soon as
    // the call returns. Left in place, it would write to a vector that no longer exists once the
    // test ends.
    platform::setConsoleSink(previous);
    EXPECT_EQ(result.flags, std::vector<bool>{true});
    EXPECT_EQ(lines, std::vector<std::string>{"--------文章加入ID-----------"});
    EXPECT_EQ(articles().at(0)->articleID(), "9001");
}

// Two ways to be without a key: signed out before the hand-over, which is refused outright, and
// signed out between hand-over and post, where the post has to stop itself.
TEST_F(ArticlePostTest, NothingOfAnArticleGoesOutWhileNobodyIsSignedIn) {
    settle();
    // Taken after settling, so that requests still on their way from the set-up are not counted as
    // sent by this test.
    const size_t sent = server().requests().size();
    // Signed out, neither a new article nor a re-edit is stored or handed over.
    insertRow<ArticleModel>({{"articleID", "812"}, {"type", "arttext"}, {"timeText", "2016-01-01T00:00:00"}});
    manager().setUid(std::nullopt);
    writeDraft();
    BlockLog inserted;
    manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
    manager().insertEditArticleModelWithArticleID_BlockHandelSuccess(std::string("812"), inserted.flag());
    // One log collects both answers in call order: the new article first, then the re-edit.
    EXPECT_EQ(inserted.flags, (std::vector<bool>{false, false}));
    ASSERT_EQ(articles().size(), 1u);
    EXPECT_FALSE(articles()[0]->frompersonID()) << "the re-edited row is not marked pending";
    BlockLog nothing;
    post(nothing);
    waitFor(nothing);
    EXPECT_EQ(nothing.flags, std::vector<bool>{false});

    // Handed over under a key that named no account (writer ""), the key then refused: no picture
    // and no form go out without a key.
    manager().user()->setUserID(std::nullopt);
    signIn("key-nameless");
    manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
    ASSERT_EQ(inserted.flags.back(), true);
    manager().setUid(std::nullopt);
    BlockLog result;
    post(result);
    waitFor(result);
    EXPECT_EQ(result.flags, std::vector<bool>{false});
    settle();
    // The total covers every route, so it rules out pictures and forms alike without naming them.
    EXPECT_EQ(server().requests().size(), sent) << "nothing sent without a key";
}

// Two posts overlap and their requests are answered out of step. A post therefore has to carry its
// own covers and upload results; anything kept in one shared place would mix A with B.
TEST_F(ArticlePostTest, EachPostSendsOnlyItsOwnPictures) {
    // Article A is out with a slow body picture when article B is published (coming back to the app
    // cleared the flag): A's upload lands after B's post began, and each form still carries only the
    // cover and the body picture of its own article.
    server().setNextReply(kPostUpload, "app1", {200, R"({"code":"200","datas":"upload/art/body-a.png"})"});
    server().setNextReply(kPostUpload, "app1", {200, R"({"code":"200","datas":"upload/art/body-b.png"})"});
    struct Article {
        const char* title;
        const char* cover;
    };
    const Article articleA{"文章甲", "upload/art/cover-a.jpg"};
    const Article articleB{"文章乙", "upload/art/cover-b.jpg"};
    // Writes over the shared draft each time. When B is handed over, A's words are no longer in
    // the editor while A's picture is still on its way.
    auto handOver = [&](const Article& article) {
        writeDraft();
        words().setArticleTitle(std::string(article.title));
        words().setArticleUpLoadImageArr({std::string(article.cover)});
        words().setArticleTextImageArr(PictureList{picture(7)});
        BlockLog inserted;
        manager().insertOneArticleModelBlockHandelSuccess(inserted.flag());
        ASSERT_EQ(inserted.flags, std::vector<bool>{true});
    };
    handOver(articleA);
    // With a first index of n, A's picture is n, B's picture n + 1, A's form n + 2 and B's form n
    // + 3. The releases below depend on this order, so a request added to the post would shift
    // them.
    const size_t held = holdFromHere();
    BlockLog a;
    post(a);
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(held + 1));  // A's body picture
    handOver(articleB);
    BlockLog b;
    post(b);
    loop().runUntilIdle();
    ASSERT_TRUE(server().waitForHeld(held + 2));  // B's body picture
    server().release(held);                       // A's picture lands after B's post began
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 3; }));  // A's form
    // A is finished completely while B's picture is still held, so ending one post must not end or
    // empty the other.
    server().release(held + 2);
    waitFor(a);
    server().release(held + 1);
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == held + 4; }));  // B's form
    server().release(held + 3);
    waitFor(b);
    server().holdReplies(false);
    EXPECT_EQ(a.flags, std::vector<bool>{true});
    EXPECT_EQ(b.flags, std::vector<bool>{true});

    auto forms = server().requestsTo(kPostNews, "addios");
    ASSERT_EQ(forms.size(), 2u);
    for (const auto& form : forms) {
        const Json data = Json::parse(*form.param("data"));
        // The forms are recognised by title, so the check does not depend on the order in which
        // they are listed.
        const bool isA = data["title"] == articleA.title;
        SCOPED_TRACE(isA ? "A" : "B");
        const Json cover = Json::parse(*form.param("cover"));
        EXPECT_EQ(cover, Json::array({{{"PhotoPath", isA ? articleA.cover : articleB.cover}, {"flag", ""}}}));
        const Json photo = Json::parse(*form.param("photo"));
        ASSERT_EQ(photo.size(), 1u) << photo.dump();
        EXPECT_EQ(photo[0]["PhotoPath"], isA ? "upload/art/body-a.png" : "upload/art/body-b.png");
        // Marker numbers start at 1 for each article, so B's picture has the same flag as A's and
        // not 【图片2】.
        EXPECT_EQ(photo[0]["flag"], "【图片1】");
    }
}
