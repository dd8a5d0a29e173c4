/*
 * Checks both directions of the exchange with the chat app: requests sent out, and responses that
 * come back as a callback URL. Most tests on responses build a URL with callbackURLFor or by hand,
 * pass it to handleOpenURL and look at what the delegate recorded. Requests are read back from the
 * list ChatApp keeps of what was sent. Registration, that list and the settings are shared by the
 * whole process, so the fixture resets them before and after each test and registers an app id,
 * without which nothing is sent or handled.
 */
#include "platform/wechat/chat_app.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/settings.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::ChatApp;
using platform::ChatAppErrorCode;
using platform::ChatResponse;
using platform::ChatResponseKind;

class RecordingDelegate : public platform::ChatAppDelegate {
  public:
    // Appends each response, so a test can check how many arrived as well as what they held.
    void onResp(const ChatResponse& response) override { responses.push_back(response); }
    std::vector<ChatResponse> responses;
};

class ChatAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The home folder is redirected before anything touches the settings, so that they are
        // looked up in the temporary folder.
        platform::AppFolders::setHome(home.path());
        ChatApp::reset();
        platform::Settings::shared().clearOverrides();
        ASSERT_TRUE(ChatApp::registerApp("wxd930ea5d5a258f4f", "微信支付"));
    }
    void TearDown() override {
        ChatApp::reset();
        platform::Settings::shared().clearOverrides();
        // Undoes the redirection while the temporary folder still exists, since members are
        // destroyed only after TearDown.
        platform::AppFolders::resetHome();
    }
    testsupport::TempDir home;  // no settings file of the machine's own app home leaks in
    RecordingDelegate delegate;
};

TEST_F(ChatAppTest, PayResponseThroughCallbackURLReachesDelegateWithItsCode) {
    for (int code : {0, -1, -2, -3, -4, -5}) {
        SCOPED_TRACE(code);
        // Cleared for each code, so the size check proves that one URL gives exactly one response.
        delegate.responses.clear();
        const std::string url = ChatApp::callbackURLFor(ChatResponse::pay(ChatAppErrorCode{code}));
        ASSERT_TRUE(ChatApp::handleOpenURL(url, &delegate)) << url;
        // Checked with no wait in between: the delegate is called inside handleOpenURL.
        ASSERT_EQ(delegate.responses.size(), 1u);
        EXPECT_EQ(delegate.responses[0].kind, ChatResponseKind::Pay);
        EXPECT_EQ(static_cast<int>(delegate.responses[0].errCode), code);
    }
}

TEST_F(ChatAppTest, EachKindOfResponseRoundTripsThroughItsURL) {
    ChatResponse withText = ChatResponse::sendMessage(ChatAppErrorCode::SentFail);
    withText.errStr = "发送失败 & retry=1";
    // The texts hold characters with a meaning of their own in a query, such as &, =, %, + and #,
    // next to Chinese text. Without escaping, "st&ate" would be cut to "st" at the ampersand.
    const std::vector<ChatResponse> cases = {
        ChatResponse::auth(ChatAppErrorCode::Success, std::string("0a1B+/=%&?# 授权"), std::string("st&ate")),
        ChatResponse::auth(ChatAppErrorCode::AuthDeny, std::nullopt),
        ChatResponse::sendMessage(ChatAppErrorCode::UserCancel),
        withText,
    };
    for (const auto& sent : cases) {
        delegate.responses.clear();
        const std::string url = ChatApp::callbackURLFor(sent);
        SCOPED_TRACE(url);
        ASSERT_TRUE(ChatApp::handleOpenURL(url, &delegate));
        ASSERT_EQ(delegate.responses.size(), 1u);
        const ChatResponse& got = delegate.responses[0];
        EXPECT_EQ(got.kind, sent.kind);
        EXPECT_EQ(got.errCode, sent.errCode);
        // Code, state and error text are compared as they were sent, so a value left unset has to
        // come back unset and not as an empty string.
        EXPECT_EQ(got.code, sent.code);
        EXPECT_EQ(got.state, sent.state);
        EXPECT_EQ(got.errStr, sent.errStr);
    }
}

TEST_F(ChatAppTest, HandWrittenURLsOfTheDocumentedFormatAreRead) {
    // The scheme is matched without regard to case. These URLs also have no slash before the
    // query, and the third puts ret first, so neither the slash nor the order of parameters
    // matters.
    ASSERT_TRUE(ChatApp::handleOpenURL("WXD930EA5D5A258F4F://oauth?code=abc&state=s1&ret=0", &delegate));
    ASSERT_TRUE(ChatApp::handleOpenURL("wxd930ea5d5a258f4f://pay?ret=-2", &delegate));
    ASSERT_TRUE(ChatApp::handleOpenURL("wxd930ea5d5a258f4f://oauth?ret=-4&code=", &delegate));
    ASSERT_EQ(delegate.responses.size(), 3u);
    EXPECT_EQ(delegate.responses[0].kind, ChatResponseKind::Auth);
    EXPECT_EQ(delegate.responses[0].code, "abc");
    EXPECT_EQ(delegate.responses[0].state, "s1");
    EXPECT_EQ(delegate.responses[1].kind, ChatResponseKind::Pay);
    EXPECT_EQ(delegate.responses[1].errCode, ChatAppErrorCode::UserCancel);
    // An empty code is no code.
    EXPECT_EQ(delegate.responses[2].code, std::nullopt);
}

TEST_F(ChatAppTest, RefusesURLsOfOtherSchemesAndMalformedResponses) {
    const std::vector<std::string> refused = {
        "wx0000000000000000://pay/?ret=0",            // another app's scheme
        "wxd930ea5d5a258f4f0://pay/?ret=0",           // a longer scheme that starts with ours
        "http://wxd930ea5d5a258f4f/pay/?ret=0",       // a web address naming our id
        "wxd930ea5d5a258f4f:/pay/?ret=0",             // not a scheme separator
        "wxd930ea5d5a258f4f://refund/?ret=0",         // unknown kind
        "wxd930ea5d5a258f4f://pay/?code=1",           // no result code
        "wxd930ea5d5a258f4f://pay/?ret=abc",          // result code not a number
        "wxd930ea5d5a258f4f://pay/?ret=0x1",          // trailing garbage
        "wxd930ea5d5a258f4f://pay/?ret=99999999999",  // out of range
        "wxd930ea5d5a258f4f://oauth?ret=0&code=%zz",  // broken percent-encoding
        "",
    };
    // The whole value of ret must be a number that fits: "0x1" is refused though it begins with a
    // digit, and 99999999999 is beyond a 32-bit int, whose limit is 2147483647.
    for (const auto& url : refused) {
        EXPECT_FALSE(ChatApp::handleOpenURL(url, &delegate)) << url;
    }
    EXPECT_TRUE(delegate.responses.empty());
}

TEST_F(ChatAppTest, NothingIsHandledBeforeRegistration) {
    // Built while the app is still registered, so the URL itself is well formed and the refusal
    // below comes from the reset alone.
    const std::string url = ChatApp::callbackURLFor(ChatResponse::pay(ChatAppErrorCode::Success));
    ChatApp::reset();
    EXPECT_FALSE(ChatApp::handleOpenURL(url, &delegate));
    EXPECT_TRUE(delegate.responses.empty());
    EXPECT_FALSE(ChatApp::registerApp("", "微信支付"));
    EXPECT_FALSE(ChatApp::send(platform::ChatAuthRequest{"snsapi_userinfo", "1"}));
}

TEST_F(ChatAppTest, CallbackURLBeforeRegistrationUsesTheAppIdOfTheSettings) {
    ChatApp::reset();
    platform::Settings::shared().set(platform::Settings::kWechatAppId, "wxsettings01");
    const std::string url = ChatApp::callbackURLFor(ChatResponse::sendMessage(ChatAppErrorCode::Success));
    // rfind with position 0 can match only at the start, so this tests that the URL begins with
    // the scheme.
    EXPECT_EQ(url.rfind("wxsettings01://", 0), 0u) << url;
    // The URL was made before this registration. It is accepted because the id registered now
    // equals the one the settings supplied.
    ASSERT_TRUE(ChatApp::registerApp("wxsettings01", "微信支付"));
    EXPECT_TRUE(ChatApp::handleOpenURL(url, &delegate));
}

TEST_F(ChatAppTest, SentRequestsAreRecordedWithTheirFields) {
    platform::ChatPayRequest pay{"1900000109",
                                 "wx2017033010242291fcfe0db70013231072",
                                 "5K8264ILTKCH16CQ2502SI8ZNMTM67VS",
                                 4102444800123,
                                 "Sign=WXPay",
                                 "C380BEC2BFD727A4B6845133519F3AD6"};
    platform::ChatSendMessageRequest share;
    // The length is given because the bytes contain a zero: 4 bytes, the zero and 4 letters make
    // 9. Without it the string would end at the zero and the check of thumbData would prove
    // little.
    share.message = {"标题", "描述", std::string("\xFF\xD8\xFF\xE0\0jpeg", 9),
                     "http://127.0.0.1:8080/share?id=1"};
    share.scene = platform::ChatScene::Timeline;

    ASSERT_TRUE(ChatApp::send(pay));
    ASSERT_TRUE(ChatApp::send(platform::ChatAuthRequest{"snsapi_userinfo", "bind"}));
    ASSERT_TRUE(ChatApp::send(share));

    const auto& sent = ChatApp::sentRequests();
    ASSERT_EQ(sent.size(), 3u);
    // std::get throws if the entry holds another type, so these lines also check that the requests
    // were kept in the order sent.
    const auto& p = std::get<platform::ChatPayRequest>(sent[0]);
    EXPECT_EQ(p.partnerId, pay.partnerId);
    EXPECT_EQ(p.prepayId, pay.prepayId);
    EXPECT_EQ(p.nonceStr, pay.nonceStr);
    // Too large for 32 bits, so it survives only if the field is wider than that.
    EXPECT_EQ(p.timeStamp, 4102444800123);
    EXPECT_EQ(p.package, "Sign=WXPay");
    EXPECT_EQ(p.sign, pay.sign);
    const auto& a = std::get<platform::ChatAuthRequest>(sent[1]);
    EXPECT_EQ(a.scope, "snsapi_userinfo");
    EXPECT_EQ(a.state, "bind");
    const auto& s = std::get<platform::ChatSendMessageRequest>(sent[2]);
    // The test never sets bText, so this checks its default.
    EXPECT_FALSE(s.bText);
    EXPECT_EQ(s.scene, platform::ChatScene::Timeline);
    EXPECT_EQ(s.message.title, "标题");
    EXPECT_EQ(s.message.description, "描述");
    EXPECT_EQ(s.message.thumbData, share.message.thumbData);
    EXPECT_EQ(s.message.webpageUrl, "http://127.0.0.1:8080/share?id=1");

    ChatApp::clearSentRequests();
    EXPECT_TRUE(ChatApp::sentRequests().empty());
}

TEST_F(ChatAppTest, NotInstalledRefusesToSendAndRecordsNothing) {
    // With no setting made, the chat app counts as installed. Both "0" and "false" switch that
    // off, and send then returns false and adds nothing to the list.
    EXPECT_TRUE(ChatApp::isInstalled());
    for (const char* off : {"0", "false"}) {
        platform::Settings::shared().set("wechatInstalled", off);
        EXPECT_FALSE(ChatApp::isInstalled()) << off;
        EXPECT_FALSE(ChatApp::send(platform::ChatPayRequest{})) << off;
    }
    EXPECT_TRUE(ChatApp::sentRequests().empty());
    platform::Settings::shared().set("wechatInstalled", "1");
    EXPECT_TRUE(ChatApp::send(platform::ChatPayRequest{}));
}

TEST_F(ChatAppTest, InstallPageComesFromTheSettings) {
    // Without an override there is still a usable default, of which only the https scheme is
    // checked. An override is returned unchanged, even with plain http.
    EXPECT_EQ(ChatApp::installPageURL().rfind("https://", 0), 0u);
    platform::Settings::shared().set("wechatInstallPageURL", "http://127.0.0.1:9/install");
    EXPECT_EQ(ChatApp::installPageURL(), "http://127.0.0.1:9/install");
}

}  // namespace
