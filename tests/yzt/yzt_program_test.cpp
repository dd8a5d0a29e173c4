// The runner as a user runs it: the built program on a script, headless, against the bundled sample
// API server, driving the app launched through its application delegate. The gestures the app's
// screens do not offer yet (typing, list rows, long presses) are driven on a small screen of this
// test's own, pushed onto the app's navigation with the runner running in this process.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/toast_helper.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/settings.h"
#include "platform/image/image.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "service/request_manager.h"
#include "tests/support/temp_dir.h"
#include "tools/sample-server/sample_server.h"
#include "tools/yzt/runner.h"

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

// The sample account's login key, as the sample server's sign-in hands it out.
constexpr const char* kSignedIn = "defaults uid sample-login-key-10001\n";
// The sample server rejecting the login key when the app checks it.
constexpr const char* kKeyRejected =
    "reply api/pub/login.ashx checklogin {\"code\":\"200\",\"datas\":\"false\"}\n";
constexpr const char* kSignedOutAlert = "登陆已失效，请重新登陆！";
// Back from the background, a signed-in app checks its login key.
constexpr const char* kBackAndForth = "background\nforeground\n";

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

// Whether a line other than an echo of the script ("> …") carries `part`.
bool showsOutsideTheScript(const std::string& output, const std::string& part) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("> ") && contains(line, part)) return true;
    return false;
}

TEST_F(YztProgram, DumpTapAndShotRunHeadlessAndSucceed) {
    ProgramRun r =
        run("screen 375x667\n"
            "dump\n"
            "tap 消息\n"
            "wait 1\n"
            "dump\n"
            "shot messages.png\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "sample API server: http://127.0.0.1:")) << r.output;
    const size_t second = r.output.rfind("> dump");
    ASSERT_NE(second, std::string::npos) << r.output;
    EXPECT_TRUE(contains(r.output.substr(0, second), "\"首页\"")) << r.output;
    EXPECT_FALSE(contains(r.output.substr(0, second), "\"私信\"")) << "the messages tab is not shown yet\n"
                                                                   << r.output;
    EXPECT_TRUE(contains(r.output.substr(second), "\"私信\"")) << "the tapped tab shows its lists\n"
                                                               << r.output;
    EXPECT_FALSE(contains(r.output, "error:")) << r.output;

    platform::ImagePtr shot = platform::Image::readFile(out("messages.png"));
    ASSERT_TRUE(shot) << r.output;
    EXPECT_EQ(shot->pixelWidth(), 750);
    EXPECT_EQ(shot->pixelHeight(), 1334);
}

TEST_F(YztProgram, DataFromTheSampleServerReachesTheScreen) {
    // Signed in, the launch asks the server for the unread counts; its numbers badge the tab items.
    ProgramRun r = run(std::string(kSignedIn) + "wait 0.5\ndump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "key=<key>")) << r.output;
    EXPECT_TRUE(contains(r.output, "badge=")) << r.output;
}

TEST_F(YztProgram, ReadsCommandsFromStandardInput) {
    ProgramRun r = run("tap 消息\ndump\n", true);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "\"私信\"")) << r.output;
    EXPECT_TRUE(contains(r.output, "\"关注\"")) << r.output;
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
        {"press 私信", "press needs a TARGET and SECONDS"},
        {"swipe-row 私信 up", "swipe-row needs a TARGET and left or right"},
        {"key enter", "key needs return, backspace or end"},
        {"expect 私信#99", "expected a view showing \"私信\" #99"},
        {"expect-no 私信", "expected no view showing \"私信\", but 1 show"},
        {"clock tomorrow", "clock needs a local date and time"},
        {"release 0", "no held reply 0"},
        {"release x", "no held reply waits whose event contains \"x\""},
        {"release -1", "release needs the number of a held reply or all"},
        {"reply api/pub/login.ashx checklogin", "reply needs HANDLER ACTION"},
        {"reply api/pub/login.ashx checklogin {broken", "reply needs a status, JSON or @FILE"},
        {"reply api/pub/login.ashx checklogin 999", "reply needs an HTTP status from 100 to 599"},
        {"reply api/pub/login.ashx checklogin @missing.json", "reply cannot read"},
        {"defaults nickname", "defaults needs a KEY and a VALUE"},
        {"expect-event 从未发生", "no event contains \"从未发生\" since the previous expect-event"},
        {"expect-field key", "expect-field needs NAME[.KEY] bytes N, or NAME[.KEY] ends TEXT"},
        {"expect-field nothing bytes 3", "no request carried a field nothing"},
        {"expect-field key bytes 3", "key holds 22 bytes, not 3"},
        {"expect-field key ends 10002", "key does not end in \"10002\": it ends in \"<key>\""},
        {"expect-field key.ID ends 1", "the field key holds no text ID"},
        {"push not-json", "push needs a JSON object"},
        {"push [1,2]", "push needs a JSON object"},
        {"alert 确定", "no alert is shown"},
        {"bridge - {\"a\":1}", "no web view on screen"},
        {"bridge http://127.0.0.1/p.html", "bridge needs a page address and a JSON message"},
        {"type 水稻", "no text field is being edited"},
    };
    // Signed in with a key the server rejects: coming back to the foreground raises an alert.
    std::string script = std::string(kSignedIn) + kKeyRejected + "tap 消息\n";
    int line = 4;
    const int firstCase = line;
    for (const Case& c : cases) script += std::string(c.command) + "\n", ++line;
    // A view under an alert is out of the finger's reach.
    script += "background\nforeground\ntap 私信\nalert 取消\nshot after.png\n";
    const int coveredTap = line + 2;
    ProgramRun r = run(script);
    EXPECT_NE(r.status, 0) << r.output;
    line = firstCase;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(contains(r.output, "error: line " + std::to_string(line++) + ": " + c.error)) << r.output;
    }
    EXPECT_TRUE(contains(r.output, "error: line " + std::to_string(coveredTap) +
                                       ": the view showing \"私信\" is covered or takes no touches"))
        << r.output;
    EXPECT_FALSE(contains(r.output, "error: line " + std::to_string(coveredTap + 1))) << r.output;
    EXPECT_TRUE(std::filesystem::exists(out("after.png"))) << "the commands after the failures still ran";
}

TEST_F(YztProgram, OpenScreenPushesAScreenMadeByClassName) {
    ProgramRun r =
        run("open-screen QueryResultDetailVC {\"registerId\":\"91\",\"type\":\"seedshow\"}\n"
            "expect-event http: GET /ashx/Cert.ashx action=seedshow ID=91\n"
            "expect 审定详情\n"
            "expect-no 问专家\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "pushed QueryResultDetailVC")) << r.output;

    for (const char* bad : {"open-screen NoSuchScreen\n", "open-screen QueryVC [1]\n", "open-screen\n"}) {
        ProgramRun failed = run(bad);
        EXPECT_NE(failed.status, 0) << bad << failed.output;
    }
}

TEST_F(YztProgram, ATapOnATextUnderAnInvisibleButtonPressesTheButton) {
    // The home screen's help strip: see-through buttons over the texts "农药百科" and "真假查询".
    ProgramRun r =
        run("tap 真假查询\n"
            "wait 0.5\n"
            "expect 按成分\n"
            "tap 返回\n"
            "wait 0.5\n"
            "tap 农药百科\n"
            "wait 1\n"
            "expect 杀虫剂\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "tapped Button")) << r.output;
}

TEST_F(YztProgram, AlertsGoThroughTheScreen) {
    ProgramRun r = run(std::string(kSignedIn) + kKeyRejected + kBackAndForth + "expect " + kSignedOutAlert +
                       "\n"
                       "alert 取消\n"
                       "wait 1\n"
                       "expect-no " +
                       kSignedOutAlert + "\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, PushesCallbacksBridgeAndLifecycleReachTheApp) {
    ProgramRun r = run(std::string(kSignedIn) +
                       "push {\"type\":\"104\",\"aps\":{\"alert\":\"新的点赞\"}}\n"
                       "expect-event badge: 1\n"
                       "tap 消息\n"
                       "dump\n"
                       // No payment or share is under way: the chat app's results are ignored.
                       "open wx-demo://pay/?ret=-2\n"
                       "expect-no-event toast: 订单已取消\n"
                       "wait 1.5\n"
                       "open wx-demo://message/?ret=-3\n"
                       "expect-no-event toast: 分享失败\n"
                       "wait 1.5\n"
                       "tap 圈子\n"
                       "wait 1\n"
                       "bridge - {\"name\":\"getUserKey\",\"callbackId\":\"7\"}\n"
                       "expect-event web: kweb.execCallback('7','<key>')\n"
                       "background\n"
                       "foreground\n"
                       "expect-event action=checklogin\n"
                       "terminate\n"
                       "dump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "app: ---------{")) << "the push reached the delegate\n" << r.output;
    EXPECT_TRUE(contains(r.output, "新的点赞")) << r.output;
    EXPECT_TRUE(contains(r.output, "tag=53")) << "the like list's dot\n" << r.output;
    EXPECT_FALSE(showsOutsideTheScript(r.output, "sample-login-key-10001")) << r.output;
    const size_t terminated = r.output.find("the app has terminated");
    ASSERT_NE(terminated, std::string::npos) << r.output;
    EXPECT_FALSE(contains(r.output.substr(terminated), "> dump")) << "nothing runs after terminate\n"
                                                                  << r.output;
}

TEST_F(YztProgram, ExpectationsPassOnTheScreenAndAFailingOneNamesItsLine) {
    ProgramRun r =
        run("tap 消息\n"
            "expect 首页\n"
            "expect ~专家\n"
            "expect \"私信\"\n"
            "expect-no 登陆已失效\n"
            "expect 不在屏幕上的字\n"
            "texts\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(
        contains(r.output, "error: line 6: expected a view showing \"不在屏幕上的字\"; the screen shows: "))
        << r.output;
    for (int line = 1; line <= 5; ++line)
        EXPECT_FALSE(contains(r.output, "error: line " + std::to_string(line) + ":")) << r.output;
    // texts: reading order, top to bottom, then left to right.
    const size_t texts = r.output.find("> texts");
    ASSERT_NE(texts, std::string::npos);
    const std::string listed = r.output.substr(texts);
    EXPECT_LT(listed.find("私信"), listed.find("关注")) << listed;
    EXPECT_LT(listed.find("关注"), listed.find("首页")) << listed;
    EXPECT_LT(listed.find("首页"), listed.find("问专家")) << listed;
    EXPECT_LT(listed.find("问专家"), listed.find("圈子")) << listed;
}

TEST_F(YztProgram, RequestsPrintAsEventsWithTheKeyMasked) {
    ProgramRun r = run(std::string(kSignedIn) +
                       "background\n"
                       "foreground\n"
                       "expect-event http: POST /api/pub/login.ashx action=checklogin key=<key>\n"
                       "expect-no-event action=checklogin\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(showsOutsideTheScript(r.output, "sample-login-key-10001")) << r.output;
}

TEST_F(YztProgram, OfflineMakesRequestsFailAndOnlineBringsThemBack) {
    ProgramRun r =
        run("offline\n"
            "tap 圈子\n"
            "wait 1\n"
            "expect-event http: refused GET\n"
            "expect-no-event http: GET /v1/user.html\n"
            "online\n"
            "wait 1\n"
            "expect-event http: GET /v1/user.html\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "/v1/user.html (offline)")) << r.output;
}

TEST_F(YztProgram, HoldStoreTakesTheLockTheFileAllowsBeforeAndAfterLaunch) {
    // Before launch nothing has the file open: it is locked whole. Once the app has it open, another
    // program can take only its write lock, and does.
    ProgramRun r =
        run("hold-store\n"
            "release-store\n"
            "wait 1\n"
            "hold-store\n"
            "release-store\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "YunZhiTang.sqlite locked until release-store")) << r.output;
    EXPECT_TRUE(contains(r.output, "YunZhiTang.sqlite write-locked until release-store")) << r.output;
    EXPECT_FALSE(contains(r.output, "error:")) << r.output;
}

TEST_F(YztProgram, RepliesCanBeReplacedOnceWithAStatusJsonOrFile) {
    std::ofstream(dir_ / "rejected.json") << R"({"code":"200","datas":"false"})";
    struct Case {
        const char* reply;
        bool signedOut;
    } cases[] = {
        {"reply api/pub/login.ashx checklogin 500", false},
        {"reply /api/pub/login.ashx checklogin {\"code\":\"200\",\"datas\":\"false\"}", true},
        {"reply api/pub/login.ashx checklogin @rejected.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ProgramRun r = run(std::string(kSignedIn) + c.reply + "\n" + kBackAndForth +
                           (c.signedOut ? "expect " : "expect-no ") + kSignedOutAlert + "\n");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(contains(r.output, "action=checklogin key=<key>")) << r.output;
    }
    // Only the next reply: the first check meets the server error, the second the rejection.
    ProgramRun r = run(std::string(kSignedIn) + "reply api/pub/login.ashx checklogin 500\n" + kKeyRejected +
                       "background\n"
                       "foreground\n"
                       "expect-no " +
                       kSignedOutAlert + "\n" + kBackAndForth + "expect " + kSignedOutAlert + "\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, HeldRepliesWaitUntilReleased) {
    // Signed in, the launch asks for the two unread counts; their replies badge the tab items.
    ProgramRun r = run(std::string(kSignedIn) +
                       "hold\n"
                       "tap 消息\n"
                       "expect-event sys_FriendNews.ashx action=count key=<key> (held\n"
                       "expect-event sys_message.ashx action=message key=<key> (held\n"
                       "wait 5\n"
                       "expect-no 11\n"
                       "expect-no 3\n"
                       "release sys_FriendNews.ashx action=count\n"
                       "texts\n"
                       "release action=message\n"
                       "expect 11\n"
                       "expect 3\n"
                       "release all\n"
                       "background\n"
                       "foreground\n"
                       "expect-event action=checklogin key=<key>\n"
                       "expect-no-event (held\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // One reply let go: one badge of the two shows.
    const size_t from = r.output.find("> texts"), to = r.output.find("> release action=message");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << r.output;
    const std::string shown = r.output.substr(from, to - from);
    EXPECT_NE(contains(shown, "\n11\n"), contains(shown, "\n3\n")) << shown;
}

TEST_F(YztProgram, ASlowReplyIsInBeforeTheNextCommand) {
    // The runner waits for the requests in flight, not for a spell of quiet.
    sampleserver::ServerOptions options;
    options.dataFolder = std::filesystem::path(YZT_SOURCE_DIR) / "resources" / "sample-api";
    options.keepAlive = false;
    sampleserver::SampleServer server(options);
    ASSERT_TRUE(server.start());
    sampleserver::Reply slow{200, R"({"code":"200","datas":"false"})"};
    slow.delaySeconds = 0.4;
    server.setReply("/api/pub/login.ashx", "checklogin", slow);
    ProgramRun r =
        run(std::string(kSignedIn) + kBackAndForth + std::string("expect ") + kSignedOutAlert + "\n", false,
            server.baseUrl());
    server.stop();
    EXPECT_EQ(r.status, 0) << r.output;
}

// A command whose replies do not come within the settle limit fails the run and names them: the
// script's next look would otherwise see the app before its replies. The limit is the script's or
// the command line's to raise for a slow server.
TEST_F(YztProgram, ACommandWhoseRepliesDoNotComeInTimeFailsNamingThem) {
    sampleserver::ServerOptions options;
    options.dataFolder = std::filesystem::path(YZT_SOURCE_DIR) / "resources" / "sample-api";
    options.keepAlive = false;
    sampleserver::SampleServer server(options);
    ASSERT_TRUE(server.start());
    sampleserver::Reply slow{200, R"({"code":"200","datas":"false"})"};
    slow.delaySeconds = 1;
    server.setReply("/api/pub/login.ashx", "checklogin", slow);
    struct Case {
        const char* name;
        std::string limit;  // a settle-limit command, or none
        bool passes;
    };
    const Case cases[] = {
        {"the default limit, longer than the reply takes", "", true},
        {"a limit shorter than the reply takes", "settle-limit 0.2\n", false},
        {"a limit raised for a slow server", "settle-limit 60\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun r =
            run(std::string(kSignedIn) + c.limit + kBackAndForth + "expect " + kSignedOutAlert + "\n", false,
                server.baseUrl());
        EXPECT_EQ(r.status, c.passes ? 0 : 1) << r.output;
        if (c.passes) continue;
        // The check of the login key is named, with the limit.
        EXPECT_TRUE(contains(r.output, "the app was not done (settle limit 0.2 s without progress"))
            << r.output;
        EXPECT_TRUE(contains(r.output, "request(s) unanswered")) << r.output;
        EXPECT_TRUE(contains(r.output, "login.ashx?action=checklogin")) << r.output;
    }

    // A server that holds every reply: the first command fails instead of passing with a note.
    server.holdReplies(true);
    ProgramRun held = run("settle-limit 0.3\nexpect-no 登录成功\n", false, server.baseUrl());
    server.stop();
    EXPECT_EQ(held.status, 1) << held.output;
    EXPECT_TRUE(contains(held.output, "error: line 2: the app was not done (settle limit 0.3 s"))
        << held.output;
}

// Against a server that never answers, each command fails once, at its limit, however many times it
// settles (a wait settles at every timer it reaches), and the summary counts the commands that failed.
TEST_F(YztProgram, ACommandThatIsNotDoneFailsOnceAndTheSummaryCountsCommands) {
    sampleserver::ServerOptions options;
    options.dataFolder = std::filesystem::path(YZT_SOURCE_DIR) / "resources" / "sample-api";
    options.keepAlive = false;
    sampleserver::SampleServer server(options);
    ASSERT_TRUE(server.start());
    sampleserver::Reply never{200, R"({"code":"200","datas":"true"})"};
    never.delaySeconds = 600;  // ends when the server stops
    server.setReply("/api/pub/login.ashx", "checklogin", never);
    ProgramRun r = run(std::string(kSignedIn) +
                           "settle-limit 0.3\n"
                           "texts\n" +
                           kBackAndForth +  // the key is checked: no answer comes
                           "wait 1\n"
                           "wait 3\n"
                           "expect-no nothing-shows-this\n",
                       false, server.baseUrl());
    server.stop();
    EXPECT_EQ(r.status, 1) << r.output;
    for (const int line : {5, 6, 7, 8}) {
        const std::string error = "error: line " + std::to_string(line) + ": the app was not done";
        const size_t first = r.output.find(error);
        EXPECT_NE(first, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(error, first + 1), std::string::npos) << "said twice: " << r.output;
        EXPECT_TRUE(contains(r.output, "login.ashx?action=checklogin")) << r.output;
    }
    EXPECT_TRUE(contains(r.output, "yzt: 4 command(s) failed")) << r.output;
}

// A server that takes a request and never answers it: a `wait` as long as the app's request timeout
// lets the request time out as it would for a user, said as the list says a reply that never came
// (its toast), instead of failing the wait at the settle limit of its first stop.
TEST_F(YztProgram, AWaitAsLongAsTheTimeoutEndsARequestTheServerNeverAnswers) {
    sampleserver::ServerOptions options;
    options.dataFolder = std::filesystem::path(YZT_SOURCE_DIR) / "resources" / "sample-api";
    options.keepAlive = false;
    sampleserver::SampleServer server(options);
    ASSERT_TRUE(server.start());
    sampleserver::Reply never{200, R"({"code":"200","datas":[]})"};
    never.delaySeconds = 600;  // ends when the server stops
    server.setReply("/ashx/bbs_Card.ashx/", "listios", never);
    ProgramRun r =
        run("screen 375x667\n"
            "settle-limit 1\n"
            "tap 问专家\n"  // line 3: its list request is not answered within the limit
            "wait 61\n"
            "expect-event toast: 网络失去连接\n",
            false, server.baseUrl());
    server.stop();
    EXPECT_TRUE(contains(r.output, "error: line 3: the app was not done")) << r.output;
    for (const int line : {4, 5})
        EXPECT_FALSE(contains(r.output, "error: line " + std::to_string(line) + ":")) << r.output;
    EXPECT_TRUE(contains(r.output, "yzt: 1 command(s) failed")) << r.output;
}

TEST_F(YztProgram, TheSettleLimitTakesSecondsOnly) {
    for (const char* limit : {"0", "-1", "x", "3601"}) {
        ProgramRun r = run(std::string("settle-limit ") + limit + "\nquit\n");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(contains(r.output, "settle-limit needs a number of seconds above 0")) << r.output;
    }
}

TEST_F(YztProgram, LoadsOfOtherHostsFailAtOnceAndPrintAnEvent) {
    ProgramRun r = run(
        "tap 圈子\n"
        "wait 1\n"
        "bridge - {\"name\":\"openWebView\",\"url\":\"http://example.com/x.html?key=abc123\"}\n"
        "wait 1\n"
        "expect-event http: refused GET http://example.com/x.html?key=<key> (host not in the settings)\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // Only the script's own line (its echo) carries the key.
    EXPECT_FALSE(showsOutsideTheScript(r.output, "abc123")) << r.output;
}

TEST_F(YztProgram, ScriptsPushesUrlsAndTheBadgePrintAsEvents) {
    ProgramRun r =
        run("tap 圈子\n"
            "expect-event web: kweb.doEvent()\n"
            "push {\"type\":\"104\"}\n"
            "expect-event badge: 1\n"
            "push {\"type\":\"105\"}\n"
            "expect-event badge: 2\n"
            "expect-no-event badge: 1\n"
            "push {\"type\":\"1001\"}\n"
            "expect-no-event badge:\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, EventsOfOneCommandMatchInAnyOrderButEarlierCommandsStayBehind) {
    // Signed in, opening the messages tab asks for the two unread counts and the chat list at once.
    ProgramRun r = run(std::string(kSignedIn) +
                       "tap 消息\n"
                       "expect-event action=listuser\n"
                       "expect-event sys_FriendNews.ashx action=count\n"
                       "expect-event action=listuser\n"
                       "push {\"type\":\"104\"}\n"
                       "push {\"type\":\"105\"}\n"
                       "expect-event badge: 16\n"
                       "expect-event badge: 15\n");
    EXPECT_EQ(r.status, 1) << r.output;
    // The matched event itself is used up; the badge of an earlier command is behind the later one.
    // (The icon is the sample data's counts, 11 messages and 3 circle news, and then one a push.)
    EXPECT_TRUE(contains(r.output, "error: line 5: no event contains \"action=listuser\"")) << r.output;
    EXPECT_TRUE(contains(r.output, "error: line 9: no event contains \"badge: 15\"")) << r.output;
    EXPECT_FALSE(contains(r.output, "error: line 4")) << r.output;
}

TEST_F(YztProgram, DumpShowsTagsAndTheSelectedTab) {
    ProgramRun r =
        run("tap 消息\n"
            "push {\"type\":\"101\"}\n"
            "dump\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "tag=50")) << "the dump shows tags\n" << r.output;
    EXPECT_TRUE(contains(r.output, "selected")) << "and the selected tab\n" << r.output;
}

TEST_F(YztProgram, MatchesPickTheNthInReadingOrder) {
    // 消息 is both the screen's title and its tab item: the title comes first.
    ProgramRun r =
        run("tap 消息\n"
            "expect 消息#2\n"
            "expect-no 消息#3\n"
            "tap 消息#2\n"
            "tap ~圈#1\n"
            "expect-event http: GET /v1/user.html\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(YztProgram, SetupCommandsShapeWhatTheAppStartsWith) {
    // A default set before launch signs the app in (see DataFromTheSampleServerReachesTheScreen);
    // removed again before launch, the app starts signed out and asks nothing with a key.
    ProgramRun r = run(std::string(kSignedIn) +
                       "defaults-remove uid\n"
                       "tap 消息\n"
                       "expect-no-event key=<key>\n"
                       "memory\n"
                       "background\n"
                       "foreground\n"
                       "expect-no-event action=checklogin\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "memory warning delivered")) << r.output;
}

TEST_F(YztProgram, PhotosGoIntoTheLibraryAlbumsBeforeLaunch) {
    std::ofstream(dir_ / "leaf.png", std::ios::binary)
        << platform::Image::filled(4, 4, {0, 128, 0, 255})->encodePNG();
    std::ofstream(dir_ / "notes.txt") << "no picture";
    ProgramRun r =
        run("photo leaf.png\n"
            "photo leaf.png 田间\n"
            "photo leaf.png ../escape\n"
            "photo notes.txt\n"
            "photo missing.png\n");
    EXPECT_EQ(r.status, 1) << r.output;
    const auto library = dir_ / "home" / "Photos";
    EXPECT_TRUE(std::filesystem::exists(library / "SavedPhotos" / "leaf.png")) << r.output;
    EXPECT_TRUE(std::filesystem::exists(library / "田间" / "leaf.png")) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "home" / "escape"));
    EXPECT_TRUE(contains(r.output, "error: line 3: photo needs an album name")) << r.output;
    EXPECT_TRUE(contains(r.output, "error: line 4: photo cannot read a picture")) << r.output;
    EXPECT_TRUE(contains(r.output, "error: line 5: photo cannot read a picture")) << r.output;
}

TEST_F(YztProgram, AnotherDataFolderAnswersTheRequests) {
    std::filesystem::create_directories(dir_ / "data/api/pub/login.ashx");
    std::ofstream(dir_ / "data/api/pub/login.ashx/checklogin.json") << R"({"code":"200","datas":"false"})";
    std::ofstream(dir_ / "script.txt")
        << std::string(kSignedIn) + kBackAndForth + "expect " + kSignedOutAlert + "\n";
    const std::string command = "cd " + quoted(dir_.str()) + " && env -u YZT_API_BASE YZT_HOME=home " +
                                quoted(YZT_PROGRAM) + " --script script.txt --data data 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A long session on the embedded server: once a command's requests are printed the server keeps
// none of them, so a command costs the same after hundreds before it; a held request printed many
// commands ago is still released by its text.
TEST(YztLongSession, TheServerKeepsNoRequestTheRunnerHasPrinted) {
    testsupport::TempDir dir;
    ::setenv("YZT_HOME", (dir / "home").c_str(), 1);
    ::unsetenv("YZT_API_BASE");
    std::ostringstream output;
    yzt::RunnerOptions options;
    options.outDir = dir / "out";
    yzt::Runner runner(options, output);
    ASSERT_TRUE(runner.start()) << output.str();
    int line = 0;
    auto execute = [&](const std::string& command) { runner.execute(command, ++line); };
    execute("defaults uid sample-login-key-10001");
    execute("expect 首页");
    for (int round = 0; round < 10; ++round) {
        execute("background");
        execute("foreground");
        EXPECT_EQ(runner.requestsKept(), 0u) << "round " << round;
    }
    EXPECT_NE(output.str().find("http: POST /api/pub/login.ashx action=checklogin"), std::string::npos);

    execute("hold");
    execute("background");
    execute("foreground");
    for (int step = 0; step < 5; ++step) execute("dump");
    execute("release \"action=checklogin\"");
    // "released reply N: http: POST …", N its number among the three held after the return.
    EXPECT_NE(output.str().find(": http: POST /api/pub/login.ashx action=checklogin"), std::string::npos)
        << output.str();
    execute("release \"action=checklogin\"");  // nothing waits for it any more
    EXPECT_EQ(runner.failures(), 1) << output.str();
    EXPECT_NE(output.str().find("no held reply waits whose event contains \"action=checklogin\""),
              std::string::npos);
}

// Connections the runner's own server turns away fail the command they came in, naming why, once:
// the app's requests on them would fail (a "couldn't connect", a lost connection) for the runner's
// shortage, and the script would go on as if the app had done it.
TEST(YztLongSession, ConnectionsItsServerTurnsAwayFailTheCommandNamingWhy) {
    testsupport::TempDir dir;
    ::setenv("YZT_HOME", (dir / "home").c_str(), 1);
    ::unsetenv("YZT_API_BASE");
    std::ostringstream output;
    yzt::RunnerOptions options;
    options.outDir = dir / "out";
    options.serverConnections = 4;
    // The runner starts its own server only when the settings name none (an earlier runner of this
    // process set them).
    platform::Settings::shared().clearOverrides();
    yzt::Runner runner(options, output);
    ASSERT_TRUE(runner.start()) << output.str();
    const std::string base = platform::Settings::shared().apiBaseAddress();
    const int port = std::stoi(base.substr(base.rfind(':') + 1));
    int line = 0;
    auto execute = [&](const std::string& command) { runner.execute(command, ++line); };
    execute("settle-limit 5");
    EXPECT_EQ(runner.failures(), 0) << output.str();

    // Ten silent connections: four are taken and wait for their request, six are closed as they come.
    std::vector<pollfd> clients;
    for (int i = 0; i < 10; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        clients.push_back(pollfd{fd, POLLIN | POLLRDHUP, 0});
    }
    size_t closed = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (closed < 6 && std::chrono::steady_clock::now() < bound) {
        ASSERT_GE(::poll(clients.data(), clients.size(), 1000), 0);
        closed = 0;
        for (const auto& client : clients) closed += client.revents ? 1 : 0;
    }
    ASSERT_EQ(closed, 6u);
    execute("settle-limit 5");
    EXPECT_EQ(runner.failures(), 1) << output.str();
    EXPECT_NE(
        output.str().find("error: line 2: the sample API server turned away 6 connection(s): 6 over its "
                          "bound of 4 connections open at once"),
        std::string::npos)
        << output.str();
    // Said once: the next command has nothing to say.
    execute("settle-limit 5");
    EXPECT_EQ(runner.failures(), 1) << output.str();
    for (const auto& client : clients) ::close(client.fd);
    platform::Settings::shared().clearOverrides();
}

// --- gestures on a screen of the test's own, in the app's navigation ---

using namespace platform;

// A pushed screen with what the gestures need: a field, a list whose rows a swipe deletes, a line
// whose long press shows a toast, today's date, and a sign-in with a password through the service.
class GestureFixtureScreen : public ViewControllerBase, public TableViewDataSource, public TableViewDelegate {
  public:
    std::string className() const override { return "GestureFixtureScreen"; }
    void viewDidLoad() override {
        ViewControllerBase::viewDidLoad();
        setTitle("手势");
        view()->setBackgroundColor(Color::white());
        view()->setAccessibilityIdentifier("fixture");
        const double w = view()->width();
        // A strip above the list (a pan there is not the list's own scrolling).
        auto date = View::create<Label>(Rect(15, 0, w / 2, 40));
        date->setText(formatDate(now(), "今天是 yyyy年M月d日"));
        view()->addSubview(date);
        auto signIn = View::create<Button>(Rect(w / 2, 0, w / 2 - 15, 40));
        signIn->setTitle("登录");
        signIn->addTarget(weakAs<GestureFixtureScreen>(), ControlEvent::TouchUpInside,
                          &GestureFixtureScreen::signIn);
        view()->addSubview(signIn);

        auto header = View::create<View>(Rect(0, 0, w, 80));
        field_ = View::create<TextField>(Rect(15, 5, w - 30, 34));
        field_->setAccessibilityIdentifier("field");
        header->addSubview(field_);
        auto tips = View::create<Label>(Rect(15, 45, w - 30, 30));
        tips->setText("长按复制要点");
        tips->setUserInteractionEnabled(true);
        std::weak_ptr<View> screen = view();
        tips->addGestureRecognizer(
            std::make_shared<LongPressGestureRecognizer>([screen](GestureRecognizer& r) {
                if (r.state() == GestureState::Began)
                    ToastHelper::showSuccess_toView("已复制", screen.lock());
            }));
        header->addSubview(tips);
        auto table = View::create<TableView>(Rect(0, 40, w, view()->height() - 40));
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        table->setRowHeight(48);
        table->setTableHeaderView(header);
        table->registerCell("row", [] { return std::make_shared<TableViewCell>(); });
        table->setDataSource(weakAs<GestureFixtureScreen>());
        table->setDelegate(weakAs<GestureFixtureScreen>());
        view()->addSubview(table);
    }
    size_t tableView_numberOfRowsInSection(TableView&, size_t) override { return rows_.size(); }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row", p);
        cell->textLabel()->setText(rows_[p.row]);
        return cell;
    }
    bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& t, TableViewCellEditingStyle,
                                                        const IndexPath& p) override {
        rows_.erase(rows_.begin() + static_cast<long>(p.row));
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Automatic);
    }

  private:
    void signIn() {
        RequestManager::shareWithMessagesManager()->requestWithTel_PassWord_BlockHandleIsSuccess(
            "13800000000", "fixture-password", [](bool) {});
    }

    std::shared_ptr<TextField> field_;
    std::vector<std::string> rows_ = {"水稻", "小麦", "玉米", "大豆", "棉花", "油菜", "花生", "马铃薯",
                                      "番茄", "黄瓜", "辣椒", "茄子", "白菜", "柑橘", "苹果", "葡萄"};
};

TEST(YztGestures, GesturesReachTheViewsTheyStartOn) {
    testsupport::TempDir dir;
    ::setenv("YZT_HOME", (dir / "home").c_str(), 1);
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::unsetenv("YZT_API_BASE");
    std::ostringstream output;
    yzt::RunnerOptions options;
    options.outDir = dir / "out";
    yzt::Runner runner(options, output);
    ASSERT_TRUE(runner.start()) << output.str();
    int line = 0;
    auto execute = [&](const std::string& command) { runner.execute(command, ++line); };
    execute("screen 375x667");
    execute("clock 2016-05-03T08:00:00");
    execute("expect 首页");  // launches the app

    // The fixture goes onto the home tab's navigation, as a pushed screen.
    auto tabs =
        std::dynamic_pointer_cast<TabBarController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_TRUE(tabs);
    auto nav = std::dynamic_pointer_cast<NavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(nav);
    auto fixture = ViewControllerBase::create<GestureFixtureScreen>();
    fixture->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(fixture, false);

    for (const char* command : {
             "expect 今天是 2016年5月3日",
             "tap @field",
             "type \"玉米 \"",
             "key backspace",
             "key backspace",
             "expect 玉",
             "key return",
             "swipe-row 小麦 left",
             "tap 删除",
             "expect-no 小麦",
             "scroll 0 14",
             "expect 葡萄",
             "scroll 0 99",
             "scroll 0",
             "press 长按复制要点 0.2",
             "expect-no 已复制",
             "press 长按复制要点 1",
             "expect 已复制",
             "expect-event toast: 已复制",
             "wait 2",
             "expect-no 已复制",
             "expect-no-event toast:",
             "tap 登录",
             "expect-event http: POST /api/pub/login.ashx/ action=login tel=13800000000 pwd=<secret>",
             "expect-event key=<key>",
             "pan \"今天是 2016年5月3日\" 300 0",
             "wait 1",
             "expect-no @fixture",
         })
        execute(command);
    const std::string out = output.str();
    EXPECT_EQ(runner.failures(), 1) << out;
    EXPECT_TRUE(contains(out, "error: line 16: the list has no row 99")) << out;
    EXPECT_FALSE(contains(out, "fixture-password")) << out;
    EXPECT_FALSE(contains(out, "sample-login-key-10001")) << out;
}

}  // namespace
