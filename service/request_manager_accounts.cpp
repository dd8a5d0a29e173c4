// The account: SMS codes, password reset, registration, login, the own profile, moderator rights
// and the login-key check. Passwords go out only as form fields; nothing here keeps or prints one.

#include "platform/foundation/console.h"
#include "platform/foundation/text.h"
#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/stored_text.h"
#include "service/user.h"

using replyblocks::CodeTest;
using replyblocks::flagOf;

namespace {

// The push token goes with registration and login only when it looks like one.
void addDevice(platform::Parameters& form, const User& user) {
    const auto& token = user.iphoneKey();
    if (token && platform::utf16Length(*token) > 4) form.emplace_back("device", *token);
}

// The rights reply key of each right, in the order they are written.
const std::pair<const char*, User::Field> kRights[] = {
    {"tzgl", User::Field::doctorManager},
    {"tzjh", User::Field::essence},
    {"tzrm", User::Field::trend},
    {"tzqy", User::Field::move},
    {"tzsc", User::Field::invitationDelete},
    {"tzjy", User::Field::invitationGag},
    {"tzqz", User::Field::confirm},
    {"hfgl", User::Field::rePlyManager},
    {"hfsc", User::Field::rePlyDelete},
    {"hfjy", User::Field::rePlyGag},
    {"hfzj", User::Field::bestReply},
    {"tzzd", User::Field::invitationTop},
    {"zjtj", User::Field::recommendExpert},
    {"tzyc", User::Field::invitationRemove},
    {"dtsc", User::Field::articleDelete},
};

// The rights dictionary: `datas` is a text holding a JSON object (an object sent as such is taken too).
std::optional<platform::Json> rightsIn(const platform::Json* datas) {
    if (!datas) return std::nullopt;
    if (datas->is_object()) return *datas;
    if (!datas->is_string()) return std::nullopt;
    auto parsed = platform::parseJson(datas->get<std::string>());
    if (parsed && parsed->is_object()) return parsed;
    return std::nullopt;
}

}  // namespace

struct RequestManager::Accounts {
    // Loads the own profile and reports YES or NO on every reply and on a transport failure.
    static void loadSelfInfo(RequestManager& m, BlockHandleIsSuccess block);
};

void RequestManager::requestWithTelCodeWithTel_type_BlockHandleIsSuccess(const std::string& tel,
                                                                         const std::string& type,
                                                                         BlockHandleIsSuccess block,
                                                                         BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestWithTelCodeWithTel_type_BlockHandleIsSuccess(tel, type, block, failed));
    POST(apiURL("api/pub/login.ashx?action=getcode&type=%@", {type}), {{"tel", tel}},
         replyblocks::flagOrRefusal(CodeTest::text, block, failed),
         replyblocks::noReplyTo(failed, kLoginEndedErrorDomain));
}

void RequestManager::checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(
    const std::string& tel, const std::string& type, const std::string& code, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(tel, type, code,
                                                                                        block));
    POST(apiURL("/api/pub/login.ashx?action=ckcd"), {{"tel", tel}, {"type", type}, {"code", code}},
         flagOf(CodeTest::number, block));
}

void RequestManager::
    resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
        const std::string& tel, const std::string& pwd, const std::string& code, const std::string& pwdTo,
        BlockHandleIsSuccess block, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
            tel, pwd, code, pwdTo, block, failed));
    POST(apiURL("/api/pub/login.ashx?action=findpwd"),
         {{"tel", tel}, {"code", code}, {"pwd", pwd}, {"pwdto", pwdTo}},
         replyblocks::flagOrRefusal(CodeTest::number, block, failed),
         replyblocks::noReplyTo(failed, kLoginEndedErrorDomain));
}

void RequestManager::
    requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
        const std::string& tel, const std::string& pwd, const std::string& pwdTo, const std::string& telCode,
        const std::string& ident, const std::string& uname, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
            tel, pwd, pwdTo, telCode, ident, uname, block));
    platform::Parameters form = {{"tel", tel},         {"pwd", pwd},     {"pwdto", pwdTo},
                                 {"telcode", telCode}, {"ident", ident}, {"uname", uname}};
    addDevice(form, *user());
    POST(
        apiURL("api/pub/login.ashx?action=register"), form,
        [this, block](const ServiceReply& reply) {
            if (!reply.codeIsNumber200()) {
                if (block) block(false);
                return;
            }
            setUid(reply.text("datas"));
            setUID(reply.text("UID"));
            saveUid();
            // Registration does not wait for the profile.
            requestSelfInfoBlockHandleIsSuccess([](bool) {});
            if (block) block(true);
        },
        // The registration screen waits for this answer with its indicator up.
        replyblocks::noOnFailure(block));
}

void RequestManager::requestWithTel_PassWord_BlockHandleIsSuccess(const std::string& tel,
                                                                  const std::string& pwd,
                                                                  BlockHandleIsSuccess block,
                                                                  std::function<void()> profileNotLoaded,
                                                                  BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestWithTel_PassWord_BlockHandleIsSuccess(tel, pwd, block, profileNotLoaded, failed));
    platform::Parameters form = {{"tel", tel}, {"pwd", pwd}};
    addDevice(form, *user());
    POST(
        apiURL("api/pub/login.ashx/?action=login"), form,
        [this, block, profileNotLoaded, failed](const ServiceReply& reply) {
            if (!reply.codeIsText200()) {
                if (failed)
                    failed(RequestFailure::refusal(reply));
                else if (block)
                    block(false);
                return;
            }
            setUid(reply.text("datas"));
            setUID(reply.text("UID"));
            saveUid();
            Accounts::loadSelfInfo(*this, [this, block, profileNotLoaded](bool loaded) {
                if (!loaded) {
                    // Signed in without a profile is no sign-in: drop the key so that the user can try
                    // again, and tell the screen.
                    setUid(std::nullopt);
                    setUID(std::nullopt);
                    saveUid();
                    if (profileNotLoaded) return profileNotLoaded();
                }
                if (block) block(loaded);
            });
        },
        replyblocks::noReplyTo(failed, kLoginEndedErrorDomain));
}

void RequestManager::requestSelfInfoBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestSelfInfoBlockHandleIsSuccess(block));
    Accounts::loadSelfInfo(*this, [block](bool loaded) {
        if (loaded && block) block(true);
    });
}

void RequestManager::Accounts::loadSelfInfo(RequestManager& m, BlockHandleIsSuccess block) {
    m.POST(
        m.apiURL("api/pub/user/userinfo.ashx?action=getinfo&key=%@", {m.uid()}), {},
        [&m, block](const ServiceReply& reply) {
            if (!reply.codeIsText200()) {
                if (block) block(false);
                return;
            }
            const platform::Json* datas = reply.datas();
            const std::string province = storedText(platform::member(datas, "Province"));
            const std::string city = storedText(platform::member(datas, "City"));
            User& me = *m.user();
            me.setProvience(province);
            me.setCity(platform::replaceAll(" " + city, " ", ""));
            // Only an empty address becomes the default name; a lone space stays.
            me.setAdress(shortAddressOrDefault(province, city, true, 1));
            me.setUserCode(storedText(platform::member(datas, "UserCode")));
            me.setName(storedText(platform::member(datas, "NickName")));
            me.setIcon(pictureAddress(platform::member(datas, "HeadImage")));
            me.setIdentities(storedText(platform::member(datas, "identities")));
            me.setUserID(storedText(platform::member(datas, "ID")));
            me.saveUserInfo();
            if (block) block(true);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::requestManagerInfoWithCropID_BlockHandleIsSuccess(const Text& cropID,
                                                                       BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestManagerInfoWithCropID_BlockHandleIsSuccess(cropID, block));
    platform::Parameters query = {{"CropID", cropID.value_or("")}};
    addKey(query);
    GET(apiURL("ashx/bbs/bbs_right.ashx?action=userright"), query, [this, block](const ServiceReply& reply) {
        User& me = *user();
        if (reply.codeIsText200()) {
            if (auto rights = rightsIn(reply.datas())) {
                platform::consoleLog(platform::writeJson(*rights, false));
                for (const auto& [key, field] : kRights) me.setField(field, storedText(*rights, key));
            }
        } else {
            me.setDoctorManager("0");
        }
        me.saveUserInfo();
        if (block) block(true);
    });
}

void RequestManager::requestUserKeyCanUseBlockHandleIsSuccess(BlockHandleIsSuccess block,
                                                              BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestUserKeyCanUseBlockHandleIsSuccess(block, failed));
    POST(
        apiURL("api/pub/login.ashx?action=checklogin&key=%@", {uid()}), {},
        [this, block](const ServiceReply& reply) {
            const platform::Json* datas = reply.datas();
            bool rejected =
                reply.codeIsText200() && datas && datas->is_string() && datas->get<std::string>() == "false";
            if (rejected) {
                setUid(std::nullopt);
                User& me = *user();
                me.setUserID(std::nullopt);
                me.setDoctorManager(std::nullopt);
                me.setRePlyManager(std::nullopt);
                me.saveUserInfo();
                saveUid();
            }
            if (block) block(!rejected);
        },
        replyblocks::noReplyTo(failed, kLoginEndedErrorDomain));
}
