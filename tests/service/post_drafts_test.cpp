// What a post's end, or a kill before it, leaves of its draft on disk for the next run.

#include "service/post_drafts.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/json.h"
#include "platform/foundation/writes_awaiting_room.h"
#include "platform/image/image.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The "sending" member of the draft file behind `id`; none when the file is gone or has none.
std::optional<bool> sendingMark(const PostDrafts& drafts, const std::string& account, const std::string& id) {
    const auto file = drafts.accountFolder(account).parent_path() / (id + ".json");
    auto bytes = platform::readFile(file);
    if (!bytes) return std::nullopt;
    auto json = platform::parseJson(*bytes);
    const platform::Json* sending = json ? platform::member(*json, "sending") : nullptr;
    if (!sending || !sending->is_boolean()) return std::nullopt;
    return sending->get<bool>();
}

TEST(PostDraftsTest, AnEndedPostLeavesItsDraftMarkedKeptAndAKilledOneIsMarkedAtTheNextLaunch) {
    const struct {
        const char* what;
        std::function<std::string(PostDrafts&)> run;  // what the first run does; the draft's id
        std::optional<bool> markAfterRun;
        size_t takenBack;  // questions of the account the next launch takes back
        std::optional<bool> markAfterLaunch;
        bool keptForTheWriter;
    } cases[] = {
        {"refused",
         [](PostDrafts& d) {
             auto id = d.keepQuestion({"501", "番茄裂果", {}, std::nullopt});
             d.postEnded(id, false);
             return id;
         },
         false, 0, false, true},
        {"sent",
         [](PostDrafts& d) {
             auto id = d.keepQuestion({"501", "番茄裂果", {}, std::nullopt});
             d.postEnded(id, true);
             return id;
         },
         std::nullopt, 0, std::nullopt, false},
        {"cut off by a kill",
         [](PostDrafts& d) {
             return d.keepQuestion({"501", "番茄裂果", {}, std::nullopt});
         },
         true, 1, false, true},
        {"kept at once",
         [](PostDrafts& d) {
             return d.keepQuestion({"501", "番茄裂果", {}, std::nullopt}, PostDrafts::Sending::no);
         },
         false, 0, false, true},
    };
    for (const auto& c : cases) {
        testsupport::TempDir home;
        std::string id;
        {
            PostDrafts firstRun(home / "Drafts");
            id = c.run(firstRun);
            ASSERT_FALSE(id.empty()) << c.what;
            EXPECT_EQ(sendingMark(firstRun, "501", id), c.markAfterRun) << c.what;
        }
        PostDrafts nextRun(home / "Drafts");
        EXPECT_EQ(nextRun.takeBackEarlierRun("501").questions, c.takenBack) << c.what;
        EXPECT_EQ(sendingMark(nextRun, "501", id), c.markAfterLaunch) << c.what;
        auto kept = nextRun.newestQuestion("501");
        EXPECT_EQ(kept.has_value(), c.keptForTheWriter) << c.what;
        if (kept) {
            EXPECT_EQ(kept->draft.text, "番茄裂果") << c.what;
        }
        EXPECT_EQ(nextRun.takeBackEarlierRun("501").questions, 0u) << c.what << ": taken back once";
    }
}

TEST(PostDraftsTest, ArticlesAKillCutOffAreKeptReEditsWithTheirArticleAndCountedForTheirWriter) {
    testsupport::TempDir home;
    {
        PostDrafts firstRun(home / "Drafts");
        ArticleDraft fresh;
        fresh.account = "501";
        fresh.title = "新写的文章";
        ArticleDraft edit = fresh;
        edit.title = "改过的标题";
        edit.articleID = "1208";
        ArticleDraft others = fresh;
        others.account = "777";
        ASSERT_FALSE(firstRun.keepArticle(fresh).empty());
        ASSERT_FALSE(firstRun.keepArticle(edit).empty());
        ASSERT_FALSE(firstRun.keepArticle(others).empty());
        ASSERT_FALSE(firstRun.keepQuestion({"501", "番茄裂果", {}, std::nullopt}).empty());
    }
    PostDrafts nextRun(home / "Drafts");
    const auto taken = nextRun.takeBackEarlierRun("501");
    EXPECT_EQ(taken.questions, 1u);
    EXPECT_EQ(taken.articles, 1u);
    EXPECT_EQ(taken.reEdits, 1u);
    auto reEdit = nextRun.newestReEdit("501", "1208");
    ASSERT_TRUE(reEdit);
    EXPECT_EQ(reEdit->draft.title, "改过的标题");
    EXPECT_EQ(reEdit->draft.articleID, "1208");
    EXPECT_FALSE(nextRun.newestReEdit("501", "1209"));
    EXPECT_FALSE(nextRun.newestReEdit("777", "1208"));
    ASSERT_TRUE(nextRun.newestNewArticle("501"));
    EXPECT_EQ(nextRun.newestNewArticle("501")->draft.title, "新写的文章") << "never the newer re-edit";
    EXPECT_FALSE(nextRun.newestNewArticle("501")->draft.articleID);
    const auto again = nextRun.takeBackEarlierRun("501");
    EXPECT_EQ(again.questions + again.articles + again.reEdits, 0u) << "taken back once";
}

TEST(PostDraftsTest, ADraftWithoutAWriterBecomesTheFirstClaimingAccountsAlone) {
    testsupport::TempDir home;
    PostDrafts drafts(home / "Drafts");
    const auto picture = platform::Image::filled(3, 2, {10, 20, 30, 255});
    ASSERT_FALSE(
        drafts
            .keepQuestion({PostDrafts::kNoWriter, "没写名字的问题", {picture}, "4"}, PostDrafts::Sending::no)
            .empty());
    EXPECT_FALSE(drafts.newestQuestion("501"));
    drafts.claimWriterless("501");
    auto kept = drafts.newestQuestion("501");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.account, "501");
    EXPECT_EQ(kept->draft.text, "没写名字的问题");
    EXPECT_EQ(kept->draft.cropID, "4");
    ASSERT_EQ(kept->draft.pictures.size(), 1u);
    EXPECT_EQ(kept->draft.pictures[0]->width(), 3);
    drafts.claimWriterless("777");
    EXPECT_FALSE(drafts.newestQuestion("777")) << "claimed once, by the first account";
    EXPECT_FALSE(drafts.newestQuestion(PostDrafts::kNoWriter));
}

// Every file under the drafts folder.
std::vector<std::string> filesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) found.push_back(entry.path().filename().string());
    return found;
}

TEST(PostDraftsTest, ADraftTheDiskHasNoRoomForIsKeptForItsWriterAndWrittenOnceThereIsRoom) {
    testsupport::TempDir home;
    const auto picture = platform::Image::filled(3, 2, {10, 20, 30, 255});
    std::string id;
    {
        PostDrafts run(home / "Drafts");
        {
            platform::FullDiskScope full;
            id = run.keepQuestion({"501", "叶片发黄", {picture}, "4"});
            ASSERT_FALSE(id.empty());
            EXPECT_FALSE(run.isWritten(id));
            EXPECT_EQ(filesUnder(home / "Drafts"), std::vector<std::string>{})
                << "no picture left on disk without its draft";
            EXPECT_FALSE(run.newestQuestion("501")) << "out with its post";
            run.postEnded(id, false);  // the server refused it
            auto kept = run.newestQuestion("501");
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->draft.text, "叶片发黄");
            EXPECT_EQ(kept->draft.cropID, "4");
            ASSERT_EQ(kept->draft.pictures.size(), 1u);
            EXPECT_EQ(kept->draft.pictures[0]->width(), 3);
            EXPECT_EQ(run.accountOf(kept->id), "501");
            EXPECT_FALSE(run.newestQuestion("777")) << "its writer's alone";
            run.writeWaiting();
            EXPECT_FALSE(run.isWritten(id));
        }
        run.writeWaiting();
        EXPECT_TRUE(run.isWritten(id));
        EXPECT_EQ(run.accountOf(id), "501");
    }
    PostDrafts nextRun(home / "Drafts");
    EXPECT_EQ(nextRun.takeBackEarlierRun("501").questions, 0u) << "written as kept, not as being sent";
    auto kept = nextRun.newestQuestion("501");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.text, "叶片发黄");
    ASSERT_EQ(kept->draft.pictures.size(), 1u);
    EXPECT_EQ(kept->draft.pictures[0]->height(), 2);
}

class PostDraftsOnAFullDiskTest : public testsupport::LoopTest {
  protected:
    void TearDown() override {
        platform::setDiskFull(false);
        platform::WritesAwaitingRoom::shared().forgetForNextLaunch();
        LoopTest::TearDown();
    }
};

// A refused question's draft waits in memory on a full disk. Room comes back and the app writes
// something else (a setting, a kept list): the draft is written then, with no call of the drafts'
// own, so a kill after it loses neither its words nor its picture.
TEST_F(PostDraftsOnAFullDiskTest, ADraftWaitingForRoomIsWrittenByTheNextWriteThatGoesThrough) {
    testsupport::TempDir home;
    {
        PostDrafts killed(home / "Drafts");
        platform::setDiskFull(true);
        const std::string id =
            killed.keepQuestion({"501", "叶片发黄", {platform::Image::filled(3, 2, {10, 20, 30, 255})}, "4"});
        killed.postEnded(id, false);
        settle();
        platform::setDiskFull(false);
        ASSERT_TRUE(platform::writeFileAtomically(home / "other.json", "{}"));
        settle();
        EXPECT_TRUE(killed.isWritten(id));
    }
    PostDrafts next(home / "Drafts");
    auto kept = next.newestQuestion("501");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.text, "叶片发黄");
    ASSERT_EQ(kept->draft.pictures.size(), 1u);
    EXPECT_EQ(kept->draft.pictures[0]->width(), 3);
}

// A disk with room for a draft's first picture but not its second (here: no file may grow past 64 KB):
// the draft takes the first picture back and waits. The picture it wrote during the queue's try is
// its own and brings no retry: the loop has nothing to run until another chance comes, instead of
// writing the picture at every turn.
TEST_F(PostDraftsOnAFullDiskTest, ADraftWithRoomForItsFirstPictureOnlyIsNotWrittenAgainAtEveryTurn) {
    testsupport::TempDir home;
    PostDrafts drafts(home / "Drafts");
    std::vector<uint8_t> noise(300 * 300 * 4);
    uint32_t seed = 12345;
    for (auto& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    const auto small = platform::Image::filled(3, 2, {10, 20, 30, 255});
    const auto large = platform::Image::fromPixels(300, 300, std::move(noise));
    ASSERT_GT(large->encodePNG().size(), 64u * 1024u);

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string id = drafts.keepQuestion({"501", "叶片发黄", {small, large}, "4"});
    drafts.postEnded(id, false);
    settle();
    platform::WritesAwaitingRoom::shared().retry();  // the app came to the front
    bool ranAgain = false;
    for (int turn = 0; turn < 5; ++turn) ranAgain = loop().runOnce() || ranAgain;
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ranAgain) << "the draft's own first picture brought a retry";
    EXPECT_FALSE(drafts.isWritten(id));
    // With room, the next chance writes it whole.
    ASSERT_TRUE(platform::writeFileAtomically(home / "other.json", "{}"));
    settle();
    EXPECT_TRUE(drafts.isWritten(id));
    auto kept = drafts.newestQuestion("501");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->draft.pictures.size(), 2u);
    EXPECT_EQ(kept->draft.pictures[1]->width(), 300);
}

TEST(PostDraftsTest, ADraftWaitingInMemoryEndsWithItsPostOrItsScreen) {
    const struct {
        const char* what;
        std::function<void(PostDrafts&, const std::string&)> end;
    } cases[] = {
        {"sent", [](PostDrafts& d, const std::string& id) { d.postEnded(id, true); }},
        {"discarded by the screen that showed it",
         [](PostDrafts& d, const std::string& id) {
             d.postEnded(id, false);
             d.discard(id);
         }},
    };
    for (const auto& c : cases) {
        testsupport::TempDir home;
        PostDrafts drafts(home / "Drafts");
        std::string id;
        {
            platform::FullDiskScope full;
            id = drafts.keepQuestion({"501", "叶片发黄", {}, std::nullopt});
            c.end(drafts, id);
        }
        drafts.writeWaiting();
        EXPECT_FALSE(drafts.newestQuestion("501")) << c.what;
        EXPECT_EQ(filesUnder(home / "Drafts"), std::vector<std::string>{}) << c.what;
    }
}

// A picture of noise: its PNG does not shrink below its pixels.
platform::ImagePtr noisePicture(int side) {
    std::vector<uint8_t> noise(static_cast<size_t>(side) * side * 4);
    uint32_t seed = 777;
    for (auto& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return platform::Image::fromPixels(side, side, std::move(noise));
}

// On a full disk an article with a large cover, a question with a large picture and then a question
// of a few words wait in memory. Room comes back for 40 kB: the few words are written, though older
// drafts still wait, so a kill then keeps them. Room comes back whole: the others are written, and
// the newest question is still the one written last, whichever the disk took first.
TEST_F(PostDraftsOnAFullDiskTest, EachDraftWaitingIsWrittenOnItsOwnAndTheirOrderHolds) {
    testsupport::TempDir home;
    const auto large = noisePicture(160);
    ASSERT_GT(large->encodePNG().size(), 60u * 1024u);
    std::string article, olderQuestion, words;
    {
        PostDrafts killed(home / "Drafts");
        platform::setDiskFull(true);
        ArticleDraft cover;
        cover.account = "501";
        cover.title = "番茄晚疫病的防治";
        cover.text = "先通风降湿。";
        cover.covers.push_back({large, std::nullopt});
        article = killed.keepArticle(cover, PostDrafts::Sending::no);
        olderQuestion = killed.keepQuestion({"501", "叶片发黄", {large}, "4"}, PostDrafts::Sending::no);
        words = killed.keepQuestion({"501", "黄瓜叶子卷了怎么办", {}, "4"}, PostDrafts::Sending::no);
        settle();

        platform::setDiskRoom(40 * 1024);
        ASSERT_TRUE(platform::writeFileAtomically(home / "other.json", "{}"));
        settle();
        EXPECT_TRUE(killed.isWritten(words)) << "a draft that fits waited behind one that does not";
        EXPECT_FALSE(killed.isWritten(article));
        EXPECT_FALSE(killed.isWritten(olderQuestion));
        auto newest = killed.newestQuestion("501");
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->draft.text, "黄瓜叶子卷了怎么办");
    }
    platform::WritesAwaitingRoom::shared().forgetForNextLaunch();
    {
        // Killed: what was written is there.
        PostDrafts next(home / "Drafts");
        auto kept = next.newestQuestion("501");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->draft.text, "黄瓜叶子卷了怎么办");
    }

    // Not killed: room comes back whole, and the older drafts are written behind the newer one.
    testsupport::TempDir again;
    PostDrafts drafts(again / "Drafts");
    platform::setDiskFull(true);
    ArticleDraft cover;
    cover.account = "501";
    cover.title = "番茄晚疫病的防治";
    cover.covers.push_back({large, std::nullopt});
    article = drafts.keepArticle(cover, PostDrafts::Sending::no);
    olderQuestion = drafts.keepQuestion({"501", "叶片发黄", {large}, "4"}, PostDrafts::Sending::no);
    words = drafts.keepQuestion({"501", "黄瓜叶子卷了怎么办", {}, "4"}, PostDrafts::Sending::no);
    platform::setDiskRoom(40 * 1024);
    platform::WritesAwaitingRoom::shared().retry();
    ASSERT_TRUE(drafts.isWritten(words));
    platform::setDiskFull(false);
    platform::WritesAwaitingRoom::shared().retry();
    EXPECT_TRUE(drafts.isWritten(article));
    EXPECT_TRUE(drafts.isWritten(olderQuestion));
    auto newest = drafts.newestQuestion("501");
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->draft.text, "黄瓜叶子卷了怎么办") << "the older question became the newest";
    PostDrafts afterKill(again / "Drafts");
    newest = afterKill.newestQuestion("501");
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->draft.text, "黄瓜叶子卷了怎么办");
}

// What the user typed is kept as it was, whatever its characters: a lone surrogate (text cut
// mid-emoji) throws in no writer, and a typed object character is no picture's place.
TEST(PostDraftsTest, AKeptArticleComesBackWithItsPicturesInTheirOwnPlaces) {
    testsupport::TempDir home;
    PostDrafts drafts(home / "Drafts");
    const std::string object = "\xEF\xBF\xBC";  // U+FFFC
    ArticleDraft draft;
    draft.account = "501";
    draft.title = "标题";
    // A pasted object character at 2, the picture at the end (6).
    draft.text = "先看" + object + "这里：" + object;
    draft.bodyPictures.emplace_back(platform::Image::filled(3, 2, {10, 20, 30, 255}));
    draft.bodyPictureAt = {6};
    const std::string id = drafts.keepArticle(draft, PostDrafts::Sending::no);
    ASSERT_TRUE(drafts.isWritten(id));
    auto kept = drafts.newestNewArticle("501");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.text, draft.text);
    EXPECT_EQ(kept->draft.bodyPictureAt, (std::vector<size_t>{6}));
    ASSERT_EQ(kept->draft.bodyPictures.size(), 1u);
}

}  // namespace
