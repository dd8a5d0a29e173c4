// Account operations against the sample server: sign-in, registration, SMS codes, the profile,
// moderator rights and the login-key check.

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "service/user.h"
#include "tests/service/operations_fixture.h"

namespace {

constexpr const char* kLogin = "/api/pub/login.ashx";
constexpr const char* kUserInfo = "/api/pub/user/userinfo.ashx";

const char* kProfile =
    R"({"code":"200","datas":{"Province":"山东省","City":"山东省寿光市","UserCode":"13800001111",
    "NickName":"老王种菜","HeadImage":"head/wang.png","identities":0,"ID":10001}})";

class AccountsTest : public OperationsTest {
  protected:
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
};

}  // namespace

TEST_F(AccountsTest, LoginPostsToItsPathAndSignsInOnceTheProfileHasLoaded) {
    server().setReply(kLogin, "login", R"({"code":200,"UID":"10001","datas":"key-abc"})");
    server().setReply(kUserInfo, "getinfo", kProfile);
    User::shareUserInfo()->setIphoneKey("0f3a9c");
    FlagCalls calls;

    manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "mima&123", calls.block());
    waitForCall(calls);

    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    auto logins = server().requestsTo(kLogin, "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].target, "/api/pub/login.ashx/?action=login");
    EXPECT_EQ(logins[0].form,
              (platform::Parameters{{"tel", "13800001111"}, {"pwd", "mima&123"}, {"device", "0f3a9c"}}));
    // The profile was asked for with the new key, before the login reported.
    auto infos = server().requestsTo(kUserInfo, "getinfo");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].param("key"), "key-abc");

    EXPECT_EQ(manager().uid(), "key-abc");
    EXPECT_EQ(manager().UID(), "10001");
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("uid"), "key-abc");
    EXPECT_EQ(defaults().stringForKey("UID"), "10001");
    EXPECT_EQ(defaults().stringForKey("name"), "老王种菜");
    EXPECT_EQ(defaults().stringForKey("userID"), "10001");
}

TEST_F(AccountsTest, DeviceTokenGoesOnlyWhenLongerThanFourCharacters) {
    struct Case {
        const char* token;
        bool sent;
    };
    server().setReply(kLogin, "register", R"({"code":500})");
    const Case cases[] = {{"abcd", false}, {"abcde", true}, {"", false}};
    for (const auto& c : cases) {
        User::shareUserInfo()->setIphoneKey(std::string(c.token));
        FlagCalls calls;
        manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
            "13800001111", "pw1", "pw1", "4821", "2", "张专家", calls.block());
        waitForCall(calls);
        auto last = server().requestsTo(kLogin, "register").back();
        EXPECT_EQ(last.param("device").has_value(), c.sent) << c.token;
        EXPECT_EQ(last.form.front(), (std::pair<std::string, std::string>{"tel", "13800001111"}));
        EXPECT_EQ(last.param("ident"), "2");
        EXPECT_EQ(last.param("uname"), "张专家");
    }
}

TEST_F(AccountsTest, ProfileFailureAfterTheKeyDropsTheKeyAndReportsNo) {
    server().setReply(kLogin, "login", R"({"code":"200","UID":"10001","datas":"key-abc"})");
    struct Case {
        const char* name;
        sampleserver::Reply profile;
    };
    const Case cases[] = {{"refused", {200, R"({"code":"500"})"}},
                          {"server error", {500, "busy", "text/plain"}},
                          {"not JSON", {200, "<html>", "text/html"}}};
    for (const auto& c : cases) {
        server().setReply(kUserInfo, "getinfo", c.profile);
        FlagCalls calls;
        manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "pw", calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{false}) << c.name;
        EXPECT_FALSE(manager().uid()) << c.name;
        defaults().reload();
        EXPECT_FALSE(defaults().objectExists("uid")) << c.name;
    }
}

TEST_F(AccountsTest, RefusedLoginStoresNothing) {
    server().setReply(kLogin, "login", R"({"code":"201","datas":"密码错误"})");
    FlagCalls calls;
    manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "wrong", calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{false});
    EXPECT_FALSE(manager().uid());
    EXPECT_TRUE(server().requestsTo(kUserInfo, "getinfo").empty());
}

TEST_F(AccountsTest, NumberTestOperationsRefuseATextCode) {
    struct Case {
        const char* action;
        std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)> call;
    };
    const Case cases[] = {
        {"ckcd",
         [](RequestManager& m, auto b) {
             m.checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess("138", "reg",
                                                                                               "4821", b);
         }},
        {"findpwd",
         [](RequestManager& m, auto b) {
             m.resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
                 "138", "new", "4821", "new", b);
         }},
        {"register",
         [](RequestManager& m, auto b) {
             m.requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
                 "138", "p", "p", "4821", "0", "李", b);
         }},
    };
    for (const auto& c : cases) {
        server().setReply(kLogin, c.action, R"({"code":"200","datas":"k","UID":"9"})");
        FlagCalls text;
        c.call(manager(), text.block());
        waitForCall(text);
        EXPECT_EQ(text.flags, std::vector<bool>{false}) << c.action;

        server().setReply(kLogin, c.action, R"({"code":200,"datas":"k","UID":"9"})");
        FlagCalls number;
        c.call(manager(), number.block());
        waitForCall(number);
        EXPECT_EQ(number.flags, std::vector<bool>{true}) << c.action;
    }
    auto checks = server().requestsTo(kLogin, "ckcd");
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks[0].form, (platform::Parameters{{"tel", "138"}, {"type", "reg"}, {"code", "4821"}}));
    auto resets = server().requestsTo(kLogin, "findpwd");
    ASSERT_FALSE(resets.empty());
    EXPECT_EQ(resets[0].form,
              (platform::Parameters{{"tel", "138"}, {"code", "4821"}, {"pwd", "new"}, {"pwdto", "new"}}));
}

TEST_F(AccountsTest, RegistrationReportsBeforeTheProfileAnswers) {
    server().setReply(kLogin, "register", R"({"code":200,"UID":"20002","datas":"key-new"})");
    server().holdReplies(true);
    FlagCalls calls;
    manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
        "13900002222", "pw", "pw", "1234", "0", "小麦种植户", calls.block());
    ASSERT_TRUE(server().waitForHeld(1));
    server().release(0);
    waitForCall(calls);
    // The profile request is out (and held), the registration has already reported.
    ASSERT_TRUE(server().waitForHeld(2));
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(manager().uid(), "key-new");
    EXPECT_EQ(server().requests().back().action, "getinfo");
    server().holdReplies(false);
}

TEST_F(AccountsTest, SmsCodeSendsTheTypeInTheQueryAndThePhoneAsForm) {
    server().setReply(kLogin, "getcode", R"({"code":"200"})");
    FlagCalls calls;
    manager().requestWithTelCodeWithTel_type_BlockHandleIsSuccess("13800001111", "find", calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    auto sent = server().requestsTo(kLogin, "getcode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "getcode"}, {"type", "find"}}));
    EXPECT_EQ(sent[0].form, (platform::Parameters{{"tel", "13800001111"}}));
}

TEST_F(AccountsTest, ProfileFillsTheUserWithAShortAddress) {
    struct Case {
        const char* province;
        const char* city;
        const char* adress;
        const char* storedCity;
    };
    const Case cases[] = {
        {"北京市", "北京市", "北京市 ", "北京市"},
        {"新疆维吾尔自治区", "伊犁哈萨克自治州", "新疆 伊犁自治州", "伊犁哈萨克自治州"},
        {"山东省", "山东省寿光市", "山东省 寿光市", "山东省寿光市"},
        {"", "", " ", ""},
    };
    signIn();
    for (const auto& c : cases) {
        platform::Json reply = {{"code", 200},
                                {"datas",
                                 {{"Province", c.province},
                                  {"City", c.city},
                                  {"UserCode", "13800001111"},
                                  {"NickName", "老王种菜"},
                                  {"HeadImage", "head/wang.png"},
                                  {"identities", 1},
                                  {"ID", 10001}}}};
        server().setReply(kUserInfo, "getinfo", reply.dump());
        FlagCalls calls;
        manager().requestSelfInfoBlockHandleIsSuccess(calls.block());
        waitForCall(calls);
        auto user = User::shareUserInfo();
        EXPECT_EQ(user->adress(), c.adress) << c.province;
        EXPECT_EQ(user->city(), c.storedCity) << c.province;
        EXPECT_EQ(user->provience(), c.province);
        EXPECT_EQ(user->identities(), "1");
        EXPECT_EQ(user->userID(), "10001");
        EXPECT_EQ(user->icon(), platform::Settings::shared().staticResourceAddress() + "head/wang.png");
    }
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("userCode"), "13800001111");
}

TEST_F(AccountsTest, RefusedProfileCallsNothingAndWritesNothing) {
    signIn();
    User::shareUserInfo()->setName("旧名字");
    server().setReply(kUserInfo, "getinfo", R"({"code":"500","datas":{"NickName":"新名字"}})");
    FlagCalls calls;
    manager().requestSelfInfoBlockHandleIsSuccess(calls.block());
    settle(1);
    EXPECT_FALSE(calls.called());
    EXPECT_EQ(User::shareUserInfo()->name(), "旧名字");
}

TEST_F(AccountsTest, RightsFillEveryFlagAndARefusalOnlyClearsTheDoctorRight) {
    signIn();
    server().setReply(
        "/ashx/bbs/bbs_right.ashx", "userright",
        R"({"code":"200","datas":"{\"tzgl\":1,\"tzjh\":\"0\",\"tzzd\":1,\"dtsc\":\"1\",\"hfgl\":0}"})");
    FlagCalls calls;
    manager().requestManagerInfoWithCropID_BlockHandleIsSuccess("0", calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    auto user = User::shareUserInfo();
    EXPECT_EQ(user->doctorManager(), "1");
    EXPECT_EQ(user->essence(), "0");
    EXPECT_EQ(user->invitationTop(), "1");
    EXPECT_EQ(user->articleDelete(), "1");
    EXPECT_EQ(user->rePlyManager(), "0");
    EXPECT_EQ(user->trend(), "(null)");  // a key the reply left out
    auto sent = server().requestsTo("/ashx/bbs/bbs_right.ashx", "userright");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("CropID"), "0");
    EXPECT_EQ(sent[0].param("key"), "key-7");

    server().setReply("/ashx/bbs/bbs_right.ashx", "userright", R"({"code":"403"})");
    FlagCalls refused;
    manager().requestManagerInfoWithCropID_BlockHandleIsSuccess("0", refused.block());
    waitForCall(refused);
    EXPECT_EQ(refused.flags, std::vector<bool>{true});
    EXPECT_EQ(user->doctorManager(), "0");
    EXPECT_EQ(user->invitationTop(), "1");
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("doctorManager"), "0");
    EXPECT_EQ(defaults().stringForKey("articleDelete"), "1");
}

TEST_F(AccountsTest, KeyCheckClearsTheKeyOnlyForTheTextFalse) {
    struct Case {
        const char* reply;
        bool kept;
        bool answered = true;  // a body that is no JSON object is no answer: the check says nothing
    };
    const Case cases[] = {
        {R"({"code":"200","datas":"false"})", false},
        {R"({"code":200,"datas":"false"})", false},
        {R"({"code":"200","datas":"true"})", true},
        {R"({"code":"200","datas":false})", true},
        {R"({"code":"500","datas":"false"})", true},
        {"not json", true, false},
        {R"("false")", true, false},
    };
    for (const auto& c : cases) {
        manager().setUid("key-abc");
        manager().setUID("10001");
        manager().saveUid();
        auto user = User::shareUserInfo();
        user->setUserID("10001");
        user->setDoctorManager("1");
        user->setRePlyManager("1");
        user->setName("老王种菜");
        user->saveUserInfo();
        server().setReply(kLogin, "checklogin", c.reply);

        FlagCalls calls;
        manager().requestUserKeyCanUseBlockHandleIsSuccess(calls.block());
        waitUntil([&] { return manager().requestsInFlight() == 0; });
        EXPECT_EQ(calls.flags, c.answered ? std::vector<bool>{c.kept} : std::vector<bool>{}) << c.reply;
        EXPECT_EQ(manager().uid().has_value(), c.kept) << c.reply;
        defaults().reload();
        EXPECT_EQ(defaults().objectExists("uid"), c.kept) << c.reply;
        EXPECT_EQ(defaults().stringForKey("UID"), "10001") << c.reply;
        EXPECT_EQ(defaults().objectExists("doctorManager"), c.kept) << c.reply;
        EXPECT_EQ(defaults().objectExists("rePlyManager"), c.kept) << c.reply;
        EXPECT_EQ(defaults().objectExists("userID"), c.kept) << c.reply;
        EXPECT_EQ(defaults().stringForKey("name"), "老王种菜") << c.reply;
    }
    EXPECT_EQ(server().requestsTo(kLogin, "checklogin")[0].param("key"), "key-abc");
}
