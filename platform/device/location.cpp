/*
 * Plays the part of a location service with answers taken from settings and delivered through
 * dispatchMain. A manager first asks for authorisation, which fills a status shared by the whole
 * process, and then starts updating, which queues one delivery that checks this status before it
 * reports a fix or an error. A generation counter ties a queued delivery to the start that asked
 * for it. Geocoding is separate and consults neither the status nor a manager.
 */
#include "platform/device/location.h"

#include <cstdlib>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform {
namespace {

// Shared by all managers, so one manager's answer also settles the question for the others.
LocationAuthorizationStatus gStatus = LocationAuthorizationStatus::NotDetermined;

// The user's answer to the prompt, as the settings give it.
LocationAuthorizationStatus answeredStatus() {
    // An unset setting, "granted" and any unknown word all end as AuthorizedWhenInUse; just the
    // two refusals are matched by name.
    const std::string answer = Settings::shared().value("locationAuthorization").value_or("granted");
    if (answer == "denied") return LocationAuthorizationStatus::Denied;
    if (answer == "restricted") return LocationAuthorizationStatus::Restricted;
    return LocationAuthorizationStatus::AuthorizedWhenInUse;
}

bool isAuthorized(LocationAuthorizationStatus s) {
    return s == LocationAuthorizationStatus::AuthorizedWhenInUse ||
           s == LocationAuthorizationStatus::AuthorizedAlways;
}

bool flagSet(const char* name) {
    const std::string v = Settings::shared().value(name).value_or("");
    return v == "1" || v == "true";
}

double coordinateSetting(const char* name, double fallback) {
    auto text = Settings::shared().value(name);
    if (!text || text->empty()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    // The whole text must be a number: "22.8" is taken, while "22.8N" stops at the N and gives the
    // fallback.
    return end && *end == '\0' ? v : fallback;
}

// An empty setting leaves the part absent; an unset one takes the default place.
std::optional<std::string> placePart(const char* name, const char* fallback) {
    auto text = Settings::shared().value(name);
    if (!text) return std::string(fallback);
    if (text->empty()) return std::nullopt;
    return text;
}

}  // namespace

// The constructor is private, so managers are born shared. The calls to shared_from_this need
// that, as it throws on an object no shared_ptr owns.
std::shared_ptr<LocationManager> LocationManager::create() {
    return std::shared_ptr<LocationManager>(new LocationManager());
}

LocationAuthorizationStatus LocationManager::authorizationStatus() {
    return gStatus;
}

void LocationManager::resetAuthorization() {
    gStatus = LocationAuthorizationStatus::NotDetermined;
}

void LocationManager::requestWhenInUseAuthorization() {
    if (gStatus != LocationAuthorizationStatus::NotDetermined) return;
    // The prompt answers later; the manager stays alive until then.
    dispatchMain([self = shared_from_this()] {
        // Checked again because two requests can be queued before the first is answered. The
        // second then finds the status settled and reports nothing.
        if (gStatus != LocationAuthorizationStatus::NotDetermined) return;
        gStatus = answeredStatus();
        if (auto delegate = self->delegate_.lock()) delegate->didChangeAuthorizationStatus(*self, gStatus);
    });
}

void LocationManager::startUpdatingLocation() {
    updating_ = true;
    // Each start takes a new number. After a start (1) and a stop (2), the queued delivery still
    // carries 1 and is dropped; of two quick starts, the later one reports.
    dispatchMain([self = shared_from_this(), generation = ++generation_] { self->deliverFix(generation); });
}

void LocationManager::stopUpdatingLocation() {
    updating_ = false;
    ++generation_;
}

void LocationManager::deliverFix(uint64_t generation) {
    if (!updating_ || generation != generation_) return;
    auto delegate = delegate_.lock();
    // A status still NotDetermined counts as unauthorised too, so the answer must be in before the
    // delivery runs. This refusal ends updating, whereas a failed or delivered fix leaves the flag
    // set until stopUpdatingLocation.
    if (!isAuthorized(gStatus)) {
        updating_ = false;
        if (delegate) delegate->didFailWithError(*this, Error(LocationErrorCode::Denied, "定位服务未授权"));
        return;
    }
    if (flagSet("locationFails")) {
        if (delegate)
            delegate->didFailWithError(*this, Error(LocationErrorCode::LocationUnknown, "无法获取位置"));
        return;
    }
    Location fix;
    fix.coordinate.latitude = coordinateSetting("locationLatitude", 22.8170);
    fix.coordinate.longitude = coordinateSetting("locationLongitude", 108.3665);
    fix.horizontalAccuracy = 10;
    fix.timestamp = RunLoop::main().now();
    if (delegate) delegate->didUpdateLocations(*this, {fix});
}

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
    // The closure holds just the completion, so neither the geocoder nor the location has to
    // outlive the call.
    dispatchMain([completion = std::move(completion)] {
        if (!completion) return;
        if (flagSet("geocodeFails")) {
            const Error error(LocationErrorCode::GeocodeFailed, "无法解析位置");
            completion({}, &error);
            return;
        }
        Placemark place;
        place.administrativeArea = placePart("placemarkAdministrativeArea", "广西壮族自治区");
        place.locality = placePart("placemarkLocality", "南宁市");
        place.subLocality = placePart("placemarkSubLocality", "青秀区");
        place.thoroughfare = placePart("placemarkThoroughfare", "民族大道");
        completion({place}, nullptr);
    });
}

}  // namespace platform
