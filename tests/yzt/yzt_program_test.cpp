// The runner as a user runs it: the built program on a script, headless, against the bundled sample
// API server. The screens driven here are the demo screens that stand in for the app's own until its
// application delegate lands; when it does, these scripts move to the app's texts.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/image/image.h"
#include "tests/support/temp_dir.h"
#include "tools/sample-server/sample_server.h"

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
    // Runs the program on `script` (as a file, or on standard input) in the temp folder; `apiBase`
    // names an API server of the test's own instead of the bundled one.
    ProgramRun run(const std::string& script, bool fromStdin = false, const std::string& apiBase = "") {
        std::ofstream(dir_ / "script.txt") << script;
        std::string command =
            "cd " + quoted(dir_.str()) + " && env -u YZT_API_BASE " +
            (apiBase.empty() ? "" : "YZT_API_BASE=" + quoted(apiBase) + " ") +
            "TZ=Asia/Shanghai YZT_WECHAT_APP_ID=wx-demo YZT_HOME=" + quoted((dir_ / "home").string()) + " " +
            quoted(YZT_PROGRAM) + (fromStdin ? " --out out < script.txt" : " --script script.txt --out out") +
            " 2>&1";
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
        {"press 水稻", "press needs a TARGET and SECONDS"},
        {"swipe-row 水稻 up", "swipe-row needs a TARGET and left or right"},
        {"key enter", "key needs return or backspace"},
        {"scroll 1 0", "the list has no row 0 of section 1"},
        {"expect 水稻#99", "expected a view showing \"水稻\" #99"},
        {"expect-no 水稻", "expected no view showing \"水稻\", but 1 show"},
        {"clock tomorrow", "clock needs a local date and time"},
        {"release 0", "no held reply 0"},
        {"release x", "release needs the number of a held reply or all"},
        {"reply api/pub/login.ashx login", "reply needs HANDLER ACTION"},
        {"reply api/pub/login.ashx login {broken", "reply needs a status, JSON or @FILE"},
        {"reply api/pub/login.ashx login 999", "reply needs an HTTP status from 100 to 599"},
        {"reply api/pub/login.ashx login @missing.json", "reply cannot read"},
        {"defaults nickname", "defaults needs a KEY and a VALUE"},
        {"expect-event 从未发生", "no event contains \"从未发生\" since the previous expect-event"},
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

TEST_F(YztProgram, ExpectationsPassOnTheScreenAndAFailingOneNamesItsLine) {
    ProgramRun r =
        run("expect 首页\n"
            "expect ~登录成功\n"
            "expect \"常见作物\"\n"
            "expect-no 登录失败\n"
            "expect 不在屏幕上的字\n"
            "texts\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(contains(r.output, "error: line 5: expected a view showing \"不在屏幕上的字\"; the screen shows: "))
        << r.output;
    EXPECT_EQ(r.output.find("error: line 1"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("error: line 4"), std::string::npos) << r.output;
    // texts: reading order, top to bottom.
    const size_t texts = r.output.find("> texts");
    ASSERT_NE(texts, std::string::npos);
    const std::string listed = r.output.substr(texts);
    EXPECT_LT(listed.find("种植户、农资商与农业专家的交流平台"), listed.find("常见作物")) << listed;
    EXPECT_LT(listed.find("常见作物"), listed.find("水稻")) << listed;
}

TEST_F(YztProgram, RequestsPrintAsEventsWithTheKeyAndPasswordMasked) {
    ProgramRun r =
        run("expect-event http: POST /api/pub/login.ashx action=login tel=13800000000 pwd=<secret>\n"
            "expect-event http: GET /api/pub/user/userinfo.ashx action=getinfo key=<key>\n"
            "expect-no-event action=login\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(contains(r.output, "sample-login-key-10001")) << r.output;
    EXPECT_FALSE(contains(r.output, "demo-password")) << r.output;
}

TEST_F(YztProgram, OfflineMakesRequestsFailAndOnlineBringsThemBack) {
    ProgramRun r =
        run("offline\n"
            "expect ~无法连接\n"
            "expect-event http: refused POST\n"
            "expect-no-event http: POST\n"
            "online\n"
            "tap 圈子\n"
            "expect-event http: GET /pages/demo/circle.html\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, RepliesCanBeReplacedOnceWithAStatusJsonOrFile) {
    std::ofstream(dir_ / "refused.json") << R"({"code":"300","msg":"账号或密码错误"})";
    struct Case {
        const char* reply;
        const char* shown;
    } cases[] = {
        {"reply api/pub/login.ashx login 500", "示例服务器无法连接"},
        {"reply /api/pub/login.ashx login {\"code\":\"300\"}", "示例服务器：登录失败"},
        {"reply api/pub/login.ashx login @refused.json", "示例服务器：登录失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ProgramRun r = run(std::string(c.reply) + "\nexpect " + c.shown + "\n");
        EXPECT_EQ(r.status, 0) << r.output;
    }
    // Only the next reply: another sign-in (a new launch) answers as the data folder says.
    ProgramRun r = run("reply api/pub/login.ashx login 500\nexpect 示例服务器无法连接\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, HeldRepliesWaitUntilReleased) {
    ProgramRun r =
        run("hold\n"
            "expect 正在连接示例服务器…\n"
            "expect-event http: POST /api/pub/login.ashx action=login tel=13800000000 pwd=<secret> (held 0)\n"
            "wait 5\n"
            "expect 正在连接示例服务器…\n"
            "release 0\n"
            "expect ~登录成功\n"
            "expect-event (held 1)\n"
            "release all\n"
            "tap 圈子\n"
            "expect-event http: GET /pages/demo/circle.html\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, ASlowReplyIsInBeforeTheNextCommand) {
    // The runner waits for the requests in flight, not for a spell of quiet.
    sampleserver::ServerOptions options;
    options.dataFolder = std::filesystem::path(YZT_SOURCE_DIR) / "resources" / "sample-api";
    options.keepAlive = false;
    sampleserver::SampleServer server(options);
    ASSERT_TRUE(server.start());
    sampleserver::Reply slow{200, R"({"code":"200","UID":"777","datas":"slow-key"})"};
    slow.delaySeconds = 0.4;
    server.setReply("/api/pub/login.ashx", "login", slow);
    ProgramRun r = run("expect ~登录成功，用户 777\n", false, server.baseUrl());
    server.stop();
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, LoadsOfOtherHostsFailAtOnceAndPrintAnEvent) {
    ProgramRun r =
        run("tap 圈子\n"
            "bridge http://127.0.0.1/pages/demo/circle.html {\"name\":\"openPage\",\"url\":\"http://example.com/x.html?key=abc123\"}\n"
            "expect-event http: refused GET http://example.com/x.html?key=<key> (host not in the settings)\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "app: page failed: http://example.com/x.html")) << r.output;
    // Only the script's own line (its echo, and the message the page posted) carries the key.
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("http:") || line.starts_with("app: page")) {
            EXPECT_FALSE(contains(line, "abc123")) << line;
        }
}

TEST_F(YztProgram, ScriptsPushesUrlsAndTheBadgePrintAsEvents) {
    ProgramRun r =
        run("tap 圈子\n"
            "bridge http://127.0.0.1/pages/demo/circle.html {\"name\":\"getLocation\"}\n"
            "expect-event web: kweb.doEvent()\n"
            "push {\"type\":\"104\"}\n"
            "expect-event badge: 1\n"
            "push {\"type\":\"105\"}\n"
            "expect-event badge: 2\n"
            "expect-no-event badge: 1\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, GesturesReachTheViewsTheyStartOn) {
    ProgramRun r =
        run("tap @search\n"
            "type \"玉米 \"\n"
            "key backspace\n"
            "key backspace\n"
            "expect 玉\n"
            "key return\n"
            "dump\n"
            "swipe-row 小麦 left\n"
            "tap 删除\n"
            "expect-no 小麦\n"
            "scroll 0 12\n"
            "tap 柑橘\n"
            "wait 0.5\n"
            "press ~选用抗病品种 0.2\n"
            "expect-no 已复制种植要点\n"
            "press ~选用抗病品种 1\n"
            "expect 已复制种植要点\n"
            "expect-event toast: 已复制种植要点\n"
            "wait 2\n"
            "expect-no 已复制种植要点\n"
            "expect-no-event toast:\n"
            "pan 柑橘的种植要点 300 0\n"
            "dump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "tag=101")) << "the dump shows tags\n" << r.output;
    EXPECT_TRUE(contains(r.output, "selected")) << "and the selected tab\n" << r.output;
}

TEST_F(YztProgram, MatchesPickTheNthInReadingOrder) {
    ProgramRun r =
        run("tap 圈子\n"
            "tap 首页\n"
            "expect 首页#2\n"
            "expect-no 首页#3\n"
            "tap ~马铃#1\n"
            "expect 马铃薯的种植要点\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, SetupCommandsShapeWhatTheAppStartsWith) {
    ProgramRun r =
        run("clock 2016-05-03T08:00:00\n"
            "defaults nickname \"老 王\"\n"
            "expect 欢迎，老 王\n"
            "tap 消息\n"
            "expect 今天是 2016年5月3日\n"
            "memory\n"
            "defaults-remove nickname\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "app: memory warning received")) << r.output;
}

TEST_F(YztProgram, AnotherDataFolderAnswersTheRequests) {
    std::filesystem::create_directories(dir_ / "data/api/pub/login.ashx");
    std::ofstream(dir_ / "data/api/pub/login.ashx/login.json") << R"({"code":"200","UID":"4242","datas":"k"})";
    std::ofstream(dir_ / "script.txt") << "expect ~用户 4242\n";
    const std::string command = "cd " + quoted(dir_.str()) +
                                " && env -u YZT_API_BASE YZT_HOME=home " + quoted(YZT_PROGRAM) +
                                " --script script.txt --data data 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
