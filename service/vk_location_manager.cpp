/*
 * Gets the user's place through a chain of callbacks. locate() creates a platform manager and
 * either starts updates at once or asks for permission, and then didChangeAuthorizationStatus
 * starts them. The first non-empty batch of locations goes to the reverse geocoder and ends the
 * fix, and didReverseGeocode fills the four fields that adress() joins.
 */
#include "service/vk_location_manager.h"

#include "service/shared_instance.h"

std::shared_ptr<VKLocationManager> VKLocationManager::shareLocaion() {
    return sharedInstanceOf<VKLocationManager>().get(
        [] { return std::shared_ptr<VKLocationManager>(new VKLocationManager()); });
}

void VKLocationManager::resetSharedForTesting() {
    sharedInstanceOf<VKLocationManager>().reset();
}

void VKLocationManager::locate() {
    // A repeated call drops the manager of an unfinished fix and starts over with a new one.
    locationManager_ = platform::LocationManager::create();
    // weak_from_this() yields a usable pointer only while a shared_ptr owns this object, as
    // shareLocaion() ensures.
    locationManager_->setDelegate(weak_from_this());
    locationManager_->setDesiredAccuracy(platform::kLocationAccuracyBest);
    locationManager_->setDistanceFilter(platform::kDistanceFilterNone);
    if (platform::LocationManager::authorizationStatus() ==
        platform::LocationAuthorizationStatus::AuthorizedWhenInUse) {
        locationManager_->startUpdatingLocation();
    } else {
        locationManager_->requestWhenInUseAuthorization();
    }
}

std::string VKLocationManager::adress() const {
    return provensName() + "," + cityName() + "," + countyName() + "," + streetName();
}

void VKLocationManager::didChangeAuthorizationStatus(platform::LocationManager& manager,
                                                     platform::LocationAuthorizationStatus status) {
    if (status == platform::LocationAuthorizationStatus::AuthorizedWhenInUse) {
        // The status can change with no fix under way: the pointer is empty before locate() and
        // after a fix, and then nothing starts.
        if (locationManager_) locationManager_->startUpdatingLocation();
    } else if (status == platform::LocationAuthorizationStatus::NotDetermined) {
        manager.requestWhenInUseAuthorization();
    }
}

void VKLocationManager::didUpdateLocations(platform::LocationManager& manager,
                                           const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    platform::Geocoder geocoder;
    // The answer may come after the shared instance was reset; the weak pointer then fails to lock
    // and the answer is dropped.
    geocoder.reverseGeocodeLocation(
        locations.back(), [weak = weak_from_this()](const std::vector<platform::Placemark>& placemarks,
                                                    const platform::Error* error) {
            if (auto self = weak.lock()) self->didReverseGeocode(placemarks, error);
        });
    // One fix per locate().
    manager.stopUpdatingLocation();
    // Must come last: `manager` may be the object this pointer owns, so the reference may be
    // dangling afterwards.
    locationManager_.reset();
}

void VKLocationManager::didFailWithError(platform::LocationManager&, const platform::Error&) {}

void VKLocationManager::didReverseGeocode(const std::vector<platform::Placemark>& placemarks,
                                          const platform::Error* error) {
    if (error || placemarks.size() != 1) return;
    const platform::Placemark& place = placemarks.front();
    provens_ = place.administrativeArea;
    // A place without a locality takes the province name as its city, so "北京市" with no locality
    // fills both fields.
    city_ = place.locality ? place.locality : place.administrativeArea;
    county_ = place.subLocality;
    street_ = place.thoroughfare;
}
