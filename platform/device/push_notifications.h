#pragma once
// Remote notifications: registration for badge / sound / alert yields a device token, and payloads
// reach a registered handler. Here nothing comes from a push service: the token is the setting
// "pushDeviceToken" (hex digits) when set, else random bytes made once per install and kept in
// <app home>/Library/PushDeviceToken; payloads are injected by tests and the runner with deliver().
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/json.h"
#include "platform/foundation/result.h"

namespace platform {

enum UserNotificationType : unsigned {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1 << 0,
    UserNotificationTypeSound = 1 << 1,
    UserNotificationTypeAlert = 1 << 2,
};

// Receives what the push service hands to a running app. In the app this is always the application
// object, which sets itself when it launches and passes everything to its delegate: that is the one
// way pushes and the token reach the app. Device-level tests may set their own.
class RemoteNotificationHandler {
  public:
    virtual ~RemoteNotificationHandler() = default;
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) = 0;
    virtual void didFailToRegisterForRemoteNotificationsWithError(const Error& error) = 0;
    virtual void didReceiveRemoteNotification(const Json& payload) = 0;
};

// Failures of registration.
inline constexpr const char* kPushNotificationsErrorDomain = "PushNotificationsErrorDomain";
enum class PushNotificationsErrorCode : long {
    TokenNotHex = 1,   // the "pushDeviceToken" setting is no whole number of bytes in hex
    TokenNotKept = 2,  // a new token could not be written to its file
};
constexpr const char* errorDomain(PushNotificationsErrorCode) {
    return kPushNotificationsErrorDomain;
}

class PushNotifications {
  public:
    // Length of a generated token in bytes.
    static constexpr size_t kTokenLength = 32;

    static PushNotifications& shared();

    // Held weakly: a released handler gets nothing more.
    void setHandler(std::weak_ptr<RemoteNotificationHandler> handler);

    // The types the user allowed (UserNotificationType flags); none until registered.
    void registerUserNotificationSettings(unsigned types);
    unsigned enabledTypes() const { return types_; }

    // Answers later on the main loop: the handler gets the device token, or an error when the
    // "pushDeviceToken" setting holds no whole number of bytes in hex or the token can't be kept.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registered_; }

    // The token of this install (the setting's, or the kept one, made on first use), or the error
    // when none can be had.
    static Result<std::string> deviceToken();

    // Hands a payload to the handler at once. False when it is no JSON object or no handler lives.
    bool deliver(const Json& payload);
    // The same for JSON text (the runner's "push" command); false when the text is no JSON object.
    bool deliverJSONText(const std::string& jsonText);

    // Forgets handler, types and registration (tests).
    void reset();

  private:
    PushNotifications() = default;
    std::weak_ptr<RemoteNotificationHandler> handler_;
    unsigned types_ = UserNotificationTypeNone;
    bool registered_ = false;
};

// Lower-case hex digits of the bytes, two per byte, no separators.
std::string hexText(const std::string& bytes);
// The token's description as the phone prints it: "<" + groups of four bytes in lower-case hex,
// separated by single spaces + ">". The app strips " ", ">" and "<" from it to get the hex text.
std::string deviceTokenDescription(const std::string& bytes);

}  // namespace platform
