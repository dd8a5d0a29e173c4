// What a post's end, or a kill before it, leaves of its draft on disk for the next run.

#include "service/post_drafts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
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
        EXPECT_EQ(nextRun.takeBackEarlierRun("501"), c.takenBack) << c.what;
        EXPECT_EQ(sendingMark(nextRun, "501", id), c.markAfterLaunch) << c.what;
        auto kept = nextRun.newestQuestion("501");
        EXPECT_EQ(kept.has_value(), c.keptForTheWriter) << c.what;
        if (kept) {
            EXPECT_EQ(kept->draft.text, "番茄裂果") << c.what;
        }
        EXPECT_EQ(nextRun.takeBackEarlierRun("501"), 0u) << c.what << ": taken back once";
    }
}

}  // namespace
