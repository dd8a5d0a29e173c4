// The runner as a user runs it: the built program on a script, headless, against the bundled sample
// API server. The screens driven here are the demo screens that stand in for the app's own until its
// application delegate lands; when it does, these scripts move to the app's texts.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/image/image.h"
#include "tests/support/temp_dir.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class YztProgram : public ::testing::Test {
  protected:
    // Runs the program on `script` (as a file, or on standard input) in the temp folder.
    ProgramRun run(const std::string& script, bool fromStdin = false) {
        std::ofstream(dir_ / "script.txt") << script;
        std::string command =
            "cd " + quoted(dir_.str()) +
            " && env -u YZT_API_BASE YZT_WECHAT_APP_ID=wx-demo YZT_HOME=" + quoted((dir_ / "home").string()) +
            " " + quoted(YZT_PROGRAM) +
            (fromStdin ? " --out out < script.txt" : " --script script.txt --out out") + " 2>&1";
        ProgramRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    std::filesystem::path out(const std::string& name) const { return dir_ / "out" / name; }

    testsupport::TempDir dir_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(YztProgram, DumpTapAndShotRunHeadlessAndSucceed) {
    ProgramRun r =
        run("screen 375x667\n"
            "dump\n"
            "tap 水稻\n"
            "wait 1\n"
            "dump\n"
            "shot detail.png\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "sample API server: http://127.0.0.1:")) << r.output;
    EXPECT_TRUE(contains(r.output, "\"首页\"")) << r.output;
    EXPECT_TRUE(contains(r.output, "水稻的种植要点")) << "the tapped row pushed its screen\n" << r.output;
    EXPECT_FALSE(contains(r.output, "error:")) << r.output;

    platform::ImagePtr shot = platform::Image::readFile(out("detail.png"));
    ASSERT_TRUE(shot) << r.output;
    EXPECT_EQ(shot->pixelWidth(), 750);
    EXPECT_EQ(shot->pixelHeight(), 1334);
}

TEST_F(YztProgram, DataFromTheSampleServerReachesTheScreen) {
    ProgramRun r = run("wait 0.5\ndump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "登录成功，用户 10001")) << r.output;
}

TEST_F(YztProgram, ReadsCommandsFromStandardInput) {
    ProgramRun r = run("tap 消息\ndump\n", true);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "暂无新消息")) << r.output;
}

TEST_F(YztProgram, AMissingTextFailsTheRun) {
    ProgramRun r = run("dump\ntap 没有这段文字\n");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "error: line 2: no view showing \"没有这段文字\" on screen")) << r.output;
}

TEST_F(YztProgram, EveryFailedCommandPrintsItsOwnErrorLine) {
    // One script, one bad command a line: execution goes on after each failure.
    struct Case {
        const char* command;
        const char* error;
    } cases[] = {
        {"tap #4242", "no view with tag 4242 on screen"},
        {"tap @noSuchId", "no view with identifier \"noSuchId\" on screen"},
        {"tap #twelve", "tap #TAG needs a whole number"},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"screen 320x568", "screen must come before the app launches"},
        {"shot ../escape.png", "shot needs a file name ending in .png"},
        {"shot home.jpg", "shot needs a file name ending in .png"},
        {"wait soon", "wait needs a number of seconds"},
        {"wait -1", "wait needs a number of seconds"},
        {"pan 10", "pan needs two numbers"},
        {"scroll 999", "the list has no row 999"},
        {"push not-json", "push needs a JSON object"},
        {"push [1,2]", "push needs a JSON object"},
        {"alert 确定", "no alert is shown"},
        {"bridge http://127.0.0.1/p.html {\"a\":1}", "no web view on screen"},
        {"bridge http://127.0.0.1/p.html", "bridge needs a page address and a JSON message"},
        {"type 水稻", "no text field is being edited"},
    };
    std::string script = "dump\n";
    for (const Case& c : cases) script += std::string(c.command) + "\n";
    // A view under an alert is out of the finger's reach.
    script += "tap 搜索\ntap 水稻\nalert 确定\nshot after.png\n";
    ProgramRun r = run(script);
    EXPECT_NE(r.status, 0) << r.output;
    int line = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(contains(r.output, "error: line " + std::to_string(line++) + ": " + c.error)) << r.output;
    }
    EXPECT_TRUE(contains(r.output, "error: line " + std::to_string(line + 1) +
                                       ": the view showing \"水稻\" is covered or takes no touches"))
        << r.output;
    EXPECT_TRUE(std::filesystem::exists(out("after.png"))) << "the commands after the failures still ran";
}

TEST_F(YztProgram, TypingAndAlertsGoThroughTheScreen) {
    ProgramRun r =
        run("tap @search\n"
            "type 玉米\n"
            "tap 搜索\n"
            "wait 1\n"
            "dump\n"
            "alert 确定\n"
            "wait 1\n"
            "dump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "正在搜索：玉米")) << r.output;
    const size_t second = r.output.rfind("> dump");
    ASSERT_NE(second, std::string::npos);
    EXPECT_FALSE(contains(r.output.substr(second), "正在搜索")) << "the alert went away\n" << r.output;
}

TEST_F(YztProgram, PushesCallbacksBridgeAndLifecycleReachTheApp) {
    ProgramRun r =
        run("push {\"type\":\"104\",\"aps\":{\"alert\":\"新的点赞\"}}\n"
            "tap 消息\n"
            "dump\n"
            "open wx-demo://pay/?ret=-2\n"
            "tap 圈子\n"
            "wait 1\n"
            "bridge http://share.example:8080/v1/user.html {\"name\":\"getUserKey\",\"callbackId\":\"7\"}\n"
            "background\n"
            "foreground\n"
            "terminate\n"
            "dump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "app: push received, type 104")) << r.output;
    EXPECT_TRUE(contains(r.output, "badge=1")) << r.output;
    EXPECT_TRUE(contains(r.output, "app: chat-app response: pay, code -2")) << r.output;
    EXPECT_TRUE(contains(r.output, "app: page loaded:")) << r.output;
    EXPECT_TRUE(
        contains(r.output, "from http://share.example:8080: {\"callbackId\":\"7\",\"name\":\"getUserKey\"}"))
        << r.output;
    EXPECT_TRUE(contains(r.output, "app: entered the background")) << r.output;
    EXPECT_TRUE(contains(r.output, "app: coming to the foreground")) << r.output;
    EXPECT_TRUE(contains(r.output, "app: terminating")) << r.output;
    EXPECT_FALSE(contains(r.output.substr(r.output.find("app: terminating")), "> dump"))
        << "nothing runs after terminate\n"
        << r.output;
}

}  // namespace
