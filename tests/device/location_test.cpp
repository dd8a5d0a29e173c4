/*
 * Checks authorisation, location fixes and reverse geocoding, whose answers come from the settings
 * and arrive only when the main loop runs. A test sets the settings, makes the request, runs the
 * loop until idle and reads what the recording delegate or the geocoding callback received. The
 * authorisation status belongs to the class and not to one manager, so the fixture resets it
 * before and after each test. A fix needs an authorised status first; without it the start ends in
 * an error.
 */
#include "platform/device/location.h"

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "tests/support/loop_fixture.h"

using namespace platform;

namespace {

// Keeps what arrives in order and never clears itself, so counts add up over a whole test. Each
// update stays a separate batch, which tells one call with one location from several calls.
class RecordingDelegate : public LocationManagerDelegate {
  public:
    void didChangeAuthorizationStatus(LocationManager&, LocationAuthorizationStatus s) override {
        statuses.push_back(s);
    }
    void didUpdateLocations(LocationManager&, const std::vector<Location>& l) override { fixes.push_back(l); }
    void didFailWithError(LocationManager&, const Error& e) override { errors.push_back(e); }
    std::vector<LocationAuthorizationStatus> statuses;
    std::vector<std::vector<Location>> fixes;
    std::vector<Error> errors;
};

class LocationTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        Settings::shared().clearOverrides();
        LocationManager::resetAuthorization();
        manager = LocationManager::create();
        manager->setDelegate(delegate);
    }
    void TearDown() override {
        Settings::shared().clearOverrides();
        LocationManager::resetAuthorization();
        LoopTest::TearDown();
    }
    // The answer is taken from locationAuthorization, so a test that wants a refusal sets it
    // before calling this. With nothing set the request is granted. A status already answered
    // stays until resetAuthorization().
    void authorize() {
        manager->requestWhenInUseAuthorization();
        loop().runUntilIdle();
    }
    struct Geocoded {
        bool answered = false;
        std::vector<Placemark> placemarks;
        std::optional<Error> error;
    };
    // The Geocoder is a temporary that is gone before the loop runs, so the answer has to arrive
    // without it. The callback fills a local by reference, which is why the loop is drained before
    // returning.
    Geocoded geocode() {
        Geocoded out;
        Geocoder().reverseGeocodeLocation(Location{}, [&](const std::vector<Placemark>& p, const Error* e) {
            out.answered = true;
            out.placemarks = p;
            if (e) out.error = *e;
        });
        EXPECT_FALSE(out.answered) << "geocoding must answer later, not inline";
        loop().runUntilIdle();
        return out;
    }

    // The fixture's own reference keeps the records readable after a test has dropped the manager.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<LocationManager> manager;
};

TEST_F(LocationTest, AuthorisationIsAskedOnceAndAnsweredFromTheSettings) {
    struct Case {
        const char* answer;
        LocationAuthorizationStatus status;
    };
    // The row without an answer has to come first: each pass leaves "denied" in the settings, and
    // nothing clears them between passes.
    for (const Case& c : {Case{nullptr, LocationAuthorizationStatus::AuthorizedWhenInUse},
                          Case{"granted", LocationAuthorizationStatus::AuthorizedWhenInUse},
                          Case{"denied", LocationAuthorizationStatus::Denied},
                          Case{"restricted", LocationAuthorizationStatus::Restricted}}) {
        SCOPED_TRACE(c.answer ? c.answer : "(default)");
        // An answer sticks, so without this reset the second pass would never be asked. The
        // recorder is emptied as well because the list is compared whole.
        LocationManager::resetAuthorization();
        delegate->statuses.clear();
        if (c.answer) Settings::shared().set("locationAuthorization", c.answer);
        EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::NotDetermined);
        manager->requestWhenInUseAuthorization();
        EXPECT_TRUE(delegate->statuses.empty());
        loop().runUntilIdle();
        EXPECT_EQ(LocationManager::authorizationStatus(), c.status);
        EXPECT_EQ(delegate->statuses, std::vector<LocationAuthorizationStatus>{c.status});
        // Once answered, asking again changes nothing and tells nobody.
        Settings::shared().set("locationAuthorization", "denied");
        manager->requestWhenInUseAuthorization();
        loop().runUntilIdle();
        EXPECT_EQ(delegate->statuses.size(), 1u);
    }
}

TEST_F(LocationTest, OneFixComesFromTheSettingsForEachStart) {
    authorize();
    manager->setDesiredAccuracy(kLocationAccuracyBest);
    manager->setDistanceFilter(kDistanceFilterNone);
    Settings::shared().set("locationLatitude", "39.9042");
    Settings::shared().set("locationLongitude", "116.4074");
    // The fix is stamped from the fixture's clock, so the time is set before the start.
    clock_->set(1800000000.0);
    manager->startUpdatingLocation();
    EXPECT_TRUE(delegate->fixes.empty());
    loop().runUntilIdle();
    ASSERT_EQ(delegate->fixes.size(), 1u);
    ASSERT_EQ(delegate->fixes[0].size(), 1u);
    EXPECT_DOUBLE_EQ(delegate->fixes[0][0].coordinate.latitude, 39.9042);
    EXPECT_DOUBLE_EQ(delegate->fixes[0][0].coordinate.longitude, 116.4074);
    EXPECT_DOUBLE_EQ(delegate->fixes[0][0].timestamp, 1800000000.0);
    // A second run of the loop would bring out a fix that repeats.
    loop().runUntilIdle();
    EXPECT_EQ(delegate->fixes.size(), 1u) << "one fix per start";
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(LocationTest, StoppingBeforeTheFixDropsIt) {
    authorize();
    manager->startUpdatingLocation();
    // The loop has not run since the start, so the fix is still pending here.
    manager->stopUpdatingLocation();
    loop().runUntilIdle();
    EXPECT_TRUE(delegate->fixes.empty());
    EXPECT_FALSE(manager->isUpdating());
}

TEST_F(LocationTest, TheManagerLivesUntilItHasAnswered) {
    authorize();
    std::weak_ptr<LocationManager> weak = manager;
    manager->startUpdatingLocation();
    // This drops the test's only strong reference. The pending fix has to keep the manager alive
    // until it is delivered and then let go, which the expired weak pointer shows.
    manager.reset();
    loop().runUntilIdle();
    EXPECT_EQ(delegate->fixes.size(), 1u);
    EXPECT_TRUE(weak.expired());
}

TEST_F(LocationTest, FailsWhenNotAuthorisedOrWhenTold) {
    // Not asked yet, and refused: no fix, an error.
    manager->startUpdatingLocation();
    loop().runUntilIdle();
    Settings::shared().set("locationAuthorization", "denied");
    authorize();
    manager->startUpdatingLocation();
    loop().runUntilIdle();
    // One error comes from the status that was never asked for and one from the refusal; both
    // carry the same code.
    ASSERT_EQ(delegate->errors.size(), 2u);
    EXPECT_TRUE(delegate->errors[0].is(LocationErrorCode::Denied));
    EXPECT_TRUE(delegate->errors[1].is(LocationErrorCode::Denied));

    // The refusal would otherwise stick and hide the failure tested next. With access granted,
    // locationFails gives LocationUnknown instead of Denied.
    LocationManager::resetAuthorization();
    Settings::shared().set("locationAuthorization", "granted");
    Settings::shared().set("locationFails", "1");
    authorize();
    manager->startUpdatingLocation();
    loop().runUntilIdle();
    ASSERT_EQ(delegate->errors.size(), 3u);
    EXPECT_EQ(delegate->errors[2].domain, kLocationErrorDomain);
    EXPECT_TRUE(delegate->errors[2].is(LocationErrorCode::LocationUnknown));
    EXPECT_TRUE(delegate->fixes.empty());
}

// No authorisation is requested here: geocoding answers without it.
TEST_F(LocationTest, GeocoderNamesTheDefaultPlace) {
    const Geocoded g = geocode();
    ASSERT_TRUE(g.answered);
    EXPECT_FALSE(g.error);
    ASSERT_EQ(g.placemarks.size(), 1u);
    EXPECT_EQ(g.placemarks[0].administrativeArea, "广西壮族自治区");
    EXPECT_EQ(g.placemarks[0].locality, "南宁市");
    EXPECT_EQ(g.placemarks[0].subLocality, "青秀区");
    EXPECT_EQ(g.placemarks[0].thoroughfare, "民族大道");
}

// A setting that is present but empty makes the part absent, neither an empty string nor the
// default. Locality would be 南宁市 if it were left unset.
TEST_F(LocationTest, GeocoderPlaceFromTheSettingsWithAbsentParts) {
    Settings::shared().set("placemarkAdministrativeArea", "北京市");
    Settings::shared().set("placemarkLocality", "");
    Settings::shared().set("placemarkSubLocality", "");
    Settings::shared().set("placemarkThoroughfare", "长安街");
    const Geocoded g = geocode();
    ASSERT_EQ(g.placemarks.size(), 1u);
    EXPECT_EQ(g.placemarks[0].administrativeArea, "北京市");
    EXPECT_EQ(g.placemarks[0].locality, std::nullopt);
    EXPECT_EQ(g.placemarks[0].subLocality, std::nullopt);
    EXPECT_EQ(g.placemarks[0].thoroughfare, "长安街");
}

// The callback still comes once the loop runs, with an empty list beside the error.
TEST_F(LocationTest, GeocoderFailsWhenTold) {
    Settings::shared().set("geocodeFails", "1");
    const Geocoded g = geocode();
    ASSERT_TRUE(g.answered);
    EXPECT_TRUE(g.placemarks.empty());
    ASSERT_TRUE(g.error);
    EXPECT_TRUE(g.error->is(LocationErrorCode::GeocodeFailed));
}

}  // namespace
