// The file a new draft goes to: never one a kept draft of the account holds, whatever names the
// folder already has (damaged or hand-made ones included).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "service/post_drafts.h"
#include "tests/support/temp_dir.h"

namespace {

// Plants files in an account's folder, keeps one new question and checks the id it gets. The
// number is one past the highest in use, q- and a- files counted together: after 7, 9 and 2 comes
// 10. Past 18446744073709551615 there is no next 64-bit number, so the lowest free one is taken:
// with 1, 2 and 4 held, 3.
TEST(PostDraftNumbersTest, ANewDraftTakesANumberNoKeptDraftHas) {
    const struct {
        const char* what;
        std::vector<std::string> files;  // in the account's folder before the new draft
        std::string newId;
    } cases[] = {
        {"none yet", {}, "501/q-1"},
        {"one past the highest of either kind", {"q-7.json", "a-9.json", "q-2.json"}, "501/q-10"},
        {"the highest number", {"q-18446744073709551615.json"}, "501/q-1"},
        {"the highest number and the first ones",
         {"q-18446744073709551615.json", "q-1.json", "a-2.json", "q-2.json", "q-4.json"},
         "501/q-3"},
        {"a number past 64 bits is no draft", {"q-18446744073709551616.json", "q-3.json"}, "501/q-4"},
        {"leading zeros", {"q-0018446744073709551615.json", "q-1.json"}, "501/q-2"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir home;
        PostDrafts drafts(home / "Drafts");
        const auto folder = drafts.accountFolder("501");
        ASSERT_TRUE(platform::createPrivateDirectories(folder));
        // Not JSON, and different in each file, so an overwritten or swapped file shows up below.
        for (const std::string& name : c.files)
            ASSERT_TRUE(platform::writeFileAtomically(folder / name, "kept " + name, 0600)) << c.what;

        const std::string id =
            drafts.keepQuestion({"501", "新的问题", {}, std::nullopt}, PostDrafts::Sending::no);
        EXPECT_EQ(id, c.newId) << c.what;
        for (const std::string& name : c.files)
            EXPECT_EQ(platform::readFile(folder / name).value_or(""), "kept " + name)
                << c.what << ": " << name;
        // The planted files are no readable drafts, so they must not hide the new one, even under
        // a higher number.
        auto newest = drafts.newestQuestion("501");
        ASSERT_TRUE(newest) << c.what;
        EXPECT_EQ(newest->draft.text, "新的问题") << c.what;
    }
}

}  // namespace
