// Which scripts launch the app: the runner loads the text engine's fonts ahead only for those.

#include <gtest/gtest.h>

#include "tools/yzt/runner.h"

namespace {

TEST(RunnerScript, LaunchesTheAppWhenACommandOtherThanSetUpComesBeforeQuit) {
    const struct {
        const char* script;
        bool launches;
    } cases[] = {
        {"", false},
        {"quit\n", false},
        {"# a comment\n\nscreen 320x568\ndefaults uid 1\nhold\noffline\nquit\n", false},
        {"quit\nexpect 首页\n", false},
        {"expect 首页\nquit\n", true},
        {"screen 320x568\nexpect 首页", true},  // no final line break
        {"  tap 我的\r\n", true},
        {"hold\nreply /x - 500\nrelaunch\n", true},
        {"terminate\n", true},
        {"frobnicate\n", true},  // an unknown command launches the app before it fails
    };
    for (const auto& c : cases) EXPECT_EQ(yzt::Runner::scriptLaunchesApp(c.script), c.launches) << c.script;
}

}  // namespace
