/*
 * Checks that the shared user record keeps its optional text fields in the user defaults, and how
 * it counts a user's rights. A value travels from a setter into the record, reaches the defaults
 * only through `saveUserInfo`, and is read back by a new record after `restart`. The record and
 * the defaults are both shared objects, so a test of storage has to renew both before it reads.
 */
#include "service/user.h"

#include <gtest/gtest.h>

#include "platform/foundation/date_format.h"
#include "platform/foundation/user_defaults.h"
#include "tests/service/service_fixture.h"

namespace {

class UserTest : public ServiceTest {
  protected:
    // What the next launch sees: the defaults read from disk again and a new shared record.
    std::shared_ptr<User> restart() {
        // The reload comes first, so that the new record is filled from what reached the disk and
        // not from values still in memory.
        platform::UserDefaults::standard().reload();
        User::resetSharedForTesting();
        return User::shareUserInfo();
    }
};

}  // namespace

TEST_F(UserTest, FreshInstallHasNoFields) {
    auto user = User::shareUserInfo();
    // Casting the index relies on the field numbers running from 0 without gaps up to
    // `kFieldCount`.
    for (size_t i = 0; i < User::kFieldCount; ++i) EXPECT_FALSE(user->field(User::Field(i))) << i;
    EXPECT_EQ(user->doctorManagerCount(), 0);
    EXPECT_EQ(user->postQuestionTime(), platform::formatDate(loop().now(), "yyyy-MM-dd HH:mm:ss"));
}

TEST_F(UserTest, EveryFieldSurvivesARestartUnderItsOwnKey) {
    auto user = User::shareUserInfo();
    for (size_t i = 0; i < User::kFieldCount; ++i) {
        // Each value names its field's key, so a value that comes back in a field with another key
        // is noticed.
        user->setField(User::Field(i), std::string("v-") + User::keyFor(User::Field(i)));
    }
    user->saveUserInfo();

    auto& defaults = platform::UserDefaults::standard();
    // The spellings are fixed as literals because they are the stored names: after a change,
    // values saved earlier would no longer be found.
    EXPECT_EQ(defaults.stringForKey("provience"), "v-provience");
    EXPECT_EQ(defaults.stringForKey("rePlyManager"), "v-rePlyManager");
    EXPECT_EQ(defaults.stringForKey("iphoneKey"), "v-iphoneKey");

    auto next = restart();
    // Without a new object, the loop below would only read back the memory of the old one.
    ASSERT_NE(next, user);
    for (size_t i = 0; i < User::kFieldCount; ++i) {
        EXPECT_EQ(next->field(User::Field(i)), std::string("v-") + User::keyFor(User::Field(i))) << i;
    }
}

TEST_F(UserTest, AnAbsentFieldRemovesItsKey) {
    auto user = User::shareUserInfo();
    user->setUserID("10086");
    user->setName("种番茄的老李");
    user->setIcon("http://127.0.0.1/static/head/li.png");
    user->setDoctorManager("1");
    user->saveUserInfo();

    // Both fields are already on disk, so saving has to delete their keys; merely skipping absent
    // fields would bring the old values back.
    user->setUserID(std::nullopt);
    user->setDoctorManager(std::nullopt);
    user->saveUserInfo();
    EXPECT_FALSE(platform::UserDefaults::standard().objectExists("userID"));

    auto next = restart();
    EXPECT_FALSE(next->userID());
    EXPECT_FALSE(next->doctorManager());
    EXPECT_EQ(next->name(), "种番茄的老李");
    EXPECT_EQ(next->icon(), "http://127.0.0.1/static/head/li.png");
}

TEST_F(UserTest, ASetFieldIsLostWithoutSave) {
    auto user = User::shareUserInfo();
    user->setName("玉米大户");
    EXPECT_FALSE(restart()->name());
}

TEST_F(UserTest, DoctorManagerCountCountsSevenRightsHoldingExactlyOne) {
    auto user = User::shareUserInfo();
    // Rights outside the seven never count.
    user->setDoctorManager("1");
    user->setRePlyManager("1");
    user->setArticleDelete("1");
    user->setEssence("1");
    EXPECT_EQ(user->doctorManagerCount(), 0);

    // The whole text must be "1": delete, gag and confirm count, while "true", "01" and "0" do
    // not, which gives 3.
    user->setInvitationDelete("1");
    user->setInvitationGag("1");
    user->setInvitationTop("true");
    user->setMove("01");
    user->setConfirm("1");
    user->setRecommendExpert("0");
    EXPECT_EQ(user->doctorManagerCount(), 3);

    // Three rights change to "1" and one is added, so 3 + 4 = 7, with the four outside rights
    // still set.
    user->setInvitationTop("1");
    user->setMove("1");
    user->setRecommendExpert("1");
    user->setInvitationRemove("1");
    EXPECT_EQ(user->doctorManagerCount(), 7);
}
