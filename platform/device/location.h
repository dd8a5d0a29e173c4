#pragma once
// One location fix and reverse geocoding. Nothing here reads a GPS: answers come from settings,
// always later on the main loop, as the phone's location service answers.
//
// Settings read when asked:
//   "locationAuthorization"  the user's answer to the when-in-use prompt: "granted" (default),
//                            "denied" or "restricted"
//   "locationLatitude", "locationLongitude"  the fix (default: Nanning)
//   "locationFails"          "1": every fix fails with an error
//   "placemarkAdministrativeArea", "placemarkLocality", "placemarkSubLocality",
//   "placemarkThoroughfare"  the place the geocoder names (default 广西壮族自治区 / 南宁市 / 青秀区 /
//                            民族大道); an empty value leaves that part of the placemark absent
//   "geocodeFails"           "1": reverse geocoding fails with an error
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"

namespace platform {

enum class LocationAuthorizationStatus {
    NotDetermined,
    Restricted,
    Denied,
    AuthorizedAlways,
    AuthorizedWhenInUse
};

inline constexpr const char* kLocationErrorDomain = "LocationErrorDomain";
enum class LocationErrorCode : long {
    LocationUnknown = 0,
    Denied = 1,
    GeocodeFailed = 8,
};
constexpr const char* errorDomain(LocationErrorCode) {
    return kLocationErrorDomain;
}

// Accuracy asked for, in metres; "best" asks for the most the device can do.
inline constexpr double kLocationAccuracyBest = -1;
// No distance filter: every movement is reported.
inline constexpr double kDistanceFilterNone = -1;

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

struct Location {
    LocationCoordinate coordinate;
    double horizontalAccuracy = 0;  // metres
    double timestamp = 0;           // on the main loop's clock
};

struct Placemark {
    std::optional<std::string> administrativeArea;  // province
    std::optional<std::string> locality;            // city
    std::optional<std::string> subLocality;         // county / district
    std::optional<std::string> thoroughfare;        // street
};

class LocationManager;

class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didChangeAuthorizationStatus(LocationManager& manager, LocationAuthorizationStatus status) {}
    virtual void didUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {}
    virtual void didFailWithError(LocationManager& manager, const Error& error) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    static std::shared_ptr<LocationManager> create();

    // The app's authorisation: NotDetermined until the app first asks, then the user's answer.
    static LocationAuthorizationStatus authorizationStatus();
    // Forgets the answer (tests), so the next request asks again.
    static void resetAuthorization();

    // Held weakly.
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }

    // Asks once: while the status is NotDetermined the user's answer is read from the settings and
    // reported to the delegate later; once answered, asking again does nothing.
    void requestWhenInUseAuthorization();
    // Reports a fix later (or an error: not authorised, or the "locationFails" setting), once for
    // each start until stopped. The manager keeps itself alive until it has answered.
    void startUpdatingLocation();
    // Drops a fix not yet reported.
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }

  private:
    LocationManager() = default;
    void deliverFix(uint64_t generation);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = 100;
    double distanceFilter_ = kDistanceFilterNone;
    bool updating_ = false;
    uint64_t generation_ = 0;
};

class Geocoder {
  public:
    using Completion = std::function<void(const std::vector<Placemark>& placemarks, const Error* error)>;
    // Answers later on the main loop with the place of the settings, or an error ("geocodeFails").
    // The answer comes even when the geocoder object is gone.
    void reverseGeocodeLocation(const Location& location, Completion completion);
};

}  // namespace platform
