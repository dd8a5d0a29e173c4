#pragma once
// Where the user is: one location fix per locate(), named by the reverse geocoder as province,
// city, county and street. The place is not stored; each launch starts with none.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/location.h"

class VKLocationManager : public platform::LocationManagerDelegate,
                          public std::enable_shared_from_this<VKLocationManager> {
  public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<VKLocationManager> shareLocaion();
    static void resetSharedForTesting();

    // Starts one fix: asks for when-in-use authorisation first when the app doesn't have it.
    void locate();

    // The platform manager of the fix under way; none once a fix has arrived.
    const std::shared_ptr<platform::LocationManager>& locationManager() const { return locationManager_; }
    void setLocationManager(std::shared_ptr<platform::LocationManager> m) { locationManager_ = std::move(m); }

    const Text& provens() const { return provens_; }
    void setProvens(Text v) { provens_ = std::move(v); }
    const Text& city() const { return city_; }
    void setCity(Text v) { city_ = std::move(v); }
    const Text& county() const { return county_; }
    void setCounty(Text v) { county_ = std::move(v); }
    const Text& street() const { return street_; }
    void setStreet(Text v) { street_ = std::move(v); }

    // The fields, or "" when none.
    std::string provensName() const { return provens_.value_or(""); }
    std::string cityName() const { return city_.value_or(""); }
    std::string countyName() const { return county_.value_or(""); }
    std::string streetName() const { return street_.value_or(""); }
    // "province,city,county,street": three commas before the first fix.
    std::string adress() const;

    // platform::LocationManagerDelegate
    void didChangeAuthorizationStatus(platform::LocationManager& manager,
                                      platform::LocationAuthorizationStatus status) override;
    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didFailWithError(platform::LocationManager& manager, const platform::Error& error) override;

    // The geocoder's answer: exactly one placemark replaces the place; none, several or an error
    // keep the previous one.
    void didReverseGeocode(const std::vector<platform::Placemark>& placemarks, const platform::Error* error);

  private:
    VKLocationManager() = default;

    std::shared_ptr<platform::LocationManager> locationManager_;
    Text provens_;
    Text city_;
    Text county_;
    Text street_;
};
