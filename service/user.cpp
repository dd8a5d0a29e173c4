/*
 * Loads the user defaults into an array of optional texts and writes that array back on request.
 * The Field number is both the array index and the index into kKeys, so loading, saving and
 * clearing are plain loops over kFieldCount. Between saves, the object and the defaults may
 * differ.
 */
#include "service/user.h"

#include "platform/foundation/date_format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "service/shared_instance.h"

namespace {

// Must follow the order of User::Field: userID is 2, so kKeys[2] is its key. A swapped pair would
// still compile, but load stored values into the wrong fields.
constexpr const char* kKeys[User::kFieldCount] = {
    "name",          "icon",          "userID",           "identities",
    "adress",        "doctorManager", "cropManager",      "essence",
    "trend",         "move",          "invitationDelete", "invitationGag",
    "confirm",       "rePlyManager",  "rePlyDelete",      "rePlyGag",
    "bestReply",     "invitationTop", "recommendExpert",  "invitationRemove",
    "userCode",      "iphoneKey",     "provience",        "city",
    "articleDelete",
};

// The seven question-moderation rights that doctorManagerCount() counts.
constexpr User::Field kCountedRights[] = {
    User::Field::invitationDelete, User::Field::invitationGag,
    User::Field::invitationTop,    User::Field::move,
    User::Field::confirm,          User::Field::recommendExpert,
    User::Field::invitationRemove,
};

}  // namespace

bool User::isAccountID(const Text& id) {
    return id && !id->empty() && *id != "0" && *id != "(null)" && *id != "<null>";
}

User::Text User::accountOf(const Text& signInUID, const Text& profileID) {
    if (isAccountID(signInUID)) return signInUID;
    if (isAccountID(profileID)) return profileID;
    return std::nullopt;
}

// Until saveUserInfo() runs, the defaults still hold the old account, and a rebuilt record would
// read it back.
void User::forgetAccount() {
    for (size_t i = 0; i < kFieldCount; ++i)
        if (static_cast<Field>(i) != Field::iphoneKey) fields_[i].reset();
}

bool User::hasProfile() const {
    // Every profile write sets the name (a missing one as its stored text).
    return name().has_value();
}

const char* User::keyFor(Field field) {
    return kKeys[static_cast<size_t>(field)];
}

std::shared_ptr<User> User::shareUserInfo() {
    return sharedInstanceOf<User>().get([] { return std::shared_ptr<User>(new User()); });
}

void User::resetSharedForTesting() {
    sharedInstanceOf<User>().reset();
}

User::User() {
    auto& defaults = platform::UserDefaults::standard();
    for (size_t i = 0; i < kFieldCount; ++i) fields_[i] = defaults.stringForKey(kKeys[i]);
}

void User::saveUserInfo() const {
    auto& defaults = platform::UserDefaults::standard();
    // Absent fields are written too; skipping them would leave a forgotten account's values
    // stored.
    for (size_t i = 0; i < kFieldCount; ++i) defaults.setObject_forKey(fields_[i], kKeys[i]);
    defaults.synchronize();
}

std::string User::postQuestionTime() const {
    return platform::formatDate(platform::RunLoop::main().now(), "yyyy-MM-dd HH:mm:ss");
}

int64_t User::doctorManagerCount() const {
    int64_t count = 0;
    for (Field right : kCountedRights) {
        // An absent right compares unequal to "1", so it needs no check: "1", "1", "0" and four
        // absent give 2.
        if (field(right) == "1") ++count;
    }
    return count;
}
