/*
 * Finds a device token in a setting, a kept file or fresh random bytes, and passes it and injected
 * payloads to one weakly held handler. Registration works out the token in a block handed to the
 * main loop and reports to whichever handler is set by then, while deliver() calls the handler
 * directly. Tokens are raw bytes in memory but hex text in the setting and the file, so
 * bytesOfHex() has to read back whatever hexText() writes.
 */
#include "platform/device/push_notifications.h"

#include <random>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"

namespace platform {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes of hex text (no separators); nullopt for an odd length, another character or no digits.
std::optional<std::string> bytesOfHex(const std::string& text) {
    // Without the empty check, empty text would count as a token of no bytes; the even length
    // keeps text[i + 1] inside the text.
    if (text.empty() || text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

std::filesystem::path keptTokenFile() {
    return AppFolders::library() / "PushDeviceToken";
}

}  // namespace

std::string hexText(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would make b >> 4 index before the digits. 0xA7 splits
    // into 10 and 7, giving "a7".
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string deviceTokenDescription(const std::string& bytes) {
    const std::string hex = hexText(bytes);
    std::string out = "<";
    // Eight hex digits are four bytes, so a 32-byte token prints as eight groups; other lengths
    // may end in a shorter group.
    for (size_t i = 0; i < hex.size(); i += 8) {
        if (i) out.push_back(' ');
        out += hex.substr(i, 8);
    }
    return out + ">";
}

PushNotifications& PushNotifications::shared() {
    static PushNotifications instance;
    return instance;
}

void PushNotifications::setHandler(std::weak_ptr<RemoteNotificationHandler> handler) {
    handler_ = std::move(handler);
}

void PushNotifications::registerUserNotificationSettings(unsigned types) {
    types_ = types;
}

Result<std::string> PushNotifications::deviceToken() {
    // A non-empty setting wins over the kept file. Malformed hex ends in an error instead of
    // falling through to that file, and the length is not held to kTokenLength.
    if (auto configured = Settings::shared().value("pushDeviceToken"); configured && !configured->empty()) {
        if (auto bytes = bytesOfHex(*configured)) return *bytes;
        return Error(PushNotificationsErrorCode::TokenNotHex, "pushDeviceToken is not hex text");
    }
    const auto file = keptTokenFile();
    if (auto kept = readFile(file)) {
        // The file must hold exactly 64 hex digits; with even a trailing newline it is passed over
        // and a new token is written in its place.
        if (auto bytes = bytesOfHex(*kept); bytes && bytes->size() == kTokenLength) return *bytes;
    }
    std::random_device random;
    std::string bytes;
    for (size_t i = 0; i < kTokenLength; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    // Written atomically but not synced: this runs on the main thread at launch, and a token lost
    // with the machine's power is made anew at the next launch.
    if (!writeFileAtomically(file, hexText(bytes), 0600, /*durable=*/false))
        return Error(PushNotificationsErrorCode::TokenNotKept, "the device token could not be kept");
    return bytes;
}

void PushNotifications::registerForRemoteNotifications() {
    dispatchMain([this] {
        // Settled before the handler is looked up, so registered_ is updated even when no handler
        // lives.
        const Result<std::string> token = deviceToken();
        registered_ = token.ok();
        auto handler = handler_.lock();
        if (!handler) return;
        if (registered_)
            handler->didRegisterForRemoteNotificationsWithDeviceToken(*token);
        else
            handler->didFailToRegisterForRemoteNotificationsWithError(token.error());
    });
}

bool PushNotifications::deliver(const Json& payload) {
    if (!payload.is_object()) return false;
    auto handler = handler_.lock();
    if (!handler) return false;
    handler->didReceiveRemoteNotification(payload);
    return true;
}

bool PushNotifications::deliverJSONText(const std::string& jsonText) {
    auto payload = parseJson(jsonText);
    return payload && deliver(*payload);
}

void PushNotifications::reset() {
    handler_.reset();
    types_ = UserNotificationTypeNone;
    registered_ = false;
}

}  // namespace platform
