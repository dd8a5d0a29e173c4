// The account: SMS codes, password reset, registration, login, the own profile, moderator rights
// and the login-key check. Passwords go out only as form fields; nothing here keeps or prints one.

#include "platform/foundation/console.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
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

// A value of a sign-in or profile reply that names something (the login key, a user id): a
// non-empty text as it is, a number in decimal digits. Absent, null, empty, true/false, a list or an
// object names nothing.
std::optional<std::string> namingTextIn(const platform::Json* value) {
    auto text = shown::optionalStringOrNumberText(value);
    if (text && text->empty()) return std::nullopt;
    return text;
}

// The signed-in account's own user id: kept by this run's sign-in, or stored by an earlier one.
RequestManager::Text signInUIDOf(const RequestManager& m) {
    return User::isAccountID(m.UID()) ? m.UID() : platform::UserDefaults::standard().stringForKey("UID");
}

// The profile a reply hands over: its `datas` object, when the server answered "200". A reply
// without one (`datas` null, absent, a text, a list) hands over no profile, as a refusal does: it
// writes nothing, so no "(null)" texts are kept as a name or a city, and the next launch asks again.
const platform::Json* profileIn(const ServiceReply& reply) {
    const platform::Json* datas = reply.datas();
    return reply.codeIsText200() && datas && datas->is_object() ? datas : nullptr;
}

// A member of a profile as the profile keeps it: a text as it is, a number as its text. JSON null
// and a member left out are no value (a user who never chose a place or a name), and so is a list,
// an object or a boolean, which holds no name, place, code or identity (storedTextField): each is
// kept as the empty text.
std::string profileText(const platform::Json* datas, std::string_view key) {
    const platform::Json* value = platform::member(datas, key);
    return !value || value->is_null() ? std::string() : storedTextField(value);
}

// The own profile a reply hands over, with the account it is written for. The one check that a
// profile is the sign-in's own, on every path that reads one (a sign-in's, the launch's, a
// registration's): a profile reply that names another account by its "ID" than the one the sign-in
// names (`signInUID`: for a sign-in already made, the account signed in, signedInAccount()) is no
// profile (a server or a cache that answered for someone else), so none of its name,
// place or phone is written, the stored profile stays, and a sign-in waiting for it fails. A profile
// that names no account ("ID" absent, null, 0) is the sign-in's. A sign-in that named no account takes
// the profile's; the account is none when neither names one. None when the reply holds no profile.
struct OwnProfile {
    const platform::Json* datas;
    RequestManager::Text account;
};
std::optional<OwnProfile> ownProfileIn(const ServiceReply& reply, const RequestManager::Text& signInUID) {
    const platform::Json* datas = profileIn(reply);
    if (!datas) return std::nullopt;
    const RequestManager::Text profileID = namingTextIn(platform::member(datas, "ID"));
    if (User::isAccountID(signInUID) && User::isAccountID(profileID) && *profileID != *signInUID)
        return std::nullopt;
    return OwnProfile{datas, User::accountOf(signInUID, profileID)};
}

}  // namespace

struct RequestManager::Accounts {
    // One sign-in attempt, numbered in the order they began.
    struct Attempt {
        uint64_t number;
    };
    static Attempt beginAttempt(RequestManager& m) { return {++m.newestSignIn_}; }

    // The handlers of an attempt's requests. This is where a superseded attempt stops: once another
    // attempt has begun, its replies and failures reach nothing, so it signs nobody in, stores
    // nothing and tells no screen.
    static ReplyHandler ofAttempt(RequestManager& m, Attempt attempt, ReplyHandler handler) {
        return [&m, attempt, handler = std::move(handler)](const ServiceReply& reply) {
            if (attempt.number == m.newestSignIn_ && handler) handler(reply);
        };
    }
    static FailureHandler ofAttempt(RequestManager& m, Attempt attempt, FailureHandler handler) {
        if (!handler) return {};
        return [&m, attempt, handler = std::move(handler)](const platform::Error& error) {
            if (attempt.number == m.newestSignIn_) handler(error);
        };
    }

    // What a sign-in reply that the server accepted hands over: the login key and the user id.
    struct Grant {
        std::string key;
        Text UID;
    };
    // The grant of a reply that passed its code test; none when its `datas` is no key.
    static std::optional<Grant> grantIn(const ServiceReply& reply) {
        auto key = namingTextIn(reply.datas());
        if (!key) return std::nullopt;
        auto UID = namingTextIn(reply.member("UID"));
        if (!User::isAccountID(UID)) UID.reset();
        return Grant{std::move(*key), std::move(UID)};
    }

    // Makes the grant the app's sign-in, with the profile loaded for it (of `account`) when there is
    // one. The key first: storing it ends the sign-in before, whose profile and rights go with it
    // (saveUid); then this sign-in's own. Without its profile it has its user id alone, and shows and
    // sends no profile until its own comes (a kill before that: the next launch asks again).
    static void signIn(RequestManager& m, const Grant& grant, const platform::Json* profile,
                       const Text& account) {
        m.setUid(grant.key);
        m.setUID(grant.UID);
        m.saveUid();
        User& me = *m.user();
        if (profile)
            writeProfile(me, profile, account);
        else
            me.setUserID(account);
        me.saveUserInfo();
    }

    // Asks for the own profile under `key`.
    static void requestProfile(RequestManager& m, const Text& key, ReplyHandler onReply,
                               FailureHandler onFailure) {
        m.POST(ReplyOwner::signIn, m.apiURL("api/pub/user/userinfo.ashx?action=getinfo&key=%@", {key}), {},
               std::move(onReply), std::move(onFailure));
    }

    static void writeProfile(User& me, const platform::Json* datas, const Text& account) {
        const std::string province = profileText(datas, "Province");
        const std::string city = profileText(datas, "City");
        me.setProvience(province);
        me.setCity(platform::replaceAll(" " + city, " ", ""));
        // Only an empty address becomes the default name; a lone space stays.
        me.setAdress(shortAddressOrDefault(province, city, true, 1));
        me.setUserCode(profileText(datas, "UserCode"));
        me.setName(profileText(datas, "NickName"));
        me.setIcon(pictureAddress(platform::member(datas, "HeadImage")));
        me.setIdentities(profileText(datas, "identities"));
        me.setUserID(account);
    }
};

std::string RequestManager::signedInAccount() const {
    if (!uid()) return {};
    return User::accountOf(signInUIDOf(*this), user() ? user()->userID() : std::nullopt).value_or("");
}

void RequestManager::requestWithTelCodeWithTel_type_BlockHandleIsSuccess(const std::string& tel,
                                                                         const std::string& type,
                                                                         BlockHandleIsSuccess block,
                                                                         BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestWithTelCodeWithTel_type_BlockHandleIsSuccess(tel, type, block, failed));
    POST(ReplyOwner::doer, apiURL("api/pub/login.ashx?action=getcode&type=%@", {type}), {{"tel", tel}},
         replyblocks::flagOrRefusal(CodeTest::text, block, failed), replyblocks::noReplyTo(failed));
}

void RequestManager::checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(
    const std::string& tel, const std::string& type, const std::string& code, BlockHandleIsSuccess block,
    BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(tel, type, code,
                                                                                        block, failed));
    POST(ReplyOwner::doer, apiURL("/api/pub/login.ashx?action=ckcd"),
         {{"tel", tel}, {"type", type}, {"code", code}}, flagOf(CodeTest::number, block),
         replyblocks::noReplyTo(failed));
}

void RequestManager::
    resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
        const std::string& tel, const std::string& pwd, const std::string& code, const std::string& pwdTo,
        BlockHandleIsSuccess block, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
            tel, pwd, code, pwdTo, block, failed));
    POST(ReplyOwner::doer, apiURL("/api/pub/login.ashx?action=findpwd"),
         {{"tel", tel}, {"code", code}, {"pwd", pwd}, {"pwdto", pwdTo}},
         replyblocks::flagOrRefusal(CodeTest::number, block, failed), replyblocks::noReplyTo(failed));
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
    const Accounts::Attempt attempt = Accounts::beginAttempt(*this);
    POST(ReplyOwner::doer, apiURL("api/pub/login.ashx?action=register"), form,
         Accounts::ofAttempt(*this, attempt,
                             [this, block](const ServiceReply& reply) {
                                 const auto grant =
                                     reply.codeIsNumber200() ? Accounts::grantIn(reply) : std::nullopt;
                                 if (!grant) {
                                     if (block) block(false);
                                     return;
                                 }
                                 Accounts::signIn(*this, *grant, nullptr, grant->UID);
                                 // Registration does not wait for the profile.
                                 requestSelfInfoBlockHandleIsSuccess([](bool) {});
                                 if (block) block(true);
                             }),
         // The registration screen waits for this answer with its indicator up.
         Accounts::ofAttempt(*this, attempt, replyblocks::noOnFailure(block)));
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
    const Accounts::Attempt attempt = Accounts::beginAttempt(*this);
    // Signed in without a profile is no sign-in: the key is not kept, and whoever was signed in stays.
    auto notLoaded = [block, profileNotLoaded] {
        if (profileNotLoaded) return profileNotLoaded();
        if (block) block(false);
    };
    POST(ReplyOwner::doer, apiURL("api/pub/login.ashx/?action=login"), form,
         Accounts::ofAttempt(
             *this, attempt,
             [this, attempt, block, failed, notLoaded](const ServiceReply& reply) {
                 const auto grant = reply.codeIsText200() ? Accounts::grantIn(reply) : std::nullopt;
                 if (!grant) {
                     if (failed)
                         failed(RequestFailure::refusal(reply));
                     else if (block)
                         block(false);
                     return;
                 }
                 Accounts::requestProfile(
                     *this, grant->key,
                     Accounts::ofAttempt(*this, attempt,
                                         [this, grant, block, notLoaded](const ServiceReply& reply) {
                                             // No profile, one of another account or of no account
                                             // signs nobody in.
                                             const auto own = ownProfileIn(reply, grant->UID);
                                             if (!own || !own->account) return notLoaded();
                                             Accounts::signIn(*this, *grant, own->datas, own->account);
                                             if (block) block(true);
                                         }),
                     Accounts::ofAttempt(*this, attempt,
                                         [notLoaded](const platform::Error&) { notLoaded(); }));
             }),
         Accounts::ofAttempt(*this, attempt, replyblocks::noReplyTo(failed)));
}

void RequestManager::requestSelfInfoBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestSelfInfoBlockHandleIsSuccess(block));
    Accounts::requestProfile(
        *this, uid(),
        [this, block](const ServiceReply& reply) {
            // The account signed in now: the sign-in's own user id, or, for a sign-in that named
            // none, the account its first profile named (a later profile must name the same one).
            const std::string account = signedInAccount();
            const auto own = ownProfileIn(reply, account.empty() ? Text() : Text(account));
            if (!own) return;
            User& me = *user();
            Accounts::writeProfile(me, own->datas, own->account);
            me.saveUserInfo();
            if (block) block(true);
        },
        nullptr);
}

void RequestManager::requestManagerInfoWithCropID_BlockHandleIsSuccess(const Text& cropID,
                                                                       BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestManagerInfoWithCropID_BlockHandleIsSuccess(cropID, block));
    platform::Parameters query = {{"CropID", cropID.value_or("")}};
    addKey(query);
    GET(ReplyOwner::signIn, apiURL("ashx/bbs/bbs_right.ashx?action=userright"), query,
        [this, block](const ServiceReply& reply) {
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
        ReplyOwner::signIn, apiURL("api/pub/login.ashx?action=checklogin&key=%@", {uid()}), {},
        [this, block](const ServiceReply& reply) {
            // The server rejects the key with a `datas` that reads as the flag "no": false, "false",
            // 0 and "0" alike (replyfield::flag). Anything else, absent or unreadable, says nothing
            // of the key, which stays.
            const bool rejected = reply.codeIsText200() && replyfield::flag(reply.datas()).is(false);
            if (rejected) {
                // The profile and rights go with the key (saveUid); the user id stays stored.
                setUid(std::nullopt);
                saveUid();
            }
            if (block) block(!rejected);
        },
        replyblocks::noReplyTo(failed));
}
