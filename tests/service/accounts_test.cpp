// Account operations against the sample server: sign-in, registration, SMS codes, the profile,
// moderator rights and the login-key check.

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "service/post_drafts.h"
#include "service/user.h"
#include "tests/service/operations_fixture.h"

namespace {

// One path serves login, register, getcode, findpwd, ckcd and checklogin. The `action` parameter
// tells them apart, so replies are set up and requests are looked up by path and action together.
constexpr const char* kLogin = "/api/pub/login.ashx";
constexpr const char* kUserInfo = "/api/pub/user/userinfo.ashx";

// The texts and numbers are mixed on purpose: `ID` and `identities` are numbers here, while the
// tests expect to find them stored as text. The city repeats the province in front, which the
// address is expected to drop.
const char* kProfile =
    R"({"code":"200","datas":{"Province":"山东省","City":"山东省寿光市","UserCode":"13800001111",
    "NickName":"老王种菜","HeadImage":"head/wang.png","identities":0,"ID":10001}})";

// Adds access to the stored defaults and a wait that keeps the loop running. Tests call reload()
// on the defaults before reading them, so that they see what was saved and not what is still in
// memory.
class AccountsTest : public OperationsTest {
  protected:
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    // Runs the loop until `count` requests have been held (a request that a handled reply sends).
    void waitForHeldWhileRunning(size_t count) {
        // The follow-up request is sent while a reply is being handled, so the loop has to run for
        // it to go out. Where the request has already been sent, the server's own waitForHeld() is
        // enough.
        waitUntil([&] { return server().heldCount() >= count; });
    }
};

}  // namespace

TEST_F(AccountsTest, LoginPostsToItsPathAndSignsInOnceTheProfileHasLoaded) {
    // The code is the number 200 here, while other logins in these tests answer with the text
    // "200". Login takes both, unlike the operations that insist on the number.
    server().setReply(kLogin, "login", R"({"code":200,"UID":"10001","datas":"key-abc"})");
    server().setReply(kUserInfo, "getinfo", kProfile);
    User::shareUserInfo()->setIphoneKey("0f3a9c");
    FlagCalls calls;

    // The password contains an ampersand. The form compared below must hold it in one piece, so it
    // has to be escaped on the way and not split the field.
    manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "mima&123", calls.block());
    waitForCall(calls);

    // One entry in the list means that the block ran exactly once, even though two requests were
    // needed.
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    auto logins = server().requestsTo(kLogin, "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    // The slash between the path and the query is part of the expected target.
    EXPECT_EQ(logins[0].target, "/api/pub/login.ashx/?action=login");
    EXPECT_EQ(logins[0].form,
              (platform::Parameters{{"tel", "13800001111"}, {"pwd", "mima&123"}, {"device", "0f3a9c"}}));
    // The profile was asked for with the new key, before the login reported.
    auto infos = server().requestsTo(kUserInfo, "getinfo");
    ASSERT_EQ(infos.size(), 1u);
    // The key from the login reply is already used for this request. If the profile were asked for
    // before the key was taken over, the parameter would be missing.
    EXPECT_EQ(infos[0].param("key"), "key-abc");

    // Two members differ only in case: `uid` holds the login key from `datas`, and `UID` holds the
    // account's user id. Mixing them up would send the wrong value as the key.
    EXPECT_EQ(manager().uid(), "key-abc");
    EXPECT_EQ(manager().UID(), "10001");
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("uid"), "key-abc");
    EXPECT_EQ(defaults().stringForKey("UID"), "10001");
    EXPECT_EQ(defaults().stringForKey("name"), "老王种菜");
    // The profile gave the id as the number 10001; it is kept as text.
    EXPECT_EQ(defaults().stringForKey("userID"), "10001");
}

TEST_F(AccountsTest, DeviceTokenGoesOnlyWhenLongerThanFourCharacters) {
    struct Case {
        const char* token;
        bool sent;
    };
    // A refusal on purpose: no case signs anyone in, so the three registrations do not influence
    // each other.
    server().setReply(kLogin, "register", R"({"code":500})");
    // The limit lies between four and five characters: "abcd" is left out and "abcde" is sent. The
    // empty token is left out as well.
    const Case cases[] = {{"abcd", false}, {"abcde", true}, {"", false}};
    for (const auto& c : cases) {
        User::shareUserInfo()->setIphoneKey(std::string(c.token));
        FlagCalls calls;
        manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
            "13800001111", "pw1", "pw1", "4821", "2", "张专家", calls.block());
        waitForCall(calls);
        // The server's list grows with each case, so the last entry is the request of the current
        // one.
        auto last = server().requestsTo(kLogin, "register").back();
        // Checks whether the parameter exists at all; a short token must be left out and not sent
        // as an empty value.
        EXPECT_EQ(last.param("device").has_value(), c.sent) << c.token;
        EXPECT_EQ(last.form.front(), (std::pair<std::string, std::string>{"tel", "13800001111"}));
        EXPECT_EQ(last.param("ident"), "2");
        EXPECT_EQ(last.param("uname"), "张专家");
    }
}

TEST_F(AccountsTest, ProfileFailureAfterTheKeyDropsTheKeyAndReportsNo) {
    // The login itself succeeds in all cases, so what follows shows only the effect of the
    // profile's reply.
    server().setReply(kLogin, "login", R"({"code":"200","UID":"10001","datas":"key-abc"})");
    struct Case {
        const char* name;
        sampleserver::Reply profile;
    };
    // The cases cover a refusal, a 200 without a usable profile object, an HTTP error and a body
    // that is not JSON. All must end alike, since login counts as done only with a profile.
    const Case cases[] = {{"refused", {200, R"({"code":"500"})"}},
                          {"no profile: null", {200, R"({"code":200,"datas":null})"}},
                          {"no profile: absent", {200, R"({"code":"200"})"}},
                          {"no profile: a text", {200, R"j({"code":"200","datas":"(null)"})j"}},
                          {"server error", {500, "busy", "text/plain"}},
                          {"not JSON", {200, "<html>", "text/html"}}};
    for (const auto& c : cases) {
        server().setReply(kUserInfo, "getinfo", c.profile);
        FlagCalls calls;
        manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "pw", calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{false}) << c.name;
        // The key had arrived with the login reply, and it must not remain once the profile has
        // failed.
        EXPECT_FALSE(manager().uid()) << c.name;
        defaults().reload();
        // Asks whether the entry exists, because an empty or "(null)" text left in the defaults
        // would also be wrong.
        EXPECT_FALSE(defaults().objectExists("uid")) << c.name;
        EXPECT_FALSE(defaults().objectExists("name")) << c.name;
        EXPECT_FALSE(defaults().objectExists("city")) << c.name;
    }
}

TEST_F(AccountsTest, RefusedLoginStoresNothing) {
    // The refusal has a text in `datas`, the same member that carries the key on success. It must
    // not be taken for a key.
    server().setReply(kLogin, "login", R"({"code":"201","datas":"密码错误"})");
    FlagCalls calls;
    manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "wrong", calls.block());
    waitForCall(calls);
    EXPECT_EQ(calls.flags, std::vector<bool>{false});
    EXPECT_FALSE(manager().uid());
    settle();  // done before looking for what must not have happened
    EXPECT_TRUE(server().requestsTo(kUserInfo, "getinfo").empty());
}

TEST_F(AccountsTest, NumberTestOperationsRefuseATextCode) {
    // Each case holds an action name and a call with the fixed arguments of that operation, so one
    // loop can run three functions of different shape.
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
        // Apart from its code this reply has all that a success needs, including the key and user
        // id for the registration. The refusal can therefore only come from the code being a text.
        server().setReply(kLogin, c.action, R"({"code":"200","datas":"k","UID":"9"})");
        FlagCalls text;
        c.call(manager(), text.block());
        waitForCall(text);
        EXPECT_EQ(text.flags, std::vector<bool>{false}) << c.action;

        // The same body with 200 as a number. The setup differs in nothing else, so the change
        // from false to true rests on the type of the code.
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
    // The code goes out before the password here, although the call takes the password first. The
    // comparison covers the order of the fields too.
    EXPECT_EQ(resets[0].form,
              (platform::Parameters{{"tel", "138"}, {"code", "4821"}, {"pwd", "new"}, {"pwdto", "new"}}));
}

TEST_F(AccountsTest, RegistrationReportsBeforeTheProfileAnswers) {
    server().setReply(kLogin, "register", R"({"code":200,"UID":"20002","datas":"key-new"})");
    // Holding the replies lets the test stop between the registration's reply and the profile's,
    // which is where the report has to come.
    server().holdReplies(true);
    FlagCalls calls;
    manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
        "13900002222", "pw", "pw", "1234", "0", "小麦种植户", calls.block());
    ASSERT_TRUE(server().waitForHeld(1));
    // Releases the registration only, the first held request. Handling it sends the profile
    // request, which is then held in turn.
    server().release(0);
    waitForCall(calls);
    // The profile request is out (and held), the registration has already reported.
    ASSERT_TRUE(server().waitForHeld(2));
    // Login waits for the profile before it reports, registration does not. Code that runs in this
    // block cannot count on the user's name or city being there.
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(manager().uid(), "key-new");
    EXPECT_EQ(server().requests().back().action, "getinfo");
    // Lets the held profile reply go, so no request is left hanging when the test ends.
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
    // The type belongs to the query next to the action, and the phone number alone makes up the
    // form. A type sent in the form would fail both comparisons.
    EXPECT_EQ(sent[0].query, (platform::Parameters{{"action", "getcode"}, {"type", "find"}}));
    EXPECT_EQ(sent[0].form, (platform::Parameters{{"tel", "13800001111"}}));
}

TEST_F(AccountsTest, ProfileFillsTheUserWithAShortAddress) {
    // The address is made of province, a space and city, shortened. The stored city stays as the
    // server sent it, so the last two members differ wherever the address drops something.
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
    // The profile request needs a signed-in account. One sign-in is enough for all rows, since
    // each reply replaces the values of the one before.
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
        // When city and province are equal, the city is dropped but the space stays: "北京市 ". A
        // city that starts with its province loses that part, so "山东省寿光市" becomes "寿光市" after the
        // space. Two empty values leave only the space.
        EXPECT_EQ(user->adress(), c.adress) << c.province;
        EXPECT_EQ(user->city(), c.storedCity) << c.province;
        EXPECT_EQ(user->provience(), c.province);
        EXPECT_EQ(user->identities(), "1");
        EXPECT_EQ(user->userID(), "10001");
        // The reply has only a relative path; the address of the static resources is put in front
        // of it.
        EXPECT_EQ(user->icon(), platform::Settings::shared().staticResourceAddress() + "head/wang.png");
    }
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("userCode"), "13800001111");
}

// A profile member that is JSON null or left out (a user who never chose a place or a name) is no
// value and is kept as an empty one is, never as "<null>" or "(null)"; so is a list, an object or a
// boolean, never its dump or "1"/"0". A text is kept as it is, a number as its digits.
TEST_F(AccountsTest, ANullOrAbsentMemberOfTheProfileIsKeptAsAnEmptyOne) {
    // The same `member` is used for five profile fields at once. `province` can replace one of
    // them, so a present province can be tested beside a city that has no value.
    struct Case {
        const char* what;
        platform::Json member;  // discarded: the member is left out
        const char* province;   // the province the reply gives instead, if any
        // What each of the five fields must hold afterwards. An empty text stands for no value,
        // and the number 7 is kept as "7".
        const char* kept;
        const char* adress;
    };
    const Case cases[] = {
        {"null", nullptr, nullptr, "", " "},
        {"empty", "", nullptr, "", " "},
        {"absent", platform::Json::value_t::discarded, nullptr, "", " "},
        {"absent but the province", platform::Json::value_t::discarded, "河南省", "", "河南省 "},
        {"text", "开封市", nullptr, "开封市", "开封市 "},
        {"list", platform::Json::array({"甲", "乙"}), nullptr, "", " "},
        {"list but the province", platform::Json::array({"甲", "乙"}), "河南省", "", "河南省 "},
        {"object", platform::Json{{"Name", "甲"}}, nullptr, "", " "},
        {"empty list", platform::Json::array(), nullptr, "", " "},
        {"true", true, nullptr, "", " "},
        {"false", false, nullptr, "", " "},
        {"number", 7, nullptr, "7", "7 "},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The id is in each reply, so the profile still names an account and is accepted; only the
        // other members are put to the test.
        platform::Json datas = {{"ID", 20002}};
        // A discarded value marks the absent case: the key is then not written at all, which is
        // different from writing null.
        for (const char* key : {"Province", "City", "NickName", "UserCode", "identities"})
            if (!c.member.is_discarded()) datas[key] = c.member;
        if (c.province) datas["Province"] = c.province;
        server().setReply(kUserInfo, "getinfo", platform::Json{{"code", "200"}, {"datas", datas}}.dump());
        FlagCalls calls;
        manager().requestSelfInfoBlockHandleIsSuccess(calls.block());
        waitForCall(calls);
        auto user = User::shareUserInfo();
        // The replacement counts for the province only; the city and the other fields still show
        // what became of `member`.
        EXPECT_EQ(user->provience(), c.province ? c.province : c.kept);
        EXPECT_EQ(user->city(), c.kept);
        EXPECT_EQ(user->name(), c.kept);
        EXPECT_EQ(user->userCode(), c.kept);
        EXPECT_EQ(user->identities(), c.kept);
        // Province and city usually hold the same value here, so the address is that value once
        // and a space, as in "7 ". With only the province given it is "河南省 ".
        EXPECT_EQ(user->adress(), c.adress);
        EXPECT_EQ(user->userID(), "20002");
    }
}

// A refusal, and a "200" that carries no profile object, write nothing: no "(null)" name or city is
// kept, and a sign-in without a profile stays one (the next launch asks again).
TEST_F(AccountsTest, AReplyWithoutAProfileCallsNothingAndWritesNothing) {
    // The first reply has a name but a refusing code, and the last wraps the profile in a list. In
    // both, the new name is there to be found and must not be taken.
    const char* const replies[] = {
        R"({"code":"500","datas":{"NickName":"新名字"}})",
        R"({"code":200,"datas":null})",
        R"({"code":"200"})",
        R"({"code":200,"datas":"用户不存在"})",
        R"({"code":200,"datas":[{"NickName":"新名字"}]})",
    };
    signIn();
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        // Each reply is tried over an existing profile and over none. The first shows that nothing
        // is overwritten, the second that nothing is made up.
        for (const bool hadProfile : {true, false}) {
            auto user = User::shareUserInfo();
            // Clears the account's values first, so the case without a profile does not see the
            // name and city of the round before.
            user->forgetAccount();
            if (hadProfile) {
                user->setName(std::string("旧名字"));
                user->setCity(std::string("寿光市"));
            }
            user->saveUserInfo();
            server().setReply(kUserInfo, "getinfo", reply);
            FlagCalls calls;
            // Counted before the call, so that settle() can wait for one request more. The block
            // is not expected to run, so waiting for it would not end.
            const size_t asked = server().requestsTo(kUserInfo, "getinfo").size();
            manager().requestSelfInfoBlockHandleIsSuccess(calls.block());
            settle(asked + 1);
            // This operation stays silent on failure instead of reporting false, so a caller must
            // not wait for the block.
            EXPECT_FALSE(calls.called());
            EXPECT_EQ(user->hasProfile(), hadProfile);
            defaults().reload();
            EXPECT_EQ(defaults().stringForKey("name"),
                      hadProfile ? std::optional<std::string>("旧名字") : std::nullopt);
            EXPECT_EQ(defaults().stringForKey("city"),
                      hadProfile ? std::optional<std::string>("寿光市") : std::nullopt);
        }
    }
}

// The rights arrive as one reply, but a refusal is not treated as a failure: it is reported as
// true and only the doctor right changes.
TEST_F(AccountsTest, RightsFillEveryFlagAndARefusalOnlyClearsTheDoctorRight) {
    signIn();
    // `datas` is a text that itself contains JSON, so it has to be parsed a second time. Its flags
    // are numbers in some places and texts in others; the checks expect "0" or "1" for both.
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
    // Still true, so the flag does not tell the caller whether the rights were granted. That can
    // only be read from the user.
    EXPECT_EQ(refused.flags, std::vector<bool>{true});
    // The doctor right falls back to "0", while the other rights keep the values of the earlier
    // reply, both in memory and in the defaults.
    EXPECT_EQ(user->doctorManager(), "0");
    EXPECT_EQ(user->invitationTop(), "1");
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("doctorManager"), "0");
    EXPECT_EQ(defaults().stringForKey("articleDelete"), "1");
}

// The key is refused by a `datas` the flag reader reads as "no", in any of its shapes; anything
// else, absent or unreadable, says nothing of the key.
TEST_F(AccountsTest, KeyCheckClearsTheKeyOnlyForAFlagThatSaysNo) {
    // `kept` stands for two things: the key survives, and the block is told true. `answered` is
    // needed because an unreadable body leaves the key alone too, but without any report.
    struct Case {
        const char* reply;
        bool kept;
        bool answered = true;  // a body that is no JSON object is no answer: the check says nothing
    };
    const Case cases[] = {
        {R"({"code":"200","datas":"false"})", false},
        {R"({"code":200,"datas":"false"})", false},
        {R"({"code":"200","datas":false})", false},
        {R"({"code":"200","datas":0})", false},
        {R"({"code":"200","datas":"0"})", false},
        {R"({"code":"200","datas":"true"})", true},
        {R"({"code":"200","datas":true})", true},
        {R"({"code":"200","datas":null})", true},
        {R"({"code":"200"})", true},
        {R"({"code":"200","datas":""})", true},
        {R"({"code":"200","datas":"失效"})", true},
        {R"({"code":"200","datas":{}})", true},
        {R"({"code":"500","datas":"false"})", true},
        {R"({"code":"500","datas":false})", true},
        {"not json", true, false},
        {R"("false")", true, false},
    };
    for (const auto& c : cases) {
        // Set up anew for each reply, since a case in which the key is refused removes much of
        // this state.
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
        // Waits for the request to finish and not for the block, which does not run for a body
        // that is no JSON object.
        waitUntil([&] { return manager().requestsInFlight() == 0; });
        // A case that is not answered expects an empty list, which is different from a single
        // false.
        EXPECT_EQ(calls.flags, c.answered ? std::vector<bool>{c.kept} : std::vector<bool>{}) << c.reply;
        EXPECT_EQ(manager().uid().has_value(), c.kept) << c.reply;
        defaults().reload();
        EXPECT_EQ(defaults().objectExists("uid"), c.kept) << c.reply;
        // The user id outlives the refused key, so the defaults still say which account was signed
        // in last. Only the key and what belongs to the profile go.
        EXPECT_EQ(defaults().stringForKey("UID"), "10001") << c.reply;
        EXPECT_EQ(defaults().objectExists("doctorManager"), c.kept) << c.reply;
        EXPECT_EQ(defaults().objectExists("rePlyManager"), c.kept) << c.reply;
        EXPECT_EQ(defaults().objectExists("userID"), c.kept) << c.reply;
        // The profile goes with the refused key.
        EXPECT_EQ(defaults().objectExists("name"), c.kept) << c.reply;
    }
    // The requests of all cases are in the list. The first is enough to show that the key goes out
    // as a parameter.
    EXPECT_EQ(server().requestsTo(kLogin, "checklogin")[0].param("key"), "key-abc");
}

// --- which sign-in: only the newest attempt signs anyone in, and only with its account's profile ---

namespace {

// What one sign-in attempt was told.
struct AttemptCalls {
    // A sign-in can end in three ways, each with its own callback: the flag block, the report that
    // the profile did not load, and a failure with its reason. Keeping them apart lets a test see
    // which one ran, and how often.
    FlagCalls flags;
    int profileNotLoaded = 0;
    std::vector<RequestFailure> failures;
    // True as soon as any of the three has run. It is used both to wait for the end of an attempt
    // and to show that a superseded attempt was told nothing.
    bool calledAtAll() const { return flags.called() || profileNotLoaded > 0 || !failures.empty(); }
};

// Answers with the text code "200", which login accepts. The registration tests write their
// replies out, because there the code has to be a number.
std::string loginReply(const std::string& key, const std::string& uid) {
    return platform::Json{{"code", "200"}, {"UID", uid}, {"datas", key}}.dump();
}

// The id is passed as text, which also allows an empty one. Tests that need a number replace the
// member afterwards.
std::string profileReply(const std::string& id, const std::string& name, const std::string& city) {
    return platform::Json{{"code", "200"},
                          {"datas",
                           {{"Province", "山东省"},
                            {"City", city},
                            {"UserCode", "138"},
                            {"NickName", name},
                            {"HeadImage", "head/x.png"},
                            {"identities", 0},
                            {"ID", id}}}}
        .dump();
}

}  // namespace

// Two accounts whose replies depend on what is sent: the phone number selects the login reply and
// the key selects the profile. Replies can then arrive in any order and still belong to the right
// account.
class SignInAttemptsTest : public AccountsTest {
  protected:
    static constexpr const char* kTelA = "13800000001";
    static constexpr const char* kTelB = "13800000002";

    void SetUp() override {
        AccountsTest::SetUp();
        // Only A has a fixed login reply. Each test decides how B's login ends, while B's profile
        // is ready here for when it is asked for with key-B.
        server().setReplyWhen(kLogin, "login", "tel", kTelA, {200, loginReply("key-A", "10001")});
        server().setReplyWhen(kUserInfo, "getinfo", "key", "key-A",
                              {200, profileReply("10001", "甲", "甲城")});
        server().setReplyWhen(kUserInfo, "getinfo", "key", "key-B",
                              {200, profileReply("20002", "乙", "乙城")});
    }

    // Passes all three callbacks. They hold references to `calls`, so that object must outlive the
    // attempt, including any reply released late.
    void logIn(const char* tel, AttemptCalls& calls) {
        manager().requestWithTel_PassWord_BlockHandleIsSuccess(
            tel, "pw", calls.flags.block(), [&calls] { ++calls.profileNotLoaded; },
            [&calls](const RequestFailure& failure) { calls.failures.push_back(failure); });
    }
    // Releases held request `index` once it has come in (it may be sent by a reply being handled).
    void releaseWhenHeld(size_t index) {
        // Indices start at zero, so request `index` exists once index + 1 have been held. The loop
        // must run meanwhile, because a profile request goes out only when the login's reply is
        // handled.
        waitForHeldWhileRunning(index + 1);
        server().release(index);
    }
    // Counts by key, because with two accounts the total number of profile requests would not say
    // whose profile was asked for.
    size_t profileRequestsWithKey(const std::string& key) {
        size_t count = 0;
        for (const auto& request : server().requestsTo(kUserInfo, "getinfo"))
            if (request.param("key") == key) ++count;
        return count;
    }
    // Every reply let go, and handled.
    void releaseEverything() {
        // The order matters: first stop holding, then wait until no request is open, then let the
        // loop finish what the last replies queued. Only after that does a check for something
        // that must not happen mean anything.
        server().holdReplies(false);
        waitUntil([&] { return manager().requestsInFlight() == 0; });
        loop().runUntilIdle();
    }
};

TEST_F(SignInAttemptsTest, ALateReplyOfASupersededSignInChangesNothing) {
    // Two questions make four cases: how far A had come when B began, and whether B succeeded. A
    // stays superseded even if B is refused, so a refusal does not bring A back.
    struct Case {
        const char* name;
        bool aProfileAsked;  // A's login reply came before B began; A's profile reply comes last
        bool bRefused;
    };
    const Case cases[] = {
        {"A's login reply comes after B signed in", false, false},
        {"A's profile comes after B signed in", true, false},
        {"A's login reply comes after B was refused", false, true},
        {"A's profile comes after B was refused", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts signed out but with an old name and city stored. If B is refused, these old
        // values must still be there at the end; a cleared profile would hide an unwanted write.
        manager().setUid(std::nullopt);
        manager().setUID(std::nullopt);
        manager().saveUid();
        auto me = User::shareUserInfo();
        me->setName("旧名字");
        me->setCity("旧城");
        me->setUserID(std::nullopt);
        me->saveUserInfo();
        settle();  // what came before is done: only what follows is held
        server().clearRequests();
        server().holdReplies(true);

        AttemptCalls a;
        // The count of held requests grows over the cases, so it is read before each attempt and
        // used as the index of that attempt's login. The profile request that follows has the next
        // index.
        const size_t aLogin = server().heldCount();
        logIn(kTelA, a);
        ASSERT_TRUE(server().waitForHeld(aLogin + 1));
        if (c.aProfileAsked) {
            // A's login reply is handled here, so A's profile request is already out when B
            // begins. In the other cases A's login itself stays held.
            server().release(aLogin);
            waitForHeldWhileRunning(aLogin + 2);  // A's profile, held
        }
        // The user goes back and signs in as B.
        server().setNextReply(kLogin, "login",
                              {200, c.bRefused ? R"({"code":"201"})" : loginReply("key-B", "20002")});
        AttemptCalls b;
        const size_t bLogin = server().heldCount();
        logIn(kTelB, b);
        releaseWhenHeld(bLogin);
        // A refused login sends no profile request, so there would be nothing to wait for.
        if (!c.bRefused) releaseWhenHeld(bLogin + 1);  // B's profile
        waitUntil([&] { return b.calledAtAll(); });
        releaseEverything();  // A's late reply

        // The superseded attempt gets no report of any kind, neither success nor failure. A screen
        // that waits for A must not count on one.
        EXPECT_FALSE(a.calledAtAll());
        // If A's login reply comes too late, its key is not even used to ask for a profile, hence
        // 0. Where the profile had been asked for before B began, that one request remains.
        EXPECT_EQ(profileRequestsWithKey("key-A"), c.aProfileAsked ? 1u : 0u);
        const RequestManager::Text key = c.bRefused ? std::nullopt : RequestManager::Text("key-B");
        EXPECT_EQ(manager().uid(), key);
        EXPECT_EQ(me->name(), c.bRefused ? "旧名字" : "乙");
        EXPECT_EQ(me->city(), c.bRefused ? "旧城" : "乙城");
        defaults().reload();
        // Checked on disk as well, because a late reply could leave memory alone and still save
        // A's key for the next launch.
        EXPECT_EQ(defaults().stringForKey("uid"), key);
        EXPECT_EQ(defaults().stringForKey("UID"), c.bRefused ? std::nullopt : RequestManager::Text("20002"));
        EXPECT_EQ(defaults().stringForKey("name"), c.bRefused ? "旧名字" : "乙");
    }
}

TEST_F(SignInAttemptsTest, ARegistrationAlsoSupersedesAnEarlierLogin) {
    server().setReply(kLogin, "register", R"({"code":200,"UID":"30003","datas":"key-R"})");
    server().holdReplies(true);
    AttemptCalls a;
    logIn(kTelA, a);
    // A's login has index 0 and is still held when the registration begins; the registration
    // therefore gets index 1.
    ASSERT_TRUE(server().waitForHeld(1));
    FlagCalls registered;
    manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
        "13900003333", "pw", "pw", "1234", "0", "丙", registered.block());
    releaseWhenHeld(1);
    waitForCall(registered);
    releaseEverything();
    EXPECT_EQ(registered.flags, std::vector<bool>{true});
    EXPECT_FALSE(a.calledAtAll());
    EXPECT_EQ(manager().uid(), "key-R");
    // The user id comes from the registration's own reply. No profile is set up here for key-R, so
    // nothing else names the account.
    EXPECT_EQ(User::shareUserInfo()->userID(), "30003");
}

// A profile that names another account than its sign-in is no profile, so no sign-in.
TEST_F(SignInAttemptsTest, TheSignInsOwnUserIdNamesTheAccountAndTheProfilesIdOnlyWithoutOne) {
    // The table settles two ids. The sign-in's own wins, and a profile that names another one is
    // rejected. Without one, the profile's id is used. Null, an empty text and 0 count as no id on
    // either side.
    struct Case {
        const char* name;
        platform::Json profileID;  // null Json: the reply has no "ID"
        // Separates a profile without the member from one whose member is null, since `profileID`
        // is a null Json in both.
        bool hasID;
        platform::Json loginUID;
        RequestManager::Text account;  // none: no account, so no sign-in
    };
    const Case cases[] = {
        {"no ID", nullptr, false, "10001", "10001"},
        {"ID null", nullptr, true, "20002", "20002"},
        {"ID empty", "", true, "30003", "30003"},
        {"ID the sign-in's own", 10001, true, "10001", "10001"},
        {"ID of another account", 40004, true, "10001", std::nullopt},
        {"ID a text of another account", "u-5", true, "10001", std::nullopt},
        {"ID 0", 0, true, "10001", "10001"},
        {"no ID, UID a number", nullptr, false, 60006, "60006"},
        {"no UID, ID a number", 40004, true, nullptr, "40004"},
        {"UID empty, ID a text", "u-5", true, "", "u-5"},
        {"UID 0, ID a number", 40004, true, "0", "40004"},
        {"no ID and no UID", nullptr, false, nullptr, std::nullopt},
        {"no ID, UID empty", nullptr, false, "", std::nullopt},
        {"no UID, ID 0", 0, true, nullptr, std::nullopt},
        {"UID 0, ID \"0\"", "0", true, "0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the account in memory and on disk, so an id left by the row before cannot stand
        // in for the one that a reply fails to give.
        manager().setUid(std::nullopt);
        manager().setUID(std::nullopt);
        manager().saveUid();
        User::shareUserInfo()->setUserID(std::nullopt);
        User::shareUserInfo()->saveUserInfo();
        platform::Json login = {{"code", "200"}, {"datas", "key-N"}};
        // A null id is left out of the login reply entirely, which is the absent case.
        if (!c.loginUID.is_null()) login["UID"] = c.loginUID;
        platform::Json profile = {{"code", "200"}, {"datas", {{"NickName", "某人"}, {"City", "寿光市"}}}};
        if (c.hasID) profile["datas"]["ID"] = c.profileID;
        server().setReply(kLogin, "login", login.dump());
        server().setReply(kUserInfo, "getinfo", profile.dump());

        AttemptCalls calls;
        logIn("13800001111", calls);
        // Waits for any of the three reports, because rows without an account end with the profile
        // report and not with the flag.
        waitUntil([&] { return calls.calledAtAll(); });
        settleRequests();
        auto me = User::shareUserInfo();
        EXPECT_EQ(me->userID(), c.account);
        // For no account the function gives an empty text, while the user's id is nullopt; hence
        // the value_or().
        EXPECT_EQ(manager().signedInAccount(), c.account.value_or(""));
        if (c.account) {
            EXPECT_EQ(calls.flags.flags, std::vector<bool>{true});
            EXPECT_EQ(manager().uid(), "key-N");
        } else {
            // An account that nothing names is no sign-in: told as a profile that did not come.
            EXPECT_EQ(calls.profileNotLoaded, 1);
            // The key had arrived but must not be kept, as it would belong to an account that
            // nobody can name.
            EXPECT_FALSE(manager().uid());
        }
        defaults().reload();
        // The stored id must agree with the one in memory, and must be missing altogether where
        // there is no account.
        EXPECT_EQ(defaults().stringForKey("userID"), c.account);
    }
}

// A sign-in whose reply named no user id is the account its profile named: a later profile of
// another account (the launch's read) is no profile of it, as for a sign-in that named its own.
TEST_F(SignInAttemptsTest, ALaterProfileMustNameTheAccountASignInWithoutAUserIdTookFromItsFirst) {
    // The login reply has no user id, so the account can only come from the id 40004 in the first
    // profile.
    server().setReply(kLogin, "login", platform::Json{{"code", "200"}, {"datas", "key-N"}}.dump());
    server().setReply(kUserInfo, "getinfo", profileReply("40004", "本人", "本城"));
    AttemptCalls calls;
    logIn("13800001111", calls);
    waitUntil([&] { return calls.calledAtAll(); });
    settleRequests();
    ASSERT_EQ(calls.flags.flags, std::vector<bool>{true});
    ASSERT_EQ(manager().signedInAccount(), "40004");

    platform::Json other = platform::Json::parse(profileReply("50005", "冒名", "别城"));
    // The phone number is changed too. Otherwise both profiles would carry "138", and the checks
    // below could not see whether it was taken over.
    other["datas"]["UserCode"] = "13999999999";
    server().setNextReply(kUserInfo, "getinfo", {200, other.dump()});
    const size_t asked = server().requestsTo(kUserInfo, "getinfo").size();
    FlagCalls launch;
    manager().requestSelfInfoBlockHandleIsSuccess(launch.block());
    // The rejected profile leads to no report, so the test waits until the server has seen the
    // request and then lets the requests settle.
    waitUntil([&] { return server().requestsTo(kUserInfo, "getinfo").size() >= asked + 1; });
    settleRequests();
    // The request ended with a 200 and a complete profile; it is dropped only because its id is
    // not that of the signed-in account.
    EXPECT_FALSE(launch.called());
    EXPECT_EQ(manager().signedInAccount(), "40004");
    auto me = User::shareUserInfo();
    EXPECT_EQ(me->userID(), "40004");
    EXPECT_EQ(me->name(), "本人");
    EXPECT_EQ(me->userCode(), "138");
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("userID"), "40004");
    EXPECT_EQ(defaults().stringForKey("userCode"), "138");

    // Its own profile, by the same read, is taken.
    server().setNextReply(kUserInfo, "getinfo", {200, profileReply("40004", "本人新名", "本城")});
    FlagCalls again;
    manager().requestSelfInfoBlockHandleIsSuccess(again.block());
    // The second read since `asked` was taken, hence two more. After the rejected reply the
    // account's own profile must still be accepted, so the rejection leaves no lasting state.
    waitUntil([&] { return server().requestsTo(kUserInfo, "getinfo").size() >= asked + 2; });
    settleRequests();
    EXPECT_TRUE(again.called());
    // The new name proves that this reply was written; the report alone would not show it.
    EXPECT_EQ(User::shareUserInfo()->name(), "本人新名");
}

TEST_F(SignInAttemptsTest, AProfileIdOfNoAccountKeepsTheDraftsOfTwoAccountsApart) {
    struct Case {
        const char* name;
        const char* profileIDofA;
        const char* profileIDofB;
    };
    const Case cases[] = {
        {"both profiles with ID 0", "0", "0"},
        {"both profiles without an account", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the replies from SetUp(), whose profiles have proper ids. The login and profile
        // replies are then set again with ids that name nobody.
        server().clearReplies();
        server().setReplyWhen(kLogin, "login", "tel", kTelA, {200, loginReply("key-A", "10001")});
        server().setReplyWhen(kLogin, "login", "tel", kTelB, {200, loginReply("key-B", "20002")});
        server().setReplyWhen(kUserInfo, "getinfo", "key", "key-A",
                              {200, profileReply(c.profileIDofA, "甲", "甲城")});
        server().setReplyWhen(kUserInfo, "getinfo", "key", "key-B",
                              {200, profileReply(c.profileIDofB, "乙", "乙城")});
        // Clears the key and user id before signing in, as a sign-out would, but leaves the kept
        // drafts alone. The ASSERT inside returns only from this lambda and does not end the test.
        auto signInAs = [&](const char* tel) {
            manager().setUid(std::nullopt);
            manager().setUID(std::nullopt);
            manager().saveUid();
            AttemptCalls calls;
            logIn(tel, calls);
            waitUntil([&] { return calls.calledAtAll(); });
            ASSERT_EQ(calls.flags.flags, std::vector<bool>{true});
        };
        const std::string text = std::string("猕猴桃树干流胶 ") + c.name;

        signInAs(kTelA);
        EXPECT_EQ(manager().signedInAccount(), "10001");
        // The draft is filed under the account's id. If the profile's "0" or empty id were used, A
        // and B would share one name, and B would be offered A's draft.
        manager().postDrafts().keepQuestion(QuestionDraft{manager().signedInAccount(), text, {}, "3"},
                                            PostDrafts::Sending::no);
        signInAs(kTelB);
        EXPECT_EQ(manager().signedInAccount(), "20002");
        EXPECT_EQ(User::shareUserInfo()->userID(), "20002");
        EXPECT_FALSE(manager().keptQuestionDraft()) << "A's draft is not offered to B";
        // Coming back to A shows that the draft was only withheld from B and not deleted when the
        // account changed.
        signInAs(kTelA);
        auto kept = manager().keptQuestionDraft();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->draft.text, text);
        // Removes the draft, so the next case starts without one.
        manager().discardKeptDraft(kept->id);
    }
}

TEST_F(AccountsTest, TwoAccountsWhoseProfilesHaveNoIdKeepTheirDraftsApart) {
    // A profile refreshed under a sign-in that is kept, and an id left by an older run, name the
    // account by the sign-in's own user id as well.
    struct Case {
        // The id is in the key as well, as in "key-10001", so the two rows are two separate
        // sign-ins.
        const char* uid;
        bool signedInThisRun;  // else the user id is only what an earlier run stored
    };
    server().setReply(kUserInfo, "getinfo", R"({"code":"200","datas":{"NickName":"无编号"}})");
    for (const auto& [uid, signedInThisRun] : {Case{"10001", true}, Case{"20002", false}}) {
        manager().setUid(std::string("key-") + uid);
        manager().setUID(std::string(uid));
        manager().saveUid();
        // Done after saveUid(), so the id is gone from memory but still in the defaults. This is
        // the state after a start that has only an earlier run's data.
        if (!signedInThisRun) manager().setUID(std::nullopt);
        // The text "(null)" is a leftover that looks like a value. It must not be taken for an
        // account name, or two accounts could end up sharing it.
        User::shareUserInfo()->setUserID(std::string("(null)"));
        EXPECT_EQ(manager().signedInAccount(), uid);
        FlagCalls calls;
        manager().requestSelfInfoBlockHandleIsSuccess(calls.block());
        waitForCall(calls);
        // The profile has no id, so the sign-in's own id replaces the "(null)" set above.
        EXPECT_EQ(User::shareUserInfo()->userID(), uid);
        EXPECT_EQ(manager().signedInAccount(), uid);
    }
}

TEST_F(AccountsTest, AnAcceptedSignInWithoutAKeyIsARefusal) {
    // The replies all say 200 and name a user; only the key in `datas` cannot be used. Taking the
    // dump of an object, or "true", for a key would sign someone in with a value that the server
    // did not give as one.
    struct Case {
        const char* name;
        const char* login;
    };
    const Case cases[] = {
        {"empty key", R"({"code":"200","UID":"10001","datas":""})"},
        {"object", R"({"code":"200","UID":"10001","datas":{"key":"abc"}})"},
        {"list", R"({"code":"200","UID":"10001","datas":["abc"]})"},
        {"null", R"({"code":"200","UID":"10001","datas":null})"},
        {"absent", R"({"code":"200","UID":"10001"})"},
        {"true", R"({"code":"200","UID":"10001","datas":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of earlier rows, so the check for no profile request covers only
        // the current one.
        server().clearRequests();
        server().setReply(kLogin, "login", c.login);
        AttemptCalls calls;
        // Written out in full because the logIn() helper belongs to the other fixture. All three
        // callbacks are passed to show that only the failure one runs.
        manager().requestWithTel_PassWord_BlockHandleIsSuccess(
            "13800001111", "pw", calls.flags.block(), [&calls] { ++calls.profileNotLoaded; },
            [&calls](const RequestFailure& failure) { calls.failures.push_back(failure); });
        waitUntil([&] { return calls.calledAtAll(); });
        ASSERT_EQ(calls.failures.size(), 1u);
        // The server accepted the login, yet the caller sees the same kind of failure as for a
        // refused one, not a transport error.
        EXPECT_TRUE(calls.failures[0].isRefusal());
        EXPECT_FALSE(calls.flags.called());
        EXPECT_FALSE(manager().uid());
        settle();  // done before looking for what must not have happened
        EXPECT_TRUE(server().requestsTo(kUserInfo, "getinfo").empty());

        // Registration: NO, nothing stored.
        platform::Json registration = platform::Json::parse(c.login);
        // The registration accepts only a number as its code. With the text "200" it would be
        // refused for that reason, and the missing key would not be tested.
        registration["code"] = 200;
        server().setReply(kLogin, "register", registration.dump());
        FlagCalls registered;
        manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
            "13900002222", "pw", "pw", "1234", "0", "李", registered.block());
        waitForCall(registered);
        // The registration is called without a failure callback here, so the same situation
        // arrives as a plain false.
        EXPECT_EQ(registered.flags, std::vector<bool>{false});
        EXPECT_FALSE(manager().uid());
        defaults().reload();
        EXPECT_FALSE(defaults().objectExists("uid"));
    }
    // A number is a key, in its digits.
    server().setReply(kLogin, "login", R"({"code":"200","UID":"10001","datas":9876543})");
    server().setReply(kUserInfo, "getinfo", kProfile);
    FlagCalls number;
    manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "pw", number.block());
    waitForCall(number);
    EXPECT_EQ(number.flags, std::vector<bool>{true});
    EXPECT_EQ(manager().uid(), "9876543");
}

TEST_F(AccountsTest, ASignInCutOffWhileItsProfileLoadsIsNoSignInAtTheNextLaunch) {
    struct Case {
        const char* name;
        // Used twice: nullopt means nobody was signed in, and a value stands for another account
        // whose key, id and name must outlive the interrupted attempt.
        RequestManager::Text before;  // who was signed in before the sign-in began
    };
    const Case cases[] = {{"signed out before", std::nullopt}, {"another account before", "key-old"}};
    server().setReply(kLogin, "login", R"({"code":"200","UID":"10001","datas":"key-abc"})");
    server().setReply(kUserInfo, "getinfo", kProfile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setUid(c.before);
        manager().setUID(c.before ? RequestManager::Text("90009") : std::nullopt);
        manager().saveUid();
        auto me = User::shareUserInfo();
        me->setName(c.before ? RequestManager::Text("旧账号") : std::nullopt);
        me->setUserID(c.before ? RequestManager::Text("90009") : std::nullopt);
        me->saveUserInfo();
        // Turned on only now, after the starting state has been saved. The login and the profile
        // can then be let go one by one.
        server().holdReplies(true);
        const size_t login = server().heldCount();
        AttemptCalls calls;
        manager().requestWithTel_PassWord_BlockHandleIsSuccess("13800001111", "pw", calls.flags.block());
        ASSERT_TRUE(server().waitForHeld(login + 1));
        server().release(login);
        // Once the profile request is held, the login's reply has been handled and the new key is
        // known. This is the moment at which a kill would matter.
        waitForHeldWhileRunning(login + 2);  // the profile, held
        loop().runUntilIdle();

        // The app is killed here; the next launch reads what is on disk.
        defaults().reload();
        // Drops the user object in memory, so the next access has to build it from the defaults,
        // as a new start of the app would. The fresh manager below does the same for the key.
        User::resetSharedForTesting();
        auto next = RequestManager::create(nullptr);
        // The disk still has the state from before. So the new key and id may be saved only once
        // the profile has come; saving them with the login reply would fail here.
        EXPECT_EQ(next->uid(), c.before);
        EXPECT_EQ(defaults().stringForKey("UID"), c.before ? RequestManager::Text("90009") : std::nullopt);
        EXPECT_EQ(User::shareUserInfo()->name(), c.before ? RequestManager::Text("旧账号") : std::nullopt);
        EXPECT_FALSE(calls.calledAtAll());

        // Lets the attempt finish before the next row. Its callbacks refer to `calls`, which lives
        // only inside this loop pass.
        server().holdReplies(false);
        waitUntil([&] { return calls.calledAtAll(); });
        settleRequests();
    }
}

// --- the profile belongs to its sign-in ---

TEST_F(SignInAttemptsTest, ARegistrationWhoseProfileDoesNotComeCarriesNoneOfTheAccountBefore) {
    struct Case {
        const char* name;
        // How account A's sign-in ended before B registered.
        enum class End { signedOut, keyRefused, replacedByTheRegistration } end;
        // B's profile: refused, failed in transport, or still out when the app is killed.
        std::optional<sampleserver::Reply> profile;
    };
    using End = Case::End;
    const Case cases[] = {
        {"signed out, profile refused", End::signedOut, sampleserver::Reply{200, R"({"code":"500"})"}},
        {"signed out, profile failed", End::signedOut, sampleserver::Reply{503, "", "text/plain"}},
        {"signed out, killed before the profile", End::signedOut, std::nullopt},
        {"key refused, profile refused", End::keyRefused, sampleserver::Reply{200, R"({"code":"500"})"}},
        {"registered over A, profile refused", End::replacedByTheRegistration,
         sampleserver::Reply{200, R"({"code":"500"})"}},
        {"signed out, a 200 without a profile", End::signedOut,
         sampleserver::Reply{200, R"({"code":200,"datas":null})"}},
        {"signed out, the profile of account A", End::signedOut,
         sampleserver::Reply{200, profileReply("10001", "甲", "甲城")}},
    };
    // The registration succeeds in all rows and names account 20002, so each row is about the
    // profile that fails to follow.
    server().setReply(kLogin, "register", R"({"code":200,"UID":"20002","datas":"key-B"})");
    server().setReply(kLogin, "checklogin", R"({"code":"200","datas":"false"})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Account A signs in with its whole profile and rights.
        AttemptCalls a;
        logIn(kTelA, a);
        waitUntil([&] { return a.calledAtAll(); });
        ASSERT_EQ(a.flags.flags, std::vector<bool>{true});
        auto me = User::shareUserInfo();
        // A right is stored in addition to the profile. It belongs to account A as well and must
        // not pass to B.
        me->setDoctorManager("1");
        me->saveUserInfo();
        ASSERT_EQ(me->name(), "甲");

        switch (c.end) {
            // Only the key and the user id are cleared here. A's name, city and right are still in
            // the user object, so the registration itself has to remove them.
            case End::signedOut:
                manager().setUid(std::nullopt);
                manager().setUID(std::nullopt);
                manager().saveUid();
                break;
            case End::keyRefused: {
                FlagCalls checked;
                manager().requestUserKeyCanUseBlockHandleIsSuccess(checked.block());
                waitForCall(checked);
                // Makes sure that the key was refused as intended; otherwise this row would
                // quietly test the same as the one without a sign-out.
                ASSERT_FALSE(manager().uid());
                break;
            }
            case End::replacedByTheRegistration:
                break;
        }

        settle();  // what came before is done: only what follows is held
        // Replies are held only in the row without a profile, the one where the app is killed. In
        // the others the prepared reply arrives at once.
        server().holdReplies(!c.profile);
        if (c.profile) server().setNextReply(kUserInfo, "getinfo", *c.profile);
        const size_t held = server().heldCount();
        FlagCalls registered;
        manager().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
            kTelB, "pw", "pw", "1234", "1", "乙", registered.block());
        if (c.profile) {
            waitForCall(registered);
            settleRequests();
        } else {
            // Releases the registration, whose index was read before the call, and leaves the
            // profile request it causes held.
            releaseWhenHeld(held);
            waitForCall(registered);
            waitForHeldWhileRunning(held + 2);  // B's profile, held
            loop().runUntilIdle();
        }
        // The registration counts as successful in each row, whatever became of the profile.
        ASSERT_EQ(registered.flags, std::vector<bool>{true});

        // What B has now, and what the next launch reads from disk (the app may be killed here).
        const User::Field accountFields[] = {
            User::Field::name, User::Field::icon,       User::Field::adress,   User::Field::provience,
            User::Field::city, User::Field::identities, User::Field::userCode, User::Field::doctorManager};
        // The user id is not in this list, because it is the one value B already has, from the
        // registration's reply. All the others must be missing and not merely empty.
        for (auto field : accountFields) EXPECT_EQ(me->field(field), std::nullopt) << User::keyFor(field);
        EXPECT_EQ(me->userID(), "20002");
        // With an id but no profile, the account is recognisably incomplete, so B's missing
        // profile is not mistaken for one with empty fields.
        EXPECT_FALSE(me->hasProfile());
        EXPECT_EQ(manager().signedInAccount(), "20002");
        defaults().reload();
        EXPECT_EQ(defaults().stringForKey("uid"), "key-B");
        // The same fields are checked on disk. If A's values were cleared only in memory, the next
        // launch would show them under B's account.
        for (auto field : accountFields)
            EXPECT_FALSE(defaults().objectExists(User::keyFor(field))) << User::keyFor(field);
        EXPECT_EQ(defaults().stringForKey("userID"), "20002");

        // Needed for the killed row, whose profile is still held. Its late reply must be handled
        // before the account is cleared for the next row.
        releaseEverything();
        server().clearRequests();
        manager().setUid(std::nullopt);
        manager().setUID(std::nullopt);
        manager().saveUid();
    }
}

// A profile reply that names another account than the sign-in's is no profile, on each path that
// reads one: a sign-in waiting for it is told its profile did not come and keeps neither the key nor
// anything of it, the launch's read writes nothing, and the profile stored before stays (in memory
// and on disk), its phone number (the one the trade password's code goes to) included.
TEST_F(SignInAttemptsTest, AProfileOfAnotherAccountIsNoProfileOnEveryPathThatReadsOne) {
    // Two paths are tested, a new sign-in and a plain profile read. On each, the wrong profile
    // names once a known account and once an unknown one.
    struct Case {
        const char* name;
        bool bySignIn;  // else the launch's read under A's sign-in
        // A Json value rather than a text, so that the id can arrive as a number or as a text.
        platform::Json otherID;
    };
    const Case cases[] = {
        {"sign-in of B answered with A's profile", true, 10001},
        {"sign-in of B answered with a third account's profile", true, "30003"},
        {"launch read answered with B's profile", false, 20002},
        {"launch read answered with a third account's profile, its id a text", false, "u-5"},
    };
    server().setReplyWhen(kLogin, "login", "tel", kTelB, {200, loginReply("key-B", "20002")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttemptCalls a;
        // A signs in again in each row, with a complete profile. This is the state that must be
        // the same at the end.
        logIn(kTelA, a);
        waitUntil([&] { return a.calledAtAll(); });
        ASSERT_EQ(a.flags.flags, std::vector<bool>{true});

        // Built with an empty id that the next line replaces. Name, city and phone all differ from
        // A's, so any field that slipped through would be noticed.
        platform::Json other = platform::Json::parse(profileReply("", "冒名", "别城"));
        other["datas"]["ID"] = c.otherID;
        other["datas"]["UserCode"] = "13999999999";
        // Prepared after A's sign-in is complete, because it serves only the next profile request
        // and would otherwise be used up by A's own.
        server().setNextReply(kUserInfo, "getinfo", {200, other.dump()});
        const size_t asked = server().requestsTo(kUserInfo, "getinfo").size();
        if (c.bySignIn) {
            AttemptCalls b;
            logIn(kTelB, b);
            waitUntil([&] { return b.calledAtAll(); });
            // B's login was accepted, so the attempt ends with the profile report and not with a
            // refusal or a flag.
            EXPECT_EQ(b.profileNotLoaded, 1);
            EXPECT_FALSE(b.flags.called());
        } else {
            FlagCalls calls;
            manager().requestSelfInfoBlockHandleIsSuccess(calls.block());
            // The read reports nothing in this case, so the test waits for one more request than
            // before and not for the block.
            settle(asked + 1);
            EXPECT_FALSE(calls.called());
        }
        // After B's failed attempt the key is A's again, so a sign-in that does not complete
        // leaves the earlier account signed in.
        EXPECT_EQ(manager().uid(), "key-A");
        EXPECT_EQ(manager().signedInAccount(), "10001");
        auto me = User::shareUserInfo();
        EXPECT_EQ(me->userID(), "10001");
        EXPECT_EQ(me->name(), "甲");
        EXPECT_EQ(me->city(), "甲城");
        EXPECT_EQ(me->userCode(), "138");
        defaults().reload();
        // The defaults are compared with the same values as memory, since a rejected profile could
        // have been saved without showing in the user object.
        EXPECT_EQ(defaults().stringForKey("uid"), "key-A");
        EXPECT_EQ(defaults().stringForKey("name"), "甲");
        EXPECT_EQ(defaults().stringForKey("userCode"), "138");
        EXPECT_EQ(defaults().stringForKey("userID"), "10001");
    }
}
