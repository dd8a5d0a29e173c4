#pragma once
// The signed-in user's profile and moderator rights. One shared record, rebuilt from the user
// defaults on first use; every field is text stored under a key spelled like the field. Setting a
// field changes only the object: writers call saveUserInfo() themselves.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class User {
  public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<User> shareUserInfo();
    // Drops the shared record; the next shareUserInfo() reads the user defaults again (tests).
    static void resetSharedForTesting();

    // Writes every field under its key (an absent field removes its key) and syncs the defaults.
    void saveUserInfo() const;

    // Now, local time, "yyyy-MM-dd HH:mm:ss".
    std::string postQuestionTime() const;
    // How many of the seven question-moderation rights hold exactly "1".
    int64_t doctorManagerCount() const;

    // The stored fields, in the order they are saved.
    enum class Field {
        name,
        icon,
        userID,
        identities,
        adress,
        doctorManager,
        cropManager,
        essence,
        trend,
        move,
        invitationDelete,
        invitationGag,
        confirm,
        rePlyManager,
        rePlyDelete,
        rePlyGag,
        bestReply,
        invitationTop,
        recommendExpert,
        invitationRemove,
        userCode,
        iphoneKey,
        provience,
        city,
        articleDelete,
    };
    static constexpr size_t kFieldCount = 25;
    // The user-defaults key of a field (its own name).
    static const char* keyFor(Field field);

    const Text& field(Field f) const { return fields_[static_cast<size_t>(f)]; }
    void setField(Field f, Text value) { fields_[static_cast<size_t>(f)] = std::move(value); }

    // Whether an id names an account: absent, empty, "0" (the id of no account), and the texts that an
    // absent or null reply value is stored as ("(null)", "<null>") name none, so that accounts without
    // an id never share one.
    static bool isAccountID(const Text& id);
    // The account a sign-in names: the sign-in's own user id (the "UID" of its reply); the id of its
    // profile only where the sign-in named none; none when neither names one. The one rule for which
    // account is signed in; a profile that names another account is refused before (ownProfileIn).
    static Text accountOf(const Text& signInUID, const Text& profileID);

    // The profile and rights belong to one sign-in. forgetAccount() drops them (in memory; writers
    // save), keeping only what is the phone's (the device token); hasProfile() is whether a profile
    // was written since: a sign-in without its own shows and sends none of another's.
    void forgetAccount();
    bool hasProfile() const;

    const Text& userID() const { return field(Field::userID); }
    void setUserID(Text v) { setField(Field::userID, std::move(v)); }
    const Text& name() const { return field(Field::name); }
    void setName(Text v) { setField(Field::name, std::move(v)); }
    const Text& adress() const { return field(Field::adress); }
    void setAdress(Text v) { setField(Field::adress, std::move(v)); }
    const Text& provience() const { return field(Field::provience); }
    void setProvience(Text v) { setField(Field::provience, std::move(v)); }
    const Text& city() const { return field(Field::city); }
    void setCity(Text v) { setField(Field::city, std::move(v)); }
    const Text& icon() const { return field(Field::icon); }
    void setIcon(Text v) { setField(Field::icon, std::move(v)); }
    const Text& identities() const { return field(Field::identities); }
    void setIdentities(Text v) { setField(Field::identities, std::move(v)); }
    const Text& userCode() const { return field(Field::userCode); }
    void setUserCode(Text v) { setField(Field::userCode, std::move(v)); }
    const Text& iphoneKey() const { return field(Field::iphoneKey); }
    void setIphoneKey(Text v) { setField(Field::iphoneKey, std::move(v)); }
    const Text& cropManager() const { return field(Field::cropManager); }
    void setCropManager(Text v) { setField(Field::cropManager, std::move(v)); }

    // Right flags: "1" held, "0" not held, or absent.
    const Text& doctorManager() const { return field(Field::doctorManager); }
    void setDoctorManager(Text v) { setField(Field::doctorManager, std::move(v)); }
    const Text& essence() const { return field(Field::essence); }
    void setEssence(Text v) { setField(Field::essence, std::move(v)); }
    const Text& trend() const { return field(Field::trend); }
    void setTrend(Text v) { setField(Field::trend, std::move(v)); }
    const Text& move() const { return field(Field::move); }
    void setMove(Text v) { setField(Field::move, std::move(v)); }
    const Text& invitationDelete() const { return field(Field::invitationDelete); }
    void setInvitationDelete(Text v) { setField(Field::invitationDelete, std::move(v)); }
    const Text& invitationGag() const { return field(Field::invitationGag); }
    void setInvitationGag(Text v) { setField(Field::invitationGag, std::move(v)); }
    const Text& confirm() const { return field(Field::confirm); }
    void setConfirm(Text v) { setField(Field::confirm, std::move(v)); }
    const Text& rePlyManager() const { return field(Field::rePlyManager); }
    void setRePlyManager(Text v) { setField(Field::rePlyManager, std::move(v)); }
    const Text& rePlyDelete() const { return field(Field::rePlyDelete); }
    void setRePlyDelete(Text v) { setField(Field::rePlyDelete, std::move(v)); }
    const Text& rePlyGag() const { return field(Field::rePlyGag); }
    void setRePlyGag(Text v) { setField(Field::rePlyGag, std::move(v)); }
    const Text& bestReply() const { return field(Field::bestReply); }
    void setBestReply(Text v) { setField(Field::bestReply, std::move(v)); }
    const Text& invitationTop() const { return field(Field::invitationTop); }
    void setInvitationTop(Text v) { setField(Field::invitationTop, std::move(v)); }
    const Text& recommendExpert() const { return field(Field::recommendExpert); }
    void setRecommendExpert(Text v) { setField(Field::recommendExpert, std::move(v)); }
    const Text& invitationRemove() const { return field(Field::invitationRemove); }
    void setInvitationRemove(Text v) { setField(Field::invitationRemove, std::move(v)); }
    const Text& articleDelete() const { return field(Field::articleDelete); }
    void setArticleDelete(Text v) { setField(Field::articleDelete, std::move(v)); }

  private:
    User();  // reads the user defaults
    std::array<Text, kFieldCount> fields_;
};
